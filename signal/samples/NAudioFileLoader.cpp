// NAudioSamples::Load and the per-format file loaders: the reader is chosen
// by the file's extension, and when it fails the others are tried by content.

#include <functional>

#include "core/NException.h"
#include "io/NFileStream.h"
#include "signal/samples/NAiffCodec.h"
#include "signal/samples/NAudioSamples.h"
#include "signal/samples/NSampleBytes.h"
#include "signal/samples/NWavChunkList.h"
#include "signal/samples/NWavCodec.h"
#include "text/NFormat.h"

namespace {

// The part of the path after its last "\" (else "/"), then after its last ".".
NString ExtensionOf(const NString& path) {
  int32_t slash = path.FindLast("\\", path.Length());
  if (slash < 0) slash = path.FindLast("/", path.Length());
  const NString name = path.Mid(slash + 1, path.Length());
  const int32_t dot = name.FindLast(".", name.Length());
  return dot < 0 ? NString() : name.Mid(dot + 1, name.Length());
}

bool IsExtension(const NString& extension, const char* name) {
  const NString wanted = NString::FromAnsi(name);
  return extension.Length() == wanted.Length() &&
         extension.CompareSubNoCase(0, wanted, 0, wanted.Length()) == 0;
}

// Opens the file, runs the reader and closes the file whatever happens.
void ReadFile(const NString& path, const std::function<void(NStream&)>& reader) {
  NFileStream file(path, NFileStream::kRead);
  reader(file);
}

} // namespace

void NAudioSamples::Load(const NString& path) {
  const NString extension = ExtensionOf(path);
  try {
    if (IsExtension(extension, "wav")) {
      LoadWav(path);
    } else if (extension.Length() >= 3 && extension.CompareSubNoCase(0, "aif", 0, 3) == 0) {
      LoadAiffFile(path);
    } else if (IsExtension(extension, "naf")) {
      LoadNafFile(path);
    } else if (IsExtension(extension, "flac")) {
      LoadFlacFile(path, kNoFrameLimit);
    } else if (IsExtension(extension, "mp3")) {
      LoadMp3File(path);
    } else {
      LoadWav(path);
      if (mFrameCount == 0) NException::Raise("Empty audio file.");
    }
    return;
  } catch (const NException&) {
  }
  const bool mayBeMpeg = IsExtension(extension, "wav") || IsExtension(extension, "mpg") ||
                         IsExtension(extension, "mpeg");
  const std::function<void()> tries[] = {
      [&] { LoadAiffFile(path); },
      [&] { LoadNafFile(path); },
      [&] { LoadFlacFile(path, kNoFrameLimit); },
      [&] {
        if (!mayBeMpeg) NException::Raise("Unknown audio format.");
        LoadMp3File(path);
      },
  };
  for (const auto& attempt : tries) {
    try {
      attempt();
      return;
    } catch (const NException&) {
    }
  }
  throw NException::NExceptionFormatted(NString(), NFormat("Unknown audio format {0}.").Arg(path),
                                        kNExceptionGeneral);
}

void NAudioSamples::LoadWav(const NString& path) {
  NFileStream file(path, NFileStream::kRead);
  ReadWav(file);
  // The chunks are extras: a broken chunk list never fails the load.
  try {
    file.Seek(0, NStream::kFromStart);
    auto chunks = std::make_unique<NWavChunkList>();
    NWavChunkList* list = chunks.get();
    mCustomChunks = std::move(chunks);
    list->Read(file);
  } catch (...) {
  }
}

void NAudioSamples::ReadWav(NStream& stream) {
  Free();
  NWavCodec codec;
  codec.ReadHeader(stream);
  if (codec.Channels <= 0 || codec.BitsPerSample < 8)
    NSampleBytes::RaiseInvalid("Invalid WAVe file format tag contents.");
  SourceBitDepth = codec.BitsPerSample;
  const int64_t frameBytes = int64_t{codec.Channels} * (codec.BitsPerSample / 8);
  // The frames are what the data chunk holds and the stream still has.
  const int64_t dataBytes = std::min<int64_t>(codec.DataLength, NSampleBytes::BytesLeft(stream));
  if (dataBytes < codec.DataLength) NSampleBytes::RaiseInvalid("Could not load WAV samples.");
  Setup(codec.Channels, codec.SampleRate, static_cast<int32_t>(dataBytes / frameBytes), false);
  codec.ReadSamples(*this);
}

void NAudioSamples::LoadAiffFile(const NString& path) {
  ReadFile(path, [this](NStream& stream) { NAiffCodec::Read(*this, stream); });
}

void NAudioSamples::LoadNafFile(const NString& path) {
  ReadFile(path, [this](NStream& stream) { NNafCodec::Read(*this, stream); });
}

void NAudioSamples::LoadFlacFile(const NString& path, int32_t frameLimit) {
  ReadFile(path, [this, frameLimit](NStream& stream) { ReadFlac(stream, frameLimit); });
}

void NAudioSamples::LoadMp3File(const NString& path) {
  ReadFile(path, [this](NStream& stream) { ReadMp3(stream); });
}

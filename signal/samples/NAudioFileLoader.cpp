// NAudioSamples::Load and the per-format file loaders: the reader is chosen
// by the file's extension, and when it fails the others are tried by content.
// Every try reads into a buffer of its own; when none gives samples, the
// first refusal is what the caller sees and the loaded sample stays.

#include <exception>
#include <functional>
#include <vector>

#include "core/containers/NException.h"
#include "io/streams/NFileStream.h"
#include "signal/samples/NAiffCodec.h"
#include "signal/samples/NAudioSamples.h"
#include "signal/samples/NSampleBytes.h"
#include "signal/samples/NWavChunkList.h"
#include "signal/samples/NWavCodec.h"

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

using Reader = std::function<void(NAudioSamples&)>;

Reader AiffReader(const NString& path) {
  return [&path](NAudioSamples& samples) { samples.LoadAiffFile(path); };
}
Reader NafReader(const NString& path) {
  return [&path](NAudioSamples& samples) { samples.LoadNafFile(path); };
}
Reader FlacReader(const NString& path) {
  return
      [&path](NAudioSamples& samples) { samples.LoadFlacFile(path, NAudioSamples::kNoFrameLimit); };
}
Reader Mp3Reader(const NString& path) {
  return
      [&path](NAudioSamples& samples) { samples.LoadMp3File(path, NAudioSamples::kNoFrameLimit); };
}
Reader WavReader(const NString& path) {
  return [&path](NAudioSamples& samples) { samples.LoadWav(path); };
}

// The reader the extension names; WAV for an unknown one.
Reader ReaderByName(const NString& extension, const NString& path) {
  if (extension.Length() >= 3 && extension.CompareSubNoCase(0, "aif", 0, 3) == 0)
    return AiffReader(path);
  if (IsExtension(extension, "naf")) return NafReader(path);
  if (IsExtension(extension, "flac")) return FlacReader(path);
  if (IsExtension(extension, "mp3")) return Mp3Reader(path);
  return WavReader(path);
}

} // namespace

void NAudioSamples::Load(const NString& path) {
  const NString extension = ExtensionOf(path);
  const bool mayBeMpeg = IsExtension(extension, "wav") || IsExtension(extension, "mpg") ||
                         IsExtension(extension, "mpeg");
  std::vector<Reader> readers{ReaderByName(extension, path), AiffReader(path), NafReader(path),
                              FlacReader(path)};
  if (mayBeMpeg) readers.push_back(Mp3Reader(path));
  std::exception_ptr firstRefusal;
  for (const Reader& reader : readers) {
    try {
      NAudioSamples loaded;
      reader(loaded);
      if (loaded.mFrameCount == 0 || loaded.mChannelCount == 0)
        NException::Raise("Empty audio file.");
      TakeFrom(loaded);
      return;
    } catch (const NException&) {
      if (!firstRefusal) firstRefusal = std::current_exception();
    }
  }
  std::rethrow_exception(firstRefusal);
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
  NWavCodec codec;
  codec.ReadHeader(stream);
  if (codec.Channels <= 0 || codec.BitsPerSample < 8 ||
      !NSampleBytes::IsUsableRate(codec.SampleRate))
    NSampleBytes::RaiseInvalid("Invalid WAVe file format tag contents.");
  NAudioSamples loaded;
  loaded.SourceBitDepth = codec.BitsPerSample;
  const int64_t frameBytes = int64_t{codec.Channels} * (codec.BitsPerSample / 8);
  // The frames are what the data chunk holds and the stream still has.
  const int64_t dataBytes = std::min<int64_t>(codec.DataLength, NSampleBytes::BytesLeft(stream));
  if (dataBytes < codec.DataLength) NSampleBytes::RaiseInvalid("Could not load WAV samples.");
  loaded.Setup(codec.Channels, codec.SampleRate, static_cast<int32_t>(dataBytes / frameBytes),
               false);
  codec.ReadSamples(loaded);
  TakeFrom(loaded);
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

void NAudioSamples::LoadMp3File(const NString& path, int32_t frameLimit) {
  ReadFile(path, [this, frameLimit](NStream& stream) { ReadMp3(stream, frameLimit); });
}

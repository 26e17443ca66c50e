/*
 * Loads and saves image files by path. Loading picks a reader from the extension, runs it on a
 * fresh stream and, if there is none or it fails, gives the file to the TGA reader. Saving writes
 * to a replacement file and commits it last.
 */
#include "graphics/images/NImageFile.h"

#include "core/containers/NException.h"
#include "graphics/bitmap/NBitmap.h"
#include "graphics/images/NJpegReader.h"
#include "graphics/images/NNimgReader.h"
#include "graphics/images/NPngCodec.h"
#include "graphics/images/NTgaReader.h"
#include "io/streams/NFileReplacement.h"
#include "io/streams/NFileStream.h"
#include "text/format/NFormat.h"

namespace {

using Reader = void (*)(NBitmap&, NStream&);

// The text behind the file name's last full stop: the name is what follows
// the last backslash, else the last slash, so a full stop in a folder name
// does not count.
NString ExtensionOf(const NString& path) {
  // For "skins.old\knob" the name is "knob" and the result is empty. With no separator start is
  // -1, so Mid begins at 0 and takes the whole path.
  int32_t start = path.FindLast(NString::FromAnsi("\\"), path.Length());
  if (start < 0) start = path.FindLast(NString::FromAnsi("/"), path.Length());
  const NString name = path.Mid(start + 1, path.Length() - start - 1);
  const int32_t dot = name.FindLast(NString::FromAnsi("."), name.Length());
  return dot < 0 ? NString() : name.Mid(dot + 1, name.Length() - dot - 1);
}

Reader ReaderFor(const NString& extension) {
  if (EqualsNoCase(extension, NString::FromAnsi("png"))) return ReadPNG;
  if (EqualsNoCase(extension, NString::FromAnsi("nimg"))) return ReadNIMG;
  if (EqualsNoCase(extension, NString::FromAnsi("jpg")) ||
      EqualsNoCase(extension, NString::FromAnsi("jpeg")))
    return [](NBitmap& bitmap, NStream& stream) { ReadJPEG(bitmap, stream); };
  return nullptr;
}

// Opening the stream in here starts each reader at the first byte, whatever an earlier one
// consumed. Only NException counts as a failed attempt; other exceptions pass through.
bool TryReader(Reader reader, NBitmap& bitmap, const NString& path) {
  try {
    NFileStream stream(path, NFileStream::kRead);
    reader(bitmap, stream);
    return true;
  } catch (const NException&) {
    return false;
  }
}

} // namespace

void LoadImageFile(NBitmap& bitmap, const NString& path) {
  bitmap.MarkChanged();
  const Reader first = ReaderFor(ExtensionOf(path));
  if (first != nullptr && TryReader(first, bitmap, path)) return;
  // Also reached after a failed first reader, so a TGA file named "knob.png" still loads.
  if (TryReader(ReadTGA, bitmap, path)) return;
  throw NException::NExceptionFormatted(
      NString(), NFormat(NString::FromAnsi("Could not load image \"{0}\".")).Arg(path),
      kNExceptionGeneral);
}

void LoadPNGFile(NBitmap& bitmap, const NString& path) {
  NFileStream stream(path, NFileStream::kRead);
  ReadPNG(bitmap, stream);
}

void SavePNG(NBitmap& bitmap, const NString& path) {
  NFileReplacement file(path);
  WritePNG(bitmap, file.GetStream());
  // Not reached when WritePNG throws, which is what keeps the old file in place.
  file.Commit();
}

/*
 * Holds a bitmap that is decoded either at once or on the first GetBitmap. InitFromPath reads only
 * the header of an NIMG file, which gives the size early, and loads other formats completely.
 * GetBitmap then has Decode fill the bitmap from another source, from memory or from the file, and
 * applies the stored adjustment once.
 */
#include "graphics/images/NImageSource.h"

#include "core/containers/NException.h"
#include "graphics/embedded/NIMGHeader.h"
#include "graphics/images/NImageFile.h"
#include "graphics/images/NNimgReader.h"
#include "io/streams/NFileStream.h"
#include "io/streams/NMemoryStream.h"
#include "text/files/NFile.h"
#include "text/format/NFormat.h"

void NImageSource::InitFromPath(const NString& path, const NColorAdjustment& adjustment,
                                bool fillTransparentColors) {
  const NString extension = NFile::GetExtension(path);
  const NString nimg = NString::FromAnsi("nimg");
  if (!extension.IsEmpty() && !EqualsNoCase(extension, nimg)) {
    LoadImageFile(Bitmap, path);
    // Adjusted here because Loaded makes GetBitmap return the bitmap without any further step.
    Bitmap.ApplyColorAdjustment(adjustment);
    Loaded = true;
    return;
  }
  Loaded = false;
  Adjustment = adjustment;
  FillTransparentColors = fillTransparentColors;
  Path = path;
  if (extension.IsEmpty()) Path.Append(NString::FromAnsi(".nimg"));
  if (NFile::Exists(Path)) {
    NFileStream stream(Path, NFileStream::kRead);
    ReadNIMGHeader(Bitmap, stream);
    return;
  }
  // Starts from the path as given: "knob" tries "knob.nimg" first and then "knob.png", and so does
  // a missing "knob.nimg".
  Path = NFile::ChangeExtension(path, NString::FromAnsi("png"));
  LoadImageFile(Bitmap, Path);
  Bitmap.ApplyColorAdjustment(adjustment);
  Loaded = true;
}

NBitmap& NImageSource::GetBitmap() {
  if (Loaded) return Bitmap;
  Loaded = true;
  // The header's size goes, so that the decoder sizes the memory anew.
  Bitmap.MakeEmpty();
  try {
    Decode();
  } catch (const NException&) {
    // Tested in the same order as in Decode, so the message names the origin that was really used.
    if (CopyOf != nullptr) NException::Raise("Error loading image from a copy.");
    if (Data != nullptr) NException::Raise("Error loading image from a data storage.");
    throw NException::NExceptionFormatted(
        NString(), NFormat(NString::FromAnsi("Error loading image {0}.")).Arg(Path),
        kNExceptionGeneral);
  }
  Bitmap.ApplyColorAdjustment(Adjustment);
  return Bitmap;
}

void NImageSource::Decode() {
  if (CopyOf != nullptr) {
    // Decodes the original if nobody has yet. Its own adjustment is already in these pixels, and
    // this source's adjustment comes on top.
    const NBitmap& original = CopyOf->GetBitmap();
    Bitmap.Free();
    Bitmap.CopyFrom(original);
  } else if (Data != nullptr) {
    NMemoryStream stream;
    // Only read, never written, so the library's constant bytes are safe.
    stream.Attach(const_cast<uint8_t*>(Data), DataSize);
    ReadNIMG(Bitmap, stream);
  } else {
    NFileStream stream(Path, NFileStream::kRead);
    ReadNIMG(Bitmap, stream);
  }
  // Runs before GetBitmap applies the adjustment, so the filled colours are adjusted along with
  // the rest.
  if (FillTransparentColors) Bitmap.FillTransparentColors();
}

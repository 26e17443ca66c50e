/*
 * Builds the byte forms in which masks, pictures and named blocks are stored. The strip encoders
 * start from the plain picture bytes and rewrite them as differences between frames, which wrap
 * modulo 256 and so can be undone exactly. The library writer gathers blocks into one data run
 * while noting where each begins, then puts a header and the index document in front of it.
 */
#include "StyleAssetEncoding.h"

#include "ImageCanvas.h"
#include "io/streams/NMemoryStream.h"
#include "io/xml/NXmlElement.h"
#include "io/streams/NZlibStream.h"

namespace {

// Must equal what Tga writes before the first pixel: 8 fixed bytes, four halves and 2 closing
// bytes. The strip encoders find the pixels by it.
constexpr size_t kTgaHeaderSize = 18;

// Lowest byte first: 288 becomes 32, 1, 0, 0.
void AppendWord(Bytes& out, uint32_t word) {
  for (int shift = 0; shift < 32; shift += 8)
    out.push_back(static_cast<uint8_t>(word >> shift));
}

void AppendHalf(Bytes& out, uint32_t half) {
  out.push_back(static_cast<uint8_t>(half));
  out.push_back(static_cast<uint8_t>(half >> 8));
}

} // namespace

Bytes Deflate(const Bytes& bytes) {
  NMemoryStream target;
  NZlibStream zlib;
  zlib.Attach(&target, true, NCompressingStream::kBestQuality);
  zlib.Write(bytes.data(), static_cast<int64_t>(bytes.size()));
  // The compressor may still hold output until it is finished, so the target is read only
  // afterwards.
  zlib.Finish();
  return Bytes(target.GetData(), target.GetData() + target.GetSize());
}

Bytes MaskStream(int32_t width, int32_t height, const std::vector<uint8_t>& coverage) {
  Bytes out{'M', 'A', 'S', 'K'};
  AppendWord(out, uint32_t(width));
  AppendWord(out, uint32_t(height));
  AppendWord(out, 0);
  AppendWord(out, 0);
  out.insert(out.end(), coverage.begin(), coverage.end());
  return out;
}

Bytes Tga(const ImageCanvas& canvas) {
  constexpr uint8_t kTrueColour = 2;
  constexpr uint8_t kTopRowsFirst = 0x20, kAlphaBits = 8;
  Bytes out{0, 0, kTrueColour, 0, 0, 0, 0, 0};
  AppendHalf(out, 0); // x origin
  AppendHalf(out, 0); // y origin
  AppendHalf(out, uint32_t(canvas.Width()));
  AppendHalf(out, uint32_t(canvas.Height()));
  out.push_back(32);
  out.push_back(kTopRowsFirst | kAlphaBits);
  for (int32_t y = 0; y < canvas.Height(); ++y)
    for (int32_t x = 0; x < canvas.Width(); ++x) {
      out.push_back(canvas.Blue(x, y));
      out.push_back(canvas.Green(x, y));
      out.push_back(canvas.Red(x, y));
      out.push_back(canvas.Alpha(x, y));
    }
  return out;
}

Bytes FrameDeltaTga(const ImageCanvas& strip) {
  Bytes out = Tga(strip);
  const size_t pixels = out.size() - kTgaHeaderSize;
  // Bytes in one square frame; a strip of a single frame is left unchanged.
  const size_t frame = size_t(strip.Width()) * size_t(strip.Width()) * 4;
  // From the end, so that each frame is taken against the one above as drawn.
  for (size_t i = pixels; i-- > frame;)
    out[kTgaHeaderSize + i] =
        uint8_t(out[kTgaHeaderSize + i] - out[kTgaHeaderSize + i - frame] + 128);
  return out;
}

Bytes OpaqueTga(const ImageCanvas& strip) {
  Bytes out = Tga(strip);
  // Alpha is the fourth byte of each pixel. The real values are lost here and have to be stored by
  // FrameAlphaPlane.
  for (size_t i = kTgaHeaderSize + 3; i < out.size(); i += 4)
    out[i] = 255;
  return out;
}

Bytes FrameAlphaPlane(const ImageCanvas& strip) {
  const size_t frame = size_t(strip.Width()) * size_t(strip.Width());
  Bytes alphas;
  for (int32_t y = 0; y < strip.Height(); ++y)
    for (int32_t x = 0; x < strip.Width(); ++x)
      alphas.push_back(strip.Alpha(x, y));
  // Here frame counts pixels, one byte each, and i % frame is the same place in the first frame:
  // at width 80, byte 13000 is compared with byte 200. The first frame itself is never changed.
  for (size_t i = alphas.size(); i-- > frame;)
    alphas[i] = uint8_t(alphas[i] - alphas[i % frame] + 128);
  return Deflate(alphas);
}

void ResourceLibraryWriter::Add(const std::string& name, const Bytes& bytes, bool compressed) {
  const Bytes stored = compressed ? Deflate(bytes) : bytes;
  // The offset is taken before the block is appended, and the size is the stored one: blocks
  // stored as 100 and 40 bytes get offsets 0 and 100.
  mEntries.push_back({name, int32_t(mData.size()), int32_t(stored.size()), compressed});
  mData.insert(mData.end(), stored.begin(), stored.end());
}

Bytes ResourceLibraryWriter::Write(NXmlElement& index) const {
  NXmlElement& resources = index.GetOrAddSubItem(NString("resources"));
  for (const Entry& entry : mEntries) {
    NXmlElement& resource = resources.AddSubItem(NString("resource"));
    resource.SetAttribute("id", NVariant(NString::FromAnsi(entry.name.c_str())));
    resource.SetAttribute("offset", NVariant(entry.offset));
    resource.SetAttribute("size", NVariant(entry.size));
    if (entry.compressed) resource.SetAttribute("compressed", NVariant(int32_t{1}));
  }
  // The index is saved before the header is written, because the header holds its size.
  NMemoryStream document;
  index.SaveNBX(document, true);
  Bytes out;
  // Three words lead the library: zero, the index size and the data size. A block thus starts at
  // 12 + index size + its offset.
  AppendWord(out, 0);
  AppendWord(out, uint32_t(document.GetSize()));
  AppendWord(out, uint32_t(mData.size()));
  out.insert(out.end(), document.GetData(), document.GetData() + document.GetSize());
  out.insert(out.end(), mData.begin(), mData.end());
  return out;
}

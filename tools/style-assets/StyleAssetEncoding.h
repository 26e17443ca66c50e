#pragma once
// The stored forms of the style's built-in data: alpha-mask streams, 32-bit
// TGA pictures, zlib blocks and resource libraries whose index is a given
// document.

#include <cstdint>
#include <string>
#include <vector>

class ImageCanvas;
class NXmlElement;

using Bytes = std::vector<uint8_t>;

// The zlib stream of the bytes at the best compression.
Bytes Deflate(const Bytes& bytes);

// "MASK", width, height, two reserved zero words, the coverage rows.
Bytes MaskStream(int32_t width, int32_t height, const std::vector<uint8_t>& coverage);

// An uncompressed 32-bit TGA of the canvas, rows from the top, blue, green,
// red and straight alpha.
Bytes Tga(const ImageCanvas& canvas);

// A strip of square frames (side = its width) as a TGA whose every frame
// after the first holds, per byte, the difference to the frame above plus
// 128 (modulo 256).
Bytes FrameDeltaTga(const ImageCanvas& strip);
// The strip's colours as an opaque TGA, and the zlib stream of its alpha
// bytes in row order, every frame after the first as the difference to the
// first frame plus 128 (modulo 256).
Bytes OpaqueTga(const ImageCanvas& strip);
Bytes FrameAlphaPlane(const ImageCanvas& strip);

// Collects named blocks and writes them as a resource library: the index
// document (zlib-compressed NBX) with a "resources" list, then the blocks.
class ResourceLibraryWriter {
public:
  // compressed: the block is stored as its zlib stream and marked so.
  void Add(const std::string& name, const Bytes& bytes, bool compressed);
  // The library with index as its index document; index gains the list.
  Bytes Write(NXmlElement& index) const;

private:
  struct Entry {
    std::string name;
    int32_t offset, size;
    bool compressed;
  };
  std::vector<Entry> mEntries;
  Bytes mData;
};

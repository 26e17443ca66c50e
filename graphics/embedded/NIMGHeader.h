#pragma once
// The 36-byte header that starts every NIMG image: nine little-endian 32-bit
// fields. The payload after it is zlib-compressed BGRA pixels (true colour),
// a JPEG stream (opaque), or a JPEG block followed by a zlib-compressed alpha
// plane whose frames after the first may be stored as differences to it.

#include <cstdint>

class NBitmap;
class NStream;

enum NIMGType : int32_t { kNIMGTrueColor = 0, kNIMGJpeg = 1, kNIMGJpegAlpha = 2 };

struct NIMGHeader {
  static constexpr int32_t kSize = 36;
  static constexpr int32_t kMaxSide = 262144;

  char magic[4] = {'N', 'I', 'M', 'G'};
  int32_t width = 0;
  int32_t height = 0;
  // Type 2: rows per frame of the frame-coded alpha plane; 0 or less: not coded.
  int32_t frameRows = 0;
  int32_t type = 0;
  // Type 0: length of the zlib data; type 1: 0; type 2: length of the JPEG block.
  int32_t size1 = 0;
  // Type 2: length of the compressed alpha block; otherwise 0.
  int32_t size2 = 0;
  int32_t reserved1 = -1;
  int32_t reserved2 = -1;
};

// Reads the 36 header bytes and checks the magic and the sides (0 to
// kMaxSide); the type is not looked at. Fewer bytes raise the stream's read
// error, a bad header "NIMG file is corrupt.".
NIMGHeader ReadNIMGHeaderFields(NStream& stream);

// The header's size into the bitmap's Width and Height, without pixel memory:
// the image's size is known before it is decoded. Raises as
// ReadNIMGHeaderFields.
void ReadNIMGHeader(NBitmap& bitmap, NStream& stream);

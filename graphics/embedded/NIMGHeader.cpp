/*
 * Decodes the header at the stream's current position, which leaves the stream at the payload.
 * Only the magic and the sides are checked; frame rows, type and block sizes are returned as read.
 */
#include "graphics/embedded/NIMGHeader.h"

#include <cstring>

#include "core/containers/NException.h"
#include "graphics/bitmap/NBitmap.h"
#include "io/streams/NStream.h"

namespace {

// The bytes are widened to unsigned before the shifts, so a high top byte cannot overflow: FF FF
// FF FF reads as -1.
int32_t Field(const uint8_t* bytes, int32_t index) {
  const uint8_t* at = bytes + 4 * index;
  return static_cast<int32_t>(uint32_t{at[0]} | uint32_t{at[1]} << 8 | uint32_t{at[2]} << 16 |
                              uint32_t{at[3]} << 24);
}

bool IsValidSide(int32_t side) {
  return side >= 0 && side <= NIMGHeader::kMaxSide;
}

} // namespace

NIMGHeader ReadNIMGHeaderFields(NStream& stream) {
  uint8_t bytes[NIMGHeader::kSize];
  if (stream.Read(bytes, sizeof bytes) < NIMGHeader::kSize) NStream::ThrowReadError();
  NIMGHeader header;
  std::memcpy(header.magic, bytes, 4);
  int32_t* fields[] = {&header.width, &header.height, &header.frameRows, &header.type,
                       &header.size1, &header.size2,  &header.reserved1, &header.reserved2};
  // Index 0 is the magic, so width comes from bytes 4 to 7.
  for (int32_t i = 0; i < 8; ++i)
    *fields[i] = Field(bytes, i + 1);
  if (std::memcmp(header.magic, "NIMG", 4) != 0 || !IsValidSide(header.width) ||
      !IsValidSide(header.height))
    NException::Raise("NIMG file is corrupt.");
  return header;
}

void ReadNIMGHeader(NBitmap& bitmap, NStream& stream) {
  // The header is read in full first, so an error leaves the bitmap's size as it was.
  const NIMGHeader header = ReadNIMGHeaderFields(stream);
  bitmap.Width = header.width;
  bitmap.Height = header.height;
}

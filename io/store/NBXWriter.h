#pragma once
// The buffered sink of an NBX document being written: commands, names and
// values are gathered in a block of 1024 bytes, which starts with the
// signature, and reach the target stream block by block. A piece larger than
// the block goes straight to the target after the bytes gathered before it.
// One writer serves one document on one thread.

#include <cstdint>
#include <memory>

#include "io/streams/NStream.h"
#include "text/strings/NString.h"

class NBXWriter {
public:
  static constexpr int32_t kBlockSize = 1024;

  explicit NBXWriter(NStream& target);
  NBXWriter(const NBXWriter&) = delete;
  NBXWriter& operator=(const NBXWriter&) = delete;
  // Frees the block; bytes not yet finished are dropped.
  ~NBXWriter() = default;

  // A command byte or a value tag.
  void PutByte(uint8_t byte) {
    if (mPosition >= mCapacity - 1) WriteBlock();
    mBlock[mPosition++] = byte;
  }
  // A number of at most a block's size, in the bytes it holds in memory
  // (little-endian on this platform).
  void PutFixed(const void* data, int32_t size);
  // A text or buffer payload of any size.
  void PutBytes(const void* data, int64_t size);
  // The UTF-8 bytes of name up to its first zero unit, then a zero byte, so
  // that the name always ends where the reader looks for its end.
  void PutName(const NString& name);
  void PutName(const NShortString& name);
  // Writes the bytes still in the block to the target.
  void Finish();

private:
  void WriteBlock();
  // Copies a name of ASCII units other than zero, and its zero byte, into the
  // block; false, with nothing written, for any other name.
  template <int Room>
  bool PutAsciiName(const NStringBase<Room>& name);

  NStream& mTarget;
  std::unique_ptr<uint8_t[]> mBlock;
  int64_t mCapacity = kBlockSize;
  int32_t mPosition = 0;
};

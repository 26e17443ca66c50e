#pragma once
// Write-only streams that compute a message digest of every byte written to
// them, so any writer (an XML saver, a copy loop) yields a digest without an
// extra buffer. Reading, position, size, end test, flush and truncation keep
// the refusing NStream bodies.

#include <cstdint>

#include "io/streams/NStream.h"

class NHashStream : public NStream {
public:
  // Starts a new digest.
  virtual void Reset() = 0;
  // Completes the digest over everything written since the last Reset.
  virtual void Finish() = 0;
  // Writes the digest bytes of the last Finish into target.
  virtual void WriteDigest(NStream& target) = 0;
  // In bytes.
  virtual int32_t GetDigestSize() = 0;
  // Processes one input block of the digest's block size.
  virtual void ProcessBlock(const uint8_t* block) = 0;
};

// MD5 as RFC 1321 defines it. A new stream is in the reset state.
class NMD5Stream : public NHashStream {
public:
  static constexpr int32_t kDigestSize = 16;
  static constexpr int32_t kBlockSize = 64;

  NMD5Stream() { Reset(); }

  // Feeds count bytes to the digest; a count <= 0 feeds nothing. Returns the
  // number of bytes taken.
  int64_t Write(const void* data, int64_t count) override;

  void Reset() override;
  // Pads the message and transforms the last blocks; afterwards the chaining
  // words hold the digest, and further writes without a Reset continue from
  // them (no meaningful digest).
  void Finish() override;
  // The 16 bytes of A, B, C, D, each little-endian.
  void WriteDigest(NStream& target) override;
  int32_t GetDigestSize() override { return kDigestSize; }
  // Nothing to do: Write buffers and transforms its own blocks.
  void ProcessBlock(const uint8_t*) override {}

private:
  // The MD5 compression function over one 64-byte block.
  void Transform(const uint8_t* block);
  // Bytes of the current block already collected in mBlock.
  int32_t BufferedBytes() const { return static_cast<int32_t>((mBitCount[0] >> 3) & 63); }

  uint32_t mBitCount[2]; // message length in bits: low word, high word
  uint8_t mBlock[kBlockSize];
  uint32_t mState[4]; // chaining words A, B, C, D
};

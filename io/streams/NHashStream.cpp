/*
 * Computes the MD5 digest of the bytes written to the stream. Write collects them into 64-byte
 * blocks and Transform mixes each full block into the four state words. Finish pads the message
 * through Write itself, after which WriteDigest can store the state as the digest. The order is
 * Reset, any number of writes, Finish, WriteDigest; Finish does not reset, so another message
 * needs Reset first.
 */
#include "io/streams/NHashStream.h"

#include <bit>
#include <cstring>

namespace {

// The four auxiliary functions of the MD5 rounds.
inline uint32_t F(uint32_t x, uint32_t y, uint32_t z) {
  // Takes the bit of y where x has a 1 and the bit of z where x has a 0.
  return (x & y) | (~x & z);
}
inline uint32_t G(uint32_t x, uint32_t y, uint32_t z) {
  // The same choice with z as the selector: x where z has a 1, y where it has a 0.
  return (x & z) | (y & ~z);
}
inline uint32_t H(uint32_t x, uint32_t y, uint32_t z) {
  return x ^ y ^ z;
}
inline uint32_t I(uint32_t x, uint32_t y, uint32_t z) {
  return y ^ (x | ~z);
}

// a = b + ((a + Mix(b, c, d) + word + sine constant) <<< shift)
template <uint32_t (*Mix)(uint32_t, uint32_t, uint32_t)>
inline void Step(uint32_t& a, uint32_t b, uint32_t c, uint32_t d, uint32_t word, int shift,
                 uint32_t constant) {
  // The unsigned sums wrap modulo 2^32, which MD5 relies on.
  a = b + std::rotl(a + Mix(b, c, d) + word + constant, shift);
}

inline uint32_t LoadLittleEndian(const uint8_t* bytes) {
  // Bytes 01 02 03 04 give 0x04030201 on any machine, and the block needs no alignment. The casts
  // come before the shifts so that a high byte is not shifted into the sign bit of an int.
  return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 |
         uint32_t(bytes[3]) << 24;
}

inline void StoreLittleEndian(uint32_t value, uint8_t* bytes) {
  for (int i = 0; i < 4; ++i)
    bytes[i] = static_cast<uint8_t>(value >> (8 * i));
}

} // namespace

void NMD5Stream::Reset() {
  // With the count at zero, nothing in mBlock is regarded as buffered, so the block itself needs
  // no clearing.
  mBitCount[0] = 0;
  mBitCount[1] = 0;
  mState[0] = 0x67452301;
  mState[1] = 0xefcdab89;
  mState[2] = 0x98badcfe;
  mState[3] = 0x10325476;
}

int64_t NMD5Stream::Write(const void* data, int64_t count) {
  if (count <= 0) return 0;
  const auto* bytes = static_cast<const uint8_t*>(data);
  // Read before the bit count changes below, since it must tell how full mBlock was before this
  // write.
  const int32_t buffered = BufferedBytes();

  // The length is kept modulo 2^64 bits, as the padding records it.
  const uint64_t bits = (uint64_t(mBitCount[1]) << 32 | mBitCount[0]) + uint64_t(count) * 8;
  // The low and high halves are stored apart: 2^29 bytes are 2^32 bits, which gives a low word of
  // 0 and a high word of 1.
  mBitCount[0] = static_cast<uint32_t>(bits);
  mBitCount[1] = static_cast<uint32_t>(bits >> 32);

  int64_t done = 0;
  if (buffered > 0) {
    const int64_t room = kBlockSize - buffered;
    // With 60 bytes buffered there is room for 4: a write of 3 is only stored, while a write of 4
    // completes the block and transforms it.
    if (count < room) {
      std::memcpy(mBlock + buffered, bytes, static_cast<size_t>(count));
      return count;
    }
    std::memcpy(mBlock + buffered, bytes, static_cast<size_t>(room));
    Transform(mBlock);
    done = room;
  }
  // Whole blocks straight from the caller's bytes.
  for (; count - done >= kBlockSize; done += kBlockSize)
    Transform(bytes + done);
  // Fewer than 64 bytes are left here, perhaps none; they wait at the start of mBlock for the next
  // write.
  std::memcpy(mBlock, bytes + done, static_cast<size_t>(count - done));
  return count;
}

void NMD5Stream::Finish() {
  // The length before padding, as 64 bits little-endian.
  uint8_t length[8];
  // Saved first, because writing the padding advances the bit count as well.
  StoreLittleEndian(mBitCount[0], length);
  StoreLittleEndian(mBitCount[1], length + 4);

  // One 0x80 byte, then zeros up to 56 modulo 64, then the length.
  static const uint8_t kPadding[kBlockSize] = {0x80};
  const int32_t buffered = BufferedBytes();
  // 10 buffered bytes get 46 of padding. 56 get 64, because the 0x80 byte leaves no room for the
  // length and a further block is needed. The result is 1 to 64, so kPadding is long enough.
  const int32_t padding = buffered < 56 ? 56 - buffered : 120 - buffered;
  Write(kPadding, padding);
  // These 8 bytes fill the last block exactly, so it is transformed at once and nothing stays
  // buffered.
  Write(length, sizeof length);
}

void NMD5Stream::WriteDigest(NStream& target) {
  uint8_t digest[kDigestSize];
  // Reads the state without changing it, so the digest can be written to several targets. Before
  // Finish it would lack the buffered bytes and the padding.
  for (int i = 0; i < 4; ++i)
    StoreLittleEndian(mState[i], digest + 4 * i);
  target.Write(digest, kDigestSize);
}

void NMD5Stream::Transform(const uint8_t* block) {
  uint32_t x[16];
  for (int i = 0; i < 16; ++i)
    x[i] = LoadLittleEndian(block + 4 * i);
  // The rounds work on copies, as the old state is needed again at the end.
  uint32_t a = mState[0], b = mState[1], c = mState[2], d = mState[3];

  // First round, with the words in order. Instead of moving values between variables, each step
  // shifts the roles of a, b, c and d by one, so four steps update a, d, c and b in turn.
  Step<F>(a, b, c, d, x[0], 7, 0xd76aa478);
  Step<F>(d, a, b, c, x[1], 12, 0xe8c7b756);
  Step<F>(c, d, a, b, x[2], 17, 0x242070db);
  Step<F>(b, c, d, a, x[3], 22, 0xc1bdceee);
  Step<F>(a, b, c, d, x[4], 7, 0xf57c0faf);
  Step<F>(d, a, b, c, x[5], 12, 0x4787c62a);
  Step<F>(c, d, a, b, x[6], 17, 0xa8304613);
  Step<F>(b, c, d, a, x[7], 22, 0xfd469501);
  Step<F>(a, b, c, d, x[8], 7, 0x698098d8);
  Step<F>(d, a, b, c, x[9], 12, 0x8b44f7af);
  Step<F>(c, d, a, b, x[10], 17, 0xffff5bb1);
  Step<F>(b, c, d, a, x[11], 22, 0x895cd7be);
  Step<F>(a, b, c, d, x[12], 7, 0x6b901122);
  Step<F>(d, a, b, c, x[13], 12, 0xfd987193);
  Step<F>(c, d, a, b, x[14], 17, 0xa679438e);
  Step<F>(b, c, d, a, x[15], 22, 0x49b40821);

  // Second round: the word index starts at 1 and grows by 5 modulo 16, giving 1, 6, 11, 0 and so
  // on.
  Step<G>(a, b, c, d, x[1], 5, 0xf61e2562);
  Step<G>(d, a, b, c, x[6], 9, 0xc040b340);
  Step<G>(c, d, a, b, x[11], 14, 0x265e5a51);
  Step<G>(b, c, d, a, x[0], 20, 0xe9b6c7aa);
  Step<G>(a, b, c, d, x[5], 5, 0xd62f105d);
  Step<G>(d, a, b, c, x[10], 9, 0x02441453);
  Step<G>(c, d, a, b, x[15], 14, 0xd8a1e681);
  Step<G>(b, c, d, a, x[4], 20, 0xe7d3fbc8);
  Step<G>(a, b, c, d, x[9], 5, 0x21e1cde6);
  Step<G>(d, a, b, c, x[14], 9, 0xc33707d6);
  Step<G>(c, d, a, b, x[3], 14, 0xf4d50d87);
  Step<G>(b, c, d, a, x[8], 20, 0x455a14ed);
  Step<G>(a, b, c, d, x[13], 5, 0xa9e3e905);
  Step<G>(d, a, b, c, x[2], 9, 0xfcefa3f8);
  Step<G>(c, d, a, b, x[7], 14, 0x676f02d9);
  Step<G>(b, c, d, a, x[12], 20, 0x8d2a4c8a);

  // Third round: the index starts at 5 and grows by 3 modulo 16, giving 5, 8, 11, 14, 1.
  Step<H>(a, b, c, d, x[5], 4, 0xfffa3942);
  Step<H>(d, a, b, c, x[8], 11, 0x8771f681);
  Step<H>(c, d, a, b, x[11], 16, 0x6d9d6122);
  Step<H>(b, c, d, a, x[14], 23, 0xfde5380c);
  Step<H>(a, b, c, d, x[1], 4, 0xa4beea44);
  Step<H>(d, a, b, c, x[4], 11, 0x4bdecfa9);
  Step<H>(c, d, a, b, x[7], 16, 0xf6bb4b60);
  Step<H>(b, c, d, a, x[10], 23, 0xbebfbc70);
  Step<H>(a, b, c, d, x[13], 4, 0x289b7ec6);
  Step<H>(d, a, b, c, x[0], 11, 0xeaa127fa);
  Step<H>(c, d, a, b, x[3], 16, 0xd4ef3085);
  Step<H>(b, c, d, a, x[6], 23, 0x04881d05);
  Step<H>(a, b, c, d, x[9], 4, 0xd9d4d039);
  Step<H>(d, a, b, c, x[12], 11, 0xe6db99e5);
  Step<H>(c, d, a, b, x[15], 16, 0x1fa27cf8);
  Step<H>(b, c, d, a, x[2], 23, 0xc4ac5665);

  // Fourth round: the index starts at 0 and grows by 7 modulo 16, giving 0, 7, 14, 5.
  Step<I>(a, b, c, d, x[0], 6, 0xf4292244);
  Step<I>(d, a, b, c, x[7], 10, 0x432aff97);
  Step<I>(c, d, a, b, x[14], 15, 0xab9423a7);
  Step<I>(b, c, d, a, x[5], 21, 0xfc93a039);
  Step<I>(a, b, c, d, x[12], 6, 0x655b59c3);
  Step<I>(d, a, b, c, x[3], 10, 0x8f0ccc92);
  Step<I>(c, d, a, b, x[10], 15, 0xffeff47d);
  Step<I>(b, c, d, a, x[1], 21, 0x85845dd1);
  Step<I>(a, b, c, d, x[8], 6, 0x6fa87e4f);
  Step<I>(d, a, b, c, x[15], 10, 0xfe2ce6e0);
  Step<I>(c, d, a, b, x[6], 15, 0xa3014314);
  Step<I>(b, c, d, a, x[13], 21, 0x4e0811a1);
  Step<I>(a, b, c, d, x[4], 6, 0xf7537e82);
  Step<I>(d, a, b, c, x[11], 10, 0xbd3af235);
  Step<I>(c, d, a, b, x[2], 15, 0x2ad7d2bb);
  Step<I>(b, c, d, a, x[9], 21, 0xeb86d391);

  // Adding to the old state, not replacing it, chains the blocks, so the digest depends on all of
  // them and on their order.
  mState[0] += a;
  mState[1] += b;
  mState[2] += c;
  mState[3] += d;
}

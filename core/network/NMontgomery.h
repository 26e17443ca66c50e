#pragma once
// Montgomery multiplication modulo an odd number: the modular products of
// the big integers without a division per step. Works on 64-bit words, two
// 32-bit limbs each, least significant first. Keeps its storage inside the
// object and allocates nothing; one object serves one thread at a time.
#include <cstdint>

#include "core/network/NBigInteger.h"

class NMontgomery {
public:
  static constexpr int32_t kMaxWords = (kBigModularLimbs + 1) / 2;

  // modulus: odd, n significant limbs (at most kBigModularLimbs).
  NMontgomery(const uint32_t* modulus, int32_t n);

  // The words of the modulus and of every operand.
  int32_t Words() const { return mWords; }
  // out := a * b / 2^(64 * words) mod modulus, for a and b below the
  // modulus; out may be a or b.
  void Multiply(uint64_t* out, const uint64_t* a, const uint64_t* b) const;

  // The (n + 1) / 2 words of n limbs, and the m limbs of k words (the limbs
  // beyond the words are 0).
  static void ToWords(uint64_t* words, const uint32_t* limbs, int32_t n);
  static void FromWords(uint32_t* limbs, int32_t m, const uint64_t* words, int32_t k);

private:
  int32_t mWords;
  uint64_t mModulus[kMaxWords] = {};
  uint64_t mFactor = 0; // -1 / modulus mod 2^64
};

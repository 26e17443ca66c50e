#include "core/network/NMontgomery.h"

namespace {

__extension__ using Wide = unsigned __int128;

bool Below(const uint64_t* a, const uint64_t* b, int32_t k) {
  for (int32_t i = k - 1; i >= 0; --i)
    if (a[i] != b[i]) return a[i] < b[i];
  return false;
}

// a (k + 1 words) -= b (k words).
void SubtractWords(uint64_t* a, const uint64_t* b, int32_t k) {
  uint64_t borrow = 0;
  for (int32_t i = 0; i < k; ++i) {
    const uint64_t d = a[i] - b[i] - borrow;
    borrow = (a[i] < b[i] || (a[i] == b[i] && borrow != 0)) ? 1 : 0;
    a[i] = d;
  }
  a[k] -= borrow;
}

} // namespace

NMontgomery::NMontgomery(const uint32_t* modulus, int32_t n) : mWords((n + 1) / 2) {
  ToWords(mModulus, modulus, n);
  uint64_t inverse = mModulus[0]; // each Newton step doubles the correct low bits
  for (int i = 0; i < 6; ++i)
    inverse *= 2 - mModulus[0] * inverse;
  mFactor = ~inverse + 1;
}

void NMontgomery::Multiply(uint64_t* out, const uint64_t* a, const uint64_t* b) const {
  // Word by word: add a * b[i], then add the multiple of the modulus that
  // clears the low word and shift down one word. t stays below 2 * modulus.
  uint64_t t[kMaxWords + 2] = {};
  const int32_t k = mWords;
  for (int32_t i = 0; i < k; ++i) {
    uint64_t carry = 0;
    for (int32_t j = 0; j < k; ++j) {
      const Wide sum = Wide{a[j]} * b[i] + t[j] + carry;
      t[j] = static_cast<uint64_t>(sum);
      carry = static_cast<uint64_t>(sum >> 64);
    }
    Wide top = Wide{t[k]} + carry;
    t[k] = static_cast<uint64_t>(top);
    t[k + 1] = static_cast<uint64_t>(top >> 64);
    const uint64_t m = t[0] * mFactor;
    carry = static_cast<uint64_t>((Wide{m} * mModulus[0] + t[0]) >> 64);
    for (int32_t j = 1; j < k; ++j) {
      const Wide sum = Wide{m} * mModulus[j] + t[j] + carry;
      t[j - 1] = static_cast<uint64_t>(sum);
      carry = static_cast<uint64_t>(sum >> 64);
    }
    top = Wide{t[k]} + carry;
    t[k - 1] = static_cast<uint64_t>(top);
    t[k] = t[k + 1] + static_cast<uint64_t>(top >> 64);
  }
  if (t[k] != 0 || !Below(t, mModulus, k)) SubtractWords(t, mModulus, k);
  for (int32_t j = 0; j < k; ++j)
    out[j] = t[j];
}

void NMontgomery::ToWords(uint64_t* words, const uint32_t* limbs, int32_t n) {
  for (int32_t i = 0; i < (n + 1) / 2; ++i)
    words[i] = limbs[2 * i] | (2 * i + 1 < n ? uint64_t{limbs[2 * i + 1]} << 32 : 0);
}

void NMontgomery::FromWords(uint32_t* limbs, int32_t m, const uint64_t* words, int32_t k) {
  for (int32_t i = 0; i < m; ++i) {
    const int32_t word = i / 2;
    limbs[i] = word < k ? static_cast<uint32_t>(words[word] >> (32 * (i % 2))) : 0;
  }
}

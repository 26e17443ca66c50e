/*
 * Does unsigned big-number arithmetic on arrays of 32-bit limbs, least significant limb first, and
 * wraps it in an object that owns its limbs. The free functions work in fixed stack buffers and
 * check operand lengths before filling them. Modular reduction goes through BigDivide, while
 * powers with an odd modulus use Montgomery multiplication. The prime test builds on BigPowMod and
 * BigMulMod, and the prime generator on that test. The object's arithmetic methods widen their
 * operands to a common length, compute into a temporary and assign it last, so the target may also
 * be an operand.
 */
#include "core/network/NBigInteger.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>

#include "core/containers/NException.h"
#include "core/network/NMontgomery.h"
#include "core/containers/NRandomState.h"
#include "platform/os/NSystemRandom.h"

namespace {

constexpr uint64_t kLimbBase = uint64_t{1} << 32;

// Raises before an operand can run past a fixed stack buffer, so it has to come before the first
// copy into one.
void CheckLength(int32_t m, int32_t limit) {
  if (m > limit) NException::Raise("Big integer operand is too long.", kNExceptionInvalidArgument);
}

void ZeroLimbs(uint32_t* limbs, int32_t n) {
  if (n > 0) std::memset(limbs, 0, static_cast<size_t>(n) * sizeof(uint32_t));
}

// The ranges may overlap, thanks to memmove. An n of 0 or less does nothing; cast to size_t, a
// negative n would become a huge byte count.
void CopyLimbs(uint32_t* to, const uint32_t* from, int32_t n) {
  if (n > 0) std::memmove(to, from, static_cast<size_t>(n) * sizeof(uint32_t));
}

// The length without leading zero limbs.
int32_t SignificantLength(const uint32_t* limbs, int32_t n) {
  while (n > 0 && limbs[n - 1] == 0)
    --n;
  return n;
}

bool IsZero(const uint32_t* limbs, int32_t n) {
  return SignificantLength(limbs, n) == 0;
}

bool IsSmallValue(const uint32_t* limbs, int32_t n, uint32_t value) {
  return n > 0 && limbs[0] == value && SignificantLength(limbs + 1, n - 1) == 0;
}

// Compares two numbers of n limbs from the top: negative, 0 or positive.
int32_t CompareLimbs(const uint32_t* a, const uint32_t* b, int32_t n) {
  for (int32_t i = n - 1; i >= 0; --i)
    if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
  return 0;
}

// product := a * b, 2m limbs, schoolbook.
void MultiplyLimbs(uint32_t* product, const uint32_t* a, const uint32_t* b, int32_t m) {
  // Cleared first because the rows below add into it, so product must not overlap a or b.
  ZeroLimbs(product, 2 * m);
  for (int32_t i = 0; i < m; ++i) {
    if (b[i] == 0) continue;
    uint64_t carry = 0;
    for (int32_t j = 0; j < m; ++j) {
      // Cannot overflow: (2^32 - 1)^2 + 2 * (2^32 - 1) is exactly 2^64 - 1.
      const uint64_t t = uint64_t{a[j]} * b[i] + product[i + j] + carry;
      product[i + j] = static_cast<uint32_t>(t);
      carry = t >> 32;
    }
    // No earlier row reached this limb, so the carry is stored rather than added.
    product[i + m] = static_cast<uint32_t>(carry);
  }
}

// a := a - b over n limbs; a is not below b.
void SubtractLimbs(uint32_t* a, const uint32_t* b, int32_t n) {
  uint64_t borrow = 0;
  for (int32_t i = 0; i < n; ++i) {
    const uint64_t t = uint64_t{a[i]} - b[i] - borrow;
    a[i] = static_cast<uint32_t>(t);
    // A negative difference wraps modulo 2^64 and sets bit 32: 0 - 1 gives the limb 0xFFFFFFFF and
    // a borrow of 1.
    borrow = (t >> 32) & 1;
  }
}

// a := a + b over n limbs; returns the carry out of the top limb.
uint32_t AddLimbs(uint32_t* a, const uint32_t* b, int32_t n) {
  uint64_t carry = 0;
  for (int32_t i = 0; i < n; ++i) {
    const uint64_t t = uint64_t{a[i]} + b[i] + carry;
    a[i] = static_cast<uint32_t>(t);
    carry = t >> 32;
  }
  return static_cast<uint32_t>(carry);
}

// out (n + 1 limbs) := in (n limbs) shifted left by shift (0 to 31) bits.
void ShiftLeftInto(uint32_t* out, const uint32_t* in, int32_t n, int32_t shift) {
  // Handled apart because shifting a 32-bit limb by 32 bits is undefined. The other path reads
  // in[n - 1], so n must be at least 1.
  if (shift == 0) {
    CopyLimbs(out, in, n);
    out[n] = 0;
    return;
  }
  out[n] = in[n - 1] >> (32 - shift);
  for (int32_t i = n - 1; i > 0; --i)
    out[i] = (in[i] << shift) | (in[i - 1] >> (32 - shift));
  out[0] = in[0] << shift;
}

// Short division by one limb: the dividend and divisor are normalised so that
// every step divides a 64-bit value by a divisor with its top bit set.
void DivideByLimb(uint32_t* quotient, uint32_t* remainder, const uint32_t* dividend, int32_t l,
                  uint32_t divisor) {
  const int32_t shift = std::countl_zero(divisor);
  const uint32_t normalised = divisor << shift;
  uint32_t shifted[kBigDividendLimbs + 1];
  ShiftLeftInto(shifted, dividend, l, shift);
  // The bits shifted out of the top form a value below 2^31, hence below the normalised divisor,
  // and each later rest is a remainder of that divisor, so every quotient fits one limb. For 17 /
  // 5 the shift is 29 and rest starts as 2; the step gives quotient 3 and rest 0x40000000, which
  // shifted back by 29 is 2.
  uint32_t rest = shifted[l];
  for (int32_t i = l - 1; i >= 0; --i) {
    const uint32_t twoLimbs[2] = {shifted[i], rest};
    BigDivide64By32(&quotient[i], &rest, twoLimbs, normalised);
  }
  remainder[0] = rest >> shift;
}

// Knuth's Algorithm D for a divisor of n >= 2 significant limbs and a dividend
// of l >= n significant limbs.
void DivideLong(uint32_t* quotient, uint32_t* remainder, const uint32_t* dividend, int32_t l,
                const uint32_t* divisor, int32_t n) {
  // Shifting both numbers by the same amount leaves the quotient unchanged and sets the divisor's
  // top bit, which keeps the estimates below close to the true digit.
  const int32_t shift = std::countl_zero(divisor[n - 1]);
  uint32_t v[kBigDividendLimbs + 1];
  uint32_t u[kBigDividendLimbs + 1];
  ShiftLeftInto(v, divisor, n, shift);
  ShiftLeftInto(u, dividend, l, shift);
  const uint64_t top = v[n - 1];
  const uint64_t second = v[n - 2];
  for (int32_t j = l - n; j >= 0; --j) {
    const uint64_t numerator = (uint64_t{u[j + n]} << 32) | u[j + n - 1];
    uint64_t estimate = numerator / top;
    uint64_t rest = numerator % top;
    // The estimate from the top divisor limb alone may be too high; the second limb corrects it
    // downward. Once rest reaches 2^32 the test can no longer hold, and rest << 32 would overflow.
    while (estimate >= kLimbBase || estimate * second > ((rest << 32) | u[j + n - 2])) {
      --estimate;
      rest += top;
      if (rest >= kLimbBase) break;
    }
    // u[j .. j + n] -= estimate * v, with a signed borrow running upward.
    int64_t borrow = 0;
    for (int32_t i = 0; i < n; ++i) {
      const uint64_t p = estimate * v[i];
      const int64_t t = int64_t{u[i + j]} - borrow - static_cast<int64_t>(p & 0xFFFFFFFF);
      u[i + j] = static_cast<uint32_t>(t);
      borrow = static_cast<int64_t>(p >> 32) - (t >> 32);
    }
    const int64_t t = int64_t{u[j + n]} - borrow;
    u[j + n] = static_cast<uint32_t>(t);
    quotient[j] = static_cast<uint32_t>(estimate);
    if (t < 0) {
      // The estimate was one too large: add the divisor back.
      --quotient[j];
      // The carry out of AddLimbs cancels the borrow left in this limb.
      u[j + n] += AddLimbs(u + j, v, n);
    }
  }
  // The low n limbs now hold the remainder, still shifted left.
  for (int32_t i = 0; i < n; ++i)
    remainder[i] = shift == 0 ? u[i] : (u[i] >> shift) | (u[i + 1] << (32 - shift));
}

// out := value mod modulus, m limbs each.
void Reduce(uint32_t* out, const uint32_t* value, const uint32_t* modulus, int32_t m) {
  // Locals take the outputs because BigDivide clears them before it reads its inputs; this lets
  // out be the same array as value.
  uint32_t quotient[kBigModularLimbs];
  uint32_t remainder[kBigModularLimbs];
  BigDivide(quotient, remainder, value, m, modulus, m);
  CopyLimbs(out, remainder, m);
}

// value * 2^(64 * words) mod modulus in words: the Montgomery form.
void ToMontgomery(uint64_t* out, const uint32_t* value, const uint32_t* modulus, int32_t n,
                  int32_t words) {
  const int32_t shift = 2 * words;
  uint32_t shifted[2 * kBigModularLimbs + 2] = {};
  // Placing value 2 * words limbs up multiplies it by 2^(64 * words): with one word, a lone limb 5
  // moves to index 2 and stands for 5 * 2^64.
  CopyLimbs(shifted + shift, value, n);
  uint32_t quotient[2 * kBigModularLimbs + 2];
  uint32_t remainder[2 * kBigModularLimbs + 2];
  BigDivide(quotient, remainder, shifted, shift + n, modulus, n);
  NMontgomery::ToWords(out, remainder, n);
}

// BigPowMod for an odd modulus of n significant limbs, base already reduced.
void PowModOdd(uint32_t* result, const uint32_t* base, const uint32_t* exponent, int32_t e,
               const uint32_t* modulus, int32_t n, int32_t m) {
  const NMontgomery montgomery(modulus, n);
  const int32_t k = montgomery.Words();
  uint64_t power[NMontgomery::kMaxWords] = {}, factor[NMontgomery::kMaxWords] = {};
  ToMontgomery(factor, base, modulus, n, k);
  for (int32_t i = 0; i < k; ++i)
    power[i] = factor[i];
  // Square and multiply, starting below the highest set bit, which the initial power already
  // accounts for. Exponent 13 is 1101 in binary, so power goes from x to x^3, x^6 and x^13. The
  // exponent must not be zero: its top limb is searched for a set bit.
  const int32_t topBit = 31 - std::countl_zero(exponent[e - 1]);
  for (int32_t limb = e - 1; limb >= 0; --limb) {
    for (int32_t bit = limb == e - 1 ? topBit - 1 : 31; bit >= 0; --bit) {
      montgomery.Multiply(power, power, power);
      if ((exponent[limb] >> bit) & 1) montgomery.Multiply(power, power, factor);
    }
  }
  uint64_t one[NMontgomery::kMaxWords] = {1};
  // Multiplying by a plain 1 divides out the factor 2^(64 * k) that the Montgomery form carries.
  montgomery.Multiply(power, power, one);
  NMontgomery::FromWords(result, m, power, k);
}

// The bases of the primality test come from a 15-bit generator of the
// runtime library's kind, x := x * 214013 + 2531011 and (x >> 16) & 0x7FFF,
// seeded once per process from the millisecond clock.
class NBaseGenerator {
public:
  static uint32_t Draw() {
    static std::once_flag seeded;
    std::call_once(seeded, Seed);
    return Next();
  }

private:
  static constexpr uint32_t Step(uint32_t x) { return x * 214013u + 2531011u; }

  static uint32_t Next() {
    uint32_t x = sState.load(std::memory_order_relaxed);
    // A failed exchange reloads x, so each draw, on whatever thread, takes a step of its own. From
    // state 1 the next state is 2745024, which yields 41.
    while (!sState.compare_exchange_weak(x, Step(x), std::memory_order_relaxed)) {
    }
    return (Step(x) >> 16) & 0x7FFF;
  }

  static void Seed() {
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    sState =
        static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
    // Discards up to 255 further draws. Next is called directly, as Draw would enter call_once
    // again from inside it.
    for (uint32_t skip = Next() & 255; skip > 0; --skip)
      Next();
  }

  static inline std::atomic<uint32_t> sState{0};
};

// A base below 2^32: floor(r * (2^32 - 1) / 32767) + 2, modulo 2^32.
uint32_t DrawBase() {
  const uint32_t r = NBaseGenerator::Draw();
  // An r of 0 gives 2 and an r of 1 gives 131078.
  return static_cast<uint32_t>(static_cast<uint64_t>(r * 131076.00009155553) + 2);
}

constexpr uint32_t kTrialPrimes[] = {3,  5,  7,  11, 13, 17, 19, 23, 29, 31, 37,  41,  43, 47,
                                     53, 59, 61, 67, 71, 73, 79, 83, 89, 97, 101, 103, 107};

uint32_t RemainderBySmall(const uint32_t* n, int32_t l, uint32_t divisor) {
  // Stays below divisor, so (rest << 32) | n[i] fits in 64 bits.
  uint64_t rest = 0;
  for (int32_t i = l - 1; i >= 0; --i)
    rest = ((rest << 32) | n[i]) % divisor;
  return static_cast<uint32_t>(rest);
}

// 1 when n is one of the trial primes, 0 when one of them divides it, -1 when
// neither.
int32_t TrialDivision(const uint32_t* n, int32_t l) {
  for (const uint32_t prime : kTrialPrimes) {
    // Tested before the division because a listed prime also divides itself: 5 must return 1, not
    // 0.
    if (l == 1 && n[0] == prime) return 1;
    if (RemainderBySmall(n, l, prime) == 0) return 0;
  }
  return -1;
}

// One Miller-Rabin round for n - 1 = 2^s * d: whether n passes for base.
bool PassesRound(const uint32_t* base, const uint32_t* n, const uint32_t* nMinusOne,
                 const uint32_t* d, int32_t s, int32_t m) {
  uint32_t x[kBigModularLimbs];
  BigPowMod(x, base, d, n, m);
  if (IsSmallValue(x, m, 1) || CompareLimbs(x, nMinusOne, m) == 0) return true;
  // Squares up to s - 1 times, looking for n - 1. Meeting 1 first means the previous value was a
  // square root of 1 other than 1 and n - 1, which a prime does not allow. For n = 109, s is 2 and
  // d is 27: base 2 gives 33, whose square 1089 leaves 108, so the round passes.
  for (int32_t i = 1; i < s; ++i) {
    BigMulMod(x, x, x, n, m);
    if (CompareLimbs(x, nMinusOne, m) == 0) return true;
    if (IsSmallValue(x, m, 1)) return false;
  }
  return false;
}

// Draws a single-limb base until it is below n.
void DrawBaseBelow(uint32_t* base, const uint32_t* n, int32_t l, int32_t m) {
  ZeroLimbs(base, m);
  // Only a one-limb n can be at or below a one-limb base. The redraw comes to an end because a
  // draw of 0 gives base 2, and n is at least 109 once trial division is past.
  do {
    base[0] = DrawBase();
  } while (l == 1 && base[0] >= n[0]);
}

} // namespace

int32_t BigDivide64By32(uint32_t* quotient, uint32_t* remainder, const uint32_t* twoLimbs,
                        uint32_t divisor) {
  // The divisor must be normalised, its top bit set; otherwise both outputs are zeroed.
  if ((divisor & 0x80000000u) == 0) {
    *quotient = 0;
    *remainder = 0;
    return -1;
  }
  const uint64_t value = (uint64_t{twoLimbs[1]} << 32) | twoLimbs[0];
  *quotient = static_cast<uint32_t>(value / divisor);
  *remainder = static_cast<uint32_t>(value % divisor);
  // 1 means the true quotient needs more than 32 bits and only its low limb was stored.
  // DivideByLimb keeps the high limb below the divisor, so it always gets 0.
  return twoLimbs[1] >= divisor ? 1 : 0;
}

int32_t BigDivide(uint32_t* quotient, uint32_t* remainder, const uint32_t* dividend, int32_t m,
                  const uint32_t* divisor, int32_t divisorLength) {
  CheckLength(m, kBigDividendLimbs);
  // Both outputs need m limbs, however short the divisor, and must not overlap the inputs, which
  // are read only after this clearing.
  ZeroLimbs(quotient, m);
  ZeroLimbs(remainder, m);
  const int32_t n = SignificantLength(divisor, divisorLength);
  const int32_t l = SignificantLength(dividend, m);
  // A zero divisor is reported by -1, with both outputs left at zero.
  if (n == 0) return -1;
  if (l == 0) return 0;
  if (n == 1) {
    DivideByLimb(quotient, remainder, dividend, l, divisor[0]);
    return 0;
  }
  // Only a dividend above the divisor reaches DivideLong, so n <= l <= kBigDividendLimbs holds
  // there and the divisor fits its buffer too.
  const int32_t order = l < n ? -1 : l > n ? 1 : CompareLimbs(dividend, divisor, n);
  if (order < 0) {
    CopyLimbs(remainder, dividend, l);
  } else if (order == 0) {
    quotient[0] = 1;
  } else {
    DivideLong(quotient, remainder, dividend, l, divisor, n);
  }
  return 0;
}

void BigMulMod(uint32_t* result, const uint32_t* a, const uint32_t* b, const uint32_t* modulus,
               int32_t m) {
  CheckLength(m, kBigModularLimbs);
  uint32_t product[2 * kBigModularLimbs];
  uint32_t quotient[2 * kBigModularLimbs];
  // As long as the product, because BigDivide clears as many limbs as the dividend has. The
  // remainder is below the modulus, so its low m limbs are all of it. result is written last and
  // may be a or b.
  uint32_t remainder[2 * kBigModularLimbs];
  MultiplyLimbs(product, a, b, m);
  BigDivide(quotient, remainder, product, 2 * m, modulus, m);
  CopyLimbs(result, remainder, m);
}

int32_t BigPowMod(uint32_t* result, const uint32_t* base, const uint32_t* exponent,
                  const uint32_t* modulus, int32_t m) {
  if (m == 0) return -1;
  CheckLength(m, kBigModularLimbs);
  const int32_t e = SignificantLength(exponent, m);
  uint32_t reducedBase[kBigModularLimbs];
  uint32_t power[kBigModularLimbs];
  // Any base to the power 0 is 1, still reduced because a modulus of 1 must give 0.
  if (e == 0) {
    ZeroLimbs(power, m);
    power[0] = 1;
    Reduce(result, power, modulus, m);
    return 0;
  }
  // A base at or above the modulus is reduced first, so that an exponent of
  // 1 gives a result below the modulus too.
  Reduce(reducedBase, base, modulus, m);
  const int32_t n = SignificantLength(modulus, m);
  // Montgomery multiplication needs an odd modulus. An even or zero one takes the division-based
  // loop below; with zero, each reduction yields 0 and so does the result.
  if (n > 0 && (modulus[0] & 1) != 0) {
    PowModOdd(result, reducedBase, exponent, e, modulus, n, m);
    return 0;
  }
  CopyLimbs(power, reducedBase, m);
  const int32_t topBit = 31 - std::countl_zero(exponent[e - 1]);
  for (int32_t limb = e - 1; limb >= 0; --limb) {
    for (int32_t bit = limb == e - 1 ? topBit - 1 : 31; bit >= 0; --bit) {
      BigMulMod(power, power, power, modulus, m);
      if ((exponent[limb] >> bit) & 1) BigMulMod(power, power, reducedBase, modulus, m);
    }
  }
  CopyLimbs(result, power, m);
  return 0;
}

// Extended Euclid. t0 and t1 hold magnitudes only, since the true coefficients alternate in sign,
// and positive tracks the sign of t0. For a = 3 and modulus 7, t0 runs through 1, 0, 1, 2 and ends
// negative, so the result is 7 - 2 = 5, and 3 * 5 = 15 leaves 1. The result is an inverse only
// when a and modulus are coprime; their gcd ends up in r0 and is not examined.
void BigInverseMod(uint32_t* result, const uint32_t* a, const uint32_t* modulus, int32_t m) {
  CheckLength(m, kBigModularLimbs);
  uint32_t r0[kBigModularLimbs], r1[kBigModularLimbs];
  uint32_t t0[kBigModularLimbs], t1[kBigModularLimbs];
  uint32_t quotient[kBigModularLimbs], remainder[kBigModularLimbs];
  uint32_t product[2 * kBigModularLimbs];
  CopyLimbs(r0, a, m);
  CopyLimbs(r1, modulus, m);
  ZeroLimbs(t0, m);
  ZeroLimbs(t1, m);
  t0[0] = 1;
  bool positive = true;
  while (!IsZero(r1, m)) {
    BigDivide(quotient, remainder, r0, m, r1, m);
    CopyLimbs(r0, r1, m);
    CopyLimbs(r1, remainder, m);
    // t0 + q * t1 stays below the modulus, so m limbs hold it.
    MultiplyLimbs(product, quotient, t1, m);
    AddLimbs(product, t0, m);
    CopyLimbs(t0, t1, m);
    CopyLimbs(t1, product, m);
    positive = !positive;
  }
  if (positive) {
    CopyLimbs(result, t0, m);
  } else {
    // The coefficient is -t0, which modulus - t0 represents without a sign. product is scratch
    // space here, as modulus is read-only.
    CopyLimbs(product, modulus, m);
    SubtractLimbs(product, t0, m);
    CopyLimbs(result, product, m);
  }
}

bool IsProbablePrime(const uint32_t* n, int32_t m, int32_t trials) {
  const int32_t l = SignificantLength(n, m);
  if (l == 0 || (l == 1 && n[0] < 2)) return false;
  if (l == 1 && n[0] == 2) return true;
  if ((n[0] & 1) == 0) return false;
  const int32_t trial = TrialDivision(n, l);
  if (trial >= 0) return trial == 1;
  // Without trials, surviving the trial division is enough. An odd n below 11881, the square of
  // 109, is then certainly prime.
  if (trials <= 0) return true;
  // Comes this late because the tests above use no fixed buffers and take any length.
  CheckLength(m, kBigModularLimbs);

  uint32_t nMinusOne[kBigModularLimbs] = {}, d[kBigModularLimbs], base[kBigModularLimbs];
  CopyLimbs(nMinusOne, n, m);
  nMinusOne[0] -= 1; // n is odd: no borrow
  int32_t s = 0;
  // Ends because n is at least 109 here, so n - 1 has a set bit.
  while (((nMinusOne[s / 32] >> (s % 32)) & 1) == 0)
    ++s;
  ZeroLimbs(d, m);
  // d becomes n - 1 shifted right by s: s / 32 whole limbs are skipped, and two neighbours are
  // joined for the other s % 32 bits. With s = 40, d[0] comes from limbs 1 and 2, shifted right by
  // 8.
  for (int32_t i = 0; i < m; ++i) {
    const int32_t from = i + s / 32;
    if (from >= m) break;
    const uint64_t pair =
        (from + 1 < m ? uint64_t{nMinusOne[from + 1]} << 32 : 0) | nMinusOne[from];
    d[i] = static_cast<uint32_t>(pair >> (s % 32));
  }
  for (int32_t i = 0; i < trials; ++i) {
    DrawBaseBelow(base, n, l, m);
    if (!PassesRound(base, n, nMinusOne, d, s, m)) return false;
  }
  return true;
}

NBigInteger::NBigInteger(uint64_t value) {
  // A value below 2^32, zero included, takes one limb.
  SetLength(value >> 32 != 0 ? 2 : 1);
  mLimbs[0] = static_cast<uint32_t>(value);
  if (mLength == 2) mLimbs[1] = static_cast<uint32_t>(value >> 32);
}

NBigInteger::NBigInteger(const NBigInteger& other) {
  *this = other;
}

NBigInteger& NBigInteger::operator=(const NBigInteger& other) {
  if (this == &other) return *this;
  Reserve(other.mLength);
  mLength = other.mLength;
  CopyLimbs(mLimbs, other.mLimbs, mLength);
  return *this;
}

NBigInteger::~NBigInteger() {
  std::free(mLimbs);
}

void NBigInteger::Reserve(int32_t capacity) {
  if (capacity <= mCapacity) return;
  void* grown = std::realloc(mLimbs, static_cast<size_t>(capacity) * sizeof(uint32_t));
  // A failed realloc leaves the old block valid, so the object is unchanged when this throws.
  if (grown == nullptr) throw std::bad_alloc();
  mLimbs = static_cast<uint32_t*>(grown);
  mCapacity = capacity;
}

void NBigInteger::SetLength(int32_t length) {
  length = std::max(length, 0);
  Reserve(length);
  // Clears what an earlier, longer number may have left in the buffer, so growing never changes
  // the value.
  if (length > mLength) ZeroLimbs(mLimbs + mLength, length - mLength);
  mLength = length;
}

// Widens the operands themselves with zero top limbs, hence the non-const references: their values
// stay the same, their lengths may not.
int32_t NBigInteger::CommonLength(NBigInteger& a, NBigInteger& b) {
  const int32_t m = std::max(a.mLength, b.mLength);
  a.SetLength(m);
  b.SetLength(m);
  return m;
}

int32_t NBigInteger::CommonLength(NBigInteger& a, NBigInteger& b, NBigInteger& c) {
  const int32_t m = std::max({a.mLength, b.mLength, c.mLength});
  a.SetLength(m);
  b.SetLength(m);
  c.SetLength(m);
  return m;
}

void NBigInteger::Multiply(NBigInteger& a, NBigInteger& b) {
  const int32_t m = CommonLength(a, b);
  NBigInteger product;
  // All 2m limbs are kept, leading zeros included, so lengths grow with each chained product.
  product.SetLength(2 * m);
  MultiplyLimbs(product.mLimbs, a.mLimbs, b.mLimbs, m);
  *this = product;
}

void NBigInteger::DivMod(NBigInteger& a, NBigInteger& b, NBigInteger& remainder) {
  const int32_t m = CommonLength(a, b);
  CheckLength(m, kBigDividendLimbs);
  NBigInteger quotient, rest;
  quotient.SetLength(m);
  rest.SetLength(m);
  // The return code is dropped: division by zero shows only as a quotient and a remainder of 0.
  BigDivide(quotient.mLimbs, rest.mLimbs, a.mLimbs, m, b.mLimbs, m);
  *this = quotient;
  // Assigned second, so the remainder wins if it is the same object as the target.
  remainder = rest;
}

void NBigInteger::PowMod(NBigInteger& base, NBigInteger& exponent, NBigInteger& modulus) {
  const int32_t m = CommonLength(base, exponent, modulus);
  CheckLength(m, kBigModularLimbs);
  NBigInteger power;
  power.SetLength(m);
  BigPowMod(power.mLimbs, base.mLimbs, exponent.mLimbs, modulus.mLimbs, m);
  *this = power;
}

void NBigInteger::InverseMod(NBigInteger& a, NBigInteger& modulus) {
  const int32_t m = CommonLength(a, modulus);
  CheckLength(m, kBigModularLimbs);
  NBigInteger inverse;
  inverse.SetLength(m);
  BigInverseMod(inverse.mLimbs, a.mLimbs, modulus.mLimbs, m);
  *this = inverse;
}

void NBigInteger::GenerateProbablePrime(int32_t trials) {
  // The length set beforehand decides the size of the prime; the old limb values are overwritten.
  const int32_t l = mLength;
  if (l == 0) NException::Raise("Big integer object has not been initialized.");
  CheckLength(l, kBigModularLimbs);
  // The drand48-family step, seeded from the system's random source so that
  // the primes cannot be foretold from the time.
  uint64_t x = ReadSystemRandom64() & NRandomState::kMask;
  for (int32_t i = l - 1; i >= 0; --i) {
    x = NRandomState::Next(x);
    mLimbs[i] = static_cast<uint32_t>((x >> 16) % 4294967295u);
  }
  // Candidates stay odd from here on: each step adds 2, and even a wrap from all ones ends at 1.
  mLimbs[0] |= 1;
  do {
    // A carry out of the top limb wraps round: the number keeps 32 * l bits.
    uint64_t carry = 2;
    for (int32_t i = 0; i < l && carry != 0; ++i) {
      const uint64_t t = uint64_t{mLimbs[i]} + carry;
      mLimbs[i] = static_cast<uint32_t>(t);
      carry = t >> 32;
    }
    // Repeated for each candidate because the addition can wrap and clear the top bits. With both
    // set the number is at least 3/4 of 2^(32 * l), so the product of two such primes has its full
    // 64 * l bits.
    mLimbs[l - 1] |= 0xC0000000u;
  } while (!IsProbablePrime(mLimbs, l, trials));
}

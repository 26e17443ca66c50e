#pragma once
// Large unsigned integers: little-endian arrays of 32-bit limbs, least
// significant limb first. The raw routines work on arrays of one common
// length m; the object operations first lengthen their operands in place to
// that length. Lengths are not normalised: leading zero limbs are allowed.
//
// Not synchronised: a number belongs to one thread at a time. The raw
// routines keep their working storage on the stack and allocate nothing.
#include <cstdint>

// The longest operand of the modular routines, in limbs (6,432 bits). Their
// working storage holds products of twice that length; a longer operand
// raises "Big integer operand is too long." (code 2).
constexpr int32_t kBigModularLimbs = 201;
// The longest dividend of BigDivide: a full product of two modular operands.
constexpr int32_t kBigDividendLimbs = 2 * kBigModularLimbs + 2;

// quotient := dividend div divisor and remainder := dividend mod divisor, both
// m limbs; the divisor has divisorLength <= m limbs. Returns -1 for a zero
// divisor (both results all zero), else 0.
int32_t BigDivide(uint32_t* quotient, uint32_t* remainder, const uint32_t* dividend, int32_t m,
                  const uint32_t* divisor, int32_t divisorLength);
// Divides the 64-bit value twoLimbs[1]:twoLimbs[0] by a divisor whose top bit
// is set (else -1 and zero results). Returns 1 when the high limb was not
// below the divisor: the quotient then has a 33rd bit that is not stored.
int32_t BigDivide64By32(uint32_t* quotient, uint32_t* remainder, const uint32_t* twoLimbs,
                        uint32_t divisor);
// result := a * b mod modulus, all m limbs.
void BigMulMod(uint32_t* result, const uint32_t* a, const uint32_t* b, const uint32_t* modulus,
               int32_t m);
// result := base ^ exponent mod modulus, all m limbs; an exponent of 0 gives
// 1 mod modulus. Returns -1 when m is 0, else 0.
int32_t BigPowMod(uint32_t* result, const uint32_t* base, const uint32_t* exponent,
                  const uint32_t* modulus, int32_t m);
// result := the inverse of a modulo modulus, all m limbs; a and modulus must
// be coprime.
void BigInverseMod(uint32_t* result, const uint32_t* a, const uint32_t* modulus, int32_t m);
// Trial division by the odd primes to 107, then Miller-Rabin with trials
// random bases. False below 2, true for 2 and for the trial primes.
bool IsProbablePrime(const uint32_t* n, int32_t m, int32_t trials);

// {limbs, length, capacity}; the limbs come from the general heap.
class NBigInteger {
public:
  NBigInteger() = default;
  // A number of one or two limbs (two when value needs them).
  explicit NBigInteger(uint64_t value);
  NBigInteger(const NBigInteger& other);
  NBigInteger& operator=(const NBigInteger& other);
  ~NBigInteger();

  int32_t GetLength() const { return mLength; }
  uint32_t* GetLimbs() { return mLimbs; }
  const uint32_t* GetLimbs() const { return mLimbs; }
  // Lengthening fills the new limbs with 0; shortening drops the top limbs.
  void SetLength(int32_t length);

  // this := a * b with exactly 2m limbs, m the longer operand's length.
  void Multiply(NBigInteger& a, NBigInteger& b);
  // this := a div b and remainder := a mod b, both m limbs; a zero b gives
  // zero for both.
  void DivMod(NBigInteger& a, NBigInteger& b, NBigInteger& remainder);
  // this := base ^ exponent mod modulus, m limbs.
  void PowMod(NBigInteger& base, NBigInteger& exponent, NBigInteger& modulus);
  // this := the inverse of a modulo modulus, m limbs.
  void InverseMod(NBigInteger& a, NBigInteger& modulus);
  // Replaces the value by a random probable prime of exactly 32 * length bits
  // whose two top bits are set. Raises "Big integer object has not been
  // initialized." (code 0) when the length is 0.
  void GenerateProbablePrime(int32_t trials);

private:
  void Reserve(int32_t capacity);
  // Lengthens every operand to the longest one's length and returns it.
  static int32_t CommonLength(NBigInteger& a, NBigInteger& b);
  static int32_t CommonLength(NBigInteger& a, NBigInteger& b, NBigInteger& c);

  uint32_t* mLimbs = nullptr;
  int32_t mLength = 0;
  int32_t mCapacity = 0;
};

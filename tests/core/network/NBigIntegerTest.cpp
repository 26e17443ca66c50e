/*
 * Tests big integer arithmetic on numbers held as 32-bit limbs, lowest limb first. Fixed cases pin
 * down edge results, while seeded random operands are checked through identities: the quotient
 * times the divisor plus the remainder must give the dividend, and fast powers must equal a slow
 * reference. FromHex and FromLimbs build the operands, and Significant strips leading zero limbs
 * so that results of different lengths can be compared. Some calls lengthen their operands, so a
 * test that needs the original value keeps its own copy.
 */
#include "core/network/NBigInteger.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "TestText.h"
#include "core/containers/NException.h"

namespace {

// The 1024-bit prime of the second well-known Diffie-Hellman group.
constexpr const char* kPrime1024 =
    "FFFFFFFFFFFFFFFFC90FDAA22168C234C4C6628B80DC1CD129024E088A67CC74020BBEA63B139B22"
    "514A08798E3404DDEF9519B3CD3A431B302B0A6DF25F14374FE1356D6D51C245E485B576625E7EC6"
    "F44C42E9A637ED6B0BFF5CB6F406B7EDEE386BFB5A899FA5AE9F24117C4B1FE649286651ECE65381"
    "FFFFFFFFFFFFFFFF";

// Eight hex digits fill one limb, and a partial group gets a limb of its own: 9 digits need (9 +
// 7) / 8 = 2 limbs. The first of those 9 digits has fromEnd 8, so it lands in limb 1 with shift 0.
// The digits are merged with OR, which relies on SetLength giving zeroed limbs.
NBigInteger FromHex(const std::string& hex) {
  NBigInteger number;
  const int32_t limbs = static_cast<int32_t>((hex.size() + 7) / 8);
  number.SetLength(limbs);
  for (size_t i = 0; i < hex.size(); ++i) {
    const size_t fromEnd = hex.size() - 1 - i;
    const uint32_t digit = static_cast<uint32_t>(std::stoul(hex.substr(i, 1), nullptr, 16));
    number.GetLimbs()[fromEnd / 8] |= digit << (4 * (fromEnd % 8));
  }
  return number;
}

// The list is given lowest limb first, so {5, 0, 1} stands for 2^64 + 5.
NBigInteger FromLimbs(const std::vector<uint32_t>& limbs) {
  NBigInteger number;
  number.SetLength(static_cast<int32_t>(limbs.size()));
  for (size_t i = 0; i < limbs.size(); ++i)
    number.GetLimbs()[i] = limbs[i];
  return number;
}

// The limbs up to the highest non-zero one.
std::vector<uint32_t> Significant(const NBigInteger& number) {
  // Zero becomes an empty list, which is why the expected values for zero below are written as {}.
  std::vector<uint32_t> limbs(number.GetLimbs(), number.GetLimbs() + number.GetLength());
  while (!limbs.empty() && limbs.back() == 0)
    limbs.pop_back();
  return limbs;
}

bool IsPrime(const NBigInteger& number, int32_t trials) {
  return IsProbablePrime(number.GetLimbs(), number.GetLength(), trials);
}

// Limbs that reach the rare corrections of long division often.
uint32_t EdgeyLimb(std::mt19937& random) {
  // Six of the eight picks give an edge value and the other two a fully random limb, so about
  // three quarters of the limbs sit at a boundary.
  constexpr uint32_t kEdges[] = {0, 1, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF, 0xFFFFFFFE};
  const uint32_t pick = random() % 8;
  return pick < 6 ? kEdges[pick] : static_cast<uint32_t>(random());
}

TEST(NBigInteger, MultiplyLengthensTheShorterOperandAndDoublesTheLength) {
  // The one-limb 7 is extended to three limbs to match b. The product then has six limbs although
  // its value needs only three, so it is compared through Significant.
  NBigInteger a(7), b = FromLimbs({1, 2, 3}), product;
  product.Multiply(a, b);
  EXPECT_EQ(a.GetLength(), 3);
  ASSERT_EQ(product.GetLength(), 6);
  EXPECT_EQ(Significant(product), (std::vector<uint32_t>{7, 14, 21}));
}

TEST(NBigInteger, DivModOfKnownValues) {
  struct Case {
    std::vector<uint32_t> a, b, quotient, remainder;
  };
  // In the last case 2^95 is divided by 2^63 + 1. Dividing the top limbs alone suggests 2^32,
  // which does not fit a limb and is one too many; the true quotient is 2^32 - 1 with remainder
  // 2^63 - 2^32 + 1, whose limbs are {1, 0x7FFFFFFF}.
  const Case cases[] = {
      {{7}, {7}, {1}, {}},
      {{5}, {7}, {}, {5}},
      {{5, 0, 1}, {0, 1}, {0, 1}, {5}}, // 2^64 + 5 by 2^32
      {{5, 6}, {0}, {}, {}},            // a zero divisor gives zeros
      {{0, 0, 0x80000000}, {1, 0x80000000}, {0xFFFFFFFF}, {1, 0x7FFFFFFF}},
  };
  for (const Case& c : cases) {
    NBigInteger a = FromLimbs(c.a), b = FromLimbs(c.b), quotient, remainder;
    quotient.DivMod(a, b, remainder);
    // The quotient keeps the dividend's length even when its value is shorter or zero.
    EXPECT_EQ(quotient.GetLength(), a.GetLength());
    EXPECT_EQ(Significant(quotient), c.quotient);
    EXPECT_EQ(Significant(remainder), c.remainder);
  }
}

TEST(NBigInteger, DivModOfRandomNumbersRebuildsTheDividend) {
  // The fixed seed makes a failing round repeatable.
  std::mt19937 random(20261219);
  for (int32_t round = 0; round < 400; ++round) {
    const int32_t dividendLimbs = 1 + static_cast<int32_t>(random() % 200);
    // The divisor never has more limbs than the dividend, so each round stays in the range where a
    // long division can really take place.
    const int32_t divisorLimbs = 1 + static_cast<int32_t>(random() % dividendLimbs);
    std::vector<uint32_t> aLimbs(dividendLimbs), bLimbs(divisorLimbs);
    for (uint32_t& limb : aLimbs)
      limb = EdgeyLimb(random);
    for (uint32_t& limb : bLimbs)
      limb = EdgeyLimb(random);
    // Setting one bit in the top limb keeps the divisor from being zero, for which the identity
    // below would not hold, and makes its significant length equal to divisorLimbs.
    bLimbs.back() |= 1u << (random() % 32);
    NBigInteger a = FromLimbs(aLimbs), b = FromLimbs(bLimbs), quotient, remainder;
    quotient.DivMod(a, b, remainder);

    // remainder < b, compared from the top limb.
    const std::vector<uint32_t> r = Significant(remainder), divisor = Significant(b);
    ASSERT_TRUE(
        r.size() < divisor.size() ||
        (r.size() == divisor.size() &&
         std::lexicographical_compare(r.rbegin(), r.rend(), divisor.rbegin(), divisor.rend())))
        << "round " << round;
    // quotient * b + remainder = a.
    NBigInteger product;
    // Multiply may lengthen b, but the divisor's significant limbs were copied before this and the
    // comparison with the remainder is already done.
    product.Multiply(quotient, b);
    uint64_t carry = 0;
    for (int32_t i = 0; i < product.GetLength(); ++i) {
      const uint64_t add = i < remainder.GetLength() ? remainder.GetLimbs()[i] : 0;
      // The sum of two limbs and a carry stays below 2^33, so 64 bits hold it and the carry into
      // the next limb is 0 or 1.
      const uint64_t t = product.GetLimbs()[i] + add + carry;
      product.GetLimbs()[i] = static_cast<uint32_t>(t);
      carry = t >> 32;
    }
    // The dividend is rebuilt from aLimbs rather than taken from a, so the check does not depend
    // on what DivMod leaves in its operand.
    ASSERT_EQ(Significant(product), Significant(FromLimbs(aLimbs))) << "round " << round;
  }
}

TEST(NBigInteger, Divide64By32) {
  uint32_t quotient = 9, remainder = 9;
  // The dividend is 3 * 2^32 + 10, and 3 * 2^32 is exactly 6 * 2^31, which leaves 10.
  const uint32_t small[2] = {10, 3};
  EXPECT_EQ(BigDivide64By32(&quotient, &remainder, small, 0x80000000u), 0);
  EXPECT_EQ(quotient, 6u);
  EXPECT_EQ(remainder, 10u);
  // With a high limb not below the divisor the quotient needs 33 bits: 0x90000000 * 2^32 / 2^31 is
  // 0x120000000. The return value 1 reports this, and the low 32 bits are kept.
  const uint32_t highNotBelow[2] = {0, 0x90000000u};
  EXPECT_EQ(BigDivide64By32(&quotient, &remainder, highNotBelow, 0x80000000u), 1);
  EXPECT_EQ(quotient, 0x20000000u); // the 33rd bit is dropped
  // A divisor whose top bit is clear is refused with -1, and both outputs are set to zero.
  EXPECT_EQ(BigDivide64By32(&quotient, &remainder, small, 0x7FFFFFFFu), -1);
  EXPECT_EQ(quotient, 0u);
  EXPECT_EQ(remainder, 0u);
}

TEST(NBigInteger, PowModOfKnownValues) {
  struct Case {
    uint32_t base, exponent, modulus, result;
  };
  // The cases cover an ordinary power, exponent 0, modulus 1 where even x^0 is 0, a base above the
  // modulus (600 - 497 = 103), and base 0.
  const Case cases[] = {
      {4, 13, 497, 445}, {4, 0, 497, 1}, {4, 0, 1, 0}, {600, 1, 497, 103}, {0, 5, 7, 0},
  };
  for (const Case& c : cases) {
    uint32_t result = 12345;
    EXPECT_EQ(BigPowMod(&result, &c.base, &c.exponent, &c.modulus, 1), 0);
    EXPECT_EQ(result, c.result) << c.base << "^" << c.exponent << " mod " << c.modulus;
  }
  uint32_t untouched = 5;
  // Length 0 is an error that must leave the result as it was.
  EXPECT_EQ(BigPowMod(&untouched, &untouched, &untouched, &untouched, 0), -1);
  EXPECT_EQ(untouched, 5u);
}

// base ^ exponent mod modulus by right-to-left squaring through BigMulMod.
std::vector<uint32_t> ReferencePowMod(std::vector<uint32_t> base,
                                      const std::vector<uint32_t>& exponent,
                                      const std::vector<uint32_t>& modulus) {
  const auto m = static_cast<int32_t>(modulus.size());
  std::vector<uint32_t> result(modulus.size()), one(modulus.size());
  one[0] = 1;
  // Multiplying one by one reduces it as well, so the result starts at 0 when the modulus is 1.
  // The next call brings the base below the modulus in the same way.
  BigMulMod(result.data(), one.data(), one.data(), modulus.data(), m);
  BigMulMod(base.data(), base.data(), one.data(), modulus.data(), m);
  for (size_t limb = 0; limb < exponent.size(); ++limb)
    for (int bit = 0; bit < 32; ++bit) {
      // For exponent 13, binary 1101, the result takes in base^1, base^4 and base^8, while base is
      // squared after every bit.
      if ((exponent[limb] >> bit) & 1)
        BigMulMod(result.data(), result.data(), base.data(), modulus.data(), m);
      BigMulMod(base.data(), base.data(), base.data(), modulus.data(), m);
    }
  return result;
}

TEST(NBigInteger, PowModOfRandomOperandsMatchesRepeatedMulMod) {
  std::mt19937 random(7);
  for (int32_t round = 0; round < 60; ++round) {
    const auto m = static_cast<size_t>(1 + random() % 40);
    std::vector<uint32_t> base(m), exponent(m), modulus(m);
    for (size_t i = 0; i < m; ++i) {
      base[i] = EdgeyLimb(random);
      exponent[i] = i < 2 ? EdgeyLimb(random) : 0; // short exponents keep the reference quick
      modulus[i] = EdgeyLimb(random);
    }
    // One forced bit at a random place keeps the modulus from being zero, while its upper limbs
    // may still be zero.
    modulus[random() % m] |= 1u << (random() % 32);
    if (round % 2 == 0) modulus[0] |= 1; // odd and even moduli take different paths
    std::vector<uint32_t> result(m);
    ASSERT_EQ(BigPowMod(result.data(), base.data(), exponent.data(), modulus.data(),
                        static_cast<int32_t>(m)),
              0);
    ASSERT_EQ(result, ReferencePowMod(base, exponent, modulus)) << "round " << round;
  }
}

TEST(NBigInteger, FermatHoldsForTheKnownPrime) {
  NBigInteger prime = FromHex(kPrime1024), exponent = FromHex(kPrime1024), base(0xC0FFEE);
  // The lowest limb of the prime is 0xFFFFFFFF, so subtracting 1 needs no borrow from the next
  // limb.
  exponent.GetLimbs()[0] -= 1;
  NBigInteger power;
  // By Fermat's little theorem base^(p-1) mod p is 1 for any base that p does not divide, and this
  // base is far smaller than p.
  power.PowMod(base, exponent, prime);
  EXPECT_EQ(power.GetLength(), 32);
  EXPECT_EQ(Significant(power), (std::vector<uint32_t>{1}));
}

TEST(NBigInteger, InverseMod) {
  struct Case {
    uint32_t a, modulus, inverse;
  };
  // The expected values can be checked by hand: 3 * 4 = 12 = 11 + 1, and 10 * 12 = 120 = 7 * 17 +
  // 1.
  for (const Case& c : {Case{3, 11, 4}, Case{10, 17, 12}, Case{1, 7, 1}}) {
    NBigInteger a(c.a), modulus(c.modulus), inverse;
    inverse.InverseMod(a, modulus);
    EXPECT_EQ(Significant(inverse), (std::vector<uint32_t>{c.inverse}))
        << c.a << " mod " << c.modulus;
  }
  NBigInteger prime = FromHex(kPrime1024), a = FromHex("123456789ABCDEF0FEDCBA9876543210");
  NBigInteger inverse, product;
  inverse.InverseMod(a, prime);
  // BigMulMod writes through a bare pointer, so the product must have its 32 limbs before the
  // call.
  product.SetLength(32);
  BigMulMod(product.GetLimbs(), a.GetLimbs(), inverse.GetLimbs(), prime.GetLimbs(), 32);
  EXPECT_EQ(Significant(product), (std::vector<uint32_t>{1}));
}

TEST(NBigInteger, OperandsLongerThanTheWorkingStorageAreRefused) {
  NBigInteger base, exponent(3), modulus;
  base.SetLength(kBigModularLimbs + 1);
  modulus.SetLength(kBigModularLimbs + 1);
  // A non-zero top limb makes the modulus too long by value and not only by its stored length.
  modulus.GetLimbs()[kBigModularLimbs] = 1;
  NBigInteger power;
  try {
    power.PowMod(base, exponent, modulus);
    FAIL() << "no exception";
  } catch (const NException& e) {
    EXPECT_EQ(Printable(e.GetMessage()), "Big integer operand is too long.");
    EXPECT_EQ(e.GetCode(), kNExceptionInvalidArgument);
  }
  // The refusal must come before the result is touched, so power still has no limbs.
  EXPECT_EQ(power.GetLength(), 0);
}

TEST(NBigInteger, IsProbablePrime) {
  struct Case {
    NBigInteger number;
    bool prime;
  };
  // 561 = 3 * 11 * 17 is a Carmichael number, which passes a plain Fermat test for every base
  // coprime to it. The last entry changes the prime's final digit from F to D, giving the odd
  // composite number two below it.
  const Case cases[] = {
      {NBigInteger(0), false},
      {NBigInteger(1), false},
      {NBigInteger(2), true},
      {NBigInteger(3), true},
      {NBigInteger(107), true},
      {NBigInteger(109), true},
      {NBigInteger(9), false},
      {NBigInteger(561), false},
      {NBigInteger(3215031751), false}, // a strong pseudoprime to the bases 2, 3, 5 and 7
      {NBigInteger((uint64_t{1} << 61) - 1), true},
      {FromHex(kPrime1024), true},
      {FromHex(std::string(kPrime1024).substr(0, 255) + "D"), false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(IsPrime(c.number, 10), c.prime) << Significant(c.number)[0];
  // A null pointer is accepted together with length 0, and the answer is not prime.
  EXPECT_FALSE(IsProbablePrime(nullptr, 0, 10));
  const uint32_t even[2] = {4, 1};
  EXPECT_FALSE(IsProbablePrime(even, 2, 10));
}

TEST(NBigInteger, GeneratedPrimesHaveTheirLengthAndTopBits) {
  for (const int32_t limbs : {2, 8}) {
    // The length set beforehand decides the size of the prime, here 64 and 256 bits.
    NBigInteger number;
    number.SetLength(limbs);
    number.GenerateProbablePrime(10);
    ASSERT_EQ(number.GetLength(), limbs);
    const uint32_t top = number.GetLimbs()[limbs - 1];
    // With the two top bits set, each number is at least 3/4 of its range. The product of two such
    // numbers is then at least 9/16 of the doubled range, so it always has the full double length.
    EXPECT_EQ(top & 0xC0000000u, 0xC0000000u);
    EXPECT_EQ(number.GetLimbs()[0] & 1, 1u);
    EXPECT_TRUE(IsPrime(number, 20));
  }
  NBigInteger empty;
  try {
    empty.GenerateProbablePrime(10);
    FAIL() << "no exception";
  } catch (const NException& e) {
    EXPECT_EQ(Printable(e.GetMessage()), "Big integer object has not been initialized.");
    EXPECT_EQ(e.GetCode(), kNExceptionGeneral);
  }
  EXPECT_EQ(empty.GetLength(), 0);
}

} // namespace

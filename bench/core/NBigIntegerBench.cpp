// Modular exponentiation through BigPowMod beside OpenSSL's BN_mod_exp on
// the same odd modulus, base and exponent of 1024 and 2048 bits; after the
// runs the time ratio of each size is printed (the goal is within 4x).

#include <benchmark/benchmark.h>
#include <openssl/bn.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "core/network/NBigInteger.h"
#include "bench/BenchRatioReporter.h"

namespace {

struct Operands {
  std::vector<uint32_t> base, exponent, modulus;
};

Operands MakeOperands(int32_t bits) {
  const auto limbs = static_cast<size_t>(bits / 32);
  std::mt19937 random(static_cast<uint32_t>(bits));
  Operands operands{std::vector<uint32_t>(limbs), std::vector<uint32_t>(limbs),
                    std::vector<uint32_t>(limbs)};
  for (size_t i = 0; i < limbs; ++i) {
    operands.base[i] = static_cast<uint32_t>(random());
    operands.exponent[i] = static_cast<uint32_t>(random());
    operands.modulus[i] = static_cast<uint32_t>(random());
  }
  operands.modulus[0] |= 1;
  operands.modulus[limbs - 1] |= 0x80000000u;
  operands.base[limbs - 1] &= 0x7FFFFFFFu;
  return operands;
}

BIGNUM* ToBignum(const std::vector<uint32_t>& limbs) {
  std::vector<unsigned char> bytes;
  for (size_t i = limbs.size(); i-- > 0;)
    for (int shift = 24; shift >= 0; shift -= 8)
      bytes.push_back(static_cast<unsigned char>(limbs[i] >> shift));
  return BN_bin2bn(bytes.data(), static_cast<int>(bytes.size()), nullptr);
}

std::vector<uint32_t> FromBignum(const BIGNUM* number, size_t limbs) {
  std::vector<unsigned char> bytes(limbs * 4);
  BN_bn2binpad(number, bytes.data(), static_cast<int>(bytes.size()));
  std::vector<uint32_t> out(limbs);
  for (size_t i = 0; i < bytes.size(); ++i)
    out[limbs - 1 - i / 4] |= uint32_t{bytes[i]} << (24 - 8 * (i % 4));
  return out;
}

std::vector<uint32_t> OpenSslPowMod(const Operands& operands, BN_CTX* context) {
  BIGNUM *base = ToBignum(operands.base), *exponent = ToBignum(operands.exponent);
  BIGNUM *modulus = ToBignum(operands.modulus), *result = BN_new();
  BN_mod_exp(result, base, exponent, modulus, context);
  std::vector<uint32_t> out = FromBignum(result, operands.modulus.size());
  BN_free(base);
  BN_free(exponent);
  BN_free(modulus);
  BN_free(result);
  return out;
}

void PowModBigInteger(benchmark::State& state) {
  const Operands operands = MakeOperands(static_cast<int32_t>(state.range(0)));
  const auto m = static_cast<int32_t>(operands.modulus.size());
  std::vector<uint32_t> result(operands.modulus.size());
  for (auto _ : state) {
    BigPowMod(result.data(), operands.base.data(), operands.exponent.data(),
              operands.modulus.data(), m);
    benchmark::DoNotOptimize(result.data());
  }
  // Both sides must agree, or the comparison means nothing.
  BN_CTX* context = BN_CTX_new();
  if (OpenSslPowMod(operands, context) != result) state.SkipWithError("differs from OpenSSL's");
  BN_CTX_free(context);
}

void PowModOpenSsl(benchmark::State& state) {
  const Operands operands = MakeOperands(static_cast<int32_t>(state.range(0)));
  BIGNUM *base = ToBignum(operands.base), *exponent = ToBignum(operands.exponent);
  BIGNUM *modulus = ToBignum(operands.modulus), *result = BN_new();
  BN_CTX* context = BN_CTX_new();
  for (auto _ : state) {
    BN_mod_exp(result, base, exponent, modulus, context);
    benchmark::DoNotOptimize(result);
  }
  BN_CTX_free(context);
  BN_free(base);
  BN_free(exponent);
  BN_free(modulus);
  BN_free(result);
}

BENCHMARK(PowModBigInteger)->Arg(1024)->Arg(2048)->Unit(benchmark::kMicrosecond);
BENCHMARK(PowModOpenSsl)->Arg(1024)->Arg(2048)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
  BenchRatioReporter reporter;
  RunBenchmarks(argc, argv, reporter);
  for (const char* bits : {"1024", "2048"}) {
    const double ratio = reporter.CpuRatio(std::string("PowModBigInteger/") + bits,
                                           std::string("PowModOpenSsl/") + bits);
    if (ratio > 0) std::printf("BigPowMod / BN_mod_exp at %s bits: %.2fx\n", bits, ratio);
  }
  return 0;
}

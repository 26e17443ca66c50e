#pragma once
// The harness every kernel family's test runs its variants through: each
// variant this machine can run against a scalar loop of its kind, bit for bit,
// over a table of counts and misalignments, with sources that end at a
// no-access page, canaries after every destination and rows of NaN, signed
// zeros and infinities.

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "dsp/kernels/table/NSimdKernelTable.h"
#include "tests/AllocationCounter.h"
#include "text/format/NInstructionSet.h"

namespace kerneltest {

inline const char* IsaName(KernelIsa isa) {
  switch (isa) {
  case KernelIsa::kSse2:
    return "SSE2";
  case KernelIsa::kAvx2:
    return "AVX2";
  case KernelIsa::kAvx512:
    return "AVX-512";
  }
  return "?";
}

// The variants this machine runs; the others are skipped (the CI machine runs
// all three).
inline std::vector<KernelIsa> AvailableIsas() {
  std::vector<KernelIsa> isas{KernelIsa::kSse2};
  const int level = GetInstructionSetLevel();
  if (level >= kInstructionSetAvx2) isas.push_back(KernelIsa::kAvx2);
  if (level >= kInstructionSetAvx512) isas.push_back(KernelIsa::kAvx512);
  return isas;
}

template <typename Fn>
Fn Variant(const char* slot, KernelIsa isa) {
  const NSimdKernelInfo* info = FindSimdKernel(slot);
  EXPECT_NE(info, nullptr) << slot;
  return info ? reinterpret_cast<Fn>(info->variants[static_cast<int>(isa)]) : nullptr;
}

inline const std::vector<int32_t>& Counts() {
  static const std::vector<int32_t> counts = [] {
    std::vector<int32_t> c{-5, -1};
    for (int32_t n = 0; n <= 16; ++n)
      c.push_back(n);
    for (int32_t n : {31, 32, 33, 63, 64, 65, 127, 511, 1000})
      c.push_back(n);
    return c;
  }();
  return counts;
}
inline constexpr int32_t kMaxCount = 1000;

// memcpy of n elements that accepts the null data of an empty vector.
template <typename T>
void CopyElements(T* dst, const T* src, size_t n) {
  if (n > 0) std::memcpy(dst, src, sizeof(T) * n);
}
inline constexpr int kMisalignments = 16;
inline constexpr int kCanaries = 16;

// `capacity` elements that end right before a no-access page, so a read past
// a block placed at the end faults.
template <typename T>
class GuardedBlock {
public:
  explicit GuardedBlock(size_t capacity) {
    const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    mDataBytes = (capacity * sizeof(T) + page - 1) / page * page;
    mBase = static_cast<uint8_t*>(mmap(nullptr, mDataBytes + page, PROT_READ | PROT_WRITE,
                                       MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    EXPECT_NE(mBase, MAP_FAILED);
    EXPECT_EQ(mprotect(mBase + mDataBytes, page, PROT_NONE), 0);
    mPage = page;
  }
  ~GuardedBlock() { munmap(mBase, mDataBytes + mPage); }
  GuardedBlock(const GuardedBlock&) = delete;
  GuardedBlock& operator=(const GuardedBlock&) = delete;

  // count elements (none when count <= 0) whose last one touches the guard.
  T* EndingAtGuard(int32_t count) {
    return reinterpret_cast<T*>(mBase + mDataBytes) - (count > 0 ? count : 0);
  }

  // count elements starting `misalignment` elements after a 64-byte boundary,
  // as near the guard as that allows.
  T* Misaligned(int misalignment, int32_t count) {
    const size_t bytes = sizeof(T) * static_cast<size_t>((count > 0 ? count : 0) + kMisalignments);
    const uintptr_t end = reinterpret_cast<uintptr_t>(mBase + mDataBytes);
    return reinterpret_cast<T*>(((end - bytes) & ~uintptr_t{63}) + sizeof(T) * misalignment);
  }

private:
  uint8_t* mBase = nullptr;
  size_t mDataBytes = 0;
  size_t mPage = 0;
};

// A 64-byte aligned destination block starting `misalignment` elements in and
// followed by canaries.
template <typename T>
class CanaryBlock {
public:
  explicit CanaryBlock(size_t capacity)
      : mStorage(capacity + kMisalignments + kCanaries + 64 / sizeof(T)) {}

  T* Place(int misalignment, int32_t count, const T* initial) {
    const uintptr_t raw = reinterpret_cast<uintptr_t>(mStorage.data());
    T* aligned = reinterpret_cast<T*>((raw + 63) & ~uintptr_t{63});
    mData = aligned + misalignment;
    mCount = count > 0 ? count : 0;
    CopyElements(mData, initial, mCount);
    std::memset(mData + mCount, kCanaryByte, sizeof(T) * kCanaries);
    return mData;
  }
  bool CanariesIntact() const {
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(mData + mCount);
    for (size_t i = 0; i < sizeof(T) * kCanaries; ++i)
      if (bytes[i] != kCanaryByte) return false;
    return true;
  }

private:
  static constexpr uint8_t kCanaryByte = 0xA5;
  std::vector<T> mStorage;
  T* mData = nullptr;
  int32_t mCount = 0;
};

// Sample values with a special one (NaN, signed zeros, infinities, tiny and
// huge) at every fifth element.
template <typename T>
T SampleValue(int32_t i, int seed) {
  static const T specials[] = {std::numeric_limits<T>::quiet_NaN(),
                               T(0),
                               -T(0),
                               std::numeric_limits<T>::infinity(),
                               -std::numeric_limits<T>::infinity(),
                               T(1),
                               T(-1),
                               std::numeric_limits<T>::denorm_min(),
                               T(1e30),
                               T(-0.5)};
  const uint32_t h = static_cast<uint32_t>(i) * 2654435761u + static_cast<uint32_t>(seed) * 40503u;
  if ((i + seed) % 5 == 4) return specials[(h >> 7) % (sizeof(specials) / sizeof(T))];
  return static_cast<T>((static_cast<int32_t>(h >> 8) % 20000) / 2500.0 - 4.0 + 1e-3 * seed);
}

template <typename T>
std::vector<T> Samples(int32_t count, int seed, bool specials = true) {
  std::vector<T> v(count > 0 ? count : 0);
  for (int32_t i = 0; i < static_cast<int32_t>(v.size()); ++i) {
    v[i] = SampleValue<T>(i, seed);
    if (!specials && !std::isfinite(v[i])) v[i] = T(0.5);
  }
  return v;
}

template <typename T>
bool SameBits(T a, T b) {
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// Within `ulps` units in the last place, or the same bits.
template <typename T>
bool Near(T a, T b, int ulps) {
  if (SameBits(a, b) || a == b) return true;
  if (!std::isfinite(a) || !std::isfinite(b)) return false;
  const T scale = std::max(std::fabs(a), std::fabs(b));
  // A subnormal's unit in the last place is the smallest subnormal.
  const T ulp =
      std::max(std::numeric_limits<T>::epsilon() * scale, std::numeric_limits<T>::denorm_min());
  return std::fabs(a - b) <= ulps * ulp;
}

// One element-wise kernel: destinations of D, sources of S.
template <typename D, typename S = D>
struct KernelCase {
  const char* slot;
  int sources;
  int destinations;
  bool inPlace;                           // destination 0 may be source 0 (when D and S agree)
  int ulps;                               // 0: bit for bit; ramps compare within their rounding
  bool specials;                          // sources carry NaN, signed zeros and infinities
  int32_t (*sourceLength)(int32_t count); // elements per source for a count
  int32_t (*destinationLength)(int32_t count); // elements per destination
  void (*call)(AnyKernel kernel, D* const* dst, const S* const* src, int32_t count);
  void (*reference)(bool fused, D* const* dst, const S* const* src, int32_t count);
  // Kernels that only move bits keep NaN payloads and signs; arithmetic may
  // give any NaN for a NaN (the compiler may swap the operands of the
  // reference's sums), so there NaN matches NaN.
  bool nanBits = false;
  const std::vector<int32_t>* counts = nullptr; // the counts to run; null: Counts()
};

inline int32_t SameLength(int32_t count) {
  return count;
}
inline int32_t PairLength(int32_t count) {
  return 2 * count;
}

template <typename D, typename S>
class KernelCaseRunner {
public:
  explicit KernelCaseRunner(const KernelCase<D, S>& c) : mCase(c) {
    for (int s = 0; s < c.sources; ++s)
      mSources.emplace_back(new GuardedBlock<S>(2 * kMaxCount + 64));
    for (int d = 0; d < c.destinations; ++d)
      mDestinations.emplace_back(2 * kMaxCount + 64);
  }
  ~KernelCaseRunner() {
    for (GuardedBlock<S>* block : mSources)
      delete block;
  }

  void RunAll() {
    for (KernelIsa isa : AvailableIsas()) {
      const NSimdKernelInfo* info = FindSimdKernel(mCase.slot);
      ASSERT_NE(info, nullptr) << mCase.slot;
      const AnyKernel kernel = info->variants[static_cast<int>(isa)];
      ASSERT_NE(kernel, nullptr) << mCase.slot;
      for (int32_t count : mCase.counts ? *mCase.counts : Counts())
        for (int misalignment = 0; misalignment < kMisalignments; ++misalignment) {
          Run(isa, kernel, count, misalignment, false);
          if (mCase.inPlace) Run(isa, kernel, count, misalignment, true);
          if (::testing::Test::HasFailure()) return;
        }
    }
  }

private:
  void Run(KernelIsa isa, AnyKernel kernel, int32_t count, int misalignment, bool inPlace) {
    const int32_t srcLength = mCase.sourceLength(count);
    const int32_t dstLength = mCase.destinationLength(count);
    std::vector<std::vector<S>> sourceData;
    std::vector<const S*> sources, refSources;
    for (int s = 0; s < mCase.sources; ++s) {
      sourceData.push_back(Samples<S>(srcLength, s + 1, mCase.specials));
      // Even misalignments put the sources against the guard page; odd ones
      // misalign them like the destinations.
      S* block = misalignment % 2 == 0 ? mSources[s]->EndingAtGuard(srcLength)
                                       : mSources[s]->Misaligned(misalignment, srcLength);
      CopyElements(block, sourceData[s].data(), sourceData[s].size());
      sources.push_back(block);
    }
    std::vector<std::vector<D>> refData;
    std::vector<D*> destinations, refDestinations;
    for (int d = 0; d < mCase.destinations; ++d) {
      refData.push_back(Samples<D>(dstLength, 10 + d, mCase.specials));
      destinations.push_back(mDestinations[d].Place(misalignment, dstLength, refData[d].data()));
    }
    for (int s = 0; s < mCase.sources; ++s)
      refSources.push_back(sourceData[s].data());
    if constexpr (std::is_same_v<D, S>) {
      if (inPlace) {
        // Destination 0 is source 0: its initial contents are the source's.
        CopyElements(destinations[0], sources[0], std::max(srcLength, 0));
        destinations[0] = const_cast<S*>(sources[0]);
        refData[0] = sourceData[0];
        refSources[0] = refData[0].data();
      }
    }
    for (int d = 0; d < mCase.destinations; ++d)
      refDestinations.push_back(refData[d].data());

    EXPECT_EQ(allocationtest::AllocationsDuring(
                  [&] { mCase.call(kernel, destinations.data(), sources.data(), count); }),
              0)
        << mCase.slot << " allocates";
    mCase.reference(isa != KernelIsa::kSse2, refDestinations.data(), refSources.data(), count);

    const std::string where = std::string(mCase.slot) + " " + IsaName(isa) + " count " +
                              std::to_string(count) + " misalignment " +
                              std::to_string(misalignment) + (inPlace ? " in place" : "");
    for (int d = 0; d < mCase.destinations; ++d) {
      if (!(inPlace && d == 0)) {
        EXPECT_TRUE(mDestinations[d].CanariesIntact()) << where;
      }
      for (int32_t i = 0; i < dstLength; ++i) {
        const D actual = destinations[d][i], expected = refData[d][i];
        const bool equal =
            (mCase.ulps ? Near(actual, expected, mCase.ulps) : SameBits(actual, expected)) ||
            (!mCase.nanBits && std::isnan(actual) && std::isnan(expected));
        if (!equal) {
          ADD_FAILURE() << where << ": destination " << d << "[" << i << "] is "
                        << destinations[d][i] << ", expected " << refData[d][i];
          return;
        }
      }
    }
  }

  const KernelCase<D, S>& mCase;
  std::vector<GuardedBlock<S>*> mSources;
  std::vector<CanaryBlock<D>> mDestinations;
};

template <typename D, typename S>
void RunKernelCases(const std::vector<KernelCase<D, S>>& cases) {
  for (const KernelCase<D, S>& c : cases) {
    SCOPED_TRACE(c.slot);
    KernelCaseRunner<D, S>(c).RunAll();
    if (::testing::Test::HasFailure()) return;
  }
}

// The scalar forms of the references: the SSE operand order of min and max,
// and a multiply-add that is fused exactly where the variant fuses.
template <typename T>
T MinSse(T a, T b) {
  return a < b ? a : b;
}
template <typename T>
T MaxSse(T a, T b) {
  return a > b ? a : b;
}
template <typename T>
T MulAdd(bool fused, T a, T b, T c) {
  if (fused) return std::fma(a, b, c);
  const T product = a * b;
  return product + c;
}

} // namespace kerneltest

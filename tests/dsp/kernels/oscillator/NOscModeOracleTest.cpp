// Every modifier mode from 7 on against its double oracle: one table of
// modes, swept over constant depths and a depth ramp, both reads, the depth
// shifts 0, 2 and 30 and counts that meet every split into vector groups,
// single items and (for the modes that work in blocks) blocks of 256, on a
// smooth periodic table and on the probe table, for every variant this
// machine runs.
//
// A kernel's item may round a break point, the read position or the value
// read a few units in the last place apart from the oracle; where the direct
// comparison fails, the item passes if it lies within the range the oracle
// gives with the phase and the depth one unit off (where the mode computes its
// break point), the read position three
// units of 2^-24 off and the value read a few units off (a rounding that lands
// the other side of a break point or of the table's seam, or on a steep part
// of the cubic read across the probe table's seam).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "dsp/kernels/table/NKernelVariants.h"
#include "tests/dsp/kernels/KernelTestSupport.h"
#include "tests/dsp/kernels/oscillator/OscTestSupport.h"

namespace oscmodeoracletest {

using kerneltest::AvailableIsas;
using kerneltest::IsaName;
using kerneltest::Variant;
using namespace osctest;

constexpr double kPi = 3.141592653589793;

// The table read at a phase as a kernel takes it: the position moved by
// `steps` units of 2^-24 of its magnitude (at least of 1, the size of the
// kernels' intermediate sums) and rounded to single precision; the value read
// moved by `valueSteps` units of about 2^-22 of it.
struct Reader {
  const OscTable& table;
  bool cubic;
  int steps = 0;
  int valueSteps = 0;
  double operator()(double phase) const {
    const float p = static_cast<float>(phase + steps * 0x1p-24 * std::max(1.0, std::fabs(phase)));
    const double v = cubic ? OracleCubic(table, p) : OracleLinear(table, p);
    return v + valueSteps * (std::fabs(v) * 0x1p-22 + 0x1p-40);
  }
};

double Tukey(double x) {
  if (x < 0.25) return 0.5 - 0.5 * std::cos(4 * kPi * x);
  if (x > 0.75) return 0.5 - 0.5 * std::cos(4 * kPi * x - 2 * kPi);
  return 1.0;
}
double Hann(double x) {
  return 0.5 - 0.5 * std::cos(2 * kPi * x);
}
double Accelerated(double x, double d) {
  return x + 15 * d * x * x;
}

// What each mode writes for phase x and depth d, in double.
double Mode07(const Reader& read, double x, double d) {
  return read(x) * std::sin(x * 6.2831855f * (1 + 15 * d));
}
double Mode08(const Reader& read, double x, double d) {
  return read(Accelerated(x, d));
}
double Mode09(const Reader& read, double x, double d) {
  return read(Accelerated(x, d)) * Tukey(x);
}
double Mode10(const Reader& read, double x, double d) {
  return read(Accelerated(x, d)) * Hann(x);
}
double Mode11(const Reader& read, double x, double d) {
  const double k = std::exp(8 * d - 4);
  if (x <= 0.5) return read(0.5 * std::pow(2 * x, k));
  return read(std::min(1 - 0.5 * std::pow(2 - 2 * x, k), 1.0));
}
double Mode12(const Reader& read, double x, double d) {
  return read(x + d);
}
double Mode13(const Reader& read, double x, double d) {
  const double s = 0.98 * d + 0.01;
  return read(x < s ? x / s : (x - 1) / (1 - s) + 1);
}
double Mode14(const Reader& read, double x, double d) {
  const double a = std::fabs(2 * x - 1), c = 0.98 * d + 0.01;
  return read(a <= c ? 0.5 * a / c : 0.5 + 0.5 * (a - c) / (1 - c));
}
double Mode15(const Reader& read, double x, double d) {
  const double f = std::fabs(2 * x - 1);
  if (d >= 0.5) return read(std::min(std::pow(f, std::exp2(6 * d - 3)), 1.0));
  return read(std::max(1 - std::pow(1 - f, std::exp2(3 - 6 * d)), 0.0));
}
double Mode16(const Reader& read, double x, double d) {
  return read(x < d ? x : std::max(1 - x, 0.0));
}
double Mode17(const Reader& read, double x, double d) {
  const double a = read(x);
  return a + d * (read(std::max(1 - x, 0.0)) - a);
}
double Mode18(const Reader& read, double x, double d) {
  return x > d ? -read(x) : read(x);
}
double Mode19(const Reader& read, double x, double d) {
  const double v = read(x);
  return v < 2 * d - 1 ? v : 2 * d - v;
}

// Modes 20 to 22 shape the value read; 23 quantises the phase; 24 to 29 read
// again at phases built from the phase or from the values just read.
double Mode20(const Reader& read, double x, double d) {
  return std::max(2 * d - 1, read(x));
}
double Mode21(const Reader& read, double x, double d) {
  const double v = read(x);
  return std::fabs(v) < d ? 0.0 : v;
}
double Mode22(const Reader& read, double x, double d) {
  const double v = read(x);
  return std::copysign(std::pow(std::fabs(v), std::pow(20.0, 2 * d - 1)), v);
}
double Mode23(const Reader& read, double x, double d) {
  // The step count and the step number as the kernel rounds them.
  const float fd = static_cast<float>(d);
  const float q = static_cast<float>(static_cast<double>(fd * fd) * 100 + 2);
  return read(std::floor(static_cast<float>(x) * q) / q);
}
double Mode24(const Reader& read, double x, double d) {
  return read(x) * read(x + d);
}
double Mode25(const Reader& read, double x, double d) {
  const double v = read(x);
  return v * (1 - d + d * read(std::max(1 - x, 0.0)));
}
double SelfPhase(double v) {
  return std::clamp(0.5 * v + 0.5, 0.0, 1.0);
}
double Mode26(const Reader& read, double x, double d) {
  const double v = read(x);
  return v + d * (read(SelfPhase(v)) - v);
}
double Mode27(const Reader& read, double x, double d) {
  const double v = read(x);
  return v + d * (read(SelfPhase(read(SelfPhase(v)))) - v);
}
double FeedbackPhase(double v, double k) {
  return k * (std::clamp(v, -1.0, 1.0) + 1);
}
double Mode28(const Reader& read, double x, double d) {
  return read(FeedbackPhase(read(x), 8 * d * d + 0.5));
}
double Mode29(const Reader& read, double x, double d) {
  const double k = 2 * d * d + 0.5;
  return read(FeedbackPhase(read(FeedbackPhase(read(x), k)), k));
}

struct ModeRow {
  int mode;
  double (*oracle)(const Reader& read, double x, double d);
  double tolerance;   // absolute, against the oracle
  bool keepsZeroSign; // a zero the oracle gives must have its sign, exactly
  bool computedBreak; // the break point is computed, so phase and depth may be nudged
};

const ModeRow kModeRows[] = {
    {7, Mode07, 2e-5, false, false},  {8, Mode08, 2e-5, false, false},
    {9, Mode09, 2e-5, false, false},  {10, Mode10, 2e-5, false, false},
    {11, Mode11, 2e-5, false, false}, {12, Mode12, 2e-5, false, false},
    {13, Mode13, 2e-5, false, true},  {14, Mode14, 2e-5, false, false},
    {15, Mode15, 2e-5, false, false}, {16, Mode16, 2e-5, false, false},
    {17, Mode17, 2e-5, false, false}, {18, Mode18, 2e-5, true, false},
    {19, Mode19, 2e-5, false, false}, {20, Mode20, 2e-5, false, false},
    {21, Mode21, 2e-5, false, false}, {22, Mode22, 2e-5, false, false},
    {23, Mode23, 2e-5, false, true},  {24, Mode24, 2e-5, false, false},
    {25, Mode25, 2e-5, false, false}, {26, Mode26, 2e-5, false, false},
    {27, Mode27, 2e-5, false, false}, {28, Mode28, 4e-5, false, false},
    {29, Mode29, 1e-4, false, false},
};

std::string SlotOf(int mode) {
  return std::string(mode < 10 ? "OscMode0" : "OscMode") + std::to_string(mode);
}

bool Agrees(const ModeRow& row, float got, double expected) {
  if (!(std::fabs(got - expected) <= row.tolerance)) return false;
  if (row.keepsZeroSign && expected == 0.0 && got == 0.0)
    return std::signbit(got) == std::signbit(expected);
  return true;
}

// The item passes directly, or lies within the tolerance of the range the
// oracle gives with the nudges the file's comment names.
bool Passes(const ModeRow& row, const OscTable& table, bool cubic, float x, float d, float got) {
  const double expected = row.oracle(Reader{table, cubic}, x, d);
  if (Agrees(row, got, expected)) return true;
  if (row.keepsZeroSign && expected == 0.0) return false;
  const bool nudge = row.computedBreak;
  for (float xs : {nudge ? std::nextafter(x, -1.0f) : x, x, nudge ? std::nextafter(x, 2.0f) : x}) {
    for (float ds :
         {nudge ? std::nextafter(d, -1.0f) : d, d, nudge ? std::nextafter(d, 2.0f) : d}) {
      double low = INFINITY, high = -INFINITY;
      for (int steps : {-3, 0, 3}) {
        for (int valueSteps : {-4, 0, 4}) {
          const double v = row.oracle(Reader{table, cubic, steps, valueSteps}, xs, ds);
          low = std::min(low, v);
          high = std::max(high, v);
        }
      }
      if (got >= low - row.tolerance && got <= high + row.tolerance) return true;
    }
  }
  return false;
}

constexpr int32_t kCounts[] = {0, 1, 3, 5, 17, 29, 256, 300, 1000};
constexpr float kRamp = -1.0f; // stands for the depth ramp among the depths

// The depth buffer for a depth (or the ramp) under a shift, and the depth of item i.
std::vector<float> DepthBuffer(float depth, int32_t shift, int32_t count) {
  const int32_t entries = shift >= 30 ? 1 : (count >> shift) + 1;
  std::vector<float> buffer(entries, depth);
  if (depth == kRamp)
    for (int32_t j = 0; j < entries; ++j)
      buffer[j] = static_cast<float>(j) / static_cast<float>(std::max(entries - 1, 1));
  return buffer;
}

TEST(OscModeOracle, EveryModeFollowsItsOracleOverDepthsShiftsCountsAndTables) {
  const OscTable smooth = OscTable::Smooth(), probe = OscTable::Probe();
  const std::pair<const char*, const OscTable*> tables[] = {{"sine", &smooth}, {"probe", &probe}};
  for (KernelIsa isa : AvailableIsas()) {
    for (const ModeRow& row : kModeRows) {
      const auto kernel = Variant<OscModeFn>(SlotOf(row.mode).c_str(), isa);
      ASSERT_NE(kernel, nullptr);
      for (const auto& [tableName, table] : tables) {
        for (float depth : {0.0f, 0.25f, 0.5f, 0.75f, 1.0f, kRamp}) {
          for (uint8_t cubic : {0, 1}) {
            for (int32_t shift : {0, 2, 30}) {
              for (int32_t count : kCounts) {
                const std::vector<float> phases = SweepPhases(count, 1.0f);
                const std::vector<float> depths = DepthBuffer(depth, shift, count);
                const int offset = count % 3;
                Guarded<float> phase(count, offset), out(count, offset);
                phase.Fill(phases);
                kernel(table->Get(), out.data(), phase.data(), depths.data(), shift, count, cubic);
                int32_t failures = 0, first = -1;
                for (int32_t i = 0; i < count; ++i) {
                  const float d = depths[i >> std::min(shift, 31)];
                  if (!Passes(row, *table, cubic, phases[i], d, out[i])) {
                    if (failures++ == 0) first = i;
                  }
                }
                const std::string where = std::string(IsaName(isa)) + " mode " +
                                          std::to_string(row.mode) + " " + tableName + " depth " +
                                          (depth == kRamp ? "ramp" : std::to_string(depth)) +
                                          " cubic " + std::to_string(cubic) + " shift " +
                                          std::to_string(shift) + " count " + std::to_string(count);
                EXPECT_TRUE(out.Intact()) << where;
                if (failures > 0) {
                  const float x = phases[first], d = depths[first >> std::min(shift, 31)];
                  ADD_FAILURE() << where << ": " << failures << " items off, first " << first
                                << " phase " << x << " depth " << d << " got " << out[first]
                                << " oracle " << row.oracle(Reader{*table, cubic != 0}, x, d);
                }
              }
            }
          }
        }
      }
    }
  }
}

} // namespace oscmodeoracletest

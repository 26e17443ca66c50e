// Where a harmonics-mode spectrum comes from: generated from ten parameters
// and a seed, randomised, or analysed from an audio sample; and the custom
// sample that shape mode mixes in.

#include <algorithm>
#include <bit>
#include <cmath>
#include <memory>

#include "core/containers/NException.h"
#include "core/containers/NRandomState.h"
#include "core/containers/NRounding.h"
#include "core/threads/NScopedLock.h"
#include "core/memory/NScratchBuffer.h"
#include "dsp/kernels/table/NSimdKernelTable.h"
#include "dsp/spectral/NPitchAnalyzer.h"
#include "platform/ipp/NIppVector.h"
#include "signal/generator/NSignalGenerator.h"
#include "text/format/NFormat.h"
#include "text/format/NUnits.h"

namespace {

// A spectrum is built from a repeatable random sequence, from analysed sample data, or from a
// blend of the two, then normalised and post-processed. Sample analysis finds a pitch, cuts
// successive cycles at upward crossings, averages them and turns the result into the stored sample
// spectrum, which later spectrum renders read while SampleAvailable is set. The custom sample
// takes a separate path: it is fitted to one table, copied in under the lock, and the dirty flag
// asks the owner for a new render.
constexpr int32_t kN = kOscTableSize;
constexpr int32_t kH = kGeneratorHarmonics;
constexpr double kNoAmount = 1e-10;
constexpr double kStageAmount = 1e-5;

// Consonance of an interval above the fundamental, by semitones mod 12.
constexpr double kIntervalWeights[12] = {1.0,  0.1, 0.6,  0.3, 0.3,  0.5,
                                         0.15, 0.8, 0.15, 0.4, 0.45, 0.2};

// The private sequence of RenderHarmonics.
class SpectrumRandom {
public:
  // Seeding from Seed alone makes the same settings give the same spectrum each time. The unsigned
  // arithmetic wraps modulo 2^64, and seed 0 gives state 0, from which the first draw moves to
  // 2531011.
  explicit SpectrumRandom(int64_t seed) {
    const uint64_t s = static_cast<uint64_t>(seed);
    mState = s * (s * 2882400018u + 2882400018u);
  }
  double Next() {
    mState = mState * 214013u + 2531011u;
    const uint64_t v = mState == ~uint64_t{0} ? 0 : mState;
    return static_cast<double>(v) * 0x1p-64;
  }

private:
  uint64_t mState;
};

// One draw of the process-wide state as U in [0, 1].
double DrawUnit() {
  const uint32_t k = static_cast<uint32_t>(NRandomState::Draw() >> 16);
  // The highest 32-bit value maps to 0, so the result stays below 1.
  return k == 4294967295u ? 0.0 : k / 4294967295.0;
}

double HarmonicityWeight(double h, double d) {
  if (h >= 0.5) return std::pow(d, 8 * h - 3);
  if (h >= 0) return 2 * h * d + 1 - 2 * h;
  if (h > -0.5) return 1 + 2 * h * d;
  return std::pow(1 - d, -3 - 8 * h);
}

// The consonance D of harmonic number n.
double IntervalConsonance(int32_t n) {
  // The factor is 12 / ln 2, so s is the interval in semitones. Harmonic 3 lies at 19.02, which is
  // class 7 and scores about 0.80; harmonic 7 lies at 33.69, is rounded to class 10, and its
  // distance from 34 cuts 0.45 to about 0.06.
  const double s = 17.31234049066756 * std::log(n);
  const double k = RoundHalfEven(s);
  const double deviation = 2 * (s - k);
  return std::max(0.0, kIntervalWeights[static_cast<int32_t>(k) % 12] - deviation * deviation);
}

// Blends new values into what h already holds, with ratio as their share. The draws are consumed
// in a fixed order whatever the settings, so moving one knob keeps the random pattern of the same
// Seed. Changing the number or order of draws changes the spectrum of every stored seed.
void Generate(NSignalGenerator::HarmonicSettings& h, SpectrumRandom& random, double ratio) {
  const double t = std::pow(1 - h.Fullness, 10);
  // At Fullness 1 the presence is the plain draw. At 0 it is 1201 U - 1000, so only draws above
  // about 0.83 survive, nearly all at full level: roughly one harmonic in six.
  const double offset = -1000 * t, span = 1 + 1200 * t;
  const double e = 10 * h.Slope * h.Slope;
  float g[kH];
  g[0] = static_cast<float>(h.FundamentalMinimum + (1 - h.FundamentalMinimum) * random.Next());
  h.Phases[0] = static_cast<float>(h.Phases[0] * (1 - ratio));
  for (int32_t i = 1; i < kH; ++i) {
    h.Phases[i] = static_cast<float>(h.Phases[i] * (1 - ratio) + random.Next() * ratio);
    const double weight = HarmonicityWeight(h.Harmonicity, IntervalConsonance(i + 1));
    const double presence = std::clamp(offset + span * random.Next(), 0.0, 1.0);
    // A positive Slope favours high harmonics and a negative one low harmonics; 0 is flat. At -0.5
    // the exponent is 2.5, so index 128 is scaled to about 0.18.
    const double x = h.Slope >= 0 ? i / 256.0 : 1 - i / 256.0;
    g[i] = static_cast<float>(std::pow(x, e) * presence * weight);
  }
  // At full ratio the old magnitudes are not read, so a NaN among them cannot survive a
  // multiplication by 0.
  if (std::fabs(ratio - 1) < kNoAmount) {
    std::copy(g, g + kH, h.Magnitudes);
  } else {
    for (int32_t i = 0; i < kH; ++i)
      h.Magnitudes[i] = static_cast<float>(h.Magnitudes[i] * (1 - ratio) + g[i] * ratio);
  }
}

// The post-processing stages; true when any ran.
bool PostProcess(NSignalGenerator::HarmonicSettings& h, SpectrumRandom& random) {
  float* m = h.Magnitudes;
  bool ran = false;
  if (std::fabs(h.Sharpen) >= kNoAmount) {
    // The exponent runs from 1/4 at -1 to 4 at 1. A magnitude of 0.5 becomes about 0.84 or 0.0625,
    // while a peak of 1 stays put.
    const double exponent = std::exp2(2 * h.Sharpen);
    for (int32_t i = 0; i < kH; ++i)
      m[i] = static_cast<float>(std::pow(m[i], exponent));
    ran = true;
  }
  if (h.Noise > kStageAmount) {
    const float noise = static_cast<float>(h.Noise);
    // Starts at 1, so the fundamental gets no noise and uses no draw.
    for (int32_t i = 1; i < kH; ++i)
      m[i] = std::clamp(m[i] + static_cast<float>(2 * random.Next() - 1) * noise, 0.0f, 1.0f);
    ran = true;
  }
  if (h.Clean > kStageAmount) {
    // Between 0.9 c and c the magnitude ramps up from 0, which avoids a jump at the threshold:
    // with c = 0.5, 0.48 becomes about 0.3.
    const double c = h.Clean, c9 = 0.9 * c;
    for (int32_t i = 0; i < kH; ++i) {
      if (m[i] < c9)
        m[i] = 0;
      else if (m[i] < c)
        m[i] = static_cast<float>((m[i] - c9) * 9.999998);
    }
    ran = true;
  }
  if (h.Compress > kStageAmount) {
    // Two straight lines lift the quiet part: 0 to r maps onto 0 to 1 - r, and the rest onto 1 - r
    // to 1. At Compress 0.5, r is 0.2505 and maps to 0.7495. Within 0 .. 1, r stays at least
    // 0.001, so neither division meets 0.
    const float r = static_cast<float>(0.5 - 0.499 * h.Compress);
    for (int32_t i = 0; i < kH; ++i)
      m[i] = m[i] < r ? m[i] * (1 - r) / r : (m[i] - r) * r / (1 - r) + (1 - r);
    ran = true;
  }
  if (h.Harmonize > kStageAmount) {
    // Each harmonic feeds its octaves: at Harmonize 0.5 a 3rd harmonic of 1 adds 0.5 to the 6th
    // and 0.25 to the 12th. Going downward means added amounts are not spread again, and harmonics
    // above 128 have no octave within 256. Sums may pass 1 until the caller clamps.
    for (int32_t i = 127; i >= 0; --i) {
      if (!(m[i] >= kStageAmount)) continue;
      double v = m[i];
      for (int32_t n = 2 * (i + 1);; n *= 2) {
        v *= h.Harmonize;
        m[n - 1] = static_cast<float>(m[n - 1] + v);
        if (2 * n > 256 || v < kStageAmount) break;
      }
    }
    ran = true;
  }
  return ran;
}

// A 64 KiB pooled block for one scope.
class AnalysisBlock {
public:
  AnalysisBlock() : mBlock(NScratchBuffer::Acquire(65536)) {}
  ~AnalysisBlock() { NScratchBuffer::Release(&mBlock); }
  AnalysisBlock(const AnalysisBlock&) = delete;
  AnalysisBlock& operator=(const AnalysisBlock&) = delete;
  float* Data() const { return mBlock->GetData(); }

private:
  NScratchBuffer* mBlock;
};

// The analyzer frame of about 85.3 ms at rate: the nearer power of two (the
// lower one on a tie).
int32_t PitchFrameSize(double rate) {
  const int32_t k0 = static_cast<int32_t>(std::lround(0.08533333333333333 * rate));
  if (k0 < 3) return k0;
  // At 48000 Hz, k0 is already 4096. At 72000 Hz it is 6144, midway between 4096 and 8192, and the
  // lower one is taken.
  const int32_t upper = static_cast<int32_t>(std::bit_ceil(static_cast<uint32_t>(k0)));
  return upper - k0 < k0 - upper / 2 ? upper : upper / 2;
}

} // namespace

void NSignalGenerator::RenderHarmonics(HarmonicSettings& h) {
  NScopedLock hold = NScopedLock::NScopedLockOptional(LockReference, true, true);
  double ratio = 1;
  if (SampleAvailable) {
    std::copy(SampleMagnitudes, SampleMagnitudes + kH, h.Magnitudes);
    std::copy(SamplePhases, SamplePhases + kH, h.Phases);
    // SampleRatio 1 leaves the pure sample spectrum and skips Generate, so any noise then takes
    // the first draws of the sequence.
    ratio = 1 - h.SampleRatio;
  }
  SpectrumRandom random(Seed);
  if (std::fabs(ratio) >= kNoAmount) Generate(h, random, ratio);
  // Normalising first makes the post-processing thresholds relative to the strongest harmonic. A
  // silent spectrum is left as it is.
  float peak = 0;
  ippsMax_32f(h.Magnitudes, kH, &peak);
  if (peak > 1e-10f) ippsMulC_32f_I(1.0f / peak, h.Magnitudes, kH);
  if (PostProcess(h, random)) gSimdKernels.VecClamp(h.Magnitudes, h.Magnitudes, kH, 0.0f, 1.0f);
}

void NSignalGenerator::Randomize(double amount) {
  HarmonicSettings& h = EditHarmonics;
  if (amount >= 0.9999999999) {
    // The square root favours values toward 1, and the square in Slope favours values toward -1,
    // so full randomising leans to consonant, falling spectra.
    h.Harmonicity = 2 * std::sqrt(DrawUnit()) - 1;
    const double slope = DrawUnit();
    h.Slope = 2 * slope * slope - 1;
    h.Fullness = DrawUnit();
    h.FundamentalMinimum = std::sqrt(DrawUnit());
    const uint32_t k = static_cast<uint32_t>(NRandomState::Draw() >> 16);
    Seed = k == 4294967295u ? 0 : k;
    h.Sharpen = DrawUnit() > 0.5 ? -1 : 2 * DrawUnit() - 1;
    for (double* value : {&h.Noise, &h.Clean, &h.Compress, &h.Harmonize, &h.SampleRatio})
      *value = DrawUnit() > 0.5 ? 0 : DrawUnit();
    return;
  }
  struct Range {
    double* value;
    double low, high;
  };
  // A partial change keeps Seed, so the new spectrum stays related to the old one.
  for (const Range& r :
       {Range{&h.Harmonicity, -1, 1}, Range{&h.Slope, -1, 1}, Range{&h.Fullness, 0, 1},
        Range{&h.FundamentalMinimum, 0, 1}, Range{&h.Sharpen, -1, 1}, Range{&h.Noise, 0, 1},
        Range{&h.Clean, 0, 1}, Range{&h.Compress, 0, 1}, Range{&h.Harmonize, 0, 1},
        Range{&h.SampleRatio, 0, 1}})
    *r.value = std::clamp(*r.value + amount * (2 * DrawUnit() - 1), r.low, r.high);
}

void NSignalGenerator::SetCustomSample(const NAudioSamples& sample) {
  if (sample.GetFrameCount() <= 0 || sample.GetChannelCount() <= 0)
    NException::Raise("The specified sample is empty.");
  // The length change works on a copy of its own, outside the lock.
  NAudioSamples cycle;
  cycle.CopyFrom(sample);
  // Before the resampling, which would spread a NaN over its neighbours.
  ZeroNonFiniteSamples(cycle.GetChannel(0), cycle.GetFrameCount());
  cycle.Resample(kN, true, false);
  float peak = 0;
  ippsMaxAbs_32f(cycle.GetChannel(0), kN, &peak);
  // Only loud samples are scaled: a peak of 2 is halved, while a peak of 0.5 keeps its level.
  if (peak > 1) ippsMulC_32f_I(1 / peak, cycle.GetChannel(0), kN);
  {
    NScopedLock hold = NScopedLock::NScopedLockOptional(LockReference, true, true);
    ippsCopy_32f(cycle.GetChannel(0), CustomSampleTable, kN);
    CustomSampleLoaded = 1;
  }
  TableDirty.store(true, std::memory_order_relaxed);
  HarmonicsDirty.store(false, std::memory_order_relaxed);
  PostEditChanged();
}

void NSignalGenerator::ClearCustomSample() {
  {
    NScopedLock hold = NScopedLock::NScopedLockOptional(LockReference, true, true);
    // The samples stay in CustomSampleTable. Clearing the flag is enough, because the next shape
    // render then sets its CustomSampleDepth to 0.
    CustomSampleLoaded = 0;
  }
  TableDirty.store(true, std::memory_order_relaxed);
  HarmonicsDirty.store(false, std::memory_order_relaxed);
  PostEditChanged();
}

void ZeroNonFiniteSamples(float* buffer, int32_t n) {
  for (int32_t i = 0; i < n; ++i)
    if (!std::isfinite(buffer[i])) buffer[i] = 0;
}

void StretchCycleLinear(float* buffer, int32_t n) {
  if (n == kN || n <= 0) return;
  if (n == 1) {
    std::fill_n(buffer, kN, buffer[0]);
    return;
  }
  const double step = (n - 1) / double{kN - 1};
  auto at = [&](int32_t i) {
    const double position = i * step;
    const int32_t j = std::min(static_cast<int32_t>(position), n - 2);
    return static_cast<float>(buffer[j] + (position - j) * (buffer[j + 1] - buffer[j]));
  };
  if (n > kN) {
    // Point i reads at i (n - 1) / 8191 >= i: upward never overwrites a later read.
    const float last = buffer[n - 1];
    for (int32_t i = 1; i < kN - 1; ++i)
      buffer[i] = at(i);
    buffer[kN - 1] = last;
  } else {
    // Stretching runs from the end down: point i reads no further than i, so the points written so
    // far are not needed again.
    buffer[kN - 1] = buffer[n - 1];
    for (int32_t i = kN - 2; i >= 1; --i)
      buffer[i] = at(i);
  }
}

void ResampleCycleCubic(const float* source, int32_t n, float* destination, double step) {
  if (n <= 0) return;
  for (int32_t i = 0; i < kN; ++i) {
    const double x = i * step;
    // The neighbour indexes wrap modulo n, which needs step to be 0 or more. At t = 0 the
    // polynomial gives y0, at t = 1 it gives y1.
    const int64_t j = static_cast<int64_t>(x);
    const double t = x - static_cast<double>(j);
    const double yp = source[(j + n - 1) % n], y0 = source[j % n];
    const double y1 = source[(j + 1) % n], y2 = source[(j + 2) % n];
    destination[i] =
        static_cast<float>(y0 + t * (y1 - yp) / 2 + t * t * (yp - 2.5 * y0 + 2 * y1 - 0.5 * y2) +
                           t * t * t * (1.5 * (y0 - y1) + 0.5 * (y2 - yp)));
  }
}

namespace {

// The pitch of about one second of samples in Hz; 10 or less when none.
double DetectPitch(const float* c, int32_t frames, double rate) {
  NPitchAnalyzer analyzer;
  analyzer.settings.minFrequency = 20;
  if (!(rate >= 1)) return -1;
  analyzer.frameLength = PitchFrameSize(rate);
  analyzer.settings.sampleRate = rate;
  analyzer.Setup();
  const int64_t second = std::llround(rate);
  // Feeds at least 8192 samples when there are that many, so a low rate such as 4000 Hz still
  // supplies more than one second.
  const int32_t fed =
      static_cast<int32_t>(std::max<int64_t>(std::min<int64_t>(second, frames), kN));
  analyzer.Process(c, std::min(fed, frames));
  return analyzer.settings.resultFrequency;
}

// The first index m >= 1 with c[m - 1] < 0 <= c[m], or frames.
int32_t FirstUpwardCrossing(const float* c, int32_t frames) {
  for (int32_t m = 1; m < frames; ++m)
    if (c[m - 1] < 0 && c[m] >= 0) return m;
  return frames;
}

} // namespace

void NSignalGenerator::AnalyzeSample() {
  const int32_t n = SourceSample.GetChannelCount() > 0 ? SourceSample.GetFrameCount() : 0;
  auto fail = [this](const char* message) {
    NScopedLock hold = NScopedLock::NScopedLockOptional(LockReference, true, true);
    AnalysisMessage = NString::FromAnsi(message);
    SampleAvailable = 0;
  };
  if (n < kN) return fail("Sample was not loaded or is too short.");
  // A position outside 0 .. 1 (or NaN, from a settings file) starts at an end.
  const double wanted = n * SamplePosition;
  const int32_t start =
      wanted > 0 ? static_cast<int32_t>(std::min(wanted, static_cast<double>(n))) : 0;
  // Moves a late start back so that 16384 samples remain when the sample has that many: for n =
  // 100000, position 0.95 starts at 83616 and not at 95000.
  const int32_t p0 = std::max(0, std::min(start, n - 2 * kN));
  const float* c = SourceSample.GetChannel(0) + p0;
  const int32_t frames = n - p0;
  const double rate = SourceSample.SampleRate;
  const double f = DetectPitch(c, frames, rate);
  if (!(f > 10)) return fail("Unable to detect the sample pitch.");

  const int32_t period = static_cast<int32_t>(std::min(std::trunc(rate / f), double{kN}));
  int32_t m = FirstUpwardCrossing(c, frames);
  const float z = m < frames ? c[m] : 0.0f;
  AnalysisBlock block;
  // The block holds 16384 floats, exactly the sum and one cycle.
  float* accumulator = block.Data();
  float* cycle = accumulator + kN;
  NAlignedArray<float> longCycle; // a "Quick" cycle longer than the block's half
  ippsZero_32f(accumulator, kN);
  double remaining = SampleAveraging;
  int32_t cycles = 0, last = 0;
  while (remaining > 0.1) {
    if (m + period - 1 >= frames) {
      last = period - 2;
      break;
    }
    // The next upward crossing of z, at least period - 2 samples on.
    int32_t j = std::max(period, 3);
    bool found = false;
    for (; m + j - 2 < frames - 1; ++j) {
      if (c[m + j - 3] < z && z <= c[m + j - 2]) {
        found = true;
        break;
      }
    }
    if (!found) {
      last = j - 2;
      break;
    }
    const int32_t length = j - 2;
    if (DetectionMode == 0) {
      float* work = cycle;
      if (length > kN) {
        longCycle.SetCount(length);
        work = longCycle.Items();
      }
      ippsCopy_32f(c + m, work, length);
      StretchCycleLinear(work, length);
      if (work != cycle) ippsCopy_32f(work, cycle, kN);
    } else {
      // By pitch, the span keeps the fraction of the period: 48000 / 440 is 109.09 samples, where
      // the crossings give only whole lengths.
      const double span = DetectionMode == 1 ? length - 1 + z : rate / f;
      ResampleCycleCubic(c + m, length, cycle, span / (kN - 1));
    }
    // The last cycle may count in part: SampleAveraging 2.5 weighs three cycles 1, 1 and 0.5. A
    // remainder of 0.1 or less is dropped.
    gSimdKernels.VecMulAdd(accumulator, cycle, kN, static_cast<float>(std::min(remaining, 1.0)));
    ++cycles;
    remaining -= 1;
    m += length;
    last = length;
  }
  float peak = 0;
  ippsMaxAbs_32f(accumulator, kN, &peak);
  if (peak > 0.0001f) ippsMulC_32f_I(1 / peak, accumulator, kN);

  // The search above works on local buffers; the hold begins only here, where the results are
  // stored. A successful analysis also moves the generator to harmonics mode through
  // TableToHarmonics.
  NScopedLock hold = NScopedLock::NScopedLockOptional(LockReference, true, true);
  CycleSample.Setup(1, rate, kN, false);
  ippsCopy_32f(accumulator, CycleSample.GetChannel(0), kN);
  TableToHarmonics(accumulator, SampleMagnitudes, SamplePhases);
  AnalysisMessage = NFormat("Sample was analyzed successfully.\nDetected pitch {0} Hz ({4}), "
                            "length of a period {1} samples ({2}), analyzed {3}")
                        .ArgDouble(f)
                        .ArgInt(last)
                        .Arg(FormatTime(last / rate))
                        .Arg(FormatTime(static_cast<double>(last) * cycles / rate))
                        .Arg(FormatNoteWithCents(f))
                        .GetText();
  // Set last, once the spectrum that RenderHarmonics copies is complete.
  SampleAvailable = 1;
}

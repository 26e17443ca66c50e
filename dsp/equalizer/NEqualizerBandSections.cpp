// The filter sections one band of the equaliser builds: the band's own
// section, the further sections of its cascade order or harmonic series, or
// the solo form that passes only what the band adds or removes.

#include <algorithm>
#include <cmath>

#include "dsp/equalizer/NEqualizer.h"
#include "dsp/filters/NBiquadDesign.h"

namespace {

constexpr double kLn10 = 2.302585092994046;
constexpr double kDbToLinear = 0.11512925464970228;
constexpr double kLinearToDb = 8.685889638065037;
constexpr double kSemitoneLn = 0.057762265046662105; // ln 2 / 12
constexpr double kGainFloor = 0.001;                 // dB: a harmonic series ends below it

// The band's values every section starts from.
struct BandDesign {
  int32_t type;
  double gain; // dB, shaped by the gain curve and scaled
  double frequency;
  double q;
  int32_t sections; // 0 builds nothing
};

// The gain curve c bends |g| / 24 towards its fourth power (c > 0) or away
// from it (c < 0), keeping the sign.
double ShapeGain(double g, double c) {
  if (c == 0) return g;
  const double t = std::fabs(g) / 24;
  const double s =
      c > 0 ? t + c * (t * t * t * t - t) : t + c * ((1 - t) * (1 - t) * (1 - t) * (1 - t) - 1 + t);
  return g >= 0 ? 24 * s : -24 * s;
}

// An order above the 16 items counts as 16: the items gate the further
// sections, and a stored order is not bounded otherwise.
int32_t SectionCount(const EqBand& band) {
  if (band.type >= 4 && band.type <= 10) return std::min(band.order, EqBand::kHarmonicItems) + 1;
  if (band.type >= 0 && band.type <= 3) return std::min(band.harmonicsMaxCount, 16) + 1;
  return 0;
}

// In the parallel modes a harmonic at 22050 Hz or more folds into 32 to
// 64 Hz and the series runs while it stays 10 Hz off the band; otherwise it
// runs below Nyquist.
struct SeriesStop {
  bool folds;
  double nyquist;

  // Folds h in place.
  bool Continues(double& h, double f) const {
    if (!folds) return h < nyquist;
    if (h >= 22050) {
      const double octave = std::log2(h);
      h = std::exp2(5 + (octave - std::trunc(octave)));
    }
    return std::fabs(h - f) >= 10;
  }
};

class SectionWriter {
public:
  SectionWriter(double rate, EqBand& band, EqFilterSectionList& sections, int32_t& count)
      : mRate(rate), mBand(band), mSections(sections), mCount(count) {}

  // The section at the running count, the list set to end with it.
  NBiquadFilter& Next() {
    mSections.SetCount(mCount + 1, true);
    return Take();
  }
  // The next section of a list already long enough.
  NBiquadFilter& Take() {
    EqFilterSection& section = mSections[mCount++];
    section.band = &mBand;
    section.enabled[0] = mBand.L;
    section.enabled[1] = mBand.R;
    return section.filter;
  }
  void Add(int32_t type, double gain, double frequency, double q) {
    Next().Setup(type, gain, frequency, mRate, q);
  }
  // Room for n sections from the running count on.
  void Reserve(int32_t n) { mSections.SetCount(mCount + n, true); }
  double Rate() const { return mRate; }

private:
  double mRate;
  EqBand& mBand;
  EqFilterSectionList& mSections;
  int32_t& mCount;
};

void AddSoloSections(SectionWriter& writer, const BandDesign& design) {
  const int32_t type = design.type;
  if (type > 10) return;
  if (type <= 3 || type >= 9) {
    // |20 log10(1 + 10^(g / 20))|, then H - 1: only what the band adds.
    const double g = std::fabs(std::log(std::exp(design.gain * kDbToLinear) + 1) * kLinearToDb);
    NBiquadFilter& filter = writer.Next();
    filter.Setup(type, g, design.frequency, writer.Rate(), design.q);
    filter.b0 -= 1;
    filter.b1 += filter.a1;
    filter.b2 += filter.a2;
    filter.dirty = true;
    return;
  }
  if (design.sections <= 0) return;
  // Types 4 to 8: the complementary type, band-pass staying band-pass.
  const int32_t complement = type == 4 ? 5 : type == 5 ? 4 : type == 6 ? 7 : type == 7 ? 6 : 8;
  writer.Reserve(design.sections);
  for (int32_t i = 0; i < design.sections; ++i)
    writer.Take().Setup(complement, std::fabs(design.gain), design.frequency, writer.Rate(),
                        design.q);
}

void AddHarmonicSeries(SectionWriter& writer, const EqBand& band, const BandDesign& design,
                       const SeriesStop& stop) {
  const double f = design.frequency;
  const double s = band.harmonicsSemitones;
  const bool octaves = std::fabs(s - 12) < 1e-10;
  const double p = std::exp(s * kSemitoneLn);
  const bool linear = band.harmonicsLinear;
  double g = design.gain * band.harmonicsDepth;
  if (std::fabs(g) < kGainFloor) return;
  double q = design.q;
  double h;
  if (linear) {
    h = octaves ? 2 * f : std::pow(2, p / 2) * f;
    q = 0.9 * q + 2;
  } else {
    h = octaves ? 2 * f : p * f;
  }
  if (!stop.Continues(h, f) || design.sections == 1) return;
  for (int32_t i = 0; i <= design.sections - 2; ++i) {
    if (band.harmonics[i]) writer.Add(design.type, g, h, q);
    g *= band.harmonicsDepth;
    if (std::fabs(g) < kGainFloor) return;
    if (linear) {
      h = octaves ? (i + 3) * f : std::pow(i + 3, p / 2) * f;
      q = 0.9 * q + 2;
    } else {
      h = octaves ? 2 * h : p * h;
    }
    if (!stop.Continues(h, f)) return;
  }
}

void AddNormalSections(SectionWriter& writer, const EqBand& band, const BandDesign& design,
                       const SeriesStop& stop) {
  if (design.sections <= 0) return;
  writer.Add(design.type, design.gain, design.frequency, design.q);
  if (design.type >= 4 && design.type <= 10) {
    // Item i gates the further section i + 1.
    for (int32_t i = 0; i < design.sections - 1; ++i)
      if (band.harmonics[i]) writer.Add(design.type, design.gain, design.frequency, design.q);
    return;
  }
  AddHarmonicSeries(writer, band, design, stop);
}

} // namespace

void NEqualizer::AddBandSections(EqBand& band, EqFilterSectionList& sections, int32_t& count,
                                 uint8_t flags, float scale) {
  (void)flags;
  const double nyquist = 0.5 * sampleRate;
  BandDesign design;
  design.type = band.type;
  design.frequency = std::exp(band.processX * kLn10) * frequencyFactor;
  design.frequency = std::max(20.0, std::min(nyquist - 1, design.frequency));
  design.gain = ShapeGain(band.processY, gainCurve) * scale;
  design.q = EqBand::QualityOf(band.processWidth);
  design.sections = SectionCount(band);
  SectionWriter writer(sampleRate, band, sections, count);
  const SeriesStop stop{parallel && combinationMode != 0, nyquist};
  if (SoloApplies())
    AddSoloSections(writer, design);
  else
    AddNormalSections(writer, band, design, stop);
}

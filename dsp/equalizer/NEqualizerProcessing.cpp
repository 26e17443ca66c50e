// The equaliser's processing side: sample rate, cut filters, channel states
// and the graph's refresh.

#include <algorithm>
#include <cmath>

#include "dsp/equalizer/NEqualizer.h"
#include "dsp/equalizer/NEqualizerSlopes.h"
#include "dsp/filters/NBiquadDesign.h"

namespace {

constexpr double kLn10 = 2.302585092994046;

// 10^value for a cut frequency setting.
double CutFrequency(const NEqualizerSetting& setting) {
  // exp(v ln 10) is 10^v: a setting of 2 gives 100 Hz.
  return std::exp(setting.GetSettingValue() * kLn10);
}

// Slope indices beyond the table count as its ends.
int32_t CutSlope(const NEqualizerSetting* setting) {
  // An absent slope setting counts as slope 0, which builds no section even though the cut is
  // flagged active.
  return setting ? SlopeIndexOf(setting->GetSettingValue()) : 0;
}

// Slope 0: no section; 1: one first-order section; k from 2: the k - 1
// Butterworth sections of order 2 (k - 1).
void DesignCut(NBiquadFilter* sections, int32_t& count, int32_t slope, double f, double rate,
               BiquadType firstOrder, BiquadType secondOrder) {
  if (slope == 0) {
    count = 0;
  } else if (slope == 1) {
    sections[0].Setup(static_cast<int32_t>(firstOrder), 0, f, rate, ButterworthSections[0].q[0]);
    count = 1;
  } else {
    // Slope 2 takes entry 0 with one section; slope 11 takes entry 9, whose ten sections exactly
    // fill the kCutSections array.
    const ButterworthSectionSet& set = ButterworthSections[slope - 2];
    for (int32_t k = 0; k < set.count; ++k)
      sections[k].Setup(static_cast<int32_t>(secondOrder), 0, f, rate, set.q[k]);
    count = set.count;
  }
  PrepareCascadePairs(sections, count);
}

} // namespace

// The cut filters keep coefficients designed for the old rate until Update runs.
void NEqualizer::SetSampleRate(int32_t channels, double rate) {
  sampleRate = rate;
  channelCount = channels;
  RefreshAppliedCopies();
}

void NEqualizer::Update() {
  // Cleared first, so every path that skips a design leaves its cut off. The old coefficients and
  // counts stay behind, valid only while the flag is set.
  lowCutActive = highCutActive = false;
  if (!SoloApplies() && !audition) {
    if (lowCutFrequency) {
      const double f = CutFrequency(*lowCutFrequency);
      if (f >= 21) {
        // The design frequency has to stay just below Nyquist: at 48000 Hz the limit is 23952 Hz,
        // and a higher cut is switched off rather than clamped.
        lowCutActive = 0.499 * sampleRate >= f;
        if (lowCutActive)
          DesignCut(lowCut, lowCutCount, CutSlope(lowCutSlope.get()), f, sampleRate,
                    BiquadType::OnePoleHighPass, BiquadType::HighPass);
      }
    }
    if (highCutFrequency) {
      const double f = CutFrequency(*highCutFrequency);
      // At low rates the second test decides: at 32000 Hz a high cut above 15968 Hz is off.
      highCutActive = f <= 19999 && 0.499 * sampleRate >= f;
      if (highCutActive)
        DesignCut(highCut, highCutCount, CutSlope(highCutSlope.get()), f, sampleRate,
                  BiquadType::OnePoleLowPass, BiquadType::LowPass);
    }
  }
  ReportEdit(this);
}

void NEqualizer::ResetChannelState(ChannelState& state) const {
  // Clears every allocated state, not just the first sectionCount, and leaves that count and the
  // reservation links alone.
  std::fill_n(state.sections.Items(), state.sections.Count(), NBiquadState{});
  std::fill(std::begin(state.lowCutStates), std::end(state.lowCutStates), NBiquadState{});
  std::fill(std::begin(state.highCutStates), std::end(state.highCutStates), NBiquadState{});
}

void NEqualizer::NotifyGraph() {
  // The exchange reads and clears in one step, so an edit arriving afterwards marks again for the
  // next call. The mark is consumed even with no graph attached.
  if (Changed().exchange(false) && graph) graph->Refresh();
}

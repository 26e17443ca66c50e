// The multiband block: gains, the split of each band, the band stage (the
// band's plug-in, its dry mix, mute and bypass), the sum or the series of
// bands, the output gain and the extra plug-in. Every working buffer belongs
// to the crossover set, sized off the audio thread for the largest block.

#include <algorithm>
#include <cmath>

#include "core/threads/NEntryGuard.h"
#include "core/containers/NException.h"
#include "dsp/kernels/table/NSimdKernelTable.h"
#include "multiband/plugin/NAudioPluginMB.h"
#include "multiband/analyzer/NSpectrumAnalyzer.h"

namespace {

// ln(10) / 20, so exp(kDbToLn * dB) is the linear gain: 6 dB gives exp(0.6908), about 1.995.
constexpr double kDbToLn = 0.11512925464970228;
// Smallest difference that counts, for a parameter's move, a ramp's step per sample and a gain's
// distance from unity.
constexpr double kMoved = 1e-10;
// Channel-pointer entries a table holds on the stack (buses x stride).
constexpr int32_t kMaxEntries = 256;

// A parameter read directly: where its ramp starts (the value the last block
// ended at, when it moved) and ends; asking consumes the move.
struct Move {
  // Equal to the end value when nothing moved, so callers can use both ends without looking at the
  // flag.
  double from;
  double to;
  bool moved;
};

// Call once per parameter and chunk: a second call finds the ramp start already at the target and
// reports no move. A change below kMoved leaves the ramp start alone, so a slow drift adds up
// until it counts.
Move TakeMove(NParameterDouble& parameter) {
  const double to = parameter.GetProcessingValue();
  const double last = parameter.GetRampStart();
  const bool moved = std::fabs(to - last) >= kMoved;
  if (moved) parameter.SetRampStartTo(to);
  return {moved ? last : to, to, moved};
}

// The pointer test makes an in-place call free, which callers rely on when source and destination
// are the same buffer.
void Copy(const float* source, float* destination, int32_t n) {
  if (source != destination) std::copy_n(source, n, destination);
}

void Scale(float* buffer, int32_t n, float g) {
  for (int32_t i = 0; i < n; ++i)
    buffer[i] *= g;
}

void Add(const float* source, float* destination, int32_t n) {
  for (int32_t i = 0; i < n; ++i)
    destination[i] += source[i];
}

// destination = source x the gain ramp from start to end over the block:
// a copy at unity, a constant multiply when the gain does not move.
void GainRamp(const float* source, float* destination, int32_t n, double start, double end) {
  // The test is on the step per sample, not on the whole change: over 512 samples, a move below
  // about 5e-8 is applied as the constant start gain.
  const double step = (end - start) / n;
  if (std::fabs(step) >= kMoved) {
    gSimdKernels.VecMulRamp(destination, source, n, static_cast<float>(start),
                            static_cast<float>(step));
  } else if (std::fabs(start - 1) >= kMoved) {
    Copy(source, destination, n);
    Scale(destination, n, static_cast<float>(start));
  } else {
    Copy(source, destination, n);
  }
}

} // namespace

// Runs one host block: takes a newly published crossover set if there is one, then sends the audio
// through the bands or, without a usable set, straight through. An NException ends the block
// quietly instead of reaching the host.
void NAudioPluginMB::ProcessBasicPlugin(float** inputs, float** outputs, int32_t samples) noexcept {
  NGuardedCall(
      "NAudioPluginMB::ProcessBasicPlugin",
      [&] {
        // Read before TakeCrossover, as comparing the two pointers is how a switch is noticed.
        NCrossoverSet* before = mCrossover.Current();
        NCrossoverSet* set = TakeCrossover();
        const bool switched = set && set != before;
        // The new set's delay lines get their lengths from the band latencies and bypass states
        // before any audio runs through them.
        if (switched) InitMultiBandLatencyCompensation(*set);
        // The set let go is freed on the builder's thread.
        if (switched || mCrossoverDirty.load() || HasRetiredCrossover()) RequestCrossoverBuild();
        // Pointer tables are flat: bus b, channel c sits at b * stride + c. With a stride of 2,
        // the second bus starts at entry 2.
        const int32_t stride = std::max(GetChannelStride(), GetProcessingChannelCount());
        const int32_t buses = std::max(GetInputBusCount(), GetOutputBusCount());
        // Tested only after the set was taken, so an empty call still picks up a new set and asks
        // for a due build.
        if (!outputs || samples <= 0) return;
        // Decided once per block, so that the input and output feeds go together.
        const bool analyze = AnalyzerWanted();
        // The input is fed before processing, since a host may pass the same buffers for input and
        // output.
        if (analyze) FeedAnalyzerInput(inputs, samples);
        // The product is taken in 64 bits so it cannot overflow before the comparison. A set built
        // for another channel count has working buffers of the wrong layout, so it is not used
        // either.
        if (!set || int64_t{stride} * buses > kMaxEntries ||
            set->buffers.channels != GetProcessingChannelCount())
          PassInput(inputs, outputs, samples);
        else
          ProcessChunks(*set, inputs, outputs, samples);
        if (analyze) mAnalyzer->FeedOutput(outputs, samples, GetProcessingChannelCount());
      },
      [](NException&) {});
}

// Cuts the host block into pieces the set's buffers can hold: 1000 samples at a capacity of 512
// run as 512 and 488. The capacity must be above zero, or the loop would not advance.
void NAudioPluginMB::ProcessChunks(NCrossoverSet& set, float** inputs, float** outputs,
                                   int32_t samples) noexcept {
  const int32_t stride = std::max(GetChannelStride(), GetProcessingChannelCount());
  float* in[kMaxEntries] = {};
  float* out[kMaxEntries] = {};
  const int32_t inEntries = GetInputBusCount() * stride;
  const int32_t outEntries = GetOutputBusCount() * stride;
  const int32_t channels = GetProcessingChannelCount();
  float* silence = set.buffers.Silence();
  float* discard = set.buffers.Discard();
  for (int32_t done = 0; done < samples;) {
    const int32_t n = std::min(samples - done, set.buffers.capacity);
    // The tables are filled again for each chunk, because the host pointers move on by the samples
    // done while silence and discard are used from their start.
    for (int32_t e = 0; e < inEntries; ++e) {
      float* p = inputs ? inputs[e] : nullptr;
      // e % stride is the channel within its bus. A missing channel reads silence; entries between
      // the channel count and the stride stay null.
      in[e] = p ? p + done : (e % stride < channels ? silence : nullptr);
    }
    for (int32_t e = 0; e < outEntries; ++e) {
      float* p = outputs[e];
      // Unconnected outputs share the discard buffer, so the band code can write without null
      // tests.
      out[e] = p ? p + done : (e % stride < channels ? discard : nullptr);
    }
    ProcessChunk(set, in, out, n);
    done += n;
  }
}

// A visible editor is enough by itself; otherwise the analyzer says whether it runs hidden.
// Without an input bus there is nothing to feed.
bool NAudioPluginMB::AnalyzerWanted() const noexcept {
  const NPluginEditorWindow* window = GetEditorWindow();
  return GetInputBusCount() >= 1 && ((window && window->IsShown()) || mAnalyzer->RunsWhenHidden());
}

void NAudioPluginMB::FeedAnalyzerInput(float** inputs, int32_t samples) noexcept {
  if (!inputs) return;
  const int32_t stride = std::max(GetChannelStride(), GetProcessingChannelCount());
  // Only a layout of exactly two input buses has its second bus shown as side chain; otherwise the
  // main bus is passed in both places.
  float** sideChain = GetInputBusCount() == 2 ? inputs + stride : inputs;
  mAnalyzer->FeedInput(inputs, sideChain, samples, GetProcessingChannelCount());
}

// Without a set for this layout (before the first set-up, or while a
// set-up for new counts is due) the block passes through.
void NAudioPluginMB::PassInput(float** inputs, float** outputs, int32_t samples) noexcept {
  const int32_t stride = std::max(GetChannelStride(), GetProcessingChannelCount());
  // Buses present on both sides. With one input and two output buses, bus 0 is copied and bus 1
  // cleared; without inputs, all the outputs are cleared.
  const int32_t common = inputs ? std::min(GetInputBusCount(), GetOutputBusCount()) : 0;
  for (int32_t b = 0; b < GetOutputBusCount(); ++b)
    for (int32_t c = 0; c < GetProcessingChannelCount(); ++c) {
      float* out = outputs[b * stride + c];
      if (!out) continue;
      const float* in = b < common ? inputs[b * stride + c] : nullptr;
      if (in)
        Copy(in, out, samples);
      else
        std::fill_n(out, samples, 0.0f);
    }
}

// Turns the global parameters into linear start and end values for one chunk. It consumes the
// moves, so ProcessChunk calls it once before the band loop and hands the result to every band.
// When a block is split, the whole move is ramped in the first chunk and later chunks hold the end
// value.
NAudioPluginMB::NBlockGains NAudioPluginMB::ComputeBlockGains(int32_t count) noexcept {
  NBlockGains g;
  g.outputStart = g.outputEnd = mOutputScale;
  if ((mFeatures & kInputGainFeature) != 0) {
    const Move m = TakeMove(mInputGain);
    g.inputStart = std::exp(kDbToLn * m.from);
    g.inputEnd = std::exp(kDbToLn * m.to);
  }
  if ((mFeatures & kOutputGainFeature) != 0) {
    const Move m = TakeMove(mOutputGain);
    g.outputStart *= std::exp(kDbToLn * m.from);
    g.outputEnd *= std::exp(kDbToLn * m.to);
  }
  if ((mFeatures & kTempGainFeature) != 0) {
    const Move m = TakeMove(mTempGain);
    // Share of the temporary gain taken back at the output: with k = 1, +6 dB at the input meets
    // -6 dB at the output; with k = 0 the output is left alone.
    const double k = mTempGainReversal;
    g.inputStart *= std::exp(kDbToLn * m.from);
    g.inputEnd *= std::exp(kDbToLn * m.to);
    g.outputStart *= std::exp(-k * kDbToLn * m.from);
    g.outputEnd *= std::exp(-k * kDbToLn * m.to);
  }
  if ((mFeatures & kDryWetFeature) != 0) {
    // Taken even when a flag pins the mix, so that a later ramp starts from the latest value and
    // not from an old one.
    const Move m = TakeMove(mDryWet);
    if (mDryWet100 || mDryWet0) {
      g.wetStart = g.wetEnd = mDryWet100 ? 1.0f : 0.0f;
    } else {
      g.wetStart = static_cast<float>(m.from);
      g.wetStep = m.moved ? static_cast<float>((m.to - m.from) / count) : 0.0f;
      // Derived from the step, so the gain blends that use wetEnd finish where the mix ramp does:
      // 1 to 0.5 over 500 samples is a step of -0.001.
      g.wetEnd = g.wetStart + static_cast<float>(count) * g.wetStep;
      g.wetRamping = m.moved;
    }
  }
  if ((mFeatures & kDryWet2Feature) != 0) {
    const Move m = TakeMove(mDryWet2);
    if (mDryWet2100 || mDryWet20) {
      g.dryStart = mDryWet2100 ? 1.0f : 0.0f;
    } else {
      g.dryStart = static_cast<float>(m.from);
      g.dryStep = m.moved ? static_cast<float>((m.to - m.from) / count) : 0.0f;
      g.dryRamping = m.moved;
    }
  }
  return g;
}

// Gives the level crossover its edges from the current split positions. n bands have n - 1 splits,
// so the last entry of levels stays 0. It runs for each chunk, so the edges follow a moving split.
void NAudioPluginMB::UpdateLevelEdges(NCrossoverSet& set) noexcept {
  double levels[kMaxBands] = {};
  const int32_t n = std::min(set.bandCount, kMaxBands);
  for (int32_t i = 0; i + 1 < n && i < GetSplitCount(); ++i)
    levels[i] = PositionLevel(SplitPosition(GetSplit(i).GetProcessingValue()));
  const double s = mCrossoverLevelSlope.GetProcessingValue();
  // The cube gives fine control at the low end: a slope setting of 0 gives 0.1, 0.5 gives 1.35 and
  // 1 gives 10.1.
  set.levelEdges.Set(n, levels, 10 * s * s * s + 0.1);
}

void NAudioPluginMB::FillLevelCurve(NCrossoverSet& set, int32_t count) noexcept {
  float* curve = set.buffers.LevelCurve();
  const Move m = TakeMove(mCrossoverLevelValue);
  // The value is squared and floored: 1 gives 0 dB, 0.5 gives about -12 dB, and 0.01 or less stays
  // at -80 dB, which also keeps log10 away from zero.
  auto level = [](double v) { return 20 * std::log10(std::max(v * v, 0.0001)); };
  if (!m.moved) {
    // Identical values let LevelSplit find a constant curve and use one gain for the chunk.
    std::fill_n(curve, count, static_cast<float>(level(m.to)));
    return;
  }
  // The parameter is interpolated before the conversion to dB, so the curve is not a straight line
  // in dB.
  for (int32_t i = 0; i < count; ++i)
    curve[i] = static_cast<float>(level(m.from + i * (m.to - m.from) / count));
}

void NAudioPluginMB::ProcessChunk(NCrossoverSet& set, float** inputs, float** outputs,
                                  int32_t count) noexcept {
  // Must come before any SplitBand call, since the bands share these gains.
  const NBlockGains gains = ComputeBlockGains(count);
  const int32_t stride = std::max(GetChannelStride(), GetProcessingChannelCount());
  const int32_t channels = set.buffers.channels;
  const int32_t ib = std::min(GetInputBusCount(), set.buffers.inputBuses);
  const int32_t ob = std::min(GetOutputBusCount(), set.buffers.outputBuses);
  float* sum[kMaxEntries] = {};
  float* bandIn[kMaxEntries] = {};
  float* bandOut[kMaxEntries] = {};
  float* result[kMaxEntries] = {};
  // The sum starts at zero because parallel bands add to it. Bus counts are limited to those the
  // set was built for.
  for (int32_t b = 0; b < ob; ++b)
    for (int32_t c = 0; c < channels; ++c) {
      sum[b * stride + c] = set.buffers.Sum(b, c);
      bandOut[b * stride + c] = set.buffers.BandOutput(b, c);
      std::fill_n(sum[b * stride + c], count, 0.0f);
    }
  for (int32_t b = 0; b < ib; ++b)
    for (int32_t c = 0; c < channels; ++c)
      bandIn[b * stride + c] = set.buffers.BandInput(b, c);
  // Done once ahead of the bands: they all read the same curve, and the level's move can be taken
  // only once.
  if (set.builtType == kCrossoverLevel) {
    UpdateLevelEdges(set);
    FillLevelCurve(set, count);
  }
  const int32_t n = set.bandCount;
  const bool serial = set.builtType == kCrossoverSerial;
  float** resultTable = sum;
  if (n <= 1) {
    // Without an extra plug-in the band writes straight to the outputs; with one, its result waits
    // in the sum.
    resultTable = mExtraPlugin ? sum : outputs;
    SplitBand(set, gains, 0, inputs, bandIn, count);
    ProcessBand(set, gains, 0, bandIn, resultTable, sum, count);
  } else if (serial) {
    // Each band after the first reads what the band before left in outputs. SplitBand first puts
    // it into bandIn, so the band can then overwrite outputs.
    for (int32_t i = 0; i < n; ++i) {
      SplitBand(set, gains, i, i == 0 ? inputs : outputs, bandIn, count);
      ProcessBand(set, gains, i, bandIn, outputs, outputs, count);
    }
    resultTable = outputs;
  } else {
    // Every band reads the original inputs, so outputs stay untouched until the last band is done;
    // with shared host buffers an earlier write would change what the next band reads.
    for (int32_t i = 0; i < n; ++i) {
      SplitBand(set, gains, i, inputs, bandIn, count);
      ProcessBand(set, gains, i, bandIn, bandOut, sum, count);
    }
  }
  for (int32_t e = 0; e < ob * stride; ++e)
    result[e] = resultTable[e];
  // Applied ahead of the extra plug-in, which therefore sees the signal with the output gain on
  // it.
  ApplyOutputGain(gains, result, count);
  if (ExtraPluginRuns()) {
    mExtraPlugin->ProcessBlock(result, outputs, count, &GetTransport());
  } else if (mExtraPlugin || resultTable == sum) {
    // Covers an extra plug-in that is switched off, and a result still in the sum. In series the
    // pointers are already equal and Copy does nothing.
    for (int32_t b = 0; b < ob; ++b)
      for (int32_t c = 0; c < channels; ++c)
        Copy(result[b * stride + c], outputs[b * stride + c], count);
  }
}

void NAudioPluginMB::ApplyOutputGain(const NBlockGains& gains, float** result,
                                     int32_t count) noexcept {
  double start = gains.outputStart;
  double end = gains.outputEnd;
  if (std::fabs(start - 1) < kMoved && std::fabs(end - 1) < kMoved) return;
  if ((mFeatures & kDryWetFeature) != 0 && mMBDryWetAffectsOutputGain) {
    // Blends the gain towards unity as the mix turns dry: a gain of 2 at a wet share of 0.5
    // becomes 0.5 + 1 = 1.5, and at 0 it becomes 1.
    start = (1 - gains.wetStart) + start * gains.wetStart;
    end = (1 - gains.wetEnd) + end * gains.wetEnd;
  }
  const int32_t stride = std::max(GetChannelStride(), GetProcessingChannelCount());
  for (int32_t b = 0; b < GetOutputBusCount(); ++b)
    for (int32_t c = 0; c < GetProcessingChannelCount(); ++c)
      if (float* buffer = result[b * stride + c]) GainRamp(buffer, buffer, count, start, end);
}

// Runs one band on its split share and delivers the result: in series into the outputs, with one
// band into the result, otherwise added to the sum. Bypass skips only the plug-in and its dry mix,
// as gain, delay and pan were already applied in SplitBand.
void NAudioPluginMB::ProcessBand(NCrossoverSet& set, const NBlockGains& gains, int32_t band,
                                 float** bandInput, float** bandOutput, float** sum,
                                 int32_t count) noexcept {
  const int32_t stride = std::max(GetChannelStride(), GetProcessingChannelCount());
  const int32_t channels = set.buffers.channels;
  const int32_t ob = std::min(GetOutputBusCount(), set.buffers.outputBuses);
  const int32_t inOut = std::min(std::min(GetInputBusCount(), set.buffers.inputBuses), ob);
  const bool serial = set.builtType == kCrossoverSerial;
  const bool bypassed = GetBandBypass(band).GetState();
  const bool muted = GetBandMute(band).GetState();
  auto forInOut = [&](auto&& f) {
    for (int32_t b = 0; b < inOut; ++b)
      for (int32_t c = 0; c < channels; ++c)
        f(bandInput[b * stride + c], bandOutput[b * stride + c]);
  };
  if (!bypassed) {
    // A muted band is still processed, so its plug-in keeps following the signal while nothing of
    // it is heard.
    GetBand(band).ProcessBlock(bandInput, bandOutput, count, &GetTransport());
    if ((mFeatures & kDryWetFeature) != 0) MixDry(set, gains, band, bandInput, bandOutput, count);
    if (serial) return;
  } else if (serial) {
    forInOut([&](const float* in, float* out) { Copy(in, out, count); });
    return;
  }
  // One band: its output is the result (or what the extra plug-in reads).
  if (set.bandCount <= 1) {
    // Mute is tested first, so it wins over bypass. With neither set, the plug-in's output is
    // already in place.
    if (muted)
      forInOut([&](const float*, float* out) { std::fill_n(out, count, 0.0f); });
    else if (bypassed)
      forInOut([&](const float* in, float* out) { Copy(in, out, count); });
    return;
  }
  // When the band wrote into the sum itself, adding would double it.
  if (bandOutput == sum || muted) return;
  // A bypassed band contributes its input share, which exists only for buses found on both sides.
  const int32_t buses = bypassed ? inOut : ob;
  float** source = bypassed ? bandInput : bandOutput;
  for (int32_t b = 0; b < buses; ++b)
    for (int32_t c = 0; c < channels; ++c)
      Add(source[b * stride + c], sum[b * stride + c], count);
}

// Blends the band's input back into its output. With one parameter the weights are w and 1 - w;
// with two, wet and dry are set apart.
void NAudioPluginMB::MixDry(NCrossoverSet& set, const NBlockGains& gains, int32_t band,
                            float** bandInput, float** bandOutput, int32_t count) noexcept {
  const int32_t stride = std::max(GetChannelStride(), GetProcessingChannelCount());
  const int32_t channels = set.buffers.channels;
  const int32_t inOut = std::min(
      {GetInputBusCount(), GetOutputBusCount(), set.buffers.inputBuses, set.buffers.outputBuses});
  const bool delayed = set.builtType != kCrossoverSerial &&
                       (mFeatures2 & kLatencyCompensationFeature) != 0 &&
                       set.dryDelays.IsActive() && band < set.dryDelays.Bands();
  const bool twoParameters = (mFeatures & kDryWet2Feature) != 0;
  const bool ramping = gains.wetRamping || gains.dryRamping;
  const float w = gains.wetStart;
  const float d = gains.dryStart;
  for (int32_t b = 0; b < inOut; ++b)
    for (int32_t c = 0; c < channels; ++c) {
      float* out = bandOutput[b * stride + c];
      const float* dry = bandInput[b * stride + c];
      if (delayed) {
        float* scratch = set.buffers.DryScratch();
        set.dryDelays.Line(band, b * channels + c).Process(dry, scratch, count);
        dry = scratch;
      }
      if (twoParameters) {
        // A steady mix skips the terms that change nothing: wet at 1 and dry at 0 leave the output
        // as it is.
        if (!ramping && !delayed) {
          if (std::fabs(w - 1) >= kMoved) Scale(out, count, w);
          if (std::fabs(d) >= kMoved) gSimdKernels.VecMulAdd(out, dry, count, d);
        } else {
          gSimdKernels.VecLinCombRamp(out, out, dry, count, w, gains.wetStep, d, gains.dryStep);
        }
      } else if (ramping || delayed || std::fabs(w - 1) >= kMoved) {
        // The dry weight steps opposite to the wet one, so both add up to 1 at each sample: wet
        // going 0.2 to 0.6 takes dry from 0.8 to 0.4.
        gSimdKernels.VecLinCombRamp(out, out, dry, count, w, gains.wetStep, 1 - w, -gains.wetStep);
      }
    }
}

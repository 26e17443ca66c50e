// The band split: band i's share of the block by crossover type, with its
// gain ramp, latency delay and panorama, and the unprocessed channel's phase
// compensation.

#include <algorithm>
#include <cmath>

#include "core/threads/NEntryGuard.h"
#include "core/containers/NException.h"
#include "dsp/kernels/table/NSimdKernelTable.h"
#include "multiband/plugin/NAudioPluginMB.h"

namespace {

// Decibels to the exponent of e: -6 dB gives exp(-0.6908), about 0.501.
constexpr double kDbToLn = 0.11512925464970228;
// Differences below this count as no move, and gains this close to 1 as unity.
constexpr double kMoved = 1e-10;

void Copy(const float* source, float* destination, int32_t n) {
  if (source != destination) std::copy_n(source, n, destination);
}

// destination = source x the gain ramp from start to end over the block.
void GainRamp(const float* source, float* destination, int32_t n, double start, double end) {
  // A ramp is written by the kernel in one pass; a steady gain is a copy followed by a multiply,
  // skipped at unity. Source and destination may be the same buffer, in which case the copy falls
  // away.
  const double step = (end - start) / n;
  if (std::fabs(step) >= kMoved) {
    gSimdKernels.VecMulRamp(destination, source, n, static_cast<float>(start),
                            static_cast<float>(step));
    return;
  }
  Copy(source, destination, n);
  if (std::fabs(start - 1) >= kMoved) {
    const auto g = static_cast<float>(start);
    for (int32_t i = 0; i < n; ++i)
      destination[i] *= g;
  }
}

} // namespace

// Makes one band's input for the chunk: gain and split in SplitByType, then the latency delay,
// then the pan, the last two in place on destination. Taking the gain's move here means one call
// per band and chunk.
void NAudioPluginMB::SplitBand(NCrossoverSet& set, const NBlockGains& gains, int32_t band,
                               float** source, float** destination, int32_t count) noexcept {
  const bool serial = set.builtType == kCrossoverSerial;
  NDecibelParameter& gain = GetBandGain(band);
  const double to = gain.GetProcessingValue();
  const double last = gain.GetRampStart();
  const bool moved = std::fabs(to - last) >= kMoved;
  if (moved) gain.SetRampStartTo(to);
  const double gStart = std::exp(kDbToLn * (moved ? last : to));
  const double gEnd = std::exp(kDbToLn * to);
  // In series the input gain goes on at band 0 only; repeated at each of three bands, +6 dB would
  // become +18 dB.
  const bool withInput = band == 0 || !serial;
  const double inStart = withInput ? gains.inputStart : 1;
  const double inEnd = withInput ? gains.inputEnd : 1;
  double start = gStart * inStart;
  double end = gEnd * inEnd;
  // Lets the gain fade out with the mix. With band gain 2, input gain 2 and wet 0.5, the first
  // form gives 2 * (0.5 + 1) = 3 and keeps the input gain in full; the second gives 0.5 + 2 = 2.5
  // and fades both. Without the blend it would be 4.
  if ((mFeatures & kDryWetFeature) != 0 && mDryWetAffectsInputGain) {
    const double w0 = gains.wetStart;
    const double w1 = gains.wetEnd;
    if (!mMBDryWetAffectsInputGain) {
      start = inStart * ((1 - w0) + gStart * w0);
      end = inEnd * ((1 - w1) + gEnd * w1);
    } else {
      start = (1 - w0) + gStart * w0 * inStart;
      end = (1 - w1) + gEnd * w1 * inEnd;
    }
  }
  SplitByType(set, band, source, destination, count, start, end);
  const int32_t stride = std::max(GetChannelStride(), GetProcessingChannelCount());
  const int32_t channels = set.buffers.channels;
  const int32_t ib = std::min(GetInputBusCount(), set.buffers.inputBuses);
  NBandDelays& delays = set.bandInputDelays;
  // Parallel bands are held back to match the slowest: with latencies of 0 and 64, the first band
  // waits 64 samples. Serial bands run one after another, so there is nothing to line up.
  if (!serial && (mFeatures2 & kLatencyCompensationFeature) != 0 && delays.IsActive() &&
      band < delays.Bands())
    for (int32_t b = 0; b < ib; ++b)
      for (int32_t c = 0; c < channels; ++c)
        delays.Line(band, b * channels + c).ProcessInPlace(destination[b * stride + c], count);
  // The pan works on a left and right pair, so other channel counts skip it.
  if (channels == 2) PanBand(band, gains, destination, count);
}

// Writes the band's share of source into destination with the gain ramp on it. The gain goes on
// before the linear-phase, level and stereo splits, and after the analog and spectral ones. In the
// parallel types source must stay unchanged, since the next band reads it again.
void NAudioPluginMB::SplitByType(NCrossoverSet& set, int32_t band, float** source,
                                 float** destination, int32_t count, double start,
                                 double end) noexcept {
  const int32_t stride = std::max(GetChannelStride(), GetProcessingChannelCount());
  const int32_t channels = set.buffers.channels;
  const int32_t ib = std::min(GetInputBusCount(), set.buffers.inputBuses);
  const int32_t n = set.bandCount;
  const int32_t type = set.builtType;
  auto at = [stride](float** table, int32_t b, int32_t c) { return table[b * stride + c]; };
  auto rampBuses = [&](int32_t buses) {
    for (int32_t b = 0; b < buses; ++b)
      for (int32_t c = 0; c < channels; ++c)
        GainRamp(at(source, b, c), at(destination, b, c), count, start, end);
  };
  auto rampInPlace = [&](int32_t b, int32_t c) {
    GainRamp(at(destination, b, c), at(destination, b, c), count, start, end);
  };
  // The side-chain buses: bus 0's band share when the bands do not use them,
  // else their own share (filtered when asked) or their input with the gain.
  auto sideChainFollowsMain = [&]() {
    // The false return tells the caller that the side-chain buses still need their own signal.
    if (mBandsUseSideChain) return false;
    // Bus 0 must be finished before this copy, as its filtered and scaled result is what gets
    // copied.
    for (int32_t b = 1; b < ib; ++b)
      for (int32_t c = 0; c < channels; ++c)
        Copy(at(destination, 0, c), at(destination, b, c), count);
    return true;
  };
  const bool filterSide = mBandsUseSideChain && mFilterSideChain;
  if (type == kCrossoverSerial) {
    // From band 1 on, source is the output table, which has only the output buses. With two input
    // buses and one output bus, band 1 gets bus 0 and silence on bus 1.
    const int32_t buses = band == 0 ? ib : std::min(ib, GetOutputBusCount());
    rampBuses(buses);
    for (int32_t b = buses; b < ib; ++b)
      for (int32_t c = 0; c < channels; ++c)
        std::fill_n(at(destination, b, c), count, 0.0f);
    return;
  }
  // With nothing to split by, the band gets the whole input.
  if (n <= 1 || type == kCrossoverParallel) {
    rampBuses(ib);
    return;
  }
  switch (type) {
  case kCrossoverAnalogLP:
  case kCrossoverLinearPhase:
  case kCrossoverHybrid: {
    rampBuses(ib);
    NLinearPhaseCrossover* fir = set.linearPhase.get();
    // Without a kernel for this band, the share stays the full input with the gain.
    if (!fir || band >= static_cast<int32_t>(fir->kernels.size())) return;
    auto filter = [&](int32_t b, int32_t c) {
      const size_t slot = static_cast<size_t>(b * stride + c);
      // Each channel keeps one filter state per band. A channel without a state for this band is
      // left unfiltered rather than read past the end.
      if (slot >= set.bandStates.size() || set.bandStates[slot].Count() <= band) return;
      float* buffer = at(destination, b, c);
      fir->kernels[static_cast<size_t>(band)]->Process(*set.bandStates[slot][band], buffer, buffer,
                                                       count);
    };
    for (int32_t c = 0; c < channels; ++c)
      filter(0, c);
    if (sideChainFollowsMain()) return;
    if (filterSide)
      for (int32_t b = 1; b < ib; ++b)
        for (int32_t c = 0; c < channels; ++c)
          filter(b, c);
    return;
  }
  case kCrossoverLevel:
    rampBuses(ib);
    // Side-chain buses are split only on request; otherwise they keep the full input with the
    // gain. The min also covers a layout without input buses.
    for (int32_t b = 0; b < (mFilterSideChain ? ib : std::min(ib, 1)); ++b)
      for (int32_t c = 0; c < channels; ++c)
        LevelSplit(set.levelEdges, band, at(destination, b, c), at(destination, b, c), count,
                   set.buffers.LevelCurve());
    return;
  case kCrossoverPanorama:
  case kCrossoverMidSide:
    rampBuses(ib);
    if (channels < 2) return;
    for (int32_t b = 0; b < (mFilterSideChain ? ib : std::min(ib, 1)); ++b) {
      float* left = at(destination, b, 0);
      float* right = at(destination, b, 1);
      StereoSplit(set.weights, band, left, right, left, right, count);
      for (int32_t c = 2; c < channels; ++c) {
        float* buffer = at(destination, b, c);
        // Channels beyond the pair have no left or right side, so each band takes an equal part:
        // four bands get 0.25 each and add up to the original.
        const float share = 1.0f / static_cast<float>(n);
        for (int32_t i = 0; i < count; ++i)
          buffer[i] *= share;
      }
    }
    return;
  case kCrossoverSpectrum:
  case kCrossoverTonalTransient:
    for (int32_t b = 0; b < ib; ++b) {
      NCrossover* spectral = static_cast<size_t>(b) < set.spectral.size()
                                 ? set.spectral[static_cast<size_t>(b)].get()
                                 : nullptr;
      // Each bus has its own spectral crossover. A bus without one, or a side chain that is not to
      // be filtered, is copied whole.
      if ((b == 0 || mFilterSideChain) && spectral)
        spectral->Process(band, source + b * stride, destination + b * stride, count);
      else
        for (int32_t c = 0; c < channels; ++c)
          Copy(at(source, b, c), at(destination, b, c), count);
      // The gain follows the split, so the crossover sees the same unscaled source for each band.
      for (int32_t c = 0; c < channels; ++c)
        rampInPlace(b, c);
    }
    return;
  default: { // "Analog"
    auto split = [&](int32_t b, int32_t c) {
      const size_t slot = static_cast<size_t>(b * stride + c);
      // Filter memories are kept per channel slot; a slot without a bank passes its source with
      // only the gain.
      if (slot < set.banks.size() && set.banks[slot])
        AnalogSplit(set.iir, *set.banks[slot], band, at(source, b, c), at(destination, b, c),
                    count);
      else
        Copy(at(source, b, c), at(destination, b, c), count);
      rampInPlace(b, c);
    };
    for (int32_t c = 0; c < channels; ++c)
      split(0, c);
    // Needs bus 0 complete, so it comes after the main channels and ends the case when the bands
    // ignore the side chain.
    if (sideChainFollowsMain()) return;
    for (int32_t b = 1; b < ib; ++b)
      for (int32_t c = 0; c < channels; ++c) {
        if (mFilterSideChain) {
          split(b, c);
        } else {
          Copy(at(source, b, c), at(destination, b, c), count);
          rampInPlace(b, c);
        }
      }
    return;
  }
  }
}

// The pan moves signal across: p >= 0 sends p of the left to the right, so
// L + R stays the same.
void NAudioPluginMB::PanBand(int32_t band, const NBlockGains& gains, float** buffers,
                             int32_t count) noexcept {
  NPanoramaParameter& pan = GetBandPanorama(band);
  const double to = pan.GetProcessingValue();
  const double last = pan.GetRampStart();
  const bool moved = std::fabs(to - last) >= kMoved;
  if (moved) pan.SetRampStartTo(to);
  double start = moved ? last : to;
  // A pan that holds still gives start == to and so a step of 0.
  double step = (to - start) / count;
  // Draws the pan towards the centre as the mix turns dry: 0.8 at a wet share of 0.5 pans by 0.4.
  if ((mFeatures & kDryWetFeature) != 0 && mDryWetAffectsInputPan) {
    start *= gains.wetStart;
    step *= gains.wetStart;
  }
  // A pan resting at the centre changes nothing, so the loop is skipped.
  if (std::fabs(start) < kMoved && std::fabs(step) < kMoved) return;
  const int32_t stride = std::max(GetChannelStride(), GetProcessingChannelCount());
  for (int32_t b = 0; b < GetInputBusCount(); ++b) {
    float* left = buffers[b * stride];
    float* right = buffers[b * stride + 1];
    // The table has entries only for the buses the set was built for; the others are null.
    if (!left || !right) continue;
    for (int32_t i = 0; i < count; ++i) {
      const double p = std::clamp(start + i * step, -1.0, 1.0);
      // Both samples are read before either is written, since each result needs the originals.
      // With p = 0.25, left 1 and right 0.5 become 0.75 and 0.75, and the sum stays 1.5.
      const double l = left[i];
      const double r = right[i];
      if (p >= 0) {
        left[i] = static_cast<float>((1 - p) * l);
        right[i] = static_cast<float>(r + p * l);
      } else {
        left[i] = static_cast<float>(l - p * r);
        right[i] = static_cast<float>((1 + p) * r);
      }
    }
  }
}

// Weights each sample by the band's gain at the level the curve gives for it. The curve must hold
// count values and come from FillLevelCurve in the same chunk.
void NAudioPluginMB::LevelSplit(const NBandEdges& edges, int32_t band, const float* source,
                                float* destination, int32_t count,
                                const float* levelCurve) noexcept {
  // One band takes everything. The count test also keeps levelCurve + 1 from passing the end in
  // the scan below.
  if (edges.bandCount <= 1 || count <= 0) {
    Copy(source, destination, count);
    return;
  }
  // One gain only for a level that holds over the whole block: a curve can
  // rest on the floor for a few samples before it rises.
  if (std::all_of(levelCurve + 1, levelCurve + count,
                  [&](float level) { return level == levelCurve[0]; })) {
    // The dB gain is converted once here, while a moving level costs an exponential per sample.
    const auto g = static_cast<float>(std::exp(kDbToLn * edges.GainDb(band, levelCurve[0])));
    for (int32_t i = 0; i < count; ++i)
      destination[i] = source[i] * g;
    return;
  }
  for (int32_t i = 0; i < count; ++i)
    destination[i] =
        source[i] * static_cast<float>(std::exp(kDbToLn * edges.GainDb(band, levelCurve[i])));
}

// Applies the band's two weights, to left and right or to mid and side. Each sample pair is read
// before it is written, so the outputs may be the inputs. A band out of range leaves the outputs
// untouched.
void NAudioPluginMB::StereoSplit(NBandWeights& weights, int32_t band, const float* left,
                                 const float* right, float* leftOut, float* rightOut,
                                 int32_t count) noexcept {
  if (band < 0 || band >= static_cast<int32_t>(weights.bands.size()) || count <= 0) return;
  NBandWeight& w = weights.bands[static_cast<size_t>(band)];
  const bool ramp = w.ramp;
  // The ramp from the previous weights runs over one call; with the flag cleared, the next call
  // starts at the final weights.
  w.ramp = false;
  const double a0 = ramp ? w.previousA : w.a;
  const double b0 = ramp ? w.previousB : w.b;
  const double da = (w.a - a0) / count;
  const double db = (w.b - b0) / count;
  for (int32_t i = 0; i < count; ++i) {
    const double a = a0 + i * da;
    const double b = b0 + i * db;
    const double l = left[i];
    const double r = right[i];
    if (weights.midSide) {
      // Mid and side are formed without halving, so the weights carry the half: a = b = 0.5
      // returns left 1, right 0 unchanged, while a = 0.5, b = 0 gives 0.5 on both.
      const double m = (l + r) * a;
      const double s = (l - r) * b;
      leftOut[i] = static_cast<float>(m + s);
      rightOut[i] = static_cast<float>(m - s);
    } else {
      leftOut[i] = static_cast<float>(l * a);
      rightOut[i] = static_cast<float>(r * b);
    }
  }
}

// Records of band w (4 w N .. 4 w N + 4 N - 1): the first set holds the
// high-pass passes, the second the all-pass or the tree's carried high-pass,
// the third and fourth the low-pass passes by split point.
void NAudioPluginMB::AnalogSplit(NIIRCrossover& crossover, NCrossoverStateBank& memory,
                                 int32_t band, const float* source, float* destination,
                                 int32_t count) noexcept {
  const int32_t n = crossover.bandCount;
  if (n < 2 || band < 0 || band >= n) {
    Copy(source, destination, count);
    return;
  }
  memory.SizeFor(n);
  // Fetched after SizeFor, so that it points to the storage in use for this band count.
  float* carried = memory.work.Items();
  if (memory.work.Count() < count) { // the build sized it for the largest block
    Copy(source, destination, count);
    return;
  }
  const int32_t w = band;
  // These modes form a tree: each band takes the high side of the split below it and hands it on.
  // With three bands, band 0 is the low-pass at split 0, band 1 the high-pass at split 0 and
  // low-pass at split 1, and band 2 the high-pass at both.
  if (crossover.analogMode < kAnalogMode12db) {
    if (w == 0) {
      Copy(source, destination, count);
      crossover.RenderLowPass(memory, 0, (4 * w + 2) * n, destination, count);
      return;
    }
    // Only band 1 starts from the source; later bands need the high-passed signal the band before
    // left here.
    if (w == 1) Copy(source, carried, count);
    // Record positions grow with the band: for n = 3 and band 1 the high-pass starts at record 15
    // and the low-pass below at 19.
    crossover.RenderHighPass(memory, w - 1, (4 * w + 1) * n, carried, count);
    Copy(carried, destination, count);
    // The last band has no split above it, so it keeps all that the high-pass leaves.
    if (w < n - 1) crossover.RenderLowPass(memory, w, (4 * w + 2) * n + w, destination, count);
    return;
  }
  const float* from = source;
  if (w >= 2) {
    // Bands 0 and 1 read the source directly. Band 2 starts the carried copy, and each later band
    // adds its all-pass to what is already there.
    if (w == 2) Copy(source, carried, count);
    crossover.RenderAllPass(memory, w, w - 2, w - 1, carried, count);
    from = carried;
  }
  // The band is rendered on a copy, which keeps the carried signal intact for the next band.
  Copy(from, destination, count);
  crossover.RenderBand(memory, w, destination, count);
}

// Runs the all-pass over outputs[0] in place, so that buffer must already hold the channel's
// signal. It uses the current set without taking a new one; the switch is left to
// ProcessBasicPlugin.
void NAudioPluginMB::ProcessBypassed(float** inputs, float** outputs, int32_t samples) noexcept {
  (void)inputs;
  NGuardedCall(
      "NAudioPluginMB::ProcessBypassed",
      [&] {
        NCrossoverSet* set = mCrossover.Current();
        // Only the analog crossover in the modes that use all-passes, with at least two bands, has
        // a phase to match; in other cases the channel stays as it is.
        if (!set || !outputs || !outputs[0] || samples <= 0 || set->bandCount < 2 ||
            set->builtType != kCrossoverAnalog || set->iir.analogMode < kAnalogMode12db)
          return;
        // The pair's second channel: its own memories, band 0's spare records.
        if (set->banks.size() < 2 || !set->banks[1]) return;
        set->iir.RenderAllPass(*set->banks[1], 0, 0, set->bandCount - 1, outputs[0], samples);
      },
      [](NException&) {});
}

void NAudioPluginMB::ProcessUpdate() {
  NGuardedCall(
      "NAudioPluginMB::ProcessUpdate",
      [&] {
        const NPluginEditorWindow* window = GetEditorWindow();
        // The base update is skipped while no editor is visible.
        if (window && window->IsShown()) NAudioPlugin::ProcessUpdate();
      },
      [](NException&) {});
}

// The modulator's listening modes: the detector's set-up and settings, the
// detector chain of a block with its pitch and transient blends, the
// follower's and the envelope's blocks, the gate's actions and the time
// graphs' feed. Audio thread from Process on; the set-up parts run under
// the owner's exclusive processing lock.
#include <algorithm>
#include <cmath>

#include "dsp/kernels/table/NSimdKernelTable.h"
#include "modulation/NLFO.h"
#include "modulation/NLFOEnvelopeRules.h"
#include "modulation/NLFOFollowerMapping.h"
#include "platform/ipp/NIppVector.h"

namespace {

// Turns a block of audio, or the envelope's triggers, into one modulation value per block.
// DetectionModeValue chooses the input and passes it to FollowerBlock, EnvelopeBlock or the pitch
// detection, and the result is blended with the plain LFO value. Follower and audio gate share
// DetectLevel, which band-passes, sums power, blends in pitch and transients, detects the level
// and delays it, leaving the last value in followerLevel. SetupDetector has to size the detector
// first, since its capacity bounds a pass. Changed settings arrive through pending flags that the
// block methods clear before they detect.
constexpr int32_t kFeedPiece = 64;
constexpr double kMaxDelaySeconds = 10.0;

// The negated test makes a NaN count as different, because comparisons with NaN are false.
bool Differs(double a, double b) {
  return !(std::fabs(a - b) < 1e-10);
}

// Feeds a constant to a source in pieces of at most 64 values.
void FeedConstant(NTimeGraph& graph, NTimeGraph::Source which, float value, int32_t n) noexcept {
  NTimeGraphSource* source = graph.GetSource(which);
  if (!source || !(graph.IsSourceActive(which) || graph.IsGraphActive())) return;
  float piece[kFeedPiece];
  std::fill(piece, piece + kFeedPiece, value);
  // The last piece may be short: n = 150 goes out as 64, 64 and 22 values at offsets 0, 64 and
  // 128.
  for (int32_t done = 0; done < n; done += kFeedPiece)
    source->FeedValues(done, piece, std::min(kFeedPiece, n - done));
}

void FeedValues(NTimeGraph& graph, const float* values, int32_t n) noexcept {
  NTimeGraphSource* source = graph.GetSource(NTimeGraph::kLevel);
  if (!source || !(graph.IsSourceActive(NTimeGraph::kLevel) || graph.IsGraphActive())) return;
  source->FeedValues(0, values, n);
}

// The waveform source gets at most one channel, only while its graph shows.
void FeedWave(NTimeGraph& graph, float* const* channels, int32_t n, int32_t channelCount) noexcept {
  NTimeGraphSource* source = graph.GetSource(NTimeGraph::kWave);
  if (!source || !source->enabled.load(std::memory_order_relaxed) || !graph.IsGraphActive()) return;
  const int32_t count = std::min({channelCount, graph.GetChannelCount(), 1});
  if (count >= 1 && n >= 1 && channels) source->FeedChannels(channels, n, count);
}

} // namespace

void NAudioPlugin::NLFO::SetupDetector() {
  NAudioPlugin& owner = GetOwner();
  const double rate = owner.GetProcessingRate();
  // The cap is applied before the cast, so an extreme rate cannot overflow int32_t. At 48000 Hz
  // the line is reserved for 480000 samples.
  const int32_t maxDelay = static_cast<int32_t>(std::min(kMaxDelaySeconds * rate, 1e8));
  detector->Setup(owner.GetProcessingChannelCount(), rate, owner.GetMaxBlockLength(), maxDelay);
}

void NAudioPlugin::NLFO::UpdateDetector() noexcept {
  if (!HasAudioInput() || !detector) return;
  NLFODetector& d = *detector;
  NLevelDetectorSettings& s = d.applied;
  // The copy overwrites every field, so the rate and the times have to be written after it.
  s = d.settings;
  const double rate = GetOwner().GetProcessingRate();
  s.sampleRate = rate;
  FillDetectorTimes(s);
  // The qualified call selects the base level detector's version even where NDynamicsProcessor
  // declares its own.
  d.dynamics.NLevelDetector::Setup(s);
  d.dynamics.NLevelDetector::SetupChannel(d.detectorChannel);
  const double delay = Mode == kLFOMIDIEnvelope ? 0.0 : follower.Delay.GetProcessingValue() * rate;
  // The line was reserved for the longest delay at set-up.
  d.delay.SetLength(static_cast<int32_t>(std::clamp(delay, 0.0, double(d.delay.StorageCount()))));
}

// Every mode other than the MIDI envelope takes the follower's times, the pitch mode included.
void NAudioPlugin::NLFO::FillDetectorTimes(NLevelDetectorSettings& s) noexcept {
  const bool envelopeMode = Mode == kLFOMIDIEnvelope;
  s.attack = (envelopeMode ? envelope.Attack : follower.Attack).GetProcessingValue();
  s.release = (envelopeMode ? envelope.Release : follower.Release).GetProcessingValue();
  s.peakHold = (envelopeMode ? envelope.Hold : follower.Hold).GetProcessingValue();
  s.rmsLength = (envelopeMode ? envelope.RMSLength : follower.RMSLength).GetProcessingValue();
  s.releaseTimeMode = envelopeMode ? envelope.ReleaseTimeMode : follower.ReleaseTimeMode;
}

// Returns the values in the detector's work block, valid until the next call overwrites them. Null
// means either that nothing could be analysed, which leaves followerLevel as it was, or direct
// detection, which reports through followerLevel alone. One call handles at most GetCapacity()
// samples, so callers split longer blocks.
const float* NAudioPlugin::NLFO::DetectLevel(float* const* channels, int32_t n,
                                             int32_t channelCount, bool direct, double bandMin,
                                             double bandMax, double bandQ, bool maximize) noexcept {
  NLFODetector* d = detector.get();
  if (!d || !channels || n <= 0) return nullptr;
  channelCount = std::min(channelCount, static_cast<int32_t>(d->filterStates.size()));
  n = std::min(n, d->GetCapacity());
  if (channelCount <= 0 || n <= 0) return nullptr;
  // The filter is designed again only when a limit or the Q has moved, which spares that work
  // while the parameters stand still.
  if (Differs(bandMin, d->bandMin) || Differs(bandMax, d->bandMax) || Differs(bandQ, d->bandQ)) {
    d->bandMin = bandMin, d->bandMax = bandMax, d->bandQ = bandQ;
    NSideChainFilter& filter = d->sideChain;
    filter.SideChainMinF = bandMin, filter.SideChainMaxF = bandMax;
    filter.SideChainResonance = filter.SideChainMaxQ = bandQ;
    filter.UpdateBand(d->sampleRate);
  }
  float* const* analysed = channels;
  if (d->sideChain.IsActive()) {
    for (int32_t c = 0; c < channelCount; ++c)
      d->sideChain.Process(d->filterStates[static_cast<size_t>(c)], channels[c],
                           d->filteredChannels[static_cast<size_t>(c)], n, true);
    analysed = d->filteredChannels.data();
  }
  if (direct) {
    float low = analysed[0][0], high = analysed[0][0];
    for (int32_t c = 0; c < channelCount; ++c) {
      float channelLow, channelHigh;
      ippsMin_32f(analysed[c], n, &channelLow);
      ippsMax_32f(analysed[c], n, &channelHigh);
      low = std::min(low, channelLow), high = std::max(high, channelHigh);
    }
    // Midpoint of the lowest and highest sample over all channels: -0.2 and 0.6 give 0.2. It can
    // be negative, unlike the power used below.
    const float mid = (high + low) * 0.5f;
    followerLevel = std::isfinite(mid) ? mid : 0.0;
    return nullptr;
  }
  float* values = d->work.Items();
  gSimdKernels.VecPowerSum2(values, analysed, channelCount, n);
  // The threshold is compared with the power summed over the channels, before the division below.
  // Samples of 0.3 and 0.4 sum to 0.25; a threshold of 0.2 turns that into 1, and averaging over
  // two channels leaves 0.5.
  if (maximize) {
    const float threshold = static_cast<float>(follower.Threshold.GetProcessingValue());
    for (int32_t i = 0; i < n; ++i)
      values[i] = values[i] < threshold ? 0.0f : 1.0f;
  }
  ippsMulC_32f_I(1.0f / static_cast<float>(channelCount), values, n);
  // Pitch is detected on the unfiltered channels, while the values being blended come from the
  // band-passed ones. The blend precedes the detector so that attack, release and hold act on the
  // blended input.
  const bool transients = ModulateDetectorInput(channels, n, values);
  d->dynamics.NLevelDetector::ProcessBlock(d->detectorChannel, values, n);
  d->delay.ProcessInPlace(values, n);
  if (transients) ippsSqr_32f_I(values, n);
  followerLevel = values[n - 1];
  return values;
}

// Both blends are weighted geometric means computed through logarithms: x becomes x^(1-c) * h^c,
// so x = 0.01, h = 0.04 and c = 0.5 give 0.02. An amount near 0 skips a blend and one near 1
// replaces x outright. The result is true when the transient blend ran, which tells DetectLevel to
// square the block after the delay.
bool NAudioPlugin::NLFO::ModulateDetectorInput(float* const* channels, int32_t n,
                                               float* x) noexcept {
  NLFODetector& d = *detector;
  const double c = PitchModulation.GetProcessingValue();
  if (std::fabs(c) >= 1e-10) {
    const double f = DetectPitch(channels, n, true);
    // A negative pitch result leaves x unchanged. Otherwise it is squared to match x, which holds
    // power.
    if (f >= 0) {
      const double h = f * f;
      if (std::fabs(c - 1) < 1e-10) {
        ippsSet_32f(static_cast<float>(h), x, n);
      } else {
        // The floor keeps the logarithm finite, since silence would give minus infinity.
        ippsThreshold_LT_32f_I(x, n, 1e-4f);
        ippsLn_32f_I(x, n);
        gSimdKernels.VecScaleOffset(x, x, n, static_cast<float>(1 - c),
                                    static_cast<float>(c * std::log(std::max(h, 1e-4))));
        ippsExp_32f_I(x, n);
      }
    }
  }
  const double t = TransientModulation.GetProcessingValue();
  if (!(std::fabs(t) >= 1e-10)) return false;
  const bool whole = std::fabs(t - 1) < 1e-10;
  // At full amount the transients overwrite x; otherwise they go to a scratch block, so both
  // signals are still there to blend.
  float* y = whole ? x : d.analysis[0].Items();
  const bool multiply = TransientMode == 0 || TransientMode == 2;
  if (TransientMode >= 2)
    d.transients.ProcessAttack(x, y, n, multiply);
  else
    d.transients.Process(x, y, n, multiply);
  ippsThreshold_LT_32f_I(x, n, 1e-4f);
  if (!whole) {
    ippsLn_32f_I(x, n);
    ippsMulC_32f_I(static_cast<float>(1 - t), x, n);
    ippsThreshold_LT_32f_I(y, n, 1e-4f);
    ippsLn_32f_I(y, n);
    gSimdKernels.VecMulAdd(x, y, n, static_cast<float>(t));
    ippsExp_32f_I(x, n);
  }
  return true;
}

NAudioPlugin::NLFO::Source NAudioPlugin::NLFO::SelectSource(float* const* inputs,
                                                            int32_t sampleCount,
                                                            int32_t channelCount) noexcept {
  Source source{inputs, sampleCount, channelCount};
  // The side-chain, when chosen, is the only bus read.
  if (SideChain.GetState() && GetOwner().GetInputBusCount() == 2) {
    // The side-chain's pointers follow the main bus's: with two channels they start at index 2.
    // Returning here also leaves the feedback bus unconsumed.
    source.channels = inputs + channelCount;
    return source;
  }
  SelectFeedbackChannel(source);
  return source;
}

// Channel n (1-based) of the owner's list replaces the source when it exists;
// its block is consumed so the next block reads only what is fed anew.
bool NAudioPlugin::NLFO::SelectFeedbackChannel(Source& source) noexcept {
  const FeedbackChannels list = GetOwner().GetFeedbackChannels();
  if (!list.buses || FeedbackChannel < 1 || FeedbackChannel > list.count) return false;
  NPluginSharedRecord::FeedBus& bus = list.buses[FeedbackChannel - 1];
  const int32_t entries = static_cast<int32_t>(bus.buffers.size());
  const int32_t count = std::min({source.channelCount, entries, bus.channels, kMaxChannels});
  int32_t samples = std::max(bus.samples, 0);
  // The block is cut to the shortest buffer so that no channel is read past its end.
  for (int32_t c = 0; c < count; ++c) {
    mFeedbackPointers[c] = bus.buffers[static_cast<size_t>(c)].data();
    samples = std::min(samples, static_cast<int32_t>(bus.buffers[static_cast<size_t>(c)].size()));
  }
  // A bus that exists but holds no samples still replaces the main input, giving an empty source.
  source = Source{mFeedbackPointers, count > 0 ? samples : 0, count};
  bus.samples = 0;
  bus.channels = 0;
  return true;
}

double NAudioPlugin::NLFO::DetectionModeValue(float* const* inputs, int32_t sampleCount,
                                              int32_t channelCount, double lfo) noexcept {
  if (!HasAudioInput()) {
    if (Mode != kLFOMIDIEnvelope) {
      // The stored mode itself changes here, so this is more than a bypass for one block.
      Mode = kLFONormal;
      return lfo;
    }
    // The envelope still advances by sampleCount, as its Trigger parameter works without audio.
    return EnvelopeBlock(nullptr, 0, sampleCount, 0, lfo);
  }
  const Source source =
      sampleCount > 0 ? SelectSource(inputs, sampleCount, channelCount) : Source{};
  float* const* channels = source.channels;
  channelCount = source.channelCount;
  const int32_t n = channels && channelCount > 0 ? source.samples : 0;
  switch (Mode) {
  case kLFOEnvelope:
    return FollowerBlock(channels, n, channelCount, lfo);
  case kLFOMIDIEnvelope:
    return EnvelopeBlock(channels, n, sampleCount, channelCount, lfo);
  default: {
    const double u = DetectPitch(channels, n, false);
    // Amount 0 gives the pitch value and 1 the LFO; u = 0.2, lfo = -0.6 and amount 0.25 give 0.
    return u + (lfo - u) * pitch.LFOModulation.GetProcessingValue();
  }
  }
}

// The returned value is projected from the level the previous block left, and this block's audio
// is analysed afterwards, so the output lags the input by one block.
double NAudioPlugin::NLFO::FollowerBlock(float* const* channels, int32_t n, int32_t channelCount,
                                         double lfo) noexcept {
  NLFOFollower& f = follower;
  const double projected = Project(f.Project, followerLevel, f.Phase, f.IntervalSize);
  const double m = projected + (lfo - projected) * f.LFOModulation.GetProcessingValue();
  // Clearing the flag before the update means a change arriving meanwhile sets it again and is
  // picked up in the next block.
  if (followerSetupPending.exchange(false)) UpdateDetector();
  const bool direct = f.FollowerMode == NLFOFollowerMapping::kDirect;
  // A detector not yet set up (capacity 0) detects nothing.
  const int32_t piece = detector ? detector->GetCapacity() : 0;
  for (int32_t done = 0; done < n && piece > 0; done += piece) {
    const int32_t count = std::min(piece, n - done);
    float* moved[kMaxChannels];
    const int32_t channelsUsed = Offset(channels, channelCount, done, moved);
    DetectLevel(moved, count, channelsUsed, direct, f.BandpassMin.GetProcessingValue(),
                f.BandpassMax.GetProcessingValue(), f.BandpassQ.GetProcessingValue(), f.Maximize);
  }
  if (n >= 1) {
    // The graph gets the level before mapping, as the root of the power. The max protects the root
    // from the negative midpoints of direct mode.
    FeedConstant(f.graph, NTimeGraph::kLevel,
                 static_cast<float>(std::sqrt(std::max(followerLevel, 0.0))), n);
    // Moves -1..1 onto 0..1 for the graph: m = -0.5 is fed as 0.25.
    FeedConstant(f.graph, NTimeGraph::kValue, static_cast<float>(0.5 * m + 0.5), n);
    FeedWave(f.graph, channels, n, channelCount);
  }
  followerLevel =
      NLFOFollowerMapping::Map(f.FollowerMode, followerLevel, f.LevelMin.GetProcessingValue(),
                               f.LevelMax.GetProcessingValue());
  // A NaN or infinity kept here would enter the next block's projection.
  if (!std::isfinite(followerLevel)) followerLevel = 0;
  return m;
}

// The caller's array needs room for kMaxChannels pointers; channels beyond that are dropped.
int32_t NAudioPlugin::NLFO::Offset(float* const* channels, int32_t channelCount, int32_t offset,
                                   float** moved) noexcept {
  const int32_t count = std::min(channelCount, kMaxChannels);
  for (int32_t c = 0; c < count; ++c)
    moved[c] = channels[c] + offset;
  return count;
}

// n counts the audio samples at hand and count the block length the ADSR advances by, so n may be
// 0 while count is not. Gate and trigger actions come before NextValue and so shape this block's
// value, without the follower's lag.
double NAudioPlugin::NLFO::EnvelopeBlock(float* const* channels, int32_t n, int32_t count,
                                         int32_t channelCount, double lfo) noexcept {
  NLFOEnvelope& e = envelope;
  if (e.adsr.Dirty.exchange(false)) UpdateEnvelope();
  if (envelopeSetupPending.exchange(false)) {
    UpdateEnvelope();
    UpdateDetector();
  }
  if (count >= 1) {
    if (HasAudioInput() && e.triggerSource == 1 && detector) {
      ScanEnvelopeGate(channels, n, channelCount);
    } else {
      FeedConstant(e.graph, NTimeGraph::kLevel, 0.0f, count);
    }
  }
  const bool trigger = e.Trigger.GetState();
  // Only a change acts: switching on runs ActionOn, switching off ActionOff, and a held state does
  // nothing more.
  if (trigger != e.lastTrigger)
    NLFOEnvelopeRules::ApplyAction(e.adsr, e.voice, trigger ? e.ActionOn : e.ActionOff, 0);
  e.lastTrigger = trigger;
  const double tempo = GetOwner().GetTransport().tempo;
  e.adsr.SetTempo(e.voice, tempo > 0 ? tempo : e.adsr.Tempo);
  // This second check also retries, within the same block, an UpdateEnvelope that failed above and
  // marked the settings dirty again.
  if (e.adsr.Dirty.exchange(false)) UpdateEnvelope();
  const double level = e.adsr.NextValue(e.voice, count);
  // Written so that a NaN fails the comparison and ends up as 0.
  envelopeLevel = level > 0 ? std::min(level, 1.0) : 0.0;
  const double projected = Project(e.Project, envelopeLevel, e.Phase, e.IntervalSize);
  const double m = projected + (lfo - projected) * e.LFOModulation.GetProcessingValue();
  if (count >= 1) {
    FeedConstant(e.graph, NTimeGraph::kValue, static_cast<float>(0.5 * m + 0.5), count);
    FeedWave(e.graph, channels, n, channelCount);
  }
  return m;
}

// The gate state in e.gate carries over between pieces and blocks. At most one action fires per
// piece, when the scan's result differs from that state.
void NAudioPlugin::NLFO::ScanEnvelopeGate(float* const* channels, int32_t n,
                                          int32_t channelCount) noexcept {
  NLFOEnvelope& e = envelope;
  const double on = NLFOFollowerMapping::DecibelsToGain(e.ThresholdOn.GetProcessingValue());
  const double off = NLFOFollowerMapping::DecibelsToGain(e.ThresholdOff.GetProcessingValue());
  const bool fed = e.graph.IsSourceActive(NTimeGraph::kLevel) || e.graph.IsGraphActive();
  const int32_t piece = detector->GetCapacity();
  for (int32_t done = 0; done < n && piece > 0; done += piece) {
    const int32_t count = std::min(piece, n - done);
    float* moved[kMaxChannels];
    const int32_t channelsUsed = Offset(channels, channelCount, done, moved);
    // The cast is legal because the pointer leads to the detector's own writable work block, which
    // the next call refills.
    float* r = const_cast<float*>(
        DetectLevel(moved, count, channelsUsed, false, e.BandpassMin.GetProcessingValue(),
                    e.BandpassMax.GetProcessingValue(), e.BandpassQ.GetProcessingValue(), false));
    if (!r) continue;
    // The scan has to see the values before the in-place square root below changes them for the
    // graph.
    const int32_t gate = NLFOEnvelopeRules::ScanGate(r, count, e.gate != 0, on, off);
    if (fed) {
      ippsSqrt_32f_I(r, count);
      FeedValues(e.graph, r, count);
    }
    if (gate != (e.gate != 0)) ApplyGateAction(gate != 0);
    e.gate = gate;
  }
}

void NAudioPlugin::NLFO::ApplyGateAction(bool gateOn) noexcept {
  NLFOEnvelope& e = envelope;
  NLFOEnvelopeRules::ApplyAction(e.adsr, e.voice, gateOn ? e.ActionOn : e.ActionOff, 0);
}

void NAudioPlugin::NLFO::UpdateEnvelope() noexcept {
  // The template is rebuilt under the ADSR's lock; a busy or failing lock
  // keeps the old template and marks the settings for the next block.
  bool updated = false;
  // The method is noexcept, so an exception leaving it would terminate the program.
  try {
    updated = envelope.adsr.TryUpdate();
  } catch (...) {
  }
  if (!updated) envelope.adsr.Dirty.store(true);
}

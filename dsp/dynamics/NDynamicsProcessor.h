#pragma once
// The gain engine of the dynamics, saturator and limiter modules. Per block it
// filters the detector sources through the side-chain filter, squares them and
// combines them across channels by the link amount, turns the result into an
// envelope with the level detector, maps the envelope through the static
// transfer curve (interpolated in the linear, square-root or logarithmic
// domain) into a gain, mixes that with the dry share and applies it to the
// audio, which may go through a look-ahead delay first.
//
// Set-up (Setup, SetupChannel, Store, the channel array) runs on the owner's
// set-up path under its processing lock held exclusively. Process,
// ProcessSilence, IdleChannel and the gain computation run on the audio thread
// under that lock held shared: they take no lock and throw nothing. Set-up
// sizes every channel's buffers and the work arrays of the gains, the
// side-chain rectifier and its equaliser for maxBlockLength, so blocks up to
// that length allocate nothing, on whichever thread; a longer block grows
// them once.

#include <atomic>
#include <cstdint>

#include "core/containers/NArray.h"
#include "dsp/buffers/NChannelArray.h"
#include "dsp/buffers/NDelayLine.h"
#include "dsp/buffers/NOwnedWorkArrays.h"
#include "dsp/dynamics/NDynamicsSettings.h"
#include "dsp/dynamics/NLevelDetector.h"
#include "dsp/dynamics/NSideChainFilter.h"
#include "signal/envelope/NEnvelopeCurve.h"

class NLockable;
class NParameterOwner;
struct NStoreContext;

class NDynamicsProcessor : public NLevelDetector {
public:
  // A float buffer that grows to the longest block and keeps its storage.
  using BlockBuffer = NAlignedArray<float>;

  class Channel : public NLevelDetector::Channel {
  public:
    Channel() = default;
    Channel(Channel&&) noexcept = default;
    Channel& operator=(Channel&&) noexcept = default;

    // The detector's FreeState, then the side-chain equaliser state, the
    // copy and detector input buffers and the look-ahead storage.
    void FreeState();

    BlockBuffer envelopeCopy; // the detector output of the last block (keep envelope)
    BlockBuffer gainCopy;     // the gain computed in the last block (keep gain)
    NSideChainFilter::ChannelState sideChain;
    BlockBuffer detectorInput; // the filtered or copied detector source
    NDelayLine lookAhead;
  };

  // A single-level gain lookup: curve(level) / level in the curve's domain.
  using GainLookup = double (*)(NEnvelopeCurve& curve, double level);

  NDynamicsProcessor();

  // Everything from the settings: the gain part, then the side-chain band and
  // look-ahead. It overwrites the settings' trueRMS and floor level and
  // converts their curves into the curve domain in place, so owners pass a
  // working copy. Allocates only when a curve outgrows its compiled storage.
  // Without withEqualizer the side-chain equaliser keeps its last design
  // (owners that set up on the audio thread rebuild it elsewhere), and Setup
  // writes nothing that the equaliser's editor reads.
  void Setup(NDynamicsSettings& settings, bool withEqualizer = true);
  // The detector, gains, make-up and compiled curves.
  void SetupGain(NDynamicsSettings& settings);
  void SetSideChainSampleRate(double sampleRate);
  // Hands the owner's processing lock to the side-chain equaliser, whose
  // editor reads it without a lock: set-up only, written only when it
  // changes, so that neither a later set-up nor a reset touches it.
  void SetLock(NLockable* lock);
  void ResetSideChain(NParameterOwner* owner);
  void Store(const NStoreContext& context, bool withBand);

  // The detector and look-ahead, then the buffers for maxBlockLength.
  void SetupChannel(Channel& channel);
  // Forgets the channel's history; the look-ahead line keeps its storage, so
  // that a line reserved at set-up is not given back.
  void ResetChannel(Channel& channel);

  // One block of every channel. inputs and outputs may be the same buffers;
  // sideChain (read with SideChainSecondaryChannel) may be null otherwise.
  // With gainOnly the outputs receive the gains instead of the audio (only
  // output 0 when bypassed).
  void Process(const float* const* inputs, float* const* outputs, const float* const* sideChain,
               int32_t n, int32_t channels, Channel* const* states, bool gainOnly) noexcept;
  // The gains of every channel from the detector sources, applied to the
  // outputs (or written to them with gainOnly).
  void ComputeLinkedGains(const float* const* sources, float* const* outputs, int32_t n,
                          int32_t channels, Channel* const* states, double link,
                          bool gainOnly) noexcept;
  // Replaces n detector inputs (powers, or levels with the detector off) by
  // the final gains; a NaN or an infinity among them counts as 0.
  void ComputeGain(Channel& channel, float* values, int32_t n) noexcept;

  // Keeps the detectors running on silent blocks.
  void ProcessSilence(int32_t n, int32_t channels, Channel* const* states) noexcept;
  void IdleChannel(Channel& channel, int32_t n) noexcept;

  // After a link change: fully linked, channels 1 and up are reset; else they
  // start from channel 0's envelope (with its log state) and release time.
  void SyncChannels(int32_t count, Channel* const* states);
  // Whether the detector tails have died out: false while some channel's
  // envelope is 0.00001 or more and fell by more than 1e-8 since the last
  // call (a channel just reset counts as falling). Every call remembers each
  // channel's envelope.
  bool IsQuiet(int32_t count, Channel* const* states);

  // The channel array. keepBuffers leaves the records' buffers to their
  // destruction; releaseArray also gives back the array's heap block.
  void ClearChannels(bool keepBuffers, bool releaseArray);
  // Shrinks the array to max(count, 0) records; never grows it.
  void SetChannelCount(int32_t count, bool keepBuffers);

  // The delay the engine adds, in samples: the look-ahead; 0 bypassed.
  int32_t Latency() const { return bypass ? 0 : LookAheadDelay.load(std::memory_order_relaxed); }
  // The gains of single levels through the first and the second curve.
  double TransferGain(double level) { return transferLookup(transferCurve, level); }
  double SecondTransferGain(double level) { return secondLookup(secondTransferCurve, level); }

  // The longest block the host announced; the owner sets it before set-up.
  int32_t maxBlockLength = 0;
  double mix = 1;
  double dry = 0;
  double inputGain = 1;
  double outputGain = 1; // after the make-up
  double wetGain = 1;    // mix * g * k * c, negated with invert
  double inverseGain = 1;
  bool keepEnvelope = false;
  bool keepGain = false;
  int32_t gainChannelCount = 0; // channels whose gains the last block computed
  int32_t curveDomain = kCurveSquareRoot;
  NEnvelopeCurve transferCurve;
  NEnvelopeCurve secondTransferCurve;
  GainLookup transferLookup;
  GainLookup secondLookup;
  bool detectorOn = true; // off: the sources are levels already
  bool bypass = false;
  double LinkChannels = 1; // 1 fully linked, 0 independent
  // Samples. Owners' resets write it on the audio thread while saves on a
  // host's thread read it.
  std::atomic<int32_t> LookAheadDelay{0};
  bool TrueRMS = true;
  bool SuperFastAttack = false;
  NSideChainFilter sideChain;
  bool SideChainPlay = false;
  bool SideChainSecondaryChannel = false;
  bool sideChainSourceInUse = false;
  bool lookAheadActive = false;
  NChannelArray<Channel, 2> channels;

private:
  // The buffers a block of maxBlockLength writes; a failure leaves the growth
  // to the block.
  void ReserveChannel(Channel& channel);
  bool FullyLinked(double link) const;
  void ClearStageStates(NSideChainFilter::ChannelState& state) const;
  void ConvertCurves(NDynamicsSettings& settings) const;
  void ApplyMakeUp(NDynamicsSettings& settings);
  void Bypass(const float* const* inputs, float* const* outputs, int32_t n, int32_t channels,
              Channel* const* states, bool gainOnly);
  bool DetectFromOwnBuffers(const float** detected, const float* const* inputs,
                            float* const* outputs, int32_t n, int32_t channels,
                            Channel* const* states, bool gainOnly);
  bool SourcesMeetWrites(const float* const* sources, const float* const* inputs,
                         float* const* outputs, int32_t channels, bool gainOnly) const;
  void PassUnchanged(const float* const* inputs, float* const* outputs, int32_t n, int32_t channels,
                     bool gainOnly);
  void LinkedGains(const float* const* sources, float* const* outputs, int32_t n, int32_t channels,
                   Channel* const* states, double link, bool gainOnly, float* w);
  static void ApplyGain(const float* gains, float* output, int32_t n, bool gainOnly);
  void ProcessBlock(const float* const* inputs, float* const* outputs,
                    const float* const* sideChain, int32_t n, int32_t channels,
                    Channel* const* states, bool gainOnly);
  void MapThroughCurve(const float* levels, float* outputLevels, int32_t n);

  // The detector source of every channel in a block; grows only.
  NSmallArray<const float*, 8> mDetected;
  // The levels a block's gains are computed in (also an idle block's
  // detector input), and the curve's output levels beside them.
  NOwnedWorkArrays<1> mLevelWork;
  NOwnedWorkArrays<1> mCurveWork;
};

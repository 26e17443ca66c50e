#pragma once
// Shapes the signal a level detector listens to, before it is squared, in
// this order: a psycho-acoustic weighting, the K-weighting of loudness
// meters, a low-pass and a high-pass that limit the detection band, the
// user's side-chain equaliser, a rectifier that sums a quadrature all-pass
// pair on four phases (nearly independent of a sine's phase), and a gain.
//
// Settings and sample rate changes run on the owner's set-up path under its
// processing lock; a band edit while blocks run reaches the equaliser as a
// design handed over (NSideChainEqualizer::PrepareDesign). Process runs on
// the audio thread under the same lock held shared, takes no lock and throws
// nothing. Once PrepareChannel and ReserveWork ran it allocates nothing for
// blocks up to the reserved length; a longer block above 1024 samples takes
// the rectifier's work arrays from the scratch pools (the first such block
// per thread allocates).

#include <cstdint>
#include <type_traits>

#include "core/memory/NRelocatable.h"
#include "dsp/buffers/NOwnedWorkArrays.h"
#include "dsp/equalizer/NSideChainEqualizer.h"
#include "dsp/kernels/filter/NBiquadFilter.h"
#include "io/store/NStoreContext.h"

class NParameterOwner;

class NSideChainFilter {
public:
  static constexpr int32_t kPsychoAcousticSections = 4;
  static constexpr int32_t kKWeightingSections = 2;
  static constexpr int32_t kQuadratureSections = 8;
  static constexpr int32_t kEqualizerBands = 6;
  static constexpr double kDefaultMinF = 20;
  static constexpr double kDefaultMaxF = 20000;
  static constexpr double kDefaultResonance = 0.7071067811865476;
  static constexpr double kDefaultMaxQ = 0.5;

  // One processed channel's filter memory, owned by the channel's owner.
  // Movable as bytes (it holds no pointer into itself).
  struct ChannelState {
    ChannelState() = default;
    ChannelState(ChannelState&& other) noexcept;
    ChannelState& operator=(ChannelState&& other) noexcept;
    ChannelState(const ChannelState&) = delete;
    ChannelState& operator=(const ChannelState&) = delete;
    ~ChannelState();

    NBiquadState lowPass{};
    NBiquadState highPass{};
    // Owned; created zeroed by the channel's first equalised block.
    NEqualizer::ChannelState* equalizer = nullptr;
    NBiquadState psychoAcoustic[kPsychoAcousticSections]{};
    NBiquadState kWeighting[kKWeightingSections]{};
    NBiquadState quadrature[kQuadratureSections]{}; // state k for section k
  };

  NSideChainFilter();
  virtual ~NSideChainFilter() = default;
  NSideChainFilter(const NSideChainFilter&) = delete;
  NSideChainFilter& operator=(const NSideChainFilter&) = delete;

  // The band limits, prefilter switches and gain at their defaults.
  void SetDefaults();
  // SetDefaults; the equaliser keeps the owner and gets its six default
  // bands, with the parallel switch off and its solo and audition cleared;
  // sample rate 0.
  void Init(NParameterOwner* owner);
  // Writes or reads the settings; withBand adds the band limits and the gain.
  void Store(const NStoreContext& context, bool withBand);
  // Designs every filter for sr Hz (nothing below 1 Hz) and rebuilds the
  // equaliser.
  void SetSampleRate(double sr);
  // Re-designs the low-pass and high-pass only.
  void UpdateBand(double sr);
  // Rebuilds the equaliser's cascade, under the owner's lock.
  void UpdateEqualizer();
  // Whether the owner is to run the stage: some stage is on, or the gain is
  // not 1 (a gain of 0 hands the detector silence).
  bool IsActive() const;
  // Set-up: with the equaliser on, the channel's equaliser state is made and
  // sized for the longest cascade, so Process allocates nothing for it;
  // false without memory (the blocks then make it as before).
  bool PrepareChannel(ChannelState& state) noexcept;
  // Set-up: the work arrays of the rectifier and of the equaliser's parallel
  // modes for blocks of blockLength, whether those stages are on now or a
  // later reset switches them on; false without memory.
  bool ReserveWork(int32_t blockLength) noexcept;
  // Zeroes every filter state of one channel.
  void ResetChannel(ChannelState& state);
  // Filters n samples of source into destination (which may be source).
  // allowQuadrature false skips the rectifier. Audio thread.
  void Process(ChannelState& state, const float* source, float* destination, int32_t n,
               bool allowQuadrature) noexcept;

  bool EnabledSideChain = false;
  double SideChainMinF = kDefaultMinF;           // Hz, the high-pass
  double SideChainMaxF = kDefaultMaxF;           // Hz, the low-pass
  double SideChainResonance = kDefaultResonance; // the low-pass Q
  double SideChainMaxQ = kDefaultMaxQ;           // the high-pass Q
  double SideChainGain = 1;                      // linear
  bool DynamicsPsychoAcousticPrefiltering = false;
  bool DynamicsPsychoAcousticPrefilteringITU1770 = false;
  bool ThreePhaseFiltering = false;
  bool SideChainEqEnabled = false;

  NSideChainEqualizer equalizer;
  double sampleRate = 0;
  NBiquadFilter lowPass;
  NBiquadFilter highPass;
  bool lowPassActive = false;
  bool highPassActive = false;
  NBiquadFilter psychoAcoustic[kPsychoAcousticSections];
  int32_t psychoAcousticCount = kPsychoAcousticSections;
  NBiquadFilter kWeighting[kKWeightingSections]; // high shelf, high-pass
  int32_t kWeightingCount = kKWeightingSections;
  // Chain B: sections 0, 2, 4, 6; chain A: 1, 3, 5, 7; designed at 44100 Hz.
  NBiquadFilter quadrature[kQuadratureSections];

private:
  void DesignPsychoAcoustic(double sr);
  // The rectifier over n samples; false when its work arrays cannot be had.
  bool ThreePhaseSum(ChannelState& state, const float* input, float* destination, int32_t n);
  void RunEqualizer(ChannelState& state, const float* input, float* destination, int32_t n);

  NOwnedWorkArrays<3> mRectifierWork;
};

template <>
struct NIsRelocatable<NSideChainFilter::ChannelState> : std::true_type {};

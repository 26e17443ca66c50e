#pragma once
// The equaliser inside a side-chain filter: it rebuilds its cascade from the
// bands under the owner's lock, and runs a channel's block through the band
// sections (in series, or in parallel averaged or summed) and then the cuts.

#include <atomic>
#include <cstdint>

#include "dsp/equalizer/NEqualizer.h"
#include "io/store/NStoreContext.h"

class NParameterOwner;

class NSideChainEqualizer : public NEqualizer {
public:
  NSideChainEqualizer() = default;

  // bandCount default bands (their positions kept when the count stays),
  // the owner kept, the parallel switch, solo and audition cleared.
  void InitBands(NParameterOwner* bandOwner, int32_t bandCount);
  // The cuts, then under the owner's exclusive lock the cascade: the solo
  // band or every enabled band that is not muted, or the audition band-pass.
  // Nothing below a sample rate of 1. Set-up path.
  void Update() override;
  // One channel's block; channel mod 2 picks the sections' side. source may
  // be destination. The state's section array grows when the cascade has;
  // without memory for it the block passes unfiltered. Audio thread.
  void Process(int32_t channel, ChannelState& state, const float* source, float* destination,
               int32_t n) noexcept;
  // Set-up: sizes a channel's section states for the cascade as built, so
  // its blocks allocate nothing; false without memory.
  bool ReserveState(ChannelState& state) noexcept;
  // Writes or reads the bands, areas, audition switch and cut settings.
  void Store(const NStoreContext& context);

  NParameterOwner* owner = nullptr; // the band parameters' owner
  // Set by a sample-rate change, cleared by the rebuild that follows it.
  std::atomic<bool> rebuildPending{true};
  bool autoListen = false;

private:
  void BuildBands();
  void RunBands(int32_t side, const float* source, float* destination, int32_t n,
                NBiquadState* states);
  bool RunBandsParallel(int32_t side, const float* source, float* destination, int32_t n,
                        NBiquadState* states);
};

#pragma once
// The equaliser inside a side-chain filter: it rebuilds its cascade from the
// bands under the owner's lock, and runs a channel's block through the band
// sections (in series, or in parallel averaged or summed) and then the cuts.
//
// A band edit while blocks run is designed off the audio thread into a
// spare cascade, which the next block start takes whole in place of the
// one played (an exchange of two lists); until then the blocks play the
// previous design.

#include <atomic>
#include <cstdint>
#include <mutex>

#include "dsp/buffers/NOwnedWorkArrays.h"
#include "dsp/equalizer/NEqualizer.h"
#include "io/store/NStoreContext.h"

class NParameterOwner;

class NSideChainEqualizer : public NEqualizer {
public:
  NSideChainEqualizer() = default;
  // The states it reserved stay, off its list.
  ~NSideChainEqualizer() override;

  // bandCount default bands (their positions kept when the count stays),
  // the owner kept, the parallel switch, solo and audition cleared.
  void InitBands(NParameterOwner* bandOwner, int32_t bandCount);
  // The cuts, then under the owner's exclusive lock the cascade: the solo
  // band or every enabled band that is not muted, or the audition band-pass.
  // A design handed over and not yet taken is withdrawn. Nothing below a
  // sample rate of 1. Set-up path.
  void Update() override;
  // The cascade designed as Update designs it, into the spare, and handed
  // to the blocks; a design not yet taken is replaced. The caller holds the
  // owner's lock (shared is enough: the bands stay as they are while the
  // blocks play on). Off the audio thread.
  void PrepareDesign();
  // At a block's start: a design handed over becomes the one played. Takes
  // no lock and allocates nothing. Audio thread.
  void TakeDesign() noexcept;
  // The most sections a cascade of the bands can hold.
  int32_t MostSections() const;
  // One channel's block; channel mod 2 picks the sections' side. source may
  // be destination. The state's section array grows when the cascade has;
  // without memory for it the block passes unfiltered. Audio thread.
  void Process(int32_t channel, ChannelState& state, const float* source, float* destination,
               int32_t n) noexcept;
  // Set-up: sizes a channel's section states for the longest cascade, so
  // its blocks allocate nothing whatever design they take, and keeps the
  // state on the list that each Update sizes again for the band count of
  // the moment (a load may bring more bands); false without memory.
  bool ReserveState(ChannelState& state) noexcept;
  // A state destroyed leaves the list. Set-up path.
  void ForgetState(ChannelState& state) noexcept;
  // Set-up: the work arrays of the parallel modes for blocks of
  // blockLength; false without memory.
  bool ReserveWork(int32_t blockLength) noexcept { return mParallelWork.Reserve(blockLength); }
  // Writes or reads the bands, areas, audition switch and cut settings.
  void Store(const NStoreContext& context);

  NParameterOwner* owner = nullptr; // the band parameters' owner
  // Set by a sample-rate change, cleared by the rebuild that follows it.
  std::atomic<bool> rebuildPending{true};
  bool autoListen = false;

private:
  // Who has the spare cascade: the builder, the blocks (handed over), or a
  // block start taking it.
  enum SpareState : int32_t { kSpareBuilding, kSpareHandedOver, kSpareTaking };

  // The cascade into sections from the start; whether a built band acts on
  // only one of two channels.
  bool Design(EqFilterSectionList& sections, int32_t& count);
  bool BuildBands(EqFilterSectionList& sections, int32_t& count);
  // The spare back with the builder: a design not yet taken is withdrawn,
  // one being taken is let finish.
  void ClaimSpare();
  void Enlist(ChannelState& state) noexcept;
  // Every listed state sized for MostSections; one without memory grows in
  // its next block as before. Under mBuilding.
  void SizeReservedStates() noexcept;
  void RunBands(int32_t side, const float* source, float* destination, int32_t n,
                NBiquadState* states);
  bool RunBandsParallel(int32_t side, const float* source, float* destination, int32_t n,
                        NBiquadState* states);

  std::mutex mBuilding;              // one builder at a time; guards the reserved list too
  ChannelState* mReserved = nullptr; // the first state on the list
  EqFilterSectionList mSpare;
  int32_t mSpareCount = 0;
  bool mSpareOneSided = false;
  std::atomic<int32_t> mSpareState{kSpareBuilding};
  NOwnedWorkArrays<2> mParallelWork;
};

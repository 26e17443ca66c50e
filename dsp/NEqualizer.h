#pragma once
// The side-chain equaliser's band model: its bands with their default
// positions, one cache bitmap slot per band, the graph's areas layer, the
// changed mark and the update event through which edits reach the graph.
//
// The band parameters live with the parameters (params/NEqualizerParameters)
// and reach the bands' fields through bindings; every UpdateBands ends with
// a rebinding through NEqualizerBandBinding, so they never point at a
// deleted band.
//
// Threads: UpdateBands runs where the owner is set up or loaded; ReportEdit
// may run on any thread, the audio thread included (relaxed atomics and one
// coalesced post).

#include <atomic>
#include <cstdint>

#include "core/NEvent.h"
#include "dsp/NEqBandList.h"
#include "dsp/NGraphAreas.h"

class NBitmap;
class NEqualizer;

// The record of the update event: source is the object that reported the
// edit (a band parameter).
struct NEqualizerUpdateData : NEventData {
  NEqualizer* equalizer = nullptr;
};

// What the equaliser asks of the parameter set bound to its bands.
class NEqualizerBandBinding {
public:
  // Points every band record's parameters at the band with the same index.
  virtual void BindBands() = 0;

protected:
  ~NEqualizerBandBinding() = default;
};

class NEqualizer : public NEventTarget {
public:
  static constexpr int32_t kBitmapCount = 32;
  // The frequency axis: log10(20) .. log10(20000).
  static constexpr double kLogFrequencyMin = 1.3010299956639813;
  static constexpr double kLogFrequencyMax = 4.301029995663981;
  static constexpr double kGainMin = -24;
  static constexpr double kGainMax = 24;

  // No bands yet; the band list takes the frequency and gain ranges.
  NEqualizer();
  ~NEqualizer() override = default;

  // Creates or deletes bands at the end until there are band-count of them
  // (band i owned by this equaliser, with bitmap i); with a changed count or
  // force, puts every band at its default; then refreshes the applied copies
  // and rebinds the parameters.
  void UpdateBands(bool force);
  // Every band's applied copy takes its x, y and width.
  void RefreshAppliedCopies();

  // An edit of a band: the changed mark, then the update event with sender
  // as its source, unless updates are suspended or nobody listens; a post
  // while one is pending adds none. Any thread; allocates nothing once the
  // queue has room; lets no exception out.
  void ReportEdit(void* sender) noexcept;
  // While suspended (the count above 0) edits only mark the equaliser.
  void SuspendUpdates() { mSuspension.fetch_add(1, std::memory_order_relaxed); }
  void ResumeUpdates() { mSuspension.fetch_sub(1, std::memory_order_relaxed); }
  bool UpdatesSuspended() const { return mSuspension.load(std::memory_order_relaxed) > 0; }

  int32_t GetBandCount() const { return mBandCount; }
  void SetBandCount(int32_t count) { mBandCount = count < 0 ? 0 : count; }
  NEqBandList& GetBands() { return mBands; }
  const NEqBandList& GetBands() const { return mBands; }
  NGraphAreas& GetAreas() { return mAreas; }
  // The GUI makes the bitmaps; null until then.
  NBitmap*& Bitmap(int32_t index) { return mBitmaps[index]; }
  std::atomic<bool>& Changed() { return mChanged; }
  NEvent<NEqualizerUpdateData>& UpdateEvent() { return mUpdateEvent; }
  // The parameter set that UpdateBands rebinds; null for none.
  void SetBandBinding(NEqualizerBandBinding* binding) { mBinding = binding; }
  NEqualizerBandBinding* GetBandBinding() const { return mBinding; }

private:
  void ResizeBands();
  void PlaceThreeBands();
  void PlaceDefaultBands();

  int32_t mBandCount = 0;
  NEqBandList mBands;
  NBitmap* mBitmaps[kBitmapCount] = {};
  NGraphAreas mAreas;
  std::atomic<bool> mChanged{false};
  NEvent<NEqualizerUpdateData> mUpdateEvent;
  std::atomic<int32_t> mSuspension{0};
  NEqualizerBandBinding* mBinding = nullptr;
};

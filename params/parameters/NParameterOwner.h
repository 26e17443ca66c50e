#pragma once
// What a parameter asks of the object that owns it: the list of its own
// parameters that Setup appends to, the refresh mark that parameters shown in
// an editor set on a change, and the latency-changed event. The plug-in base
// object derives from it.

#include <atomic>
#include <cstdint>

#include "core/containers/NArray.h"
#include "core/events/NEvent.h"
#include "params/parameters/NParameterBase.h"
#include "platform/ui/NGuiOwners.h"

// The record of the latency-changed event.
struct NLatencyChangeData : NEventData {
  // Set: the plug-in re-checks its latency a quarter of a second later.
  bool recheck = false;
};

class NParameterOwner : public NEventTarget {
public:
  // The bit of the state byte that asks for an editor refresh.
  static constexpr uint8_t kRefreshPending = 0x04;

  NParameterOwner() = default;
  ~NParameterOwner() override = default;

  // The parameters declared with this owner, in order of declaration; the
  // owner does not own them.
  NArray<NParameterBase*>& GetOwnParameters() { return mOwnParameters; }
  const NArray<NParameterBase*>& GetOwnParameters() const { return mOwnParameters; }

  // Any thread, the audio thread included; the editor reads and clears it.
  void MarkRefreshPending() { mState.fetch_or(kRefreshPending, std::memory_order_relaxed); }
  bool IsRefreshPending() const {
    return (mState.load(std::memory_order_relaxed) & kRefreshPending) != 0;
  }
  void ClearRefreshPending() { mState.fetch_and(~kRefreshPending, std::memory_order_relaxed); }

  // The short-name mark, then parameter and the listed parameters after it
  // up to the next panel header (a plain switch heading a top-level section
  // that is no button), each storing itself unforced; parameter itself is
  // never taken as a header. False, with only the mark stored, when
  // parameter is not listed. Under the store driver's hold.
  bool StoreParameterRun(NParameterBase& parameter, const NStoreContext& context);
  // Sets or clears the shown-in-editor flag of every listed parameter.
  void SetParametersShown(bool on);
  // Forgets the list and frees its storage; the parameters stay as they are.
  void ClearParameterList() { mOwnParameters.Clear(true, true); }

  // The instance whose work the posts of these parameters are
  // (NPostOwnerScope): their queued refreshes run as its code, whatever
  // thread changed them. None here; a plug-in names its instance. Takes no
  // lock, allocates nothing.
  virtual NGuiOwner GetPostOwner() noexcept { return {}; }

  NEvent<NLatencyChangeData>& GetLatencyChangedEvent() { return mLatencyChanged; }
  // The handler modules connect to the events of parameters whose change
  // alters their latency (a look-ahead): runs the latency-changed event at
  // once, asking for a re-check.
  void SignalLatencyChange(NParameterEventData& data);

private:
  NArray<NParameterBase*> mOwnParameters;
  std::atomic<uint8_t> mState{0};
  NEvent<NLatencyChangeData> mLatencyChanged;
};

#pragma once
// The base of the tempo-sync parameter group that the modulators and the
// modulation effects embed: the panel switch that turns sync on, the suffix
// the group's parameter ids and panel name carry, and the event the group
// fires when its settings change. The group itself derives from it and
// supplies the two operations.

#include "core/events/NEvent.h"
#include "params/kinds/NPanelParameter.h"
#include "text/strings/NString.h"

class NTempoSyncBase : public NEventTarget {
public:
  NTempoSyncBase();
  ~NTempoSyncBase() override = default;

  // Recomputes the length of one synced cycle from the group's settings.
  virtual void UpdateLength() = 0;
  // The phase the synced cycle starts from, in cycles.
  virtual double GetPhaseOffset() = 0;

  bool IsSyncOn() const { return mSyncOn; }
  NPanelParameter& GetSyncParameter() { return mSync; }
  const NString& GetSuffix() const { return mSuffix; }
  void SetSuffix(const NString& suffix) { mSuffix = suffix; }
  NEvent<NEventData>& GetChangeEvent() { return mChanged; }
  // The length of one synced cycle in beats; -1 until the group has
  // computed it.
  double GetSyncTime() const { return mSyncTime; }

protected:
  double mSyncTime = -1.0;
  // The sync switch's variable.
  bool mSyncOn = false;
  NPanelParameter mSync;
  NString mSuffix;
  NEvent<NEventData> mChanged;
};

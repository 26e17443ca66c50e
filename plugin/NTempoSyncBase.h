#pragma once
// The base of the tempo-sync parameter group that the modulators and the
// modulation effects embed: the switch that turns sync on (a section header
// of the registry), the prefix the group's parameter names start with, and
// the event the group fires when its settings change. The group itself
// derives from it and supplies the two operations.

#include "core/NEvent.h"
#include "params/NParameterPlain.h"
#include "text/NString.h"

class NTempoSyncBase : public NEventTarget {
public:
  NTempoSyncBase();
  ~NTempoSyncBase() override = default;

  // Recomputes the time of one synced cycle from the group's settings.
  virtual void UpdateSyncTime() = 0;
  // The phase the synced cycle starts from, 0..1.
  virtual double GetPhaseOffset() = 0;

  bool IsSyncOn() const { return mSyncOn; }
  NParameterPlain& GetSyncParameter() { return mSync; }
  const NString& GetPrefix() const { return mPrefix; }
  NEvent<NEventData>& GetChangeEvent() { return mChanged; }
  double GetSyncTime() const { return mSyncTime; }

protected:
  // -1 until the group has computed it.
  double mSyncTime = -1.0;
  // The sync switch's variable.
  bool mSyncOn = false;
  NParameterPlain mSync;
  NString mPrefix;
  NEvent<NEventData> mChanged;
};

#pragma once
// The points of a drawn curve (an NEnvelope) as host parameters: a point set
// owns four proxies per point slot, "Point {0} X", "Point {0} Y",
// "Point {0} curvature" and "Point {0} smoothness", whose values live in the
// envelope's points. Proxy index = 4 x point + property (0 X, 1 Y,
// 2 curvature, 3 smoothness); a negative index addresses nothing.
//
// The proxies exist while the envelope is assignable or the process's "ACM"
// configuration flag is on.
//
// Threads: automation (ApplyNormalized) writes only the envelope's point
// slots, which the audio side evaluates; the editor and host path
// (SetNormalized) writes the live point and copies the points into the
// slots. Both may come from the audio thread: they only try the envelope's
// lock, and a write that finds it busy waits in its proxy until the next
// holder of the lock (the next write, envelope change or commit) applies it.
// They allocate nothing and post coalesced events. The reads of live points,
// the texts and the envelope changes run on the GUI and host threads and
// wait for the lock.

#include <atomic>
#include <cstdint>

#include "core/containers/NArray.h"
#include "core/events/NEvent.h"
#include "params/parameters/NParameter.h"
#include "plugin/object/NAudioPluginBase.h"
#include "text/strings/NString.h"

class NAudioPlugin;
class NCustomShapeParameters;
class NEnvelope;
struct NEnvelopePoint;
class NGeneratorReportOwner;

// One proxy: no value of its own, every operation forwarded to its set.
class NCustomShapePointParameter : public NParameter {
public:
  NCustomShapePointParameter(NCustomShapeParameters& set, int32_t index);

  int GetKind() const override;
  // The point slot takes the position, then the notify path runs. Audio thread.
  void ApplyNormalized(double position) noexcept override;
  // The live point takes the position and the points go to the slots; the
  // value-changed event is posted. False when no point is there.
  bool SetNormalized(double position) noexcept override;
  double GetAppliedNormalized() const override;
  double GetNormalized() const override;
  // Commits: the live points are copied into the slots.
  void ApplyStoredValue() override;
  NString GetName(bool alternative) const override;
  NString GetValueText() const override;
  NString GetDisplayText(double position) const override;
  double ParseDisplayText(const NString& text) const override;

  int32_t GetIndex() const { return mIndex; }

private:
  friend class NCustomShapeParameters;

  // A write that found the envelope's lock busy; the latest one wins.
  enum PendingKind : uint8_t { kNone = 0, kSlot = 1, kPoint = 2 };
  void Defer(PendingKind kind, double position) noexcept;
  // The pending write of kind, taken out of the proxy; false when none.
  bool TakePending(PendingKind kind, double& position) noexcept;

  NCustomShapeParameters& mSet;
  int32_t mIndex;
  std::atomic<double> mPendingPosition{0};
  std::atomic<uint8_t> mPendingKind{kNone};
};

class NCustomShapeParameters : public NEventTarget, public NRegistrySubObject {
public:
  // Consecutive points stay at least this far apart in x.
  static constexpr double kMinimumGap = 1e-10;

  NCustomShapeParameters() = default;
  NCustomShapeParameters(const NCustomShapeParameters&) = delete;
  NCustomShapeParameters& operator=(const NCustomShapeParameters&) = delete;
  // Deletes the proxies, leaves the owner's list of parameter sets and every
  // event. Owner and envelope must outlive the set.
  ~NCustomShapeParameters() override;

  // Keeps owner and envelope, follows the envelope's changes, joins the
  // owner's list of parameter sets with registerInOwner, then makes the
  // proxies when they are wanted. Once, on the control thread.
  void Init(NAudioPlugin* owner, NEnvelope* envelope, const NString& prefix, bool registerInOwner);
  // Makes the proxies when wanted and missing, deletes them when present and
  // not wanted; true when the set has proxies afterwards or just lost them.
  bool UpdateParameters();
  // Grows the proxy array to count new proxies; with shrink, deletes those
  // from count on.
  void ResizeParameters(int32_t count, bool shrink);
  // True when the envelope is assignable and a link or controller of plugin
  // targets one of the proxies.
  bool EnumerateParameters(NAudioPlugin& plugin);
  // Marks the envelope's points as bound to parameters and registers every
  // proxy under the name prefix.
  void RegisterParameters(NAudioPluginBase& plugin) override;
  // The envelope changed at point (negative: anywhere): the proxies of the
  // point, or of every existing point, are refreshed, and unless the slots
  // are detached the live points are copied into them. GUI thread.
  void OnEnvelopeChanged(int32_t point);

  // The operations of proxy number index.
  int GetKind(int32_t index) const;
  // Automation: writes the point slot and counts the write in the version.
  virtual void SetValue(int32_t index, double position) noexcept;
  // Editor and host: writes the live point, refreshes the slots and posts
  // the envelope's change event; false without proxies or point.
  bool SetValueAndPoints(int32_t index, double position) noexcept;
  // From the point slot, without the lock; 0 without proxies.
  double GetValue(int32_t index) const;
  // From the live point; 0 without proxies or point.
  double GetPointValue(int32_t index) const;
  void CopyPointsToSlots();
  NString GetParameterName(int32_t index) const;
  // A percentage; empty without proxies or point.
  NString GetValueText(int32_t index) const;
  NString GetValueTextFor(int32_t index, double position) const;
  // The percentage typed into the proxy as a position; parsed tells whether
  // a number was read.
  double ParseValueText(int32_t index, const NString& text, bool* parsed = nullptr) const;
  // Writes position (0..1) into one property of record, a live point or a
  // slot of point. Neighbour limits come from the live points.
  void ApplyValue(NEnvelopePoint& record, int32_t point, int32_t index, double position) const;

  // The prefix the proxies register under.
  void SetPrefix(const NString& prefix) { mPrefix = prefix; }
  int32_t GetParameterCount() const { return mProxies.Count(); }
  NCustomShapePointParameter& GetParameter(int32_t index) { return *mProxies[index]; }

  int32_t versionTag = 0;
  bool publicPoints = false; // the proxies of the first publicPointCount points are public
  int32_t maxPoints = 32;
  int32_t publicPointCount = 5;

private:
  bool Wanted() const;
  bool Addresses(int32_t index) const { return index >= 0 && index < mProxies.Count(); }
  bool HasPoint(int32_t index) const;
  // The normalised value of one property of record.
  double ReadValue(const NEnvelopePoint& record, int32_t index) const;
  void OnEnvelopeEvent(NEventData& data);
  // Copies the live points into the slots and bumps the version. Lock held.
  void RefreshSlots();
  // Applies the writes that waited for the lock: live points first, as a
  // host write comes before the slot refresh that follows it. Lock held.
  void ApplyPendingPointWrites() noexcept;
  void ApplyPendingSlotWrites() noexcept;
  void PostEnvelopeChanged() noexcept;

  NAudioPlugin* mOwner = nullptr;
  NEnvelope* mEnvelope = nullptr;
  NPointerArray<NCustomShapePointParameter> mProxies;
  NString mPrefix;
  bool mInOwnerList = false;
};

// The LFO shape group's point sets: every automation write also marks the
// signal generator for an update.
class NGeneratorCustomShapeParameters : public NCustomShapeParameters {
public:
  void SetValue(int32_t index, double position) noexcept override;
  void SetGenerator(NGeneratorReportOwner* generator) { mGenerator = generator; }

private:
  NGeneratorReportOwner* mGenerator = nullptr;
};

// The dynamics module's stored settings, its transfer graph (reset and
// display hand-over) and the periodic update.

#include "core/threads/NEntryGuard.h"
#include "core/threads/NScopedLock.h"
#include "io/store/NStoreContext.h"
#include "io/xml/NXmlElement.h"
#include "io/xml/NXmlKey.h"
#include "modules/dynamics/DynamicsModule.h"
#include "modules/frame/NDetectorLawStore.h"
#include "modules/frame/NModuleValues.h"

void DynamicsModule::Store(const NStoreContext& context) {
  NAudioPlugin::Store(context);
  StoreOwnSettings(context);
}

// A save holds the parameter lock exclusively for the module's own keys, so
// that it neither meets OnReset half-way nor misses a display copy; a load
// runs under it already (the state driver's). After a load the settings are
// applied here, off the audio thread, so that the next reset finds every
// curve's storage sized for a larger drawn shape.
void DynamicsModule::StoreOwnSettings(const NStoreContext& context) {
  const bool writing = context.IsWriting();
  const NScopedLock hold = NScopedLock::NScopedLockOptional(mGraph.envelope.Lock, true, true);
  NXmlElement& element = *context.element;
  if (writing) TakeGraphDisplay();
  mGraph.envelope.Store(context.ForElement(element.GetOrAddSubItem("graph")), true);
  if (mGraph.envelope.PointCount() <= 1) ResetGraph();
  StoreScalar(context, "DoNotLimitAbove0dB", DoNotLimitAbove0dB, false);
  StoreScalar(context, "TrueHold", TrueHold, false);
  mGraph.zoom.Store(context.ForElement(element.GetOrAddSubItem("Zoom")));
  mEngine.Store(context, false);
  StoreScalar(context, "EnabledCustomShape", EnabledCustomShape, false);
  StoreScalar(context, "Expander1", Expander1, false);
  StoreScalar(context, "Expander2", Expander2, false);
  StoreDetectorLaw(context, "AttackMode", AttackMode, kLawFast, kLawFast);
  StoreDetectorLaw(context, "ReleaseMode", ReleaseMode, kLawSlow, kLawSlow);
  StoreCustomShapes(context, mEngine, AttackMode, ReleaseMode, true);
  if (writing) return;
  ReserveCurves(mGraph.envelope.PointCount());
  if (GetSampleRate() > 0) UpdateSettings(GetSampleRate(), true);
  RequestReset();
}

void DynamicsModule::ResetGraph() {
  NEnvelope& e = mGraph.envelope;
  const NScopedLock hold = NScopedLock::NScopedLockOptional(e.Lock, true, true);
  e.DeleteAllPoints();
  e.BumpVersion();
  mGraph.pointText = FormatInOutLevels;
  e.MinX = mGraph.zoom.MinX;
  e.MaxX = mGraph.zoom.MaxX;
  e.Reset(0, 1);
}

// The graph keeps its ranges and its point-parameter binding; its events
// are not raised, so the copy requests no reset.
void DynamicsModule::TakeGraphDisplay() {
  if (!mDisplayPending.load(std::memory_order_acquire)) return;
  NEnvelope& e = mGraph.envelope;
  const NScopedLock hold = NScopedLock::NScopedLockOptional(e.Lock, true, true);
  if (!mDisplayPending.exchange(false, std::memory_order_acq_rel)) return;
  const double minX = e.MinX, maxX = e.MaxX, minY = e.MinY, maxY = e.MaxY;
  const uint8_t bound = e.EnvelopeFlags & kEnvelopePointParametersBound;
  e.Assign(mDisplay);
  e.MinX = minX, e.MaxX = maxX, e.MinY = minY, e.MaxY = maxY;
  e.EnvelopeFlags = static_cast<uint8_t>(e.EnvelopeFlags | bound);
  e.RefreshPointSlots();
  e.BumpVersion();
}

void DynamicsModule::ProcessUpdate() {
  NGuardedCall(
      "DynamicsModule::ProcessUpdate",
      [&] {
        NAudioPlugin::ProcessUpdate();
        TakeGraphDisplay();
      },
      [](NException&) {});
}

// An edit or a load of the graph: the working curves grow to its size under
// the exclusive lock (the audio thread is not in a reset then), and the next
// block rebuilds the settings.
void DynamicsModule::OnGraphChanged(NEventData& data) {
  (void)data;
  {
    const NScopedLock hold = NScopedLock::NScopedLockOptional(mGraph.envelope.Lock, true, true);
    ReserveCurves(mGraph.envelope.PointCount());
  }
  RequestPluginReset(*this);
}

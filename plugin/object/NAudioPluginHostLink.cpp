// The plug-in's side of its host interface: latency reports and MIDI output.

#include <mutex>

#include "core/threads/NScopedLock.h"
#include "plugin/object/NAudioPlugin.h"
#include "plugin/registry/NAudioPluginInterface.h"

// The build lock keeps a set-up from changing the settings meanwhile; the
// host hears of the latency after it is released, so a host that sets the
// plug-in up from inside its report finds it free. New lines are built when
// the latency differs from the one the last lines were built for.
bool NAudioPlugin::CheckLatency(bool viaSetup, bool force) {
  if (viaSetup && !CanCheckLatency()) return false;
  int32_t latency = 0;
  {
    std::scoped_lock build(mLatencyLines.BuildLock());
    latency = GetLatency();
    // The tick may have reported this latency already, lines or not.
    if (viaSetup && latency != mLinesLatency) mLatencyLines.Publish(BuildLatencyLines());
  }
  if (force || latency != mReportedLatency) KeepAndReportLatency(latency);
  InvalidateLatency();
  return true;
}

void NAudioPlugin::RunDueLatencyCheck() {
  mLatencyLines.Collect();
  if (!mLatencyCheckDue.exchange(false, std::memory_order_acquire)) return;
  if (!PrepareLatencyUpdate() || !CheckLatency(true, false)) {
    mLatencyCheckDue.store(true, std::memory_order_relaxed);
    return;
  }
  if (NAudioPluginInterface* host = GetInterface())
    host->MarkLatencyChanged(NAudioPluginInterface::kLatencyMayHaveChanged);
}

void NAudioPlugin::SetupAndReportLatency() {
  {
    NScopedLock processing(GetProcessingLock(), true, true);
    NScopedLock parameter(GetParameterLock(), true, true);
    Setup();
    KeepAndReportLatency(GetLatency());
    InvalidateLatency();
  }
  SetRegistryFlag(kInterpolationReset, true);
}

void NAudioPlugin::KeepAndReportLatency(int32_t latency) {
  mReportedLatency = latency;
  if (NAudioPluginInterface* host = GetInterface())
    host->ReportLatency(mLatencyReporting ? latency : 0);
}

void NAudioPlugin::SendMIDIEvent(int32_t position, const uint8_t bytes[4]) {
  if (NAudioPluginInterface* host = GetInterface())
    host->GenerateMIDIEvent(position + mMIDIChannelOffset, bytes);
}

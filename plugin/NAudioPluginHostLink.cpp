// The plug-in's side of its host interface: latency reports and MIDI output.

#include "core/NScopedLock.h"
#include "plugin/NAudioPlugin.h"
#include "plugin/NAudioPluginInterface.h"

// False means that set-up was asked for but cannot check now, and nothing was touched. True does
// not mean that the latency changed.
bool NAudioPlugin::CheckLatency(bool viaSetup, bool force) {
  if (viaSetup && !CanCheckLatency()) return false;
  const int32_t latency = GetLatency();
  if (force || latency != mReportedLatency) {
    KeepAndReportLatency(latency);
    if (viaSetup) {
      // Processing lock first, then parameter lock, as in SetupAndReportLatency; opposite orders
      // could deadlock.
      NScopedLock processing(GetProcessingLock(), true, true);
      NScopedLock parameter(GetParameterLock(), true, true);
      SetupLatencyBuffers();
    }
  }
  InvalidateLatency();
  return true;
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

// With reporting off the host is told 0, but the real latency is kept, so CheckLatency still
// compares real values.
void NAudioPlugin::KeepAndReportLatency(int32_t latency) {
  mReportedLatency = latency;
  if (NAudioPluginInterface* host = GetInterface())
    host->ReportLatency(mLatencyReporting ? latency : 0);
}

void NAudioPlugin::SendMIDIEvent(int32_t position, const uint8_t bytes[4]) {
  // Without a host interface the event is dropped.
  if (NAudioPluginInterface* host = GetInterface())
    host->GenerateMIDIEvent(position + mMIDIChannelOffset, bytes);
}

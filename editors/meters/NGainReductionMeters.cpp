// A module's gain-reduction meter set.

#include "editors/meters/NGainReductionMeters.h"

#include "analysis/NMeterSource.h"
#include "editors/meters/NMeter.h"
#include "editors/meters/NMeterLayer.h"

NGainReductionMeters::NGainReductionMeters() : host(NString("Meters")) {
  // The module's editor offers the time graph beside the meter.
  host.graphView.store(true, std::memory_order_relaxed);
  // The group is created before it is registered, and the host is marked as attached only after
  // both.
  group.Create(NString("Gain reduction"), NString("Gain reduction"));
  group.Register(host);
  host.attached.store(true, std::memory_order_relaxed);
}

void NGainReductionMeters::Setup(int32_t channels, double sampleRate) {
  // The host gets the owner's lock before its own Setup runs.
  host.SetOwnerLock(lock);
  host.Setup(channels, sampleRate);
}

void NGainReductionMeters::Reset() {
  host.Reset();
}

// The timer's step only refreshes the views. The host's own Process is a different step, run for
// each block from FeedGain; calling it here as well would advance the host outside the audio
// blocks.
void NGainReductionMeters::Process() {
  host.RefreshViews();
}

bool NGainReductionMeters::IsSourceActive() const {
  return host.IsMeterActive(group.meter);
}

bool NGainReductionMeters::IsGraphActive() const {
  return host.IsGraphActive(group.layer);
}

int32_t NGainReductionMeters::GetGraphChannelCount() const {
  return host.GetChannelCount();
}

void NGainReductionMeters::ReadSettings(const NStoreContext& context) {
  host.Store(context);
}

void NGainReductionMeters::SetupGUI() {
  host.ApplySettings();
}

bool NGainReductionMeters::HasGainSource() const {
  return group.source != nullptr;
}

void NGainReductionMeters::FeedGain(const float* const* gains, int32_t count,
                                    int32_t channels) noexcept {
  // The gains go in before the host's step, so that step already finds this block's values in the
  // source.
  group.FeedBlock(gains, count, channels);
  host.Process();
}

std::unique_ptr<NMeters> CreateGainReductionMeters() {
  return std::make_unique<NGainReductionMeters>();
}

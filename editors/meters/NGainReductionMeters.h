#pragma once
// A module's meter set made by the installed creator: its time-graph host
// with the gain-reduction group registered in it. The module feeds its
// per-channel gains through FeedGain (its lock held, taken by trying), which
// also runs the host's per-block step; the editor timer's Process shows what
// that published.
//
// Threads: as NMeters.

#include <cstdint>

#include "analysis/NTimeGraph.h"
#include "editors/meters/NMeterGroup.h"
#include "modules/frame/NMeters.h"

class NGainReductionMeters : public NMeters {
public:
  NGainReductionMeters();

  void Setup(int32_t channels, double sampleRate) override;
  void Reset() override;
  void Process() override;
  bool IsSourceActive() const override;
  bool IsGraphActive() const override;
  int32_t GetGraphChannelCount() const override;
  void ReadSettings(const NStoreContext& context) override;
  void SetupGUI() override;
  bool HasGainSource() const override;
  void FeedGain(const float* const* gains, int32_t count, int32_t channels) noexcept override;

  NTimeGraph host;
  NGainReductionMeterGroup group;
};

// The creator SetMetersCreator installs.
std::unique_ptr<NMeters> CreateGainReductionMeters();

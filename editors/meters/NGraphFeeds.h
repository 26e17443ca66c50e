#pragma once
// The modulators' graph feeds: the meter groups their panels build for a
// follower's input level (an 80 dB scale), a linear value, and the
// modulation signal itself (the band between each point's smallest and
// largest magnitude, with no meter). Registering a feed with a modulator's
// time graph also attaches its source under the feed's kind, through which
// the modulator's processing feeds it (NTimeGraph::GetSource).
//
// Threads: as NMeterGroup.

#include "core/containers/NArray.h"
#include "editors/meters/NMeterGroup.h"
#include "editors/meters/NMeterLayer.h"

using NGraphFeed = NMeterGroup;

class NLevelGraphFeed : public NStandardMeterGroup {
public:
  NLevelGraphFeed();
  // An NLevelGraphSource, an NMeter and an NMeterLayer.
  void Create(const NString& meterName, const NString& layerName) override;
};

class NLinearGraphFeed : public NStandardMeterGroup {
public:
  NLinearGraphFeed();
  // An NLinearGraphSource, an NMeter and an NMeterLayer.
  void Create(const NString& meterName, const NString& layerName) override;
};

class NSignalGraphFeed : public NStandardMeterGroup {
public:
  NSignalGraphFeed();
  // An NSignalGraphSourceMinMax and an NSignalGraphLayer; no meter.
  void Create(const NString& meterName, const NString& layerName) override;
};

// The signal feed's layer: the source's level ring and peak ring, drawn as
// the band between them.
class NSignalGraphLayer : public NMeterLayer {
public:
  explicit NSignalGraphLayer(const NString& viewName) : NMeterLayer(viewName) {}

  // Both rings into the copies the band reads.
  bool UpdateHistory(int32_t points) override;

  NAlignedFloatArray peakHistory;
};

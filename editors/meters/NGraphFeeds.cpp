// The modulators' graph feeds and the signal layer.

#include "editors/meters/NGraphFeeds.h"

#include <memory>

#include "analysis/NGraphSources.h"
#include "analysis/NTimeGraph.h"
#include "editors/meters/NMeter.h"

namespace {

// The layer's look as the feeds make it.
void SetLook(NMeterLayer& layer, float fill, float line) {
  // Both the level feeds and the signal feed take their look from here and differ in the
  // opacities; a dot size of 0 leaves their curves without dots.
  layer.fillOpacity = fill;
  layer.lineOpacity = line;
  layer.lineWidth = 1;
  layer.dotSize = 0;
}

} // namespace

NLevelGraphFeed::NLevelGraphFeed() {
  kind = NTimeGraph::kLevel;
}

NLinearGraphFeed::NLinearGraphFeed() {
  kind = NTimeGraph::kValue;
}

NSignalGraphFeed::NSignalGraphFeed() {
  kind = NTimeGraph::kWave;
}

// Builds the parts that the level and linear feeds share; only the source's type differs. The
// meter and the layer both point at the one source without owning it, so it has to live as long as
// they do.
template <class Source>
static void CreateLevelParts(NStandardMeterGroup& feed, std::unique_ptr<NMeterSource>& ownedSource,
                             std::unique_ptr<NMeter>& ownedMeter,
                             std::unique_ptr<NMeterGraph>& ownedLayer, const NString& meterName,
                             const NString& layerName) {
  auto source = std::make_unique<Source>();
  auto meter = std::make_unique<NMeter>(meterName);
  meter->source = source.get();
  // The cast gives the receiver the same class as the member function it is connected with.
  meter->OnMenu.Connect(static_cast<NMeterGroup&>(feed), &NMeterGroup::ShowMeterMenu);
  auto layer = std::make_unique<NMeterLayer>(layerName);
  layer->source = source.get();
  SetLook(*layer, 0.5f, 1.0f);
  // The plain pointers are taken before the moves below, which leave the local owners null.
  feed.source = source.get();
  feed.meter = meter.get();
  feed.layer = layer.get();
  ownedSource = std::move(source);
  ownedMeter = std::move(meter);
  ownedLayer = std::move(layer);
}

void NLevelGraphFeed::Create(const NString& meterName, const NString& layerName) {
  CreateLevelParts<NLevelGraphSource>(*this, mOwnedSource, mOwnedMeter, mOwnedLayer, meterName,
                                      layerName);
}

void NLinearGraphFeed::Create(const NString& meterName, const NString& layerName) {
  CreateLevelParts<NLinearGraphSource>(*this, mOwnedSource, mOwnedMeter, mOwnedLayer, meterName,
                                       layerName);
}

void NSignalGraphFeed::Create(const NString& meterName, const NString& layerName) {
  (void)meterName;
  auto signal = std::make_unique<NSignalGraphSourceMinMax>();
  // The one-pole pair and hold of a display rate until the host sets it up.
  signal->Setup(1, 2560);
  auto band = std::make_unique<NSignalGraphLayer>(layerName);
  band->source = signal.get();
  SetLook(*band, 0.8f, 1.0f);
  // Set at once so the curve is a band from the start; UpdateHistory takes the pointer again after
  // each copy.
  band->curve.upperPoints = band->peakHistory.Items();
  source = signal.get();
  // There is no meter to show, so code that handles feeds in general must expect null here.
  meter = nullptr;
  layer = band.get();
  mOwnedSource = std::move(signal);
  mOwnedLayer = std::move(band);
}

// The result is the base layer's report on its own history; a change in the peak ring's length is
// not reported. Without a source the curve keeps what it had.
bool NSignalGraphLayer::UpdateHistory(int32_t points) {
  if (!source) return false;
  const bool resized = NMeterGraph::UpdateHistory(points);
  int32_t position = 0;
  // This call supplies the curve's start position; the one the peak ring returns is dropped.
  source->GetHistory(0, history, curve.startPosition);
  source->GetHistory(1, peakHistory, position);
  // Both rings share their write position; a copy that raced the audio
  // thread shows the shorter length until the next refresh.
  curve.pointCount = std::min(history.Count(), peakHistory.Count());
  // Taken again after every copy, since refilling an array may move its storage and leave the old
  // pointers dangling.
  curve.points = history.Items();
  curve.upperPoints = peakHistory.Items();
  return resized;
}

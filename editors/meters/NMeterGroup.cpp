// The meter group interface and the gain-reduction group.

#include "editors/meters/NMeterGroup.h"

#include <algorithm>

#include "analysis/NMeterSource.h"
#include "analysis/NTimeGraph.h"
#include "editors/meters/NMeter.h"
#include "editors/meters/NMeterLayer.h"

// Ties a meter source, its meter and its curve layer together so that a module can feed and adjust
// them as one. Create builds the three and keeps them owned by the group; Register hands them to
// the host graph, after which the group holds plain pointers. The setters and feed calls do
// nothing until then, and again after Detach. Samples go on to the source only while the host
// reports the meter or the layer as active.
NMeterGroup::~NMeterGroup() = default;

void NMeterGroup::OnContextMenuChoice(NPopupMenu& menu, int32_t value, NControl* owner) {
  // A negative value is no choice and is not passed on as a command.
  if (value >= 0) OnMenuCommand(menu, value, owner);
}

void NMeterGroup::ShowMeterMenu(NControlEventData& data) {
  if (data.control) RunContextMenu(*data.control);
}

// True when at least one of the two views is active. It also vouches for source being non-null, so
// the feed methods check it before using the pointer.
bool NMeterGroup::IsFed() const noexcept {
  if (!registered || !source) return false;
  NTimeGraph* host = source->GetHost();
  if (!host) return false;
  return (meter && host->IsMeterActive(meter)) ||
         (layer && layer->host && host->IsGraphActive(layer));
}

void NMeterGroup::FeedConstantPieces(int32_t channel, float value, int32_t count) noexcept {
  float buffer[kConstantChunk];
  // The first piece is the longest, so filling that much serves all the pieces: two and a half
  // chunks go out as two full ones and a half. A count of zero or less feeds nothing.
  std::fill_n(buffer, std::clamp(count, 0, kConstantChunk), value);
  for (int32_t done = 0; done < count; done += kConstantChunk)
    source->FeedChannel(channel, buffer, std::min(kConstantChunk, count - done));
}

// -- The standard group -----------------------------------------------------

void NStandardMeterGroup::Register(NTimeGraph& host) {
  // release passes ownership to the host, while source, meter and layer keep pointing at the same
  // objects. A kind outside the range leaves the source added but not attached to a slot.
  if (mOwnedSource) host.AddSource(mOwnedSource.release());
  if (mOwnedMeter) host.AddMeter(mOwnedMeter.release());
  if (mOwnedLayer) host.AddGraph(mOwnedLayer.release());
  if (kind >= 0 && kind < NTimeGraph::kSourceCount && source)
    host.Attach(static_cast<NTimeGraph::Source>(kind), source);
  registered = true;
}

// Only forgets the pointers. The registered objects belong to the host and are not deleted here.
void NStandardMeterGroup::Detach() {
  registered = false;
  source = nullptr;
  meter = nullptr;
  layer = nullptr;
}

void NStandardMeterGroup::SetVisible(bool shown) {
  if (!registered) return;
  // The casts give both pointers one type for the list; a null one stays null and is skipped.
  for (NMeterView* view : {static_cast<NMeterView*>(meter), static_cast<NMeterView*>(layer)}) {
    if (!view) continue;
    view->visible.store(shown, std::memory_order_relaxed);
    view->defaultVisible = shown;
  }
}

void NStandardMeterGroup::SetColor(uint32_t colour) {
  if (!registered || !layer) return;
  // The cast requires the layer to be an NMeterLayer, as the one made by Create is. The default
  // colour moves along with the current one.
  auto& curve = static_cast<NMeterLayer&>(*layer);
  curve.color = curve.defaultColor = colour;
}

void NStandardMeterGroup::SetColorStored(bool stored) {
  if (registered && layer) static_cast<NMeterLayer&>(*layer).colorStored = stored;
}

void NStandardMeterGroup::SetDrawOption(bool filled) {
  if (registered && layer) static_cast<NMeterLayer&>(*layer).filled = filled;
}

void NStandardMeterGroup::SetLayerFlag(bool onTop) {
  if (registered && layer) static_cast<NMeterLayer&>(*layer).onTop = onTop;
}

void NStandardMeterGroup::SetCaption(const NString& text) {
  if (!registered) return;
  if (meter) meter->caption = text;
  if (layer) layer->caption = text;
}

void NStandardMeterGroup::SetName(const NString& text) {
  if (!registered) return;
  if (meter) meter->name = text;
  if (layer) layer->name = text;
}

void NStandardMeterGroup::SetSecondText(const NString& text) {
  if (!registered) return;
  if (meter) meter->secondText = text;
  if (layer) layer->secondText = text;
}

void NStandardMeterGroup::FeedChannel(int32_t channel, const float* samples,
                                      int32_t count) noexcept {
  if (IsFed()) source->FeedChannel(channel, samples, count);
}

void NStandardMeterGroup::FeedConstant(int32_t channel, float value, int32_t count) noexcept {
  if (IsFed()) FeedConstantPieces(channel, value, count);
}

void NStandardMeterGroup::FeedBlock(const float* const* channels, int32_t count,
                                    int32_t channelCount) noexcept {
  // Channels beyond kMaxChannelCount are left out.
  if (IsFed())
    source->ProcessBlock(channels, count, std::min(channelCount, NTimeGraph::kMaxChannelCount));
}

void NStandardMeterGroup::AddMenuItems(NPopupMenu& menu) {
  if (registered && meter) meter->AddMenuItems(menu);
}

bool NStandardMeterGroup::OnMenuCommand(NPopupMenu& menu, int32_t command, NControl* control) {
  (void)control;
  return registered && meter && meter->OnMenuCommand(menu, command);
}

// -- The gain-reduction group ---------------------------------------------

void NGainReductionMeterGroup::Create(const NString& meterName, const NString& layerName) {
  auto gain = std::make_unique<NGainReductionSource>();
  gain->barMode = NMeterSource::kBarPerChannel;
  // Gain 1 is no reduction, the value at which NGainReductionMeter draws nothing.
  gain->neutral = 1.0f;
  auto gauge = std::make_unique<NGainReductionMeter>(meterName);
  gauge->source = gain.get();
  gauge->OnMenu.Connect(*this, &NMeterGroup::ShowMeterMenu);
  auto curve = std::make_unique<NMeterLayer>(layerName);
  curve->source = gain.get();
  curve->fillOpacity = 0.5f;
  curve->lineOpacity = 1.0f;
  curve->lineWidth = 1;
  curve->dotSize = 0;
  // The curve's look until the first UpdateLayout.
  curve->curve.color = 0xFFFFFFu;
  curve->curve.alphaFactor = 1.0f;
  curve->curve.lineOpacity = 1.0f;
  curve->curve.lineWidth = 2;
  curve->curve.fillOpacity = 0.3f;
  curve->curve.dotSize = 4;
  // The plain pointers must be taken before the moves below, which leave the local owners null.
  source = gain.get();
  meter = gauge.get();
  layer = curve.get();
  mOwnedSource = std::move(gain);
  mOwnedMeter = std::move(gauge);
  mOwnedLayer = std::move(curve);
}

// Ignored before Register. The meter's panel follows at its next UpdateLayout, which reads the
// flag.
void NGainReductionMeterGroup::SetEnabled(bool on) {
  if (!registered) return;
  if (meter) meter->enabled.store(on, std::memory_order_relaxed);
  if (layer) layer->enabled.store(on, std::memory_order_relaxed);
}

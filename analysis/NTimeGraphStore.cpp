/*
 * Loads or writes the host's settings with the same calls, the context deciding the direction. An
 * attached host stores its own keys first, then one sub-element per meter and graph layer. One
 * that is not attached leaves its settings untouched: it keeps the loaded element whole and gives
 * it back when writing.
 */
#include <algorithm>

#include "analysis/NTimeGraph.h"
#include "io/store/NStoreContext.h"
#include "io/xml/NXmlElement.h"
#include "io/xml/NXmlKey.h"

namespace {

NString GuideName(int32_t index) {
  return NString("Guide").Append(NString::FromInt(index, 10, 0, u' '));
}

// A guide's value: its attribute, or the older form, a sub-element of the
// guide's name with the value in "value", which wins.
void StoreGuide(const NStoreContext& context, int32_t index, double& guide) {
  const NString name = GuideName(index);
  context.StoreDouble(NXmlKey(name), guide, 1.0);
  // Writing ends here, so only the attribute form is ever produced.
  if (context.IsWriting()) return;
  if (const NXmlElement* older = context.element->FindSubItem(name))
    guide = older->GetRequiredAttribute("value").ToDouble();
}

// An item's sub-element: fetched or made when writing or when it exists,
// removed again when it stays empty. False when loading finds none.
template <class StoreItem>
bool StoreSubElement(const NStoreContext& context, const NString& name, StoreItem&& store) {
  NXmlElement& element = *context.element;
  // Tested before GetOrAddSubItem, which would otherwise add the element while loading.
  if (!context.IsWriting() && !element.FindSubItem(name)) return false;
  NXmlElement& sub = element.GetOrAddSubItem(name);
  store(context.ForElement(sub));
  sub.DeleteIfEmpty();
  return true;
}

} // namespace

void NTimeGraph::Store(const NStoreContext& context) {
  NXmlElement& element = *context.element;
  if (!attached.load(std::memory_order_relaxed)) {
    if (context.IsWriting()) {
      // The copy is named "Meters", so the name of the caller's element is saved and put back.
      const NString name = element.GetName();
      element.Assign(mKept);
      element.SetName(name);
    } else {
      mKept.Assign(element);
      mKept.SetName(NString("Meters"));
      mSettingsPending = true;
    }
    return;
  }
  StoreKeys(context);
  StoreViews(context);
}

void NTimeGraph::StoreKeys(const NStoreContext& context) {
  // The guides first: an older guide without its value raises before any
  // setting has changed.
  double guideValues[kGuideCount];
  // Starts from the current guides because writing reads its values from this copy.
  std::copy(guides, guides + kGuideCount, guideValues);
  for (int32_t i = 0; i < kGuideCount; ++i)
    StoreGuide(context, i, guideValues[i]);
  std::copy(guideValues, guideValues + kGuideCount, guides);

  context.StoreDouble("SecondsPerPixel", secondsPerPixel, 0.005);
  if (optionFlags & kDetectsPeriod)
    context.StoreBool("DetectSecondsPerPixel", detectSecondsPerPixel, false);
  if (optionFlags & kTempoSync) context.StoreInt("TempoSyncValue", tempoSyncValue, 0);
  // StoreBool works on a plain bool, so the atomic is read before and set after; when writing, it
  // gets its own value back.
  const auto storeFlag = [&](const NXmlKey& key, std::atomic<bool>& flag, bool byDefault) {
    bool value = flag.load(std::memory_order_relaxed);
    context.StoreBool(key, value, byDefault);
    flag.store(value, std::memory_order_relaxed);
  };
  // Goes through modeFlag, so loading sets the owner's flag if it points there.
  if (HasGraphView() && (keyFlags & kStoresMode)) storeFlag("Mode", *modeFlag, false);
  storeFlag("Enabled", enabled, true);
  if (staticFlags & 1) storeFlag("TimeGraphStatic", timeGraphStatic, true);
  storeFlag("ProcessHiddenGraphs", processHiddenGraphs, false);
}

void NTimeGraph::StoreViews(const NStoreContext& context) {
  for (int32_t i = 0; i < mMeters.Count(); ++i) {
    NTimeGraphView& meter = *mMeters[i];
    // The suffixes keep a meter and a graph of the same name apart: "Level" would give "LevelM"
    // and "LevelT".
    StoreSubElement(context, meter.GetViewName().Append(NString("M")),
                    [&](const NStoreContext& sub) { meter.Store(sub); });
  }
  for (int32_t i = 0; i < mGraphs.Count(); ++i) {
    NTimeGraphView& graph = *mGraphs[i];
    // False comes only from loading without the sub-element; the graph then returns to its default
    // look, while a meter in that case keeps its settings.
    if (!StoreSubElement(context, graph.GetViewName().Append(NString("T")),
                         [&](const NStoreContext& sub) { graph.Store(sub); }))
      graph.RestoreDefaultLook();
  }
}

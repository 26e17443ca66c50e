/*
 * Reads and writes graph areas as XML, singly or as a list, and packs an area's switches into
 * state bits. The same Store functions serve both directions, and the context tells which one
 * applies.
 */
#include "params/sets/NGraphArea.h"

#include <memory>

#include "core/containers/NVariant.h"
#include "io/store/NStoreContext.h"
#include "io/xml/NXmlElement.h"
#include "text/format/NColour.h"

namespace {

void StoreBound(const NStoreContext& context, NValueLogFrequency& value, const NString& key) {
  value.Store(context.ForElement(context.element->GetOrAddSubItem(key)));
  value.Validate();
}

} // namespace

uint32_t NGraphArea::GetStateBits() const {
  // A default area has flags 1 and switches 1, 0, 0, 1, which gives 0x01 | 0x04 | 0x20 = 0x25.
  uint32_t bits = flags & 0x03u;
  for (int32_t i = 0; i < 4; ++i)
    if (state[i]) bits |= 0x04u << i;
  return bits;
}

void NGraphArea::Store(const NStoreContext& context) {
  StoreBound(context, min, "Min");
  StoreBound(context, max, "Max");
  NXmlElement& element = *context.element;
  if (context.IsWriting()) {
    element.SetAttribute("Color", NVariant(FormatHexColor(color)));
    element.SetAttribute("Enabled", NVariant(static_cast<int32_t>(flags)));
    element.SetAttribute("Row", NVariant(row));
    element.SetAttribute("Height", NVariant(height));
    element.SetAttribute("Name", NVariant(name));
    return;
  }
  color = ParseHexColor(element.GetAttributeText("Color", NString()));
  // GetAttribute without a key returns the attribute that the HasAttribute call just before it
  // found, so nothing may look up another key between the two.
  flags =
      static_cast<uint8_t>(element.HasAttribute("Enabled") ? element.GetAttribute().ToInt() : 1);
  if (element.HasAttribute("Row")) row = element.GetAttribute().ToInt();
  if (element.HasAttribute("Height")) height = element.GetAttribute().ToInt();
  if (element.HasAttribute("Name")) element.GetAttribute().ToText(name);
}

void StoreAreaList(const NStoreContext& context, NPointerArray<NGraphArea>& areas,
                   const NString& key, bool clear) {
  NXmlElement& element = *context.element;
  if (context.IsWriting()) {
    // Adds a new element for each area: they share one key, and reusing an existing element would
    // overwrite the area before.
    for (int32_t i = 0; i < areas.Count(); ++i)
      areas[i]->Store(context.ForElement(element.AddSubItem(key)));
    return;
  }
  if (clear) areas.DeleteAll();
  NXmlSubItemIterator items;
  for (items.Begin(element, key); items.Next();) {
    auto area = std::make_unique<NGraphArea>();
    // The area is read before it joins the list, so if reading throws, the area is freed and the
    // list holds no half-read entry.
    area->Store(context.ForElement(*items.Current()));
    areas.Add(area.get());
    area.release();
  }
}

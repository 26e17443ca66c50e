#include "dsp/equalizer/NEqBandList.h"

#include <memory>
#include <utility>

#include "io/store/NStoreContext.h"
#include "io/xml/NXmlElement.h"

namespace {

double Clamp(double value, double min, double max) {
  if (value > max) value = max;
  if (!(value >= min)) value = min;
  return value;
}

} // namespace

void NEqBandList::ClampBands() {
  for (int32_t i = 0; i < bands.Count(); ++i) {
    EqBand& band = *bands[i];
    band.x = Clamp(band.x, xMin, xMax);
    band.y = Clamp(band.y, yMin, yMax);
  }
}

int32_t StoreBandPoints(const NStoreContext& context, NEqBandList& list, const NString& key) {
  NXmlElement& element = *context.element;
  if (context.IsWriting()) {
    element.ClearSubItems();
    for (int32_t i = 0; i < list.Count(); ++i)
      list[i].Store(context.ForElement(element.AddSubItem(key)));
    return list.Count();
  }
  // Extra points are ignored; bands without a point are not touched.
  int32_t read = 0;
  NXmlSubItemIterator points;
  for (points.Begin(element, key); read < list.Count() && points.Next(); ++read)
    list[read].Store(context.ForElement(*points.Current()));
  return read;
}

void NEqBandList::Store(const NStoreContext& context) {
  const int32_t read = StoreBandPoints(context, *this, "point");
  if (context.IsWriting()) return;
  for (int32_t i = read; i < Count(); ++i)
    (*this)[i].enabled = false;
  ClampBands();
}

void StoreBandList(const NStoreContext& context, NPointerArray<EqBand>& bands,
                   const NString& itemName, bool clearFirst) {
  NXmlElement& element = *context.element;
  if (context.IsWriting()) {
    for (int32_t i = 0; i < bands.Count(); ++i)
      bands[i]->Store(context.ForElement(element.AddSubItem(itemName)));
    return;
  }
  // Read into a list of its own, so a failing document loses no band.
  NPointerArray<EqBand> loaded;
  NXmlSubItemIterator items;
  for (items.Begin(element, itemName); items.Next();) {
    auto band = std::make_unique<EqBand>();
    band->Store(context.ForElement(*items.Current()));
    loaded.Add(band.get());
    band.release();
  }
  if (clearFirst) {
    bands = std::move(loaded); // deletes the previous bands
    return;
  }
  // A band handed over leaves its slot, so a failing Add deletes each once.
  for (int32_t i = 0; i < loaded.Count(); ++i) {
    bands.Add(loaded[i]);
    loaded[i] = nullptr;
  }
}

/*
 * Stores a graph's visible range compactly: values at their defaults are not written, and what is
 * absent on a read returns to its default. One helper per kind of field handles both directions,
 * and each start is handled before its end because the end is limited by it.
 */
#include "params/sets/NGraphRange.h"

#include <algorithm>
#include <cmath>

#include "core/containers/NVariant.h"
#include "io/store/NStoreContext.h"
#include "io/xml/NXmlElement.h"
#include "io/xml/NXmlKey.h"

namespace {

// Just far enough below 1 to leave room for the smallest distance of 1e-10 between a start and its
// end.
constexpr double kHighestStart = 0.9999999999;

// The attribute's value when it is there and finite: a stored NaN or
// infinity loads as absent, so no view bound becomes one.
bool ReadFinite(NXmlElement& element, const NXmlKey& key, double& value) {
  if (!element.HasAttribute(key)) return false;
  const double read = element.GetAttribute().ToDouble();
  if (!std::isfinite(read)) return false;
  value = read;
  return true;
}

void StoreStart(NXmlElement& element, bool writing, const NXmlKey& key, double& start) {
  if (writing) {
    if (std::fabs(start) >= 1e-10) element.SetAttribute(key, NVariant(start));
  } else {
    if (!ReadFinite(element, key, start)) start = 0.0;
  }
  start = std::min(start, kHighestStart);
}

void StoreEnd(NXmlElement& element, bool writing, const NXmlKey& key, double start, double& end) {
  if (writing) {
    if (std::fabs(end - 1) >= 1e-10) element.SetAttribute(key, NVariant(end));
  } else if (double read = 0; ReadFinite(element, key, read)) {
    // The upper limit comes first, then the distance from the start: with start 0.6, a stored 0.4
    // becomes 0.6000000001 and a stored 1.5 becomes 1.
    end = std::max(std::min(read, 1.0), start + 1e-10);
  } else {
    end = 1;
  }
}

void StoreLock(NXmlElement& element, bool writing, const NXmlKey& key, uint8_t& lock) {
  if (writing) {
    if (lock != 0) element.SetAttribute(key, NVariant(true));
  } else {
    // An absent lock loads as 0, which matches a write that leaves out an open lock.
    lock = element.HasAttribute(key) && element.GetAttribute().ToBool() ? 1 : 0;
  }
}

} // namespace

void NGraphRange::Store(const NStoreContext& context, const NString& name) {
  static const NXmlKey kMinX("MinX"), kMaxX("MaxX"), kMinY("MinY"), kMaxY("MaxY"), kLX("LX"),
      kLY("LY");
  NXmlElement& sub = context.element->GetOrAddSubItem(name);
  const bool writing = context.IsWriting();
  StoreStart(sub, writing, kMinX, MinX);
  StoreEnd(sub, writing, kMaxX, MinX, MaxX);
  StoreStart(sub, writing, kMinY, MinY);
  StoreEnd(sub, writing, kMaxY, MinY, MaxY);
  StoreLock(sub, writing, kLX, LX);
  StoreLock(sub, writing, kLY, LY);
  // The element was added above even if nothing was written or found in it, so an empty one is
  // taken out again.
  sub.DeleteIfEmpty();
}

// The stored form of envelopes and their points.

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "core/threads/NScopedLock.h"
#include "core/containers/NVariant.h"
#include "io/store/NStoreContext.h"
#include "io/xml/NXmlElement.h"
#include "io/xml/NXmlKey.h"
#include "signal/envelope/NEnvelope.h"
#include "text/strings/KeywordSwitch.h"
#include "text/strings/NString.h"

namespace {

constexpr double kStoreTolerance = 1e-10;
constexpr double kLineTolerance = 1e-8; // how near a preset line's points lie to their levels

const char* const kTypeNames[kEnvelopePointTypeCount] = {
    "Mode 1",   "Mode 2", "Mode 3", "Free 1", "Double 1",  "Double 2", "Smooth 1",
    "Smooth 2", "Stairs", "Pulses", "Saw",    "Triangles", "Sines"};
const char* const kSmoothingTypeNames[] = {"Mode 1", "Mode 2"};

const KeywordSwitch kTypes(kTypeNames);
const KeywordSwitch kSmoothingTypes(kSmoothingTypeNames);

int32_t FindType(const NString& name) {
  return kTypes.Find(name);
}
int32_t FindSmoothingType(const NString& name) {
  return kSmoothingTypes.Find(name);
}

bool Near(double a, double b, double tolerance) {
  return std::abs(a - b) < tolerance;
}
bool IsZero(double value) {
  return std::abs(value) < kStoreTolerance;
}

// A number under key (default 0); a read that is not finite gives 0 and any
// other is clamped to [low, high].
void StoreNumber(const NStoreContext& context, const NXmlKey& key, double& value, double low,
                 double high) {
  StoreScalar(context, key, value, 0.0);
  if (context.IsWriting()) return;
  value = std::isfinite(value) ? std::clamp(value, low, high) : 0.0;
}

// An 8-bit integer written unless 0; a read takes the low byte of the integer.
void StoreByte(const NStoreContext& context, const NXmlKey& key, uint8_t& value) {
  int32_t wide = value;
  if (context.IsWriting()) {
    if (value != 0) context.element->SetAttribute(key, NVariant(static_cast<int8_t>(value)));
    return;
  }
  StoreScalar(context, key, wide, 0);
  value = static_cast<uint8_t>(wide);
}

// A 0 / 1 switch travelling as an 8-bit integer, read by its truth value.
void StoreSwitch(const NStoreContext& context, const NXmlKey& key, uint8_t& value, bool initial) {
  bool on = value != 0;
  StoreScalar(context, key, on, initial);
  value = on ? 1 : 0;
}

// A range end, stored as it is; a read that is not finite keeps the default.
void StoreRangeEnd(const NStoreContext& context, const NXmlKey& key, double& value,
                   double defaultValue) {
  StoreScalar(context, key, value, defaultValue);
  if (!context.IsWriting() && !std::isfinite(value)) value = defaultValue;
}

// The flags byte; older documents hold "Flags" (without IntegralCurvature)
// or, older still, "fixed" (without LockSides and Proportional).
void StorePointFlags(const NStoreContext& context, uint8_t& flags) {
  NXmlElement& element = *context.element;
  if (context.IsWriting()) {
    element.SetAttribute("FlagsB", NVariant(static_cast<int8_t>(flags)));
  } else if (element.HasAttribute("FlagsB")) {
    flags = static_cast<uint8_t>(element.GetAttribute().ToInt());
  } else if (element.HasAttribute("Flags")) {
    flags = static_cast<uint8_t>(element.GetAttribute().ToInt() | kPointIntegralCurvature);
  } else {
    const int32_t fixed = element.HasAttribute("fixed") ? element.GetAttribute().ToInt16() : 0;
    flags = static_cast<uint8_t>(fixed | kPointLockSides | kPointProportional);
  }
}

// The range a preset document's points were saved in: the element's value
// under key, or current when it is missing or not finite.
double SavedRangeEnd(NXmlElement& element, const NXmlKey& key, double current) {
  if (!element.HasAttribute(key)) return current;
  const double value = element.GetAttribute().ToDouble();
  return std::isfinite(value) ? value : current;
}

// Maps value from [savedLow, savedHigh] onto [low, high]; a saved range too
// narrow to divide by leaves the axis as it is.
struct AxisMap {
  double savedLow, savedHigh, low, high;
  bool Applies() const { return std::abs(savedHigh - savedLow) >= kStoreTolerance; }
  double operator()(double value) const {
    return (value - savedLow) * (high - low) / (savedHigh - savedLow) + low;
  }
};

} // namespace

void NEnvelopePoint::Store(const NStoreContext& context) {
  StoreNumber(context, "x", X, -HUGE_VAL, HUGE_VAL);
  StoreNumber(context, "y", Y, -HUGE_VAL, HUGE_VAL);
  StoreNumber(context, "c", Curvature, -1, 1);
  StoreNumber(context, "cx", CurvatureX, -1, 1);
  // Documents older than "Type" hold curved segments as "Mode 3".
  const int32_t defaultType = IsZero(Curvature) ? kPointMode2 : kPointMode3;
  StoreIndexByName(context, "Type", Type, defaultType, kPointMode2, kTypeNames,
                   kEnvelopePointTypeCount, FindType);
  StorePointFlags(context, PointFlags);
  StoreIndexByName(context, "SmoothingType", SmoothingType, kSmoothingMode1, kSmoothingMode1,
                   kSmoothingTypeNames, 2, FindSmoothingType);
  StoreNumber(context, "SmoothX1", SmoothX1, 0, 1);
  if (!Has(kPointLockSides))
    StoreNumber(context, "SmoothX2", SmoothX2, 0, 1);
  else if (!context.IsWriting())
    SmoothX2 = SmoothX1;
}

void NEnvelope::Store(const NStoreContext& context, bool update) {
  const bool writing = context.IsWriting();
  const NScopedLock hold = NScopedLock::NScopedLockOptional(Lock, true, !writing);
  StoreSwitch(context, "Assignable", Assignable, true);
  if (writing) {
    if (StorePresetLine(context)) return;
  } else if (LoadPresetLine(context)) {
    FinishLoad(update);
    return;
  }
  StoreEditorSettings(context);
  const bool storesRanges = (EnvelopeFlags & kEnvelopeStoreRanges) != 0;
  if (storesRanges) StoreRangeValues(context);
  StorePoints(context, "Point", true);
  if (writing) return;
  if (!storesRanges && context.IsPresetDocument()) RescaleFromPresetRanges(context);
  FinishLoad(update);
}

void NEnvelope::StorePoints(const NStoreContext& context, const NString& name, bool clearFirst) {
  NXmlElement& element = *context.element;
  if (context.IsWriting()) {
    for (int32_t i = 0; i < PointCount(); ++i)
      Point(i).Store(context.ForElement(element.AddSubItem(name)));
    return;
  }
  if (clearFirst) DeleteAllPoints();
  NXmlSubItemIterator items;
  for (items.Begin(element, name); items.Next();)
    AddNewPoint(0, 0, 0)->Store(context.ForElement(*items.Current()));
}

// 0 for MinY, 1 for the middle, 2 for MaxY, -1 for none of them.
int32_t NEnvelope::PresetLevel(double y) const {
  if (Near(y, MinY, kLineTolerance)) return 0;
  if (Near(y, (MinY + MaxY) / 2, kLineTolerance)) return 1;
  if (Near(y, MaxY, kLineTolerance)) return 2;
  return -1;
}

bool NEnvelope::StorePresetLine(const NStoreContext& context) {
  if ((EnvelopeFlags & kEnvelopeStoreRanges) != 0 || PointCount() != 2) return false;
  if (DrawingMode != 0 || SnapToGridX != 0 || SnapToGridY != 0 || OverrideUnitsX != 0 ||
      OverrideUnitsY != 0)
    return false;
  const NEnvelopePoint &first = Point(0), &last = Point(1);
  if (!Near(first.X, MinX, kLineTolerance) || !Near(last.X, MaxX, kLineTolerance)) return false;
  const bool plainStart = IsZero(first.CurvatureX) && IsZero(first.Curvature) &&
                          IsZero(first.SmoothX1) && IsZero(first.SmoothX2) &&
                          first.Type == kPointMode2 && first.SmoothingType == kSmoothingMode1 &&
                          first.Has(kPointProportional | kPointIntegralCurvature);
  const bool plainEnd = IsZero(last.SmoothX1) && IsZero(last.SmoothX2) &&
                        last.SmoothingType == kSmoothingMode1 && last.Has(kPointProportional);
  const int32_t start = PresetLevel(first.Y), end = PresetLevel(last.Y);
  if (!plainStart || !plainEnd || start < 0 || end < 0) return false;
  context.element->SetAttribute("ENVPRESET", NVariant(start + 4 * end));
  return true;
}

bool NEnvelope::LoadPresetLine(const NStoreContext& context) {
  NXmlElement& element = *context.element;
  if (!element.HasAttribute("ENVPRESET")) return false;
  const int32_t code = element.GetAttribute().ToInt();
  const auto level = [this](int32_t index) {
    return index == 0 ? MinY : index == 2 ? MaxY : (MinY + MaxY) / 2;
  };
  DeleteAllPoints();
  BumpVersion();
  Reset(level(code & 3), level((code >> 2) & 3));
  DrawingMode = SnapToGridX = SnapToGridY = 0;
  OverrideUnitsX = OverrideUnitsY = 0;
  return true;
}

void NEnvelope::StoreEditorSettings(const NStoreContext& context) {
  StoreByte(context, "DrawingMode", DrawingMode);
  StoreSwitch(context, "SnapToGridX", SnapToGridX, false);
  StoreSwitch(context, "SnapToGridY", SnapToGridY, false);
  StoreScalar(context, "OverrideUnitsX", OverrideUnitsX, 0);
  StoreScalar(context, "OverrideUnitsY", OverrideUnitsY, 0);
}

void NEnvelope::StoreRangeValues(const NStoreContext& context) {
  StoreRangeEnd(context, "MinX", MinX, 0);
  StoreRangeEnd(context, "MinY", MinY, 0);
  StoreRangeEnd(context, "MaxX", MaxX, 1);
  StoreRangeEnd(context, "MaxY", MaxY, 1);
}

void NEnvelope::RescaleFromPresetRanges(const NStoreContext& context) {
  NXmlElement& element = *context.element;
  const AxisMap x{SavedRangeEnd(element, "MinX", MinX), SavedRangeEnd(element, "MaxX", MaxX), MinX,
                  MaxX};
  const AxisMap y{SavedRangeEnd(element, "MinY", MinY), SavedRangeEnd(element, "MaxY", MaxY), MinY,
                  MaxY};
  for (int32_t i = 0; i < PointCount(); ++i) {
    NEnvelopePoint& point = Point(i);
    if (x.Applies()) point.X = x(point.X);
    if (y.Applies()) point.Y = y(point.Y);
  }
}

void NEnvelope::FinishLoad(bool update) {
  if (update) {
    ClampPoints();
    RefreshPointSlots();
    BumpVersion();
  }
  if (!ParametersBound()) RemoveCoincidentPoints();
  BumpVersion();
}

// A point on top of another goes, unless exactly one of the two is fixed in
// an axis: an end point and a free point may share a place.
void NEnvelope::RemoveCoincidentPoints() {
  for (int32_t i = 0; i + 1 < PointCount(); ++i) {
    while (i + 1 < PointCount()) {
      const NEnvelopePoint &point = Point(i), &next = Point(i + 1);
      const bool coincident =
          Near(point.X, next.X, kStoreTolerance) && Near(point.Y, next.Y, kStoreTolerance);
      const bool fixedApart = point.Has(kPointFixedX) != next.Has(kPointFixedX) ||
                              point.Has(kPointFixedY) != next.Has(kPointFixedY);
      if (!coincident || fixedApart) break;
      RemoveAndDelete(i + 1);
    }
  }
}

/*
 * Supplies starting styles for the analysis and comparison curves and moves a style to or from an
 * XML element. Store serves both directions: the context decides whether each field is written or
 * read, so both use the same attribute names.
 */
#include "multiband/analyzer/NAnalyzerGraphStyle.h"

#include <algorithm>
#include <cmath>

#include "core/containers/NVariant.h"
#include "io/store/NStoreContext.h"
#include "io/xml/NXmlElement.h"

namespace {

// Bright and dark colour of each analysis curve.
constexpr uint32_t kCurveColours[NAnalyzerGraphStyle::kCurves][2] = {
    {0xFF000F25u, 0xFF00347Fu},
    {0xFF051D00u, 0xFF1B7F00u},
    {0xFF280000u, 0xFFBF0000u},
    {0xFF281400u, 0xFFBF5000u},
};

// An opacity, written unless it is 1 within 1e-10 in single precision.
void StoreOpacity(const NStoreContext& context, const NXmlKey& key, float& value) {
  if (context.IsWriting()) {
    if (std::fabs(value - 1.0f) >= 1e-10f) context.element->SetAttribute(key, NVariant(value));
  } else if (context.element->HasAttribute(key)) {
    // GetAttribute takes no key, so it depends on the HasAttribute call just before it.
    value = context.element->GetAttribute().ToFloat();
  } else {
    // Absence means 1, whatever the field held. A comparison style therefore writes its starting
    // fill of 0.3, while a fill of 1 writes nothing and reads back as 1.
    value = 1.0f;
  }
}

} // namespace

NAnalyzerGraphStyle NAnalyzerGraphStyle::ForCurve(int32_t index) {
  // A negative index takes the first pair, one above 3 the last.
  const uint32_t* colours = kCurveColours[std::clamp(index, 0, kCurves - 1)];
  NAnalyzerGraphStyle style(colours[0], colours[1]);
  style.peaks = style.showColorValues = index == 0;
  return style;
}

NAnalyzerGraphStyle NAnalyzerGraphStyle::ForComparison() {
  NAnalyzerGraphStyle style(0xFFBF0000u, 0xFFBF0000u);
  style.fill = 0.3f;
  style.lineWidth = 2;
  return style;
}

void NAnalyzerGraphStyle::Store(const NStoreContext& context) {
  StoreOpacity(context, "Fill", fill);
  StoreOpacity(context, "Line", line);
  context.StoreInt("LineWidth", lineWidth, 1);
  context.StoreBool("Peaks", peaks, false);
  context.StoreBool("ShowColorValues", showColorValues, false);
  context.StoreBool("ShowColorValuesFill", showColorValuesFill, false);
  context.StoreColor("Color0", color0, defaultColor0);
  context.StoreColor("Color1", color1, defaultColor1);
}

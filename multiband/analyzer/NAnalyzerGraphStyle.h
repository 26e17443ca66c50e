#pragma once
// The look of one spectrum analyzer curve: fill and line opacity, line
// width, peak labels, the colour-value strip and the curve's two colours.
// The analyzer keeps one per curve and one for its comparison curve and
// copies them into its curve layers. A colour is 0xAARRGGBB; an alpha of 0
// means the curve has no colour of its own and paints in the window style's.

#include <cstdint>

struct NStoreContext;

struct NAnalyzerGraphStyle {
  // The number of analysis curves (AP0 to AP3).
  static constexpr int32_t kCurves = 4;

  NAnalyzerGraphStyle() = default;
  NAnalyzerGraphStyle(uint32_t firstDefault, uint32_t secondDefault)
      : color0(firstDefault), color1(secondDefault), defaultColor0(firstDefault),
        defaultColor1(secondDefault) {}

  // The starting style of analysis curve index (0 to 3; others give the
  // last), and of the comparison curve.
  static NAnalyzerGraphStyle ForCurve(int32_t index);
  static NAnalyzerGraphStyle ForComparison();

  // Writes into the context's element (only what differs from the defaults)
  // or reads from it, a missing attribute giving the default.
  void Store(const NStoreContext& context);

  // The width to hand the drawer: at least 1 pixel.
  int32_t GetDrawnLineWidth() const { return lineWidth < 1 ? 1 : lineWidth; }

  float fill = 1.0f; // at 1e-10 or less nothing is filled
  float line = 1.0f; // a factor on the colour's alpha; at 1e-10 or less no line
  int32_t lineWidth = 1;
  bool peaks = false;
  bool showColorValues = false;
  bool showColorValuesFill = false;
  uint32_t color0 = 0;
  uint32_t color1 = 0;
  // Not stored: the creator's.
  uint32_t defaultColor0 = 0;
  uint32_t defaultColor1 = 0;
};

#pragma once
// How strongly a style image, a style bitmap or a knob text is tinted toward
// the style's five main colours (once, when the style is read) and toward the
// colour of the control being painted (at paint time). A textured style is
// drawn in neutral colours, and these amounts give it the colour scheme's and
// each control's hue. GUI thread.

#include <cstdint>

#include "text/strings/NString.h"

class NBitmap;
class NXmlElement;
class NXmlKey;

// target's blue, green and red with alpha ((A + 1) x amount) >> 8, A being
// target's own alpha: the tint an amount of 0 to 255 makes of a colour. Only
// the amount's low 8 bits count.
uint32_t ColorizeTarget(uint32_t target, int32_t amount);

// The colorize algorithm (NColorizeAlgorithm) that the attribute key names:
// defaultAlgorithm when absent; its text's place in the keyword list, case
// ignored, when present; 0 for an empty or unknown text.
int32_t ReadColorizeAlgorithm(NXmlElement& element, const NXmlKey& key, int32_t defaultAlgorithm);

struct NStyleColorization {
  static constexpr int32_t kAmountCount = 5;

  // Which colour of a style image a colorization is for: its colour (and its
  // bitmaps) or its rectangle colour.
  enum Amounts : int32_t { kMainAmounts = 0, kRectangleAmounts = 1 };

  // Amount i (0 none to 255 full) pulls toward main colour i.
  uint8_t MainAmounts[kAmountCount] = {};
  uint8_t RectangleAmounts[kAmountCount] = {};
  // Toward the control's colour; 0 or less: not at all, else the low 8 bits
  // are the amount.
  int32_t ControlAmount = 0;
  int32_t RectangleControlAmount = 0;
  // The tint also takes the target's saturation: toward the main colours,
  // and toward the control's colour.
  bool StyleSaturation = true;
  bool ControlSaturation = true;
  // The tint also shifts the brightness by the algorithm.
  bool Brightness = true;
  int32_t Algorithm = 0;

  // Reads the attributes named prefix followed by "changecolortomain0" ...
  // "colorizationalgorithm" over defaults (which may be this record). An
  // absent control amount, or one below 0, is the largest of amounts 0 to 3;
  // "colorizewithsaturation2" other than 0 inverts the control saturation.
  void Read(NXmlElement& element, const NString& prefix, const NStyleColorization& defaults);

  // colour pulled toward each main colour i whose amount (by which) is not 0,
  // in index order, each step on the result of the one before.
  uint32_t ColorizeByMainColors(uint32_t colour, const uint32_t (&mainColours)[kAmountCount],
                                Amounts which) const;
  // colour pulled toward the control's own colour by the control amount (by
  // which); unchanged when that colour has alpha 0 or the amount is 0 or less.
  uint32_t ColorizeTowardControl(uint32_t colour, uint32_t controlColour, Amounts which) const;

  // The bitmap tinted toward each main colour whose main amount is not 0, in
  // index order.
  void TintBitmapByMainColors(NBitmap& bitmap, const uint32_t (&mainColours)[kAmountCount]) const;
  // Whether a bitmap is tinted toward this control colour: it has a non-zero
  // alpha and the control amount is above 0.
  bool TintsBitmapToward(uint32_t controlColour) const;
  // The bitmap tinted toward the control's colour by the control amount;
  // false, and the bitmap untouched, when TintsBitmapToward does not hold.
  bool TintBitmapTowardControl(NBitmap& bitmap, uint32_t controlColour) const;
};

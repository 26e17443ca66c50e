#pragma once
// The look of one control state in a textured style: its bitmaps and frame
// rectangle, tinted by the colorization that heads it. Plain records held by
// value in the style's elements; only the bitmaps live on the heap, shared
// between sets copied from one another. GUI thread.

#include <cstdint>
#include <memory>
#include <vector>

#include "drawer/NBitmapLayout.h"
#include "drawer/NRect.h"
#include "windows/styles/NStyleColorization.h"

class NDrawer;
class NStyle;
class NWindowControl;
class NXmlElement;
class NXmlKey;
struct NStyleBitmap;

// A bitmap list; a bitmap lives while some list holds it.
using NStyleBitmapList = std::vector<std::shared_ptr<NStyleBitmap>>;

// What style images and their bitmaps begin with alike: the colorization and
// the layout of nine-part drawing. A style image's head is the defaults of
// its bitmaps' heads.
struct NStyleImageHead {
  NStyleColorization Colorization;
  // The smallest target (width, height) in which the bitmap is used.
  int32_t MinW = 0;
  int32_t MinH = 0;
  // Corner sizes of nine-part drawing.
  int32_t HCorner = 0;
  int32_t VCorner = 0;
  // The resolution factor the bitmap was drawn at; 1 or more.
  int32_t Oversampling = 1;
  // Horizontal edges, vertical edges and centre of nine-part drawing.
  BitmapLayout HFill = BitmapLayout::Stretch;
  BitmapLayout VFill = BitmapLayout::Stretch;
  BitmapLayout Fill = BitmapLayout::Stretch;
};

struct NStyleImage : NStyleImageHead {
  // The frame rectangle painted over the bitmap.
  int32_t Width = 0;
  int32_t Height = 0;
  bool MinimalSizeByCorners = false;
  int32_t CornerSize = 0;
  int32_t LineWidth = 1;
  int32_t Op = 1; // BlendMode
  uint8_t Alpha = 255;
  uint32_t Color = 0;     // fill, BGRA
  uint32_t RectColor = 0; // border and corners, BGRA
  int32_t RectBorderX = 0;
  int32_t RectBorderY = 0;
  int32_t RectOffsetX = 0;
  int32_t RectOffsetY = 0;
  int32_t Gradient = 16;
  int32_t GradientType = 2; // "Vertical double"
  int32_t CornerType = 1;   // "Round"
  int32_t Inversion = 3;    // "Automatic"
  // The state's sub-element was read (always for normal).
  bool Present = false;
  NStyleBitmapList Bitmaps;
  // Size of the first bitmap after rescaling.
  int32_t FirstWidth = 1;
  int32_t FirstHeight = 1;
  // Knob elements: the normalized value (0..1) that picks a frame or an
  // angle, and the value at which an arc starts; null for none.
  const double* Value = nullptr;
  const double* StartValue = nullptr;
  bool Arc = false;     // the frame drawn as an arc from start value to value
  bool Rotate = false;  // the whole bitmap turned by the value
  double BaseAngle = 0; // radians left free at each end of the value range

  // Reads a state over defaults: the frame and layout attributes, then every
  // "image" sub-item as a bitmap. mode 1 rescales every bitmap to the
  // style's scale, 0 only oversampled ones, -1 none. Returns the
  // oversampling of the last bitmap rescaled, or 1.
  int32_t Read(NXmlElement& element, NStyle& style, const NStyleImage& defaults, int32_t mode);
  // After the bitmaps are read: the sizes taken from them, present set, the
  // colours tinted toward the style's main colours.
  void Finish(const NStyle& style);
  // Paints into the inclusive rect at alpha; stretch draws the bitmap by its
  // fill layouts, else fits it into rect.
  void Paint(const NWindowControl* control, NDrawer& drawer, const NRect& rect, uint8_t alpha,
             bool stretch);
  // The frame's colour and rectangle colour tinted toward the control's own.
  void GetFrameColors(const NWindowControl* control, uint32_t& colour, uint32_t& rectColour) const;

  // -- Inversion ---------------------------------------------------------------
  // Sets or clears control's inverted flag by Inversion: 0 clears it, 1 sets
  // it, 2 copies the parent's (clears it without a parent), 3 sets it when
  // Color's brightness reaches style metric 27 "AutoColorInvertLimit" (the
  // weighted brightness with metric 28 "AutoColorInvertPhysical", else the
  // largest channel). Other modes leave it.
  void ApplyInversion(NWindowControl* control, const NStyle& style) const;

  // The layout block ("minw" ... "fill"), then the colorization, over defaults
  // (which may be head itself). "Oversampling" is never taken from defaults:
  // absent, 0 or less reads as 1.
  static void ReadLayout(NStyleImageHead& head, NXmlElement& element,
                         const NStyleImageHead& defaults);
  // The frame block ("width" ... "inversion") over defaults (which may be
  // frame itself); both colours inverted when the style inverts colours.
  static void ReadFrame(NStyleImage& frame, NXmlElement& element, const NStyle& style,
                        const NStyleImage& defaults);

  // colour pulled toward the style's main colours as used (after the colour
  // inversion) by colorization's main amounts or, for a rectangle colour,
  // its rectangle amounts.
  static uint32_t ColorizeByStyle(const NStyleColorization& colorization, uint32_t colour,
                                  const NStyle& style, NStyleColorization::Amounts which);

private:
  // The first bitmap that fits w x h (the only one when there is one), or null.
  NStyleBitmap* ChooseBitmap(int32_t w, int32_t h) const;
  void PaintBitmap(const NWindowControl* control, NDrawer& drawer, const NRect& rect, uint8_t alpha,
                   bool stretch);
  void PaintFrame(const NWindowControl* control, NDrawer& drawer, const NRect& rect, uint8_t alpha);
};

// Keyword attributes: absent gives defaultValue; present, its text's index
// in the list with case ignored, or the fixed fallback (2 "Vertical double",
// 1 "Round", 3 "Automatic") for an empty or unknown text.
int32_t ReadGradientType(NXmlElement& element, const NXmlKey& key, int32_t defaultValue);
int32_t ReadCornerType(NXmlElement& element, const NXmlKey& key, int32_t defaultValue);
int32_t ReadInversion(NXmlElement& element, const NXmlKey& key, int32_t defaultValue);

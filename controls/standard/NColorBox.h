#pragma once
// A static text whose area is filled with a colour: a style colour by
// index, or an explicit one. The colour editor shows the edited and the
// previous colour in two of them. A clickable box (NControl::Clickable)
// shows the hand and posts OnLeftPress when pressed. GUI thread.

#include <cstdint>

#include "controls/standard/NStaticText.h"
#include "drawer/NColor.h"

class NColorBox : public NStaticText {
public:
  // An empty caption on one line.
  NColorBox(NControl* parent, const NString& name);

  // 1 by 1 while the caption shows nothing; else the static text's.
  void GetExtraSize(int32_t& x, int32_t& y) override;
  // The colour, then the caption when it shows anything.
  void Paint(NDrawer& drawer) override;

  // The fill: the explicit or indexed colour, its alpha scaled by BoxAlpha
  // and by the alpha of the drawer's shape colour.
  NColor GetFillColor(const NDrawer& drawer) const;

  // A style colour; 1 "shape".
  int32_t ColorIndex = 1;
  uint8_t BoxAlpha = 255;
  // Used instead of ColorIndex when its alpha is not 0.
  uint32_t ExplicitColor = 0x00FFFFFF;
  // 0 fills a plain rectangle.
  int32_t CornerRadius = 0;
  // Pixels between the client rectangle and the filled area.
  int32_t Inset = 0;
};

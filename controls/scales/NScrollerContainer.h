#pragma once
// The scroller: a content panel that may be larger than the room the
// container gets, with a horizontal and a vertical scroll bar beside it.
// Controls go into Content, never into the container. The panel is at least
// its own minimal size; along a scrolled axis the container shifts it by the
// bar's position, and when it fits the bar goes idle. Bars and panel are
// children of the container.
//
// The text viewer (its second constructor, NTextViewer.cpp) is a scroller
// that scrolls one multi-line static text vertically and can choose its own
// size from the text. GUI thread.

#include <cstdint>

#include "gui/controls/NControl.h"

class NPanel;
class NScrollBar;
class NStaticText;

class NScrollerContainer : public NControl {
public:
  // ScrollAxes bits.
  enum Axis : uint8_t { kHorizontalAxis = 1, kVerticalAxis = 2 };
  static constexpr int32_t kElementPanel = 3;

  NScrollerContainer(NControl* parent, const NString& name, uint8_t scrollAxes,
                     int32_t controlType);
  // The text viewer: caption in a multi-line static text named "static",
  // scrolled vertically, the wheel without modifiers; with sizeToText the
  // viewer's minimum client size follows the text (see SizeToText).
  NScrollerContainer(NControl* parent, const NString& name, const NCaptionHandle& caption,
                     bool sizeToText);

  // The bars' OnChange: relayout and repaint at once, so the content follows
  // a dragged thumb.
  void OnScrollBarChange(NControlEventData& data);
  // The viewer's preferred size: about the caption's area in a block of the
  // half work area's proportions, at most half the work area, stored as the
  // minimum client size of the text and of the viewer (design pixels).
  void SizeToText();
  bool Scrolls(Axis axis) const { return (ScrollAxes & axis) != 0; }

  // -- Overrides of the base ----------------------------------------------------

  // The base's attributes; "hscrollbar" and "vscrollbar" set or clear their
  // axis in ScrollAxes.
  void ReadAttributes(NXmlElement& element) override;
  // The content's minimal size along the axes that do not scroll.
  void GetExtraSize(int32_t& x, int32_t& y) override;
  void Realign() override;
  // Lays the content out again, then Update.
  void InvalidateAll() override;
  int32_t OnMouse(NInputEvent& event) override;

  // -- Fields ---------------------------------------------------------------------

  uint8_t ScrollAxes = 0;
  NScrollBar* HorizontalBar = nullptr;
  NScrollBar* VerticalBar = nullptr;
  NPanel* Content = nullptr;
  bool WheelWithoutModifier = false;
  // The viewer's text; null in a plain scroller.
  NStaticText* Text = nullptr;

private:
  void ComputeContentLayout();
  int32_t HandleInput(NInputEvent& event);
  // One axis of Realign: room is the content area's length, minimal the
  // panel's; answers the panel's length and sets its offset.
  int32_t PlaceAlong(NScrollBar& bar, int32_t room, int32_t minimal, int32_t& offset);
};

#pragma once
// A scroll bar: a page of whole units that moves over an integer range
// Minimum .. Maximum (inclusive); the visible units are Position ..
// Position + PageSize - 1. Horizontal bars are style element 15
// ("hscrollbar"), vertical ones 16 ("vscrollbar"): there is no other
// orientation field. Every move the user makes fires OnChange at once.
//
// The style paints the bar from ThumbStart and ThumbEnd after ComputeThumb,
// and gives the lengths of the arrows and of the shortest thumb along the
// axis (NStyleBase::GetScrollBarArrowLength, GetScrollBarMinThumbLength).
// Zones along the axis, as offsets g from the leading edge: the first arrow
// below the arrow length, the last one past length - arrow, the thumb
// ThumbStart .. ThumbEnd, the track the rest.
//
// Owners (edits, row lists, the zoomer) embed one as a child, connect to
// OnChange and read the four numbers directly. GUI thread.

#include <cstdint>

#include "gui/controls/NControl.h"

class NScrollBar : public NControl {
public:
  static constexpr int32_t kHorizontal = 1;
  static constexpr uint8_t kHorizontalElement = 15;
  static constexpr uint8_t kVerticalElement = 16;

  // orientation kHorizontal is horizontal, any other value vertical. The
  // range and page size are kept as given, the position is clamped.
  NScrollBar(NControl* parent, const NString& name, int32_t orientation, int32_t minimum,
             int32_t maximum, int32_t position, int32_t pageSize);
  ~NScrollBar() override;

  // -- Replaced operations, in slot order -----------------------------------

  // The base's attributes, then "vertical" (always written: absent is
  // vertical), "mmin", "mmax", "pagesize" and "position", stored as read.
  void ReadAttributes(NXmlElement& element) override;
  // A reset leaves the bar alone.
  void ResetState() override {}
  int32_t OnMouse(NInputEvent& event) override;
  // "move" while dragging or on the thumb, "link" on an arrow, else
  // "arrow"; point in control coordinates.
  int32_t GetCursorShape(NPoint point, NCursor*& custom) override;
  // The base's state, then "mmin", "mmax", "pos" and "pagesize".
  bool SaveWindowState(NXmlElement& element) override;
  // Reads them back through the range clamp; enables as SetRange does,
  // notifies nothing.
  void LoadWindowState(NXmlElement& element) override;

  // -- Range and position ---------------------------------------------------

  bool IsHorizontal() const { return StyleElement == kHorizontalElement; }
  // The range clamp; enabled when the range holds more units than the page;
  // repaints; with notify fires OnChange even when nothing changed.
  void SetRange(int32_t minimum, int32_t maximum, int32_t position, int32_t pageSize,
                bool notify);
  // The position clamp; false when the position stays.
  bool SetPosition(int32_t position, bool notify);
  // Makes the units first .. end - 1 visible with the least movement.
  void ScrollIntoView(int32_t first, int32_t end, bool notify);
  // 0 .. 100, page 100, position 0, disabled: nothing to scroll.
  void Reset(bool notify);
  void PageUp(bool notify);
  void PageDown(bool notify);
  void ScrollToStart(bool notify);
  void ScrollToEnd(bool notify);
  // One line: PageSize / 16, at least 1.
  int32_t GetLineSize() const;
  // SetPosition(Position + lines * GetLineSize(), notify).
  bool MoveLines(int32_t lines, bool notify);
  // The position p would get: below Minimum gives Minimum, else a page
  // running past Maximum ends at Maximum.
  int32_t ClampPosition(int32_t position) const;

  // -- Geometry and the style's hooks ---------------------------------------

  // Current width of a horizontal bar, height of a vertical one.
  int32_t GetAxisLength() const;
  // Fills ThumbStart and ThumbEnd for the current size.
  void ComputeThumb(int32_t arrowLength, int32_t minThumbLength);
  // Presses, releases and drags on the arrows, track and thumb; the event
  // in window coordinates as routing hands it on.
  void OnTrackMouse(int32_t arrowLength, NInputEvent& event);

  // -- Fields ---------------------------------------------------------------

  int32_t Position = 0;
  int32_t PageSize = 0;
  int32_t Minimum = 0;
  int32_t Maximum = 0;
  int32_t ThumbStart = 0;
  int32_t ThumbEnd = 0;
  // Pointer offset inside the thumb when a drag began; -1 without a drag.
  int32_t DragOffset = -1;
  int32_t Dragging = 0;

private:
  // Applies the orientation: element and layout ratios.
  void SetOrientation(bool horizontal);
  // The range clamp of SetRange and LoadWindowState, with the enabled state
  // and a repaint.
  void ApplyRange(int32_t minimum, int32_t maximum, int32_t position, int32_t pageSize);
  // Moves to the clamped position; repaints and notifies when it changed.
  bool MoveTo(int32_t position, bool notify);
  // The offset along the axis of point (control coordinates), clamped to
  // the bar.
  int32_t AxisOffset(NPoint point) const;
  int32_t ArrowLength();
  int32_t OnKeyDown(NInputEvent& event);
  int32_t OnWheel(const NInputEvent& event);
  void DragThumb(int32_t offset, int32_t arrowLength);
};

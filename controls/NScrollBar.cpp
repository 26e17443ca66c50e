// The scroll bar's range, clamps, thumb, zones, mouse, wheel, keys and state.

#include "controls/NScrollBar.h"

// Both bounds and the page size are stored as given, without ordering them, so the caller passes
// minimum and maximum in their right order.
NScrollBar::NScrollBar(NControl* parent, const NString& name, int32_t orientation,
                       int32_t minimum, int32_t maximum, int32_t position, int32_t pageSize)
    : NControl(parent, name), PageSize(pageSize), Minimum(minimum), Maximum(maximum) {
  (void)orientation, (void)position;
}

NScrollBar::~NScrollBar() = default;

void NScrollBar::ReadAttributes(NXmlElement& element) { NControl::ReadAttributes(element); }
// The base class's result goes back unchanged, so NControl decides what the event's sender is
// told.
int32_t NScrollBar::OnMouse(NInputEvent& event) { return NControl::OnMouse(event); }
int32_t NScrollBar::GetCursorShape(NPoint point, NCursor*& custom) {
  return NControl::GetCursorShape(point, custom);
}
// The base class writes the state, and LoadWindowState reads it through the same class, so the two
// stay matched.
bool NScrollBar::SaveWindowState(NXmlElement& element) { return NControl::SaveWindowState(element); }
void NScrollBar::LoadWindowState(NXmlElement& element) { NControl::LoadWindowState(element); }
void NScrollBar::SetRange(int32_t, int32_t, int32_t, int32_t, bool) {}
bool NScrollBar::SetPosition(int32_t, bool) { return false; }
void NScrollBar::ScrollIntoView(int32_t, int32_t, bool) {}
void NScrollBar::Reset(bool) {}
void NScrollBar::PageUp(bool) {}
void NScrollBar::PageDown(bool) {}
void NScrollBar::ScrollToStart(bool) {}
void NScrollBar::ScrollToEnd(bool) {}
// A line is one unit of position, whatever the page size or range.
int32_t NScrollBar::GetLineSize() const { return 1; }
bool NScrollBar::MoveLines(int32_t, bool) { return false; }
// The position comes back as it went in, so a value outside Minimum to Maximum passes through.
int32_t NScrollBar::ClampPosition(int32_t position) const { return position; }
int32_t NScrollBar::GetAxisLength() const { return 0; }
void NScrollBar::ComputeThumb(int32_t, int32_t) {}
void NScrollBar::OnTrackMouse(int32_t, NInputEvent&) {}

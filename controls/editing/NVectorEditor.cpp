/*
 * Edits a 2D direction, drawn as a line from the centre of a circle towards its edge. The value is
 * reached through one pointer, so the mouse, the XML attribute and the saved window state all
 * change the same vector. Attributes and saved state go through SetVector, which posts no event;
 * the mouse goes through PointAt, which posts OnChange. Both store unit length, except that a zero
 * vector stays zero.
 */
#include "controls/editing/NVectorEditor.h"

#include <cmath>

#include "core/events/NEventQueue.h"
#include "core/containers/NVariant.h"
#include "drawer/NDrawer.h"
#include "gui/layouts/NLayoutMetrics.h"
#include "io/xml/NXmlElement.h"
#include "text/format/NFormatScanner.h"

namespace {

constexpr int32_t kElementDisplay = 5;
constexpr int32_t kNaturalSize = 64;
constexpr int32_t kCentreDotRadius = 3;
// The alpha of the circle and its centre, out of 256 of the shape colour's.
constexpr int32_t kFrameAlpha = 120;
constexpr double kSameVector = 1e-10;

// "x,y", else "x;y" (whose numbers replace those of the first reading).
NVector2D ParseVector(const NString& text) {
  NVector2D vector;
  NFormatScanner comma(NString("{0},{1}"), text);
  comma.NextDouble(vector.X).NextDouble(vector.Y);
  if (comma.GetCount() != 2) {
    NFormatScanner semicolon(NString("{0};{1}"), text);
    semicolon.NextDouble(vector.X).NextDouble(vector.Y);
  }
  return vector;
}

} // namespace

NVectorEditor::NVectorEditor(NControl* parent, const NString& name,
                             const NValueRef<NVector2D>& binding)
    : NControl(parent, name) {
  if (binding.IsOwn()) {
    if (binding.assigned) mOwn = binding.literal;
  } else {
    // The control writes straight into the bound vector, which must therefore outlive it. Its
    // starting value is used as it is, without being normalised.
    mVector = binding.pointer;
  }
  mChanged = binding.assigned != 0;
  tabstop = true;
  StyleElement = kElementDisplay;
  LayoutRatio = {0, 0};
  layoutplacement = 0;
}

void NVectorEditor::SetVector(double x, double y) {
  // Set before the early return, so giving the current value again still counts as an assignment.
  mChanged = true;
  // Compares the raw input with the stored unit vector: 3,4 against a stored 0.6,0.8 goes on, is
  // divided by its length 5 and stores the same direction again.
  if (std::fabs(x - mVector->X) < kSameVector && std::fabs(y - mVector->Y) < kSameVector) return;
  const double length = std::sqrt(x * x + y * y);
  *mVector = length != 0.0 ? NVector2D{x / length, y / length} : NVector2D{x, y};
  Invalidate();
}

void NVectorEditor::ReadAttributes(NXmlElement& element) {
  NControl::ReadAttributes(element);
  if (!element.HasAttribute("value")) return;
  // GetAttribute takes no name and reads the attribute that HasAttribute has just found, so no
  // other lookup may come between the two.
  const NVector2D vector = ParseVector(element.GetAttribute().ToString());
  SetVector(vector.X, vector.Y);
}

void NVectorEditor::GetExtraSize(int32_t& x, int32_t& y) {
  x = NLayoutMetrics::ScaleX(*this, kNaturalSize);
  y = NLayoutMetrics::ScaleY(*this, kNaturalSize);
}

NPoint NVectorEditor::ClientCentre() const {
  return {(ClientRect.Left + ClientRect.Right) / 2, (ClientRect.Top + ClientRect.Bottom) / 2};
}

void NVectorEditor::Paint(NDrawer& drawer) {
  const NColor shape(drawer.GetColor(1));
  NColor frame = shape;
  // Gives the circle and dot a bit under half the line's opacity: 255 becomes 256 * 120 / 256 =
  // 120.
  frame.Alpha = static_cast<uint8_t>(((shape.Alpha + 1) * kFrameAlpha) >> 8);
  const NPoint centre = ClientCentre();
  drawer.FillCircle(centre, kCentreDotRadius, frame, BlendMode::AlphaBlend);
  const int32_t radius = std::min(ClientRect.Right - ClientRect.Left + 1,
                                  ClientRect.Bottom - ClientRect.Top + 1) / 2;
  drawer.Circle(centre, radius, frame, BlendMode::AlphaBlend);
  // Screen y grows downwards, so a positive Y points down. With radius 32, the vector 0.6,0.8 ends
  // 19 right of and 25 below the centre, as the cast drops the fraction.
  const NPoint tip = {centre.X + static_cast<int32_t>(radius * mVector->X),
                      centre.Y + static_cast<int32_t>(radius * mVector->Y)};
  drawer.Line(centre, tip, NPen{shape, 1, BlendMode::AlphaBlend});
}

void NVectorEditor::ExportHelp(NXmlElement& element) {
  NControl::ExportHelp(element);
  element.SetAttribute("controlname", NVariant(NString("Vector editor")));
  element.SetAttribute("control",
                       NVariant(NString("Vector editor is a simple control used to specify a 2D vector.")));
  element.AddSubItem(NString("controlitem")).GetValue() = NVariant(NString(
      "<control>Click and drag using the left mouse button</control> to set the vector direction."));
}

void NVectorEditor::PointAt(NPoint point) {
  const NPoint centre = ClientCentre();
  // Only the direction from the centre counts, not the distance: 30,40 gives 0.6,0.8. A press
  // exactly on the centre stores the zero vector.
  const double dx = point.X - centre.X;
  const double dy = point.Y - centre.Y;
  const double length = std::sqrt(dx * dx + dy * dy);
  *mVector = length != 0.0 ? NVector2D{dx / length, dy / length} : NVector2D{};
  mChanged = true;
  Invalidate();
  NControlEventData data;
  data.source = this;
  data.control = this;
  OnChange.Post(NEventQueue::ProcessQueue(), data);
}

int32_t NVectorEditor::OnMouse(NInputEvent& event) {
  if (event.type != NInputEvent::kLeftDown && event.type != NInputEvent::kMove)
    return NControl::OnMouse(event);
  Invalidate();
  // A move changes the vector only while the left button is held. The base does not see these two
  // event types, so LeftPressed must be up to date before this runs.
  if (LeftPressed) PointAt({event.x - TotalPos.X, event.y - TotalPos.Y});
  return 1;
}

bool NVectorEditor::SaveWindowState(NXmlElement& element) {
  NControl::SaveWindowState(element);
  element.SetAttribute("x", NVariant(mVector->X));
  element.SetAttribute("y", NVariant(mVector->Y));
  return true;
}

void NVectorEditor::LoadWindowState(NXmlElement& element) {
  NControl::LoadWindowState(element);
  // A missing coordinate keeps its current value. Both are read before SetVector runs, because it
  // normalises them as a pair.
  const double y = element.HasAttribute("y") ? element.GetAttribute().ToDouble() : mVector->Y;
  const double x = element.HasAttribute("x") ? element.GetAttribute().ToDouble() : mVector->X;
  SetVector(x, y);
}

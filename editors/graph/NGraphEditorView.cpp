// The graph editor's layout, its view from the zoomers, the layers' paint
// passes and the dispatch of mouse and cursor queries to the layers.

#include <algorithm>

#include "controls/scales/NZoomer.h"
#include "core/threads/NScopedLock.h"
#include "editors/graph/NGraphEditor.h"
#include "editors/graph/NGraphLayerHost.h"
#include "windows/NInputEvent.h"
#include "windows/styles/NStyleBase.h"

namespace {

constexpr int32_t kMargin = 5;
constexpr int32_t kXLabelHeight = 12;
constexpr int32_t kYLabelWidth = 36;
constexpr int32_t kMinimalPlotHeight = 30;
// The frame and the layer rectangle reach this far beyond the plot.
constexpr int32_t kFrameBorder = 2;

} // namespace

// -- Layout -------------------------------------------------------------------------

NGraphEditor::Margins NGraphEditor::ComputeMargins() {
  // A plot with neither frame nor labels fills the client area. Otherwise each side gets 5 pixels,
  // plus room for its labels. Unscaled, X labels alone give 17 at the bottom and 5 elsewhere.
  Margins margins;
  if ((GridFlags & kFramedPlot) == 0 && (Flags & (kXLabels | kYLabels | kSecondaryLabels)) == 0)
    return margins;
  NStyleBase* style = GetStyleInstance();
  const auto scaled = [style](int32_t length) { return style ? style->ScaleX(length) : length; };
  margins.top = kMargin;
  margins.bottom = kMargin + ((Flags & kXLabels) ? scaled(kXLabelHeight) : 0);
  margins.left = kMargin + ((Flags & kYLabels) ? scaled(kYLabelWidth) : 0);
  margins.right = kMargin + ((Flags & kSecondaryLabels) ? scaled(kYLabelWidth) : 0);
  return margins;
}

// The rectangles are derived from ClientRect first, because the steps after them depend on the
// result: PlaceHosts copies LayerRect. Change a margin and this must run again before painting or
// hit tests use the new plot.
void NGraphEditor::Layout() {
  const Margins margins = ComputeMargins();
  PlotRect = {ClientRect.Left + margins.left, ClientRect.Top + margins.top,
              ClientRect.Right - margins.right, ClientRect.Bottom - margins.bottom};
  FrameRect = {PlotRect.Left - kFrameBorder, PlotRect.Top - kFrameBorder,
               PlotRect.Right + kFrameBorder, PlotRect.Bottom + kFrameBorder};
  // Unlike the frame, the layer rectangle reaches up to the client's top and out to its right
  // edge, so layers can paint in those margins.
  LayerRect = {PlotRect.Left - kFrameBorder, ClientRect.Top, ClientRect.Right,
               PlotRect.Bottom + kFrameBorder};
  PlaceZoomers();
  UpdateLayers();
  PlaceHosts();
}

void NGraphEditor::ShowZoomers() {
  const bool xShown = (Flags & kXZoom) != 0, yShown = (Flags & kYZoom) != 0;
  // SetVisible is called only on a real change, since this runs twice in each Realign: directly,
  // and again through PlaceZoomers.
  if (ZoomerX->visible != xShown) ZoomerX->SetVisible(xShown);
  if (ZoomerY->visible != yShown) ZoomerY->SetVisible(yShown);
}

void NGraphEditor::PlaceZoomers() {
  ShowZoomers();
  // The Y zoomer runs top to bottom, the Y axis bottom to top.
  const NGraphView view = GetViewFractions();
  if (Flags & kXZoom) ZoomerX->SetRange(0, 1, view.xStart, view.xEnd - view.xStart, false);
  // A view of 0.2 to 0.5 becomes a page starting at 1 - 0.5 = 0.5 with size 0.3. OnZoomerChanged
  // does the reverse, and the two must stay in step.
  if (Flags & kYZoom) ZoomerY->SetRange(0, 1, 1 - view.yEnd, view.yEnd - view.yStart, false);
}

void NGraphEditor::PlaceHosts() {
  for (NGraphLayer* layer : mLayers) {
    if (!layer->host) continue;
    layer->host->Pos = {LayerRect.Left, LayerRect.Top};
    // Inclusive edges need the + 1. The lower bound of 0 covers a client area smaller than its
    // margins, where the difference turns negative.
    layer->host->Size = {std::max(0, LayerRect.Right - LayerRect.Left + 1),
                         std::max(0, LayerRect.Bottom - LayerRect.Top + 1)};
  }
}

void NGraphEditor::Realign() {
  // Before the base places the zoomers: a hidden one leaves its room.
  ShowZoomers();
  // The base runs before Layout, which computes the plot from the client area left after
  // alignment.
  NControl::Realign();
  Layout();
}

// Layers share one plot, so the largest request on each axis counts, not the sum. The plot never
// asks for less than LabelSpacingX by 30, plus the margins.
void NGraphEditor::GetExtraSize(int32_t& x, int32_t& y) {
  int32_t width = 0, height = 0;
  for (NGraphLayer* layer : mLayers) {
    int32_t w = 0, h = 0;
    layer->GetMinimalSize(w, h, *this);
    width = std::max(width, w);
    height = std::max(height, h);
  }
  const Margins margins = ComputeMargins();
  x = margins.left + margins.right + std::max(LabelSpacingX, width);
  y = margins.top + margins.bottom + std::max(kMinimalPlotHeight, height);
}

void NGraphEditor::SetPlain() {
  // The complement is computed as an int, hence the cast back to the flags' 8 bits.
  Flags &= static_cast<uint8_t>(~(kXZoom | kYZoom | kXLabels | kYLabels | kSecondaryLabels));
  GridFlags &= static_cast<uint8_t>(~kFramedPlot);
  ZoomerX->SetVisible(false);
  ZoomerY->SetVisible(false);
}

// -- View -----------------------------------------------------------------------------

NGraphView NGraphEditor::GetViewFractions() const {
  return {ViewXStart.Get(), ViewXEnd.Get(), ViewYStart.Get(), ViewYEnd.Get()};
}

// Both pages are read before the first Set, so the four bounds come from one state of the zoomers.
// Y is turned over: page start 0.5 and size 0.3 give a view from 0.2 to 0.5.
void NGraphEditor::OnZoomerChanged(NControlEventData& data) {
  (void)data;
  const double xStart = ZoomerX->PageStart.Get(), xSize = ZoomerX->PageSize.Get();
  const double yStart = ZoomerY->PageStart.Get(), ySize = ZoomerY->PageSize.Get();
  ViewXStart.Set(xStart);
  ViewXEnd.Set(xStart + xSize);
  ViewYStart.Set(1 - (yStart + ySize));
  ViewYEnd.Set(1 - yStart);
  Refresh();
  UpdateLayers();
}

NDrawRect NGraphEditor::GetRect() const {
  // PlotRect includes its right and bottom pixels, while this rectangle ends one past them.
  return {PlotRect.Left, PlotRect.Top, PlotRect.Right + 1, PlotRect.Bottom + 1};
}

NGraphValueRange NGraphEditor::GetHorizontalRange() const {
  const double span = XRange.max - XRange.min;
  // The view bounds are fractions of the whole range: 0 to 200 seen from 0.25 to 0.75 gives 50 to
  // 150.
  return {XRange.min + span * ViewXStart.Get(), XRange.min + span * ViewXEnd.Get()};
}

NGraphValueRange NGraphEditor::GetVerticalRange() const {
  const double span = YRange.max - YRange.min;
  return {YRange.min + span * ViewYStart.Get(), YRange.min + span * ViewYEnd.Get()};
}

// -- Reset, layer input and cursor ----------------------------------------------------------

void NGraphEditor::ResetState() {
  NControl::ResetState();
  NControlEventData data;
  data.control = this;
  OnReset.ExecuteImmediately(data);
  for (NGraphLayer* layer : mLayers)
    layer->ResetState(*this);
}

// The first layer, in list order, that returns non-zero takes the event and ends the walk; 0 means
// no layer wanted it. The caller's event keeps its own coordinates because only the copy is
// shifted.
int32_t NGraphEditor::DispatchToLayers(NInputEvent& event) {
  if (PlotRect.IsEmpty()) return 0;
  // Layers take positions in the editor's coordinates.
  NInputEvent local = event;
  local.x = event.x - TotalPos.X;
  local.y = event.y - TotalPos.Y;
  // A layer may leave the list while it handles the event: walk a copy.
  const std::vector<NGraphLayer*> layers = mLayers;
  for (NGraphLayer* layer : layers) {
    // The pointer is only compared here, not followed, so a layer that an earlier one removed from
    // the list is skipped without being touched.
    if (std::find(mLayers.begin(), mLayers.end(), layer) == mLayers.end()) continue;
    if (!layer->TakesInput()) continue;
    if (const int32_t result = layer->OnMouse(*this, local)) return result;
  }
  return 0;
}

// -- Context menu -----------------------------------------------------------------------

void NGraphEditor::FillContextMenu(NPopupMenu& menu) {
  // A layer may leave the list while it adds its entries: walk a copy.
  const std::vector<NGraphLayer*> layers = mLayers;
  for (NGraphLayer* layer : layers)
    if (std::find(mLayers.begin(), mLayers.end(), layer) != mLayers.end())
      layer->OnContextMenu(*this, menu);
  // The editor's own handlers run after the layers, so they see the entries the layers added.
  NGraphMenuEventData data;
  data.control = this;
  data.menu = &menu;
  OnContextMenu.ExecuteImmediately(data);
}

bool NGraphEditor::ShowContextMenu() {
  // The menu is filled while this call runs, so its entries can be counted only afterwards. A menu
  // without entries reports false.
  mMenuHost.RunContextMenu(*this);
  return mMenuHost.Menu && mMenuHost.Menu->GetCount() > 0;
}

void NGraphEditor::MenuHost::OnContextMenuChoice(NPopupMenu& menu, int32_t value, NControl* owner) {
  (void)owner;
  NGraphMenuEventData data;
  data.control = &mEditor;
  data.menu = &menu;
  data.value = value;
  // Passes the choice on through the editor's event, so users connect to the editor and not to
  // this inner host.
  mEditor.OnContextMenuChoice.ExecuteImmediately(data);
}

// Needs Alt without Shift; -1 means no special cursor. With Ctrl as well, either zoom direction
// gives the move cursor. Alt without Ctrl gives the cross only when both X and Y can zoom.
int32_t NGraphEditor::KeyboardCursor(uint8_t modifiers) const {
  if ((modifiers & kModifierAlt) == 0 || (modifiers & kModifierShift) != 0) return -1;
  const bool control = (modifiers & kModifierControl) != 0;
  if (Flags & kXZoom) {
    if (control) return kCursorMove;
    if (Flags & kYZoom) return kCursorCross;
  } else if (control && (Flags & kYZoom)) {
    return kCursorMove;
  }
  return -1;
}

// A running drag comes first, so its cursor holds wherever the pointer goes. Then come the layers,
// the modifier keys, the strips beside the plot and last the base control.
int32_t NGraphEditor::GetCursorShape(NPoint point, NCursor*& custom) {
  if (Flags & kScrollDrag) return kCursorMove;
  if (Flags & kRectangleDrag) return kCursorCross;
  const std::vector<NGraphLayer*> layers = mLayers;
  for (NGraphLayer* layer : layers) {
    if (!layer->TakesInput()) continue;
    const int32_t cursor = layer->GetCursor(*this, point);
    if (cursor != -1) return cursor;
  }
  // Without a native window the keyboard is not asked, and the modifiers count as none.
  const uint8_t modifiers = Window && Window->HasNativeWindow ? GetModifierKeys() : 0;
  if (const int32_t cursor = KeyboardCursor(modifiers); cursor != -1) return cursor;
  // The left strip is tested before the bottom one, so the corner they share shows the up-down
  // arrows.
  if (point.X < PlotRect.Left) return kCursorArrowUpDown;
  if (point.Y > PlotRect.Bottom) return kCursorArrowLeftRight;
  return NControl::GetCursorShape(point, custom);
}

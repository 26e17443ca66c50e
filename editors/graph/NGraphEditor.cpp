// The graph editor's construction, its layer list, text functions and the
// analyzer graph's share. Layout, painting and input: NGraphEditorView.cpp.

#include "editors/graph/NGraphEditor.h"

#include <algorithm>

#include "controls/scales/NZoomer.h"
#include "editors/graph/NGraphLayerHost.h"
#include "gui/layouts/NCornerLayout.h"
#include "text/format/NUnits.h"
#include "windows/NGpuSettings.h"

namespace {

constexpr int32_t kAllZoomButtons =
    NZoomer::kZoomIn | NZoomer::kZoomOut | NZoomer::kZoomDefault | NZoomer::kZoomLock;
constexpr double kMinimumPage = 1e-8;
constexpr int32_t kVertical = 2;
constexpr uint8_t kStyleDisplay = 5;

} // namespace

NString& GraphTextPercent(NString& output, const NGraphEditor& editor, double value) {
  (void)editor;
  // The text goes into the caller's string and the same reference is returned, which lets the
  // Format methods return the call's result directly.
  output = FormatPercent(value);
  return output;
}

NString& GraphTextTime(NString& output, const NGraphEditor& editor, double value) {
  (void)editor;
  output = FormatTime(value);
  return output;
}

NGraphEditor::NGraphEditor(NControl* parent, const NString& name) : NControl(parent, name) {
  StyleElement = kStyleDisplay;
  auto* corners = new NCornerLayout(*this);
  ZoomerX = new NZoomer(this, NString("ZoomerX"), NZoomer::kHorizontal, 0, 1, kAllZoomButtons,
                        kMinimumPage);
  ZoomerY = new NZoomer(this, NString("ZoomerY"), kVertical, 0, 1, kAllZoomButtons, kMinimumPage);
  // Both zoomers report to the same handler, so a change on either axis rebuilds the whole view.
  ZoomerX->OnChange.Connect(*this, &NGraphEditor::OnZoomerChanged);
  ZoomerY->OnChange.Connect(*this, &NGraphEditor::OnZoomerChanged);
  corners->BottomEdge.InsertChild(*ZoomerX);
  corners->RightEdge.InsertChild(*ZoomerY);
}

NGraphEditor::~NGraphEditor() {
  // The hosts are children: the control base deletes them.
  for (NGraphLayer* layer : mLayers) {
    // Only links that still point to this editor are cut. A layer may outlive the editor and would
    // otherwise keep pointers to it and to a deleted host.
    if (layer->owner != this) continue;
    layer->owner = nullptr;
    layer->host = nullptr;
  }
  mLayers.clear();
}

bool NGraphEditor::IsSoftwareDrawing() const {
  // Relaxed order is enough, as the flag is read alone and no other data depends on it.
  return GpuSettings().Enable.load(std::memory_order_relaxed) == 0;
}

void NGraphEditor::AddLayer(NGraphLayer& layer, bool takeRange) {
  // A layer has one owner at a time: it leaves another editor first, while adding it again to this
  // one changes nothing, so the list holds no duplicates.
  if (layer.owner && layer.owner != this) layer.Detach();
  if (layer.owner == this) return;
  mLayers.reserve(mLayers.size() + 1);
  mLayers.push_back(&layer);
  layer.owner = this;
  // The layer is already in the list, so a size of 1 means it is the sole one. A second layer
  // added with takeRange leaves the ranges as they are.
  if (takeRange && mLayers.size() == 1)
    layer.GetRange(XRange.min, XRange.max, YRange.min, YRange.max);
  if (IsSoftwareDrawing() && (layer.flags & NGraphLayer::kOwnControl) != 0) {
    layer.host = new NGraphLayerHost(*this, layer);
    PlaceHosts();
  }
  // Update comes after the range and the host are set, because the layer maps itself onto what the
  // editor reports at that moment.
  layer.Update(*this);
  Invalidate();
}

void NGraphEditor::RemoveLayer(NGraphLayer& layer) {
  auto found = std::find(mLayers.begin(), mLayers.end(), &layer);
  // An unknown layer is ignored, with its owner and host untouched.
  if (found == mLayers.end()) return;
  mLayers.erase(found);
  layer.owner = nullptr;
  if (NGraphLayerHost* host = layer.host) {
    // The link is cleared before the delete, so nothing that runs during it can reach the dying
    // host through the layer.
    layer.host = nullptr;
    delete host;
  }
  Invalidate();
}

void NGraphEditor::UpdateLayers() {
  for (NGraphLayer* layer : mLayers)
    layer->Update(*this);
}

void NGraphEditor::RepaintLayer(NGraphLayer& layer) {
  // Repainting just the child control spares the other layers; without a host the whole editor is
  // redrawn.
  if (layer.host)
    layer.host->Invalidate();
  else
    Invalidate();
}

// -- Text functions ---------------------------------------------------------------

void NGraphEditor::SetXTextFunction(NGraphTextFunction function) {
  // Null is replaced here, so FormatX can call the pointer without a check; the other setters do
  // the same for theirs.
  mXText = function ? function : &GraphTextPercent;
}

void NGraphEditor::SetYTextFunction(NGraphTextFunction function) {
  mYText = function ? function : &GraphTextPercent;
}

void NGraphEditor::SetSecondaryTextFunction(NGraphTextFunction function) {
  mSecondaryText = function ? function : &GraphTextPercent;
}

void NGraphEditor::SetPointTextFunction(NGraphPointTextFunction function) {
  mPointText = function ? function : &DefaultPointText;
}

NString NGraphEditor::FormatX(double value) const {
  NString text;
  // The function returns a reference to the local text, which is copied into the result before the
  // local goes away.
  return mXText(text, *this, value);
}

NString NGraphEditor::FormatY(double value) const {
  NString text;
  return mYText(text, *this, value);
}

NString NGraphEditor::FormatSecondary(double value) const {
  NString text;
  return mSecondaryText(text, *this, value);
}

NString NGraphEditor::FormatPoint(double x, double y) const {
  NString text;
  return mPointText(text, *this, x, y);
}

NString& NGraphEditor::DefaultPointText(NString& output, const NGraphEditor& editor, double x,
                                        double y) {
  // Going through FormatX and FormatY makes the point text follow whatever axis functions are set
  // at the time of the call.
  output = editor.FormatX(x);
  output.Append(NString(u"\n"));
  output.Append(editor.FormatY(y));
  return output;
}

// -- Analyzer graph -----------------------------------------------------------------

void NGraphEditor::AddLayer(NAnalyzerSource& source) {
  // A source that isn't also a graph layer is silently ignored.
  if (auto* layer = dynamic_cast<NGraphLayer*>(&source)) AddLayer(*layer, false);
}

void NGraphEditor::EnableValueReadout(ReadoutFormatter formatter) {
  // A later call replaces the formatter, and the grid flag simply stays set.
  Readout = std::move(formatter);
  GridFlags |= kValueReadout;
}

void NGraphEditor::SetLogFrequencyAxis(double min, double max) {
  // The bounds are stored as given and no logarithm is taken here, so the caller passes them in
  // the unit of the axis. The layers must then be updated, as their mapping depends on this range.
  XRange = {min, max};
  UpdateLayers();
  Invalidate();
}

void NGraphEditor::Refresh() {
  Invalidate();
  Layout();
}

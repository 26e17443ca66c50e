// The panes of a time-graph host's editor side and the host's calls into them.

#include "editors/meters/NTimeGraphPanelControl.h"

#include "editors/meters/NMeter.h"
#include "editors/meters/NMeterLayer.h"
#include "gui/layouts/NLineLayout.h"
#include "gui/layouts/NOverlayLayout.h"
#include "text/format/NUnits.h"

namespace {

// An axis without a formatter of its own shows its values as percentages.
NString AxisText(const NTimeGraphScale& axis, double value) {
  return axis.format ? axis.format(value) : FormatPercent(value);
}

// The Y range (0 .. 1) spread over the left axis's range.
NString& LeftAxisText(NString& output, const NGraphEditor& editor, double value) {
  // The cast holds because SetAxis of NTimeGraphEditor is what installs this function. With a Y
  // range of 0 to 1 and an axis from -60 to 0, the value 0.25 is labelled as -45.
  const NTimeGraphScale& axis = static_cast<const NTimeGraphEditor&>(editor).axes[0];
  const double span = editor.YRange.max - editor.YRange.min;
  // An empty Y range would divide by zero; the axis minimum is shown instead.
  const double fraction = span != 0 ? (value - editor.YRange.min) / span : 0;
  output = AxisText(axis, axis.minimum + fraction * (axis.maximum - axis.minimum));
  return output;
}

// The secondary range is the right axis's own.
NString& RightAxisText(NString& output, const NGraphEditor& editor, double value) {
  output = AxisText(static_cast<const NTimeGraphEditor&>(editor).axes[1], value);
  return output;
}

} // namespace

// -- Time-graph view --------------------------------------------------------------

NTimeGraphEditor::NTimeGraphEditor(NControl* parent, const NString& name)
    : NGraphEditor(parent, name) {
  SetPlain();
}

void NTimeGraphEditor::SetAxis(int32_t side, const NTimeGraphScale& scale) {
  if (side < 0 || side > 1) return;
  axes[side] = scale;
  scaleSets[side].Mode = scale.index;
  // Index 0 means no axis: the label flag is cleared and the text function removed, though the
  // scale itself is still kept in axes.
  const bool shown = scale.index != 0;
  const uint8_t flag = side == 0 ? kYLabels : kSecondaryLabels;
  Flags = static_cast<uint8_t>(shown ? Flags | flag : Flags & ~flag);
  if (side == 0) {
    SetYTextFunction(shown ? &LeftAxisText : nullptr);
  } else {
    // The right axis gets its real range, so its text function receives axis values directly,
    // while the left one has to map them from the Y range.
    SecondaryRange = {scale.minimum, scale.maximum};
    SetSecondaryTextFunction(shown ? &RightAxisText : nullptr);
  }
  Refresh();
}

// -- Panel --------------------------------------------------------------------------

NTimeGraphPanelControl::NTimeGraphPanelControl(NControl* parent, const NString& name,
                                               NTimeGraph& host,
                                               NTimeGraphPanelControl* otherHostPanel)
    : NPanel(parent, name, false), mHost(&host), mOtherHostPanel(otherHostPanel) {
  switchLayout = new NOverlayLayout(*this);
  offView = new NPanel(this, NString("Off"), false);
  meterPanel = new NPanel(this, NString("MeterPanel"), false);
  // No field keeps this layout: AddMeterControls finds it as the panel's last one, so another
  // layout added to the meter panel later would receive the meters instead.
  new NLineLayout(*meterPanel, NLineLayout::Horizontal);
  graphView = new NTimeGraphEditor(this, NString("TimeGraph"));
  for (NControl* pane :
       {offView, static_cast<NControl*>(meterPanel), static_cast<NControl*>(graphView)})
    switchLayout->AddChild(*pane);
  // Matches the initial value of mPane, so the pane shown and the pane recorded agree before the
  // host's first ShowPane.
  switchLayout->ShowOnly(meterPanel, false);

  // The guides lie on top, the cursor under them, the curves below both.
  for (int32_t i = 0; i < NTimeGraph::kGuideCount; ++i) {
    // The guide points straight into the host's array, which is why ForgetHost has to clear it.
    guideLayers[i].value = &host.guides[i];
    graphView->AddLayer(guideLayers[i], false);
  }
  graphView->AddLayer(cursorLayer, false);
  if (otherHostPanel)
    otherHostPanel->OnDestroy.Connect(*this, &NTimeGraphPanelControl::OnOtherPanelDestroyed);
  // Registration comes last, so the panes and layers exist by the time the host can call in.
  host.SetPanel(this);
}

NTimeGraphPanelControl::~NTimeGraphPanelControl() {
  // After ForgetHost the pointer is null and the host, which may be gone, is not called.
  if (mHost) mHost->SetPanel(nullptr);
}

void NTimeGraphPanelControl::ForgetHost() {
  if (!mHost) return;
  // Must run before mHost is cleared, since it walks the host's graphs.
  ReleaseColorReferences();
  mHost = nullptr;
  for (NGraphMarkerHorizontal& guide : guideLayers)
    guide.value = nullptr;
}

void NTimeGraphPanelControl::OnOtherPanelDestroyed(NControlEventData&) {
  // Later meters then go into this control's own meter panel, and LayoutMeterPanel stops
  // forwarding.
  mOtherHostPanel = nullptr;
}

NControl& NTimeGraphPanelControl::PaneControl(Pane pane) const {
  if (pane == kOffPane) return *offView;
  if (pane == kGraphPane) return *graphView;
  return *meterPanel;
}

bool NTimeGraphPanelControl::IsGraphViewShown() const {
  if (!IsShownInTree() || mPane == kOffPane) return false;
  // The graph pane is judged by its plot rectangle, the meter pane by its size, so a pane squeezed
  // to nothing counts as not shown.
  if (mPane == kGraphPane) return !graphView->PlotRect.IsEmpty();
  return meterPanel->Size.Width > 0 && meterPanel->Size.Height > 0;
}

void NTimeGraphPanelControl::ShowPane(Pane pane, bool enabled, bool mode) {
  mPane = pane;
  switchLayout->ShowOnly(&PaneControl(pane), true);
  for (NControl* control : enableControls)
    if (control) control->Enable(enabled);
  // The group needs both flags: with enabled true and mode false the enable controls work while
  // the group stays disabled.
  if (controlGroup) controlGroup->Enable(enabled && mode);
}

void NTimeGraphPanelControl::SetAxis(int32_t side, const NTimeGraphScale& scale) {
  graphView->SetAxis(side, scale);
}

void NTimeGraphPanelControl::AddMeterControls(NTimeGraphView& view) {
  auto* meter = dynamic_cast<NMeter*>(&view);
  // A meter shows in one panel at a time.
  if (!meter || meter->panel) return;
  // The other panel's meter panel is both the parent and the source of the layout below, so a
  // control and its line belong together.
  NPanel& target = mOtherHostPanel ? *mOtherHostPanel->meterPanel : *meterPanel;
  NControl* made = meter->CreateControl(target);
  if (!made) return;
  NLayout& line = *target.Layouts.back();
  line.AddChild(*made);
  line.AddChild(*new NControl(&target, NString()));
}

void NTimeGraphPanelControl::AddGraphLayer(NTimeGraphView& view) {
  auto* graph = dynamic_cast<NMeterGraph*>(&view);
  if (!graph) return;
  graph->AttachToGraph(*graphView);
  // Only an unset reference is filled in, so one chosen by the owner survives.
  // ReleaseColorReferences undoes this by comparing with graphView and likewise leaves foreign
  // references alone.
  if (auto* layer = dynamic_cast<NMeterLayer*>(graph))
    if (!layer->colorReference) layer->colorReference = graphView;
}

void NTimeGraphPanelControl::ReleaseColorReferences() {
  for (int32_t i = 0; i < mHost->GetGraphCount(); ++i)
    if (auto* layer = dynamic_cast<NMeterLayer*>(mHost->GetGraphAt(i)))
      if (layer->colorReference == graphView) layer->colorReference = nullptr;
}

void NTimeGraphPanelControl::LayoutMeterPanel() {
  // The meters' controls may live in the other host panel's.
  if (mOtherHostPanel) mOtherHostPanel->LayoutMeterPanel();
  if (!meterPanel->visible) return;
  meterPanel->Invalidate();
  meterPanel->RealignTree();
}

void NTimeGraphPanelControl::Repaint() {
  // Without a host the cursor is hidden, but the current pane is still repainted.
  const bool sweeping = mHost && mHost->IsStatic();
  cursorLayer.flags = sweeping ? cursorLayer.flags | NGraphLayer::kVisible
                               : cursorLayer.flags & ~NGraphLayer::kVisible;
  if (sweeping) cursorLayer.position = mHost->GetStaticWritePosition();
  PaneControl(mPane).Invalidate();
}

#pragma once
// The editor side of a time-graph host: a control whose switch layout shows
// exactly one of its panes, the off view while the host is disabled, the
// time-graph view in graph mode and the meter panel otherwise. The meter
// panel holds every meter's controls in a row (or the other host panel's
// meter panel does, when one is given); the time-graph view is a graph
// editor showing the host's meter layers under the sweep cursor and the four
// guides, which the user drags and which write the host's guide values. The
// host keeps every setting; it reaches this control only through
// NTimeGraphPanel while both live, and either may go first.
//
//   NTimeGraphPanelControl panel(parent, NString("Meters"), meters.host);
//   meters.host.ApplySettings(); // panes, axes, layouts
//
// GUI thread.

#include <cstdint>

#include "analysis/NTimeGraph.h"
#include "analysis/NTimeGraphViews.h"
#include "controls/standard/NPanel.h"
#include "controls/scales/NScaleSet.h"
#include "editors/graph/NGraphEditor.h"
#include "editors/graph/NGraphMarker.h"
#include "editors/meters/NTimeGraphCursorLayer.h"

class NLayout;

// The time-graph view: a graph editor with the value axes of the host's two
// scale selections, left (the Y texts) and right (the secondary texts).
class NTimeGraphEditor : public NGraphEditor {
public:
  NTimeGraphEditor(NControl* parent, const NString& name);

  // side 0 left, 1 right; index 0 removes the axis.
  void SetAxis(int32_t side, const NTimeGraphScale& scale);

  NTimeGraphScale axes[2];
  // The scales the labels are laid out with; Mode is the axis's row.
  NScaleSet scaleSets[2];
};

class NTimeGraphPanelControl : public NPanel, public NTimeGraphPanel {
public:
  // Builds the panes under parent and registers with host. With
  // otherHostPanel, the meters' controls go into that panel's meter panel.
  NTimeGraphPanelControl(NControl* parent, const NString& name, NTimeGraph& host,
                         NTimeGraphPanelControl* otherHostPanel = nullptr);
  // Unregisters from the host when it still lives.
  ~NTimeGraphPanelControl() override;

  // -- NTimeGraphPanel ----------------------------------------------------------

  // This control is shown in its tree and the pane shown has an area.
  bool IsGraphViewShown() const override;
  void ShowPane(Pane pane, bool enabled, bool mode) override;
  void SetAxis(int32_t side, const NTimeGraphScale& scale) override;
  // A meter's panel built into the meter panel's line (the other host
  // panel's when given), then a spacer; a meter that has a panel keeps it.
  void AddMeterControls(NTimeGraphView& meter) override;
  // A meter layer's curve added to the time-graph view, whose style the
  // layer's colour adapts to unless it has a reference of its own.
  void AddGraphLayer(NTimeGraphView& graph) override;
  void LayoutMeterPanel() override;
  // The sweep cursor moved to the static write position; the shown pane
  // repainted.
  void Repaint() override;
  void ForgetHost() override;

  NTimeGraph* GetHost() const { return mHost; }
  Pane GetPane() const { return mPane; }

  // -- Fields ---------------------------------------------------------------------

  NControl* offView = nullptr;
  NPanel* meterPanel = nullptr;
  NTimeGraphEditor* graphView = nullptr;
  // Shows one of the three panes.
  NLayout* switchLayout = nullptr;
  // Owner's controls: the enable controls follow "Enabled", the control
  // group "Enabled" and "Mode"; null when the owner has none.
  NControl* enableControls[2] = {nullptr, nullptr};
  NControl* controlGroup = nullptr;
  NTimeGraphCursorLayer cursorLayer;
  // Bound to the host's guides.
  NGraphMarkerHorizontal guideLayers[NTimeGraph::kGuideCount];

private:
  void OnOtherPanelDestroyed(NControlEventData& data);
  // The host's layers no longer adapt to the time-graph view's style.
  void ReleaseColorReferences();
  NControl& PaneControl(Pane pane) const;

  NTimeGraph* mHost;
  NTimeGraphPanelControl* mOtherHostPanel;
  Pane mPane = kMeterPane;
};

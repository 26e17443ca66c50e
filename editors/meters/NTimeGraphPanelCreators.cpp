/*
 * Registers a creator that builds a panel together with its own host, reads the element's
 * attributes into it and then applies the host's settings, so that the panes and axes reflect what
 * was read. Placement in the parent's layout comes last.
 */
#include "editors/meters/NTimeGraphPanelCreators.h"

#include "analysis/NTimeGraph.h"
#include "editors/meters/NTimeGraphPanelControl.h"
#include "gui/descriptions/NGuiDescriptionType.h"
#include "gui/controls/NLayout.h"
#include "io/xml/NXmlElement.h"

namespace {

// The host, made before the panel that registers with it and gone after.
struct OwnedTimeGraphHost {
  NTimeGraph ownHost{NString("Meters")};
};

// Bases are constructed in the order listed and destroyed in reverse. With the two swapped, the
// panel would register with a host not yet constructed.
class NOwnTimeGraphPanel : private OwnedTimeGraphHost, public NTimeGraphPanelControl {
public:
  explicit NOwnTimeGraphPanel(NControl* parent)
      : NTimeGraphPanelControl(parent, NString(), ownHost) {
    ownHost.attached = true;
    ownHost.graphView = true;
  }
};

void CreateTimeGraphPanel(NControl& parent, NXmlElement& element, bool addToLayout) {
  auto& panel = *new NOwnTimeGraphPanel(&parent);
  panel.ReadAttributes(element);
  panel.GetHost()->ApplySettings();
  // The parent's client control is not added to a layout, and a parent without layouts has none to
  // take the panel.
  if (!addToLayout || parent.ClientControl == &panel || parent.Layouts.empty()) return;
  NLayout& layout = *parent.Layouts.back();
  layout.AddChild(panel);
  layout.ReadChildAttributes(panel, element);
}

} // namespace

void InstallTimeGraphPanelCreators() {
  // A function's static is initialised once, so the installation runs on the first call only.
  [[maybe_unused]] static const bool installed =
      NGuiDescriptionCreators::Install(NString("timegraph"), &CreateTimeGraphPanel);
}

// The panel: its look and its collapse notice.

#include "controls/standard/NPanel.h"

#include "core/events/NEventQueue.h"

NPanel::NPanel(NControl* parent, const NString& name, bool framed) : NControl(parent, name) {
  StyleElement = framed ? 3 : 0;
  tabstop = false;
  PartOfParent = true;
  if (!framed) useparenthelp = true;
}

void NPanel::OnCollapsedChanged() {
  NControlEventData data;
  // Both source and control name this panel, so one handler attached to several panels can tell
  // which one was collapsed or expanded.
  data.source = this;
  data.control = this;
  OnChange.Post(NEventQueue::ProcessQueue(), data);
}

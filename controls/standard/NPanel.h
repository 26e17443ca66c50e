#pragma once
// A plain container that groups controls: framed (the style's "panel") or
// invisible (element "empty", its help taken from the parent). Collapsing or
// expanding it posts its OnChange. GUI thread.

#include "gui/controls/NControl.h"

class NPanel : public NControl {
public:
  NPanel(NControl* parent, const NString& name, bool framed);

  void OnCollapsedChanged() override;
};

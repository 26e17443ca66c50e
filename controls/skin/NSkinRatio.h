#pragma once
// The skinned set area ("set" control elements): an invisible click area
// whose left press sets its target parameter to a fixed value, given as a
// normalized ratio or as a display text the parameter reads. GUI thread.

#include "controls/skin/NSkinConventions.h"
#include "gui/controls/NControl.h"

class NParameter;

class NSkinRatio : public NControl {
public:
  // target (not owned; the multiparameter's Value parameter) is set.
  NSkinRatio(NControl* parent, const NString& name, NParameter* target);

  // Paints nothing: the background image shows the area.
  void Paint(NDrawer& drawer) override { (void)drawer; }
  int32_t OnMouse(NInputEvent& event) override;
  // The hand everywhere.
  int32_t GetCursorShape(NPoint point, NCursor*& custom) override;
  virtual void ReadSkin(NXmlElement& element, NSkinImageSource* images);

  NParameter* Target = nullptr;
  NString ValueText;
  // 0 or more: the normalized value set; below 0 the value text is read.
  double Ratio = -1.0;

private:
  void SetTarget();
};

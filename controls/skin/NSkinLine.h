#pragma once
// The skinned needle ("needle" control elements): a straight line from a
// pivot towards a tip that turns from its minimum to its maximum position
// with the value, keeping the length of the minimum position. It takes no
// mouse input. GUI thread.

#include <cstdint>

#include "controls/skin/NSkinConventions.h"
#include "gui/controls/NControl.h"

class NValue;

class NSkinLine : public NControl {
public:
  // value (not owned, may be null) turns the needle.
  NSkinLine(NControl* parent, const NString& name, NValue* value);

  // After the control is placed: the positions are read in the editor's
  // coordinates and kept relative to the control.
  virtual void ReadSkin(NXmlElement& element, NSkinImageSource* images);
  void Paint(NDrawer& drawer) override;

  NValue* Value = nullptr;
  NPoint Pivot;
  NPoint MinimumTip;
  NPoint MaximumTip;
  uint32_t Colour = 0xFF000000u;
  int32_t LineWidth = 1; // design pixels
  NSkinScale Scale;
  uint8_t DisabledAlpha = 30;
};

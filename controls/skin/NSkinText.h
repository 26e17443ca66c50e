#pragma once
// The skinned text ("text" control elements): a fixed text, transformed
// once by the font template when read, drawn in the template's font. It
// takes no mouse input. GUI thread.

#include "controls/skin/NSkinConventions.h"
#include "gui/controls/NControl.h"

class NSkinText : public NControl {
public:
  NSkinText(NControl* parent, const NString& name);

  virtual void ReadSkin(NXmlElement& element, NSkinImageSource* images);
  void Paint(NDrawer& drawer) override;

  NSkinFontTemplate Font;
  NString Text;
  NSkinScale Scale;

private:
  void PaintSkin(NDrawer& drawer);
};

#pragma once
// The value button ("valuebutton"): a small drag-operated value control
// showing the value's text over a value bar. Some serve as clickable items
// that open the item menu; the wheel and the keys still step them. GUI
// thread.

#include "controls/standard/NKnobBase.h"

class NValueButton : public NKnobBase {
public:
  static constexpr int32_t kElementValue = 19;

  NValueButton(NControl* parent, const NString& name, NValue* value = nullptr,
               bool ownsValue = false);

  void ExportHelp(NXmlElement& element) override;
};

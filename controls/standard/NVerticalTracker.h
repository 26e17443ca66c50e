#pragma once
// The vertical slider ("vtracker"): a drag-operated value control for
// values with a vertical meaning, made by its element creator and given its
// value by the description. A click on its value text asks for text entry.
// GUI thread.

#include "controls/standard/NKnobBase.h"

class NVerticalTracker : public NKnobBase {
public:
  static constexpr int32_t kElementVerticalTracker = 12;
  static constexpr int32_t kMinimalClientHeight = 80;

  NVerticalTracker(NControl* parent, const NString& name);

  void ExportHelp(NXmlElement& element) override;
  // Inside the value-text rectangle the style gives the slider.
  bool IsTextEditPoint(NPoint point) override;
};

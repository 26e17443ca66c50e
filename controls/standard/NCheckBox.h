#pragma once
// The check box: a static text with a box showing one of two or three
// states (0 off, 1 on, 2 grayed), optionally a radio button, one member of
// an NRadioGroup. The state is a byte of the box's own or one of the owner's
// choosing; a value outside 0..2 met there is read by the construction rule
// (128-255 as 1, 3-127 as 2). The box has a default state, a context menu
// ("Default value", "Help") and keeps its state in the window state. The
// style paints the box (element "checkbox") and the caption follows.
// GUI thread; an outside byte is read and written without locking.

#include <cstdint>
#include <vector>

#include "controls/standard/NStaticText.h"
#include "params/parameters/NBinding.h"

class NCheckBox;

// The members of one radio group; owns none of them. Its owner keeps it
// alive as long as its members.
class NRadioGroup {
public:
  // Joins box: off when the group has a current member already, else the
  // current member when it is on.
  void Add(NCheckBox& box);
  // Turns changed on and every other member off; changed becomes current.
  void Select(NCheckBox& changed);

  std::vector<NCheckBox*> Members;
  NCheckBox* Current = nullptr;
};

class NCheckBox : public NStaticText {
public:
  enum : uint8_t { kRadioButton = 0x01, kThreeState = 0x02 };
  enum : int32_t { kOff = 0, kOn = 1, kGrayed = 2 };
  static constexpr int32_t kElementCheckBox = 10;

  // Takes caption; the state comes from initial by the binding rules and is
  // clamped; it becomes the default state.
  NCheckBox(NControl* parent, const NString& name, const NCaptionHandle& caption,
            const NBoolBinding& initial);

  // -- Described check box --
  // A bold title with a paragraph of description below it, as markup
  // ("<b>{0}</b><p>{1}"), in a caption of the box's own; the style's
  // upper case never applies to it.
  NCheckBox(NControl* parent, const NString& name, const NString& title, const NString& description,
            const NBoolBinding& initial);

  // -- NControl's operations ----------------------------------------------------

  void ReadAttributes(NXmlElement& element) override;
  // Always the hand.
  int32_t GetCursorShape(NPoint point, NCursor*& custom) override;
  int32_t OnMouse(NInputEvent& event) override;
  bool SaveWindowState(NXmlElement& element) override;
  void LoadWindowState(NXmlElement& element) override;
  // The default state.
  void ResetWindowState() override;

  // -- The box ------------------------------------------------------------------

  // 0, 1 or 2: the byte in use, clamped.
  int32_t GetCheckState() const;
  // Rebinds the state by the binding rules; a change repaints and makes a
  // radio member the group's current one.
  void SetCheckBinding(const NBoolBinding& binding);
  // The image of state 0, 1 or 2; null when it is not set. Raises "Invalid
  // checkbox state to get image to." for any other state.
  const NCaptionHandle* GetStateImage(int32_t state) const;
  // The next state (0, 1, 2 for a three-state box), then OnChange at once.
  void Toggle();
  // Back to the default state. With a right release, only when Ctrl alone
  // of Ctrl, Alt and Shift is held; else the context menu is shown instead
  // and its answer returned. True when the state changed or an item was
  // chosen.
  bool ResetToDefault(const NInputEvent* event);
  // "Default value" and, with a help text, "Help"; true when one was chosen.
  bool ShowContextMenu();

  // -- Fields, in declaration order ---------------------------------------------

  NBoolBinding Check;
  NRadioGroup* RadioGroup = nullptr;
  // The images of "on", "off" and "grayed", and whether each is set.
  NCaptionHandle OnImage, OffImage, GrayedImage;
  bool OnImageSet = false, OffImageSet = false, GrayedImageSet = false;
  uint8_t BoxFlags = 0;
  int32_t DefaultState = 0;

private:
  // Writes state (assigned); a change repaints and updates a radio group.
  // True when the state changed.
  bool WriteState(int32_t state);
  bool ApplyDefault();
};

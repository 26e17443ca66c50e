#pragma once
// The combo-edit ("comboedit"): a single-line edit with a button at its
// right edge that opens a drop-down menu of predefined texts; choosing one
// replaces the edit's text. The menu window lives as long as the combo-edit
// and is reused for every opening. GUI thread.

#include <vector>

#include "controls/menus/NComboEditMenu.h"
#include "controls/editing/NEdit.h"
#include "controls/menus/NMenuItem.h"

class NButton;

// A menu entry of the combo-edit: its text on one vertically centred line,
// value 0, and the text it puts into the edit.
class NComboEditMenuItem : public NMenuItem {
public:
  explicit NComboEditMenuItem(const NString& text);

  NString Text;
};

class NComboEdit : public NEdit {
public:
  NComboEdit(NControl* parent, const NString& name, const NString& text = NString());
  ~NComboEdit() override;

  // The edit's attributes, then one entry per "item" (its required "text")
  // of the sub-element "items", which is added, empty, when missing.
  void ReadAttributes(NXmlElement& element) override;
  void ExportHelp(NXmlElement& element) override;
  // Up and Down show the menu; everything else is the edit's.
  int32_t OnMouse(NInputEvent& event) override;

  // Replaces the menu's entries by one per text, in order.
  void SetItems(const std::vector<NString>& texts);
  // The menu window closed: a chosen entry's text becomes the edit's.
  void ApplyChoice(NControlEventData& data);

  // Owned by the combo-edit; a top-level window owned by the parent's window.
  NComboEditMenu Menu;
  // A child: the control base owns it.
  NButton* MenuButton = nullptr;

private:
  void OnMenuButton(NControlEventData& data);
};

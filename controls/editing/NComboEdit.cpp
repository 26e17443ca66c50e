/*
 * Joins an edit field to a pop-up menu of predefined texts. The button or an arrow key shows the
 * menu, and its closing event runs ApplyChoice, which copies the chosen entry's text into the
 * field. SetItems refills the menu, either for a caller or from the description's list.
 */
#include "controls/editing/NComboEdit.h"

#include "controls/standard/NButton.h"
#include "gui/descriptions/NStandardNames.h"
#include "gui/layouts/NSideLayout.h"
#include "io/xml/NXmlElement.h"

namespace {

NCaptionHandle MenuButtonCaption() {
  NCaptionHandle caption(NString(), 8);
  caption.Edit().SetIcon(StdIconFromName(NString("downtriangle")));
  return caption;
}

} // namespace

// The string is kept beside the caption made from it, so ApplyChoice can take it without reading
// the caption back.
NComboEditMenuItem::NComboEditMenuItem(const NString& text)
    : NMenuItem(NCaptionHandle(text, NCaptionHandle::kCentred), 0), Text(text) {}

NComboEdit::NComboEdit(NControl* parent, const NString& name, const NString& text)
    : NEdit(parent, name, text, true), Menu(parent, NString()) {
  MenuButton = new NButton(this, NString("Menu"), MenuButtonCaption());
  MenuButton->OnClicked.Connect(*this, &NComboEdit::OnMenuButton);
  MenuButton->useparenthelp = true;
  // The choice arrives through this event, not as a result of ShowModeless, so without the
  // connection a chosen entry would not reach the field.
  Menu.OnClosed.Connect(*this, &NComboEdit::ApplyChoice);
  (new NSideLayout(*this, NSideLayout::Right))->AddChild(*MenuButton);
}

NComboEdit::~NComboEdit() = default;

void NComboEdit::ReadAttributes(NXmlElement& element) {
  NEdit::ReadAttributes(element);
  NXmlElement& items = element.GetOrAddSubItem(NString("items"));
  std::vector<NString> texts;
  for (NXmlElement* item = items.GetSubItems().First(); item; item = item->Next()) {
    // Sub-elements with other names are skipped.
    if (item->GetName() != NString("item")) continue;
    NString text;
    item->GetRequiredAttribute("text").ToText(text);
    texts.push_back(text);
  }
  SetItems(texts);
}

void NComboEdit::ExportHelp(NXmlElement& element) {
  NEdit::ExportHelp(element);
  element.SetAttribute("controlname", NVariant(NString("Combo-edit")));
  element.SetAttribute(
      "control", NVariant(NString::FromAnsi(
                     "Combo-edit control is editable like a normal editor, however you can use "
                     "button located on the right-hand side to show a menu containing the "
                     "predefined values.")));
  element.AddSubItem(NString("controlitem")).GetValue() = NVariant(NString::FromAnsi(
      "<control>Up, Down or Space key</control> or a click on the button shows the menu."));
}

int32_t NComboEdit::OnMouse(NInputEvent& event) {
  const bool arrow = event.key == kKeyUp || event.key == kKeyDown;
  if (arrow && event.type == NInputEvent::kKeyDown) {
    Menu.ShowModeless();
    return 1;
  }
  // The release is consumed like the press that opened the menu, so NEdit sees neither half of the
  // keystroke.
  if (arrow && event.type == NInputEvent::kKeyUp) return 1;
  return NEdit::OnMouse(event);
}

void NComboEdit::SetItems(const std::vector<NString>& texts) {
  // The cast is unchecked: it relies on the menu's model being an NItemArrayModel, and another
  // kind of model would make it undefined behaviour.
  auto& model = static_cast<NItemArrayModel&>(*Menu.GetModel());
  // The chosen entry goes with the others.
  Menu.ChosenItem = nullptr;
  model.Items.Truncate(0);
  for (const NString& text : texts)
    Menu.AddItem(new NComboEditMenuItem(text));
}

void NComboEdit::ApplyChoice(NControlEventData& data) {
  (void)data;
  // A menu closed without a choice leaves the text as it was.
  if (Menu.Result < 0 || !Menu.ChosenItem) return;
  // This cast holds because SetItems adds entries of this type alone; adding another kind of item
  // to Menu would break it.
  SetText(static_cast<NComboEditMenuItem*>(Menu.ChosenItem)->Text);
}

void NComboEdit::OnMenuButton(NControlEventData& data) {
  (void)data;
  Menu.ShowModeless();
}

/*
 * Drives a combo-edit through its keys, its button and its menu and checks what ends up in the
 * edit, the menu entries and the help element. A test builds the combo under the shared main
 * window, fills the menu from an XML description or with SetItems, opens it, hovers an entry and
 * leaves it with Enter or Escape. The text is read only after the queued work has been drained.
 * The XML element is a member of the fixture, so each test starts with an empty one and may read
 * it several times.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/controls/ComboEditMenuFixture.h"
#include "controls/standard/NButton.h"
#include "controls/editing/NComboEdit.h"
#include "core/containers/NException.h"
#include "gui/ControlFixture.h"
#include "gui/descriptions/NStandardNames.h"
#include "io/xml/NXmlElement.h"

namespace {

class ComboEditTest : public ComboEditMenuTest {
protected:
  NComboEdit& MakeCombo(const char* text = "start") {
    auto* combo = new NComboEdit(main, NString("Combo"), NString::FromAnsi(text));
    main->RelayoutWindow();
    return *combo;
  }
  // Appends to the one "items" element, creating it when absent, so a second call adds further
  // entries rather than starting a new list.
  static void AddItems(NXmlElement& element, std::initializer_list<const char*> texts) {
    NXmlElement& items = element.GetOrAddSubItem(NString("items"));
    for (const char* text : texts)
      items.AddSubItem(NString("item")).SetAttribute("text", NVariant(NString::FromAnsi(text)));
  }
  // The cast is unchecked, so this holds only while each entry of the menu is an
  // NComboEditMenuItem.
  static std::vector<std::string> Entries(NComboEdit& combo) {
    std::vector<std::string> texts;
    for (int32_t i = 0; i < combo.Menu.GetCount(); ++i)
      texts.push_back(Text(static_cast<NComboEditMenuItem*>(combo.Menu.GetMenuItem(i))->Text));
    return texts;
  }
  // Opens the menu with Down and leaves it with key.
  void OpenAndPress(NComboEdit& combo, int32_t index, int32_t key) {
    // A failed ASSERT here leaves only this helper; the calling test runs on.
    EXPECT_EQ(Key(combo, 40), 1);
    ASSERT_TRUE(Shown(combo.Menu));
    // Enter takes the hovered entry, so the hover must come before the key.
    Hover(combo.Menu, index);
    Key(combo.Menu, key);
    Drain();
  }

  NXmlElement element;
};

TEST_F(ComboEditTest, HasAMenuButtonAndAMenuOwnedByTheParentsWindow) {
  NComboEdit& combo = MakeCombo();
  ASSERT_NE(combo.MenuButton, nullptr);
  EXPECT_EQ(combo.MenuButton->Parent, &combo);
  EXPECT_EQ(Text(combo.MenuButton->Name), "Menu");
  EXPECT_TRUE(combo.MenuButton->useparenthelp);
  const NCaption* caption = combo.MenuButton->CaptionHandle.Get();
  ASSERT_NE(caption, nullptr);
  EXPECT_EQ(caption->ImageKind, NCaption::kImageIcon);
  EXPECT_EQ(caption->ImageIndex, StdIconFromName(NString("downtriangle")));
  EXPECT_NE(combo.KeyboardButton, nullptr);
  EXPECT_EQ(combo.Menu.OwnerWindow, main);
  EXPECT_EQ(Text(combo.GetText()), "start");
}

TEST_F(ComboEditTest, ReadingTheItemsReplacesTheEntries) {
  NComboEdit& combo = MakeCombo();
  combo.ReadAttributes(element);
  // Reading a description without items adds an empty "items" element to it and leaves the menu
  // empty.
  ASSERT_NE(element.FindSubItem(NString("items")), nullptr);
  EXPECT_TRUE(element.FindSubItem(NString("items"))->GetSubItems().IsEmpty());
  EXPECT_EQ(combo.Menu.GetCount(), 0);

  AddItems(element, {"alpha", "beta", "gamma"});
  combo.ReadAttributes(element);
  // The second read must replace the entries: appending would give six instead of three.
  combo.ReadAttributes(element);
  EXPECT_EQ(Entries(combo), (std::vector<std::string>{"alpha", "beta", "gamma"}));
  EXPECT_EQ(combo.Menu.GetMenuItem(2)->Value, 0);
  EXPECT_EQ(combo.Menu.GetMenuItem(2)->Caption.GetAlignment(), NCaptionHandle::kCentred);
}

TEST_F(ComboEditTest, AnItemWithoutTextRaisesAndTheMenuKeepsItsEntries) {
  NComboEdit& combo = MakeCombo();
  combo.SetItems({NString("kept")});
  AddItems(element, {"first"});
  // The second item has no text. The valid "first" before it must not reach the menu either, so
  // the old entries may go only once the whole list has been read.
  element.FindSubItem(NString("items"))->AddSubItem(NString("item"));
  try {
    combo.ReadAttributes(element);
    FAIL() << "no exception";
  } catch (const NException& error) {
    EXPECT_EQ(Text(error.GetMessage()), "Could not find required attribute (text).");
  }
  EXPECT_EQ(Entries(combo), (std::vector<std::string>{"kept"}));
}

TEST_F(ComboEditTest, ChoosingAnEntryPutsItsTextIntoTheEditAndEscapeChangesNothing) {
  NComboEdit& combo = MakeCombo();
  combo.SetItems({NString("one"), NString("two"), NString("three")});
  OpenAndPress(combo, 2, 13);
  EXPECT_FALSE(Shown(combo.Menu));
  EXPECT_EQ(Text(combo.GetText()), "three");

  OpenAndPress(combo, 0, 27);
  EXPECT_FALSE(Shown(combo.Menu));
  EXPECT_EQ(combo.Menu.Result, -1);
  EXPECT_EQ(Text(combo.GetText()), "three");
}

TEST_F(ComboEditTest, NewEntriesForgetTheChosenOne) {
  NComboEdit& combo = MakeCombo();
  combo.SetItems({NString("one"), NString("two")});
  OpenAndPress(combo, 1, 13);
  ASSERT_EQ(Text(combo.GetText()), "two");
  // Had the choice of "two" survived SetItems, ApplyChoice would write over "typed".
  combo.SetText(NString("typed"));
  combo.SetItems({NString("three")});
  NControlEventData closed;
  combo.ApplyChoice(closed);
  EXPECT_EQ(Text(combo.GetText()), "typed");
}

TEST_F(ComboEditTest, UpAndDownOpenTheMenuAtThePointer) {
  NComboEdit& combo = MakeCombo();
  combo.SetItems({NString("one")});
  for (int32_t key : {38, 40}) {
    ::SetCursorPos(700, 500);
    EXPECT_EQ(Key(combo, key), 1);
    EXPECT_TRUE(Shown(combo.Menu));
    const NRect rect = system->GetRect(&combo.Menu);
    EXPECT_EQ(rect.Left, 700);
    EXPECT_EQ(rect.Top, 500);
    // The release of the key counts as handled too, even with the menu already open.
    EXPECT_EQ(Key(combo, key, NInputEvent::kKeyUp), 1);
    // Escape closes the menu, so the next key starts from a closed one.
    Key(combo.Menu, 27);
    Drain();
  }
}

TEST_F(ComboEditTest, TheButtonShowsTheMenu) {
  NComboEdit& combo = MakeCombo();
  NControlEventData clicked;
  clicked.control = combo.MenuButton;
  combo.MenuButton->OnClicked.ExecuteImmediately(clicked);
  EXPECT_TRUE(Shown(combo.Menu));
}

TEST_F(ComboEditTest, HelpNamesTheComboEditAndItsKeys) {
  NComboEdit& combo = MakeCombo();
  combo.ExportHelp(element);
  EXPECT_EQ(Text(element.GetAttributeText("controlname", NString())), "Combo-edit");
  EXPECT_EQ(Text(element.GetAttributeText("control", NString())),
            "Combo-edit control is editable like a normal editor, however you can use button "
            "located on the right-hand side to show a menu containing the predefined values.");
  std::vector<std::string> lines;
  for (NXmlElement* item = element.GetSubItems().First(); item; item = item->Next())
    if (item->GetName() == NString("controlitem"))
      lines.push_back(Text(item->GetValue().ToString()));
  ASSERT_FALSE(lines.empty());
  // Only the last help line is the combo's own concern here; lines before it are collected but not
  // compared.
  EXPECT_EQ(lines.back(),
            "<control>Up, Down or Space key</control> or a click on the button shows the menu.");
}

} // namespace

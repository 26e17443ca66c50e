/*
 * Tests that the installed creators turn description elements into colour controls. Each creator
 * is found by its element name, adds its control to the window and gives it the colour from the
 * element's attribute.
 */
#include "windows/colors/NColorControlCreators.h"

#include <gtest/gtest.h>

#include <string>

#include "controls/standard/NColorBox.h"
#include "gui/descriptions/NGuiDescriptionType.h"
#include "gui/WindowedControlFixture.h"
#include "io/xml/NXmlElement.h"
#include "windows/colors/NColorButton.h"
#include "windows/colors/NColorEditor.h"

namespace {

// Names and creators share slot numbers, so the index of the name finds the creator. An unknown
// name gives nullptr. The std::string makes == compare text instead of pointers.
NGuiDescriptionType::ElementCreator CreatorOf(const char* name) {
  for (int32_t slot = 0; slot < NGuiDescriptionNames::kElementCount; ++slot)
    if (std::string(NGuiDescriptionNames::kElements[slot]) == name)
      return NGuiDescriptionCreators::GetElementCreator(slot);
  return nullptr;
}

using ColorControlCreatorsTest = WindowedControlTest;

TEST_F(ColorControlCreatorsTest, ColourElementsAreBuiltWithTheirColour) {
  // Must come before CreatorOf, which reads the installed creators.
  InstallColorControlCreators();
  NControl& window = Make("Window");
  Create(window);
  NXmlElement element;
  element.SetAttribute(NString("color"), NVariant(NString("00FF00")));

  auto editorCreator = CreatorOf("coloreditor");
  ASSERT_NE(editorCreator, nullptr);
  editorCreator(window, element, false);
  // The creator appends its control, so the newest one is the window's last child.
  auto* editor = dynamic_cast<NColorEditor*>(window.Children.back());
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->CurrentBox->ExplicitColor, 0xFF00FF00u);
  EXPECT_EQ(editor->PreviousBox->ExplicitColor, 0xFF00FF00u);
  EXPECT_TRUE(editor->Colour.IsSelfContained());

  auto buttonCreator = CreatorOf("colorselectbutton");
  ASSERT_NE(buttonCreator, nullptr);
  buttonCreator(window, element, false);
  auto* button = dynamic_cast<NColorSelectButton*>(window.Children.back());
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->GetColour(), 0xFF00FF00u);
  EXPECT_TRUE(button->Colour.IsSelfContained());
}

} // namespace

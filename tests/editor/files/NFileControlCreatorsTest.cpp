/*
 * Installs the creators for file controls and checks that a description element turns into the
 * right control with the right defaults. CreatorOf looks a creator up by element name, the creator
 * adds a child to the host, and the test reads that child from the end of the host's list.
 * Installing must come before the look-up.
 */
#include "editor/files/NFileControlCreators.h"

#include <string>

#include "FileTestFixture.h"
#include "editor/files/NDirectoryTree.h"
#include "editor/files/NFileList.h"
#include "editor/files/NFileSelector.h"
#include "gui/descriptions/NDescribedControls.h"
#include "gui/descriptions/NGuiDescriptionType.h"
#include "io/xml/NXmlElement.h"

namespace {

// The name table and the creators share one slot number. Null means an unknown name or a slot
// without a creator.
NGuiDescriptionType::ElementCreator CreatorOf(const char* name) {
  for (int32_t slot = 0; slot < NGuiDescriptionNames::kElementCount; ++slot)
    if (std::string(NGuiDescriptionNames::kElements[slot]) == name)
      return NGuiDescriptionCreators::GetElementCreator(slot);
  return nullptr;
}

using NFileControlCreatorsTest = FileTest;

TEST_F(NFileControlCreatorsTest, FileElementsMakeTheirControls) {
  InstallFileControlCreators();
  NControl& host = MakeHost();
  NXmlElement element;

  auto listCreator = CreatorOf("filelistbox");
  ASSERT_NE(listCreator, nullptr);
  listCreator(host, element, false);
  auto* list = dynamic_cast<NFileList*>(host.Children.back());
  ASSERT_NE(list, nullptr);
  EXPECT_TRUE(list->ShowIcons);
  EXPECT_TRUE(list->Name.IsEmpty());

  auto selectorCreator = CreatorOf("fileselector");
  ASSERT_NE(selectorCreator, nullptr);
  selectorCreator(host, element, false);
  auto* selector = dynamic_cast<NFileSelector*>(host.Children.back());
  ASSERT_NE(selector, nullptr);
  EXPECT_EQ(selector->Options, NFileSelector::kWindowOptions);
  EXPECT_TRUE(selector->RootIsEmpty);
  EXPECT_EQ(selector->GetFilters(), nullptr);
  EXPECT_EQ(selector->GetList().GetCount(), 0) << "the computer's root holds no files";

  // The tree is made through the general entry point, which also gives it the name.
  auto* tree = dynamic_cast<NDirectoryTree*>(
      &CreateDescribedControl(host, "directorytree", NString("Folders")));
  ASSERT_NE(tree, nullptr);
  EXPECT_EQ(tree->Name, NString("Folders"));
  ASSERT_NE(tree->GetRootItem(), nullptr);
  EXPECT_TRUE(tree->GetRootItem()->Rich);
}

} // namespace

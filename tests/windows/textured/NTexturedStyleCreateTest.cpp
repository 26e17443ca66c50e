// The GUI module's style made by the textured style's loader: the built-in
// style library with the product's settings on its definition, and the
// error when neither it nor any style file is there.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "TexturedStyleFixture.h"
#include "core/module/NFrameworkState.h"
#include "windows/GuiSettingsFixture.h"
#include "windows/NGuiCreators.h"
#include "windows/styles/NStyleAssets.h"
#include "windows/styles/StyleImageFixture.h"

namespace {

// Checks the style the GUI module makes through the textured style's loader, with the framework's
// built-in library swapped beneath it. Set-up saves the creators, installs the textured style and
// deletes the fake user's home, so no style file there can be found. A test may then replace the
// library through SetBuiltIn, which has to come before CreateStyle. Tear-down destroys the module
// first, then reloads the program's own library and puts the creators back, because both outlive a
// single test.
class TexturedStyleCreateTest : public TexturedStyleTest {
protected:
  void SetUp() override {
    mSavedCreators = GuiCreators();
    InstallTexturedStyle();
    std::filesystem::remove_all(FakeHomeEnvironment::gUser);
  }
  void TearDown() override {
    module.reset();
    // The program's own built-in library comes back.
    Library().LoadFromMemory(kBuiltInStyleAssets.builtInLibrary.data,
                             kBuiltInStyleAssets.builtInLibrary.size);
    GuiCreators() = mSavedCreators;
  }
  static NResourceLibrary& Library() {
    return *dynamic_cast<NResourceLibrary*>(GetFrameworkState().GetResourceLibrary());
  }
  // The built-in library holding content as its resource name.
  void SetBuiltIn(const std::string& name, const Bytes& content) {
    StyleLibrary outer;
    // The builder's default items are dropped, so the named resource is the only one the library
    // holds.
    outer.items.clear();
    outer.resources = {{name, content}};
    // The bytes go into a member and not a local, so they stay valid until after tear-down has
    // loaded the program's own library again.
    mBuiltIn = outer.Build();
    Library().LoadFromMemory(mBuiltIn.data(), static_cast<int32_t>(mBuiltIn.size()));
  }

  // Constructed with the fixture, before SetUp installs the textured creators; CreateStyle is
  // called later, from the test body, and so finds them.
  std::unique_ptr<NWindowsModule> module = std::make_unique<NWindowsModule>();

private:
  NGuiCreators mSavedCreators;
  Bytes mBuiltIn;
};

TEST_F(TexturedStyleCreateTest, BuiltInLibraryTakesTheProductsSettings) {
  SetBuiltIn("nstyle", TexturedLibrary("", {}, "marker=\"built in\"").Build());
  NXmlElement product;
  product.SetAttribute("MainColor0", NVariant(NString("112233")));
  module->CreateStyle(&product);
  auto* style = dynamic_cast<NTexturedStyle*>(module->CurrentStyle);
  ASSERT_NE(style, nullptr);
  EXPECT_TRUE(style->AreResourcesFixed());
  EXPECT_EQ(TextOf(style->GetResources().GetAttributeText("marker", NString())), "built in");
  // Six hex digits carry no alpha; the colour comes back opaque, 112233 as FF112233.
  EXPECT_EQ(style->GetMainColorAsSet(0), 0xFF112233u);
  EXPECT_EQ(style->GetReferenceCount(), 1);
  EXPECT_EQ(style->GetOwner(), module.get());
}

TEST_F(TexturedStyleCreateTest, BuiltInStyleReadsEveryElementAndCopiesForOtherScales) {
  module->CreateStyle(nullptr);
  auto* style = dynamic_cast<NTexturedStyle*>(module->CurrentStyle);
  ASSERT_NE(style, nullptr);
  for (const NStyleStateImages* set :
       {&style->EditFrame.Body, &style->Button.Image, &style->CheckBox.On, &style->Tracker.Image,
        &style->Knob.Image, &style->HScrollBar.Locator, &style->TabSet.Image})
    EXPECT_GT(NormalBitmap(*set).Width, 0);
  EXPECT_GT(style->ControlCheckIcons.On.Width, 0);
  ScaledControl dense(1.5);
  auto* copy = dynamic_cast<NTexturedStyle*>(style->GetForWindow(&dense));
  ASSERT_NE(copy, style);
  EXPECT_DOUBLE_EQ(copy->GetScale(), 1.5);
  EXPECT_GT(copy->GetElementBorder(NTexturedStyle::kButton, 0).Width,
            style->GetElementBorder(NTexturedStyle::kButton, 0).Width);
}

TEST_F(TexturedStyleCreateTest, WithoutBuiltInStyleOrStyleFilesNoStyleResults) {
  // A resource under another name hides the built-in style, and SetUp has removed the user's
  // files, so both sources fail.
  SetBuiltIn("other", Bytes{1, 2, 3});
  EXPECT_EQ(ErrorOf([&] { module->CreateStyle(nullptr); }),
            "No styles are available. Please reinstall the software.");
  EXPECT_EQ(module->CurrentStyle, nullptr);
  EXPECT_EQ(module->SettingsOrigin, -1);
  EXPECT_TRUE(module->GetWindows().GetStyles().empty());
}

} // namespace

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "StyleFixture.h"
#include "core/FakeHomeEnvironment.h"
#include "core/containers/NException.h"
#include "core/module/NFrameworkState.h"
#include "core/module/NModule.h"
#include "core/containers/NStringArray.h"
#include "io/resources/NResourceLibrary.h"
#include "io/TestFolder.h"
#include "text/files/NFile.h"

namespace {

std::string Text(const NString& text) {
  std::string out;
  for (int32_t i = 0; i < text.Length(); ++i)
    out.push_back(static_cast<char>(text.UnitAt(i)));
  return out;
}

void ExpectNoResources(const std::function<void()>& call) {
  try {
    call();
    ADD_FAILURE() << "no exception";
  } catch (const NException& error) {
    EXPECT_EQ(Text(error.GetMessage()), "Style resources have not been loaded.");
    EXPECT_EQ(error.GetCode(), 0);
  }
}

StyleLibrary Marked(const std::string& mark) {
  StyleLibrary library;
  library.attributes = "Mark=\"" + mark + "\"";
  library.resources = {{"bitmapyes", TgaImage(2, 3, 0xFF112233)}};
  return library;
}

class StyleResourcesTest : public ::testing::Test {
protected:
  void TearDown() override { GetFrameworkState().GetResourceLibrary()->Clear(); }
  // The framework's built-in library holding one resource.
  void SetBuiltIn(const std::string& name, const Bytes& content) {
    StyleLibrary outer;
    outer.items.clear();
    outer.resources = {{name, content}};
    mBuiltIn = outer.Build();
    GetFrameworkState().GetResourceLibrary()->LoadFromMemory(mBuiltIn.data(),
                                                             static_cast<int32_t>(mBuiltIn.size()));
  }
  std::string Mark() { return Text(mStyle.GetResources().GetAttributeText("Mark", NString())); }

  const DisplayScale mDisplay{0};
  TestStyle mStyle;
  Bytes mBuiltIn;
};

TEST_F(StyleResourcesTest, ResourcesLoadReplaceSaveAndFix) {
  ExpectNoResources([&] { mStyle.GetResources(); });
  Marked("first").LoadInto(mStyle);
  EXPECT_EQ(Mark(), "first");
  EXPECT_FALSE(mStyle.AreResourcesFixed());

  NMemoryStream saved;
  mStyle.SaveResources(saved);
  saved.Seek(0, NStream::kFromStart);
  TestStyle copy;
  copy.LoadResources(saved);
  EXPECT_EQ(Text(copy.GetResources().GetAttributeText("Mark", NString())), "first");
  copy.ReadStyle(nullptr);
  EXPECT_EQ(copy.GetBitmap(0).Height, 3);

  // A library that does not load leaves the style without any.
  Bytes broken = {0, 0, 0, 0, 100, 0, 0, 0};
  NMemoryStream stream;
  stream.Attach(broken.data(), static_cast<int64_t>(broken.size()));
  EXPECT_THROW(mStyle.LoadResources(stream), NException);
  EXPECT_FALSE(mStyle.HasResources());

  auto adopted = std::make_unique<NResourceLibrary>();
  adopted->SetAttribute("Mark", NVariant(NString("adopted")));
  mStyle.SetResources(std::move(adopted));
  EXPECT_TRUE(mStyle.AreResourcesFixed());
  EXPECT_EQ(Mark(), "adopted");
}

TEST_F(StyleResourcesTest, ReadingWithoutResourcesTakesTheBuiltInStyle) {
  SetBuiltIn("nstyle", Marked("built in").Build());
  mStyle.ReadStyle(nullptr);
  EXPECT_EQ(Mark(), "built in");
  EXPECT_EQ(mStyle.GetBitmap(0).Width, 2);
}

TEST_F(StyleResourcesTest, WithoutABuiltInStyleReadingFails) {
  ExpectNoResources([&] { mStyle.ReadStyle(nullptr); });
  SetBuiltIn("other", Marked("other").Build());
  ExpectNoResources([&] { mStyle.ReadStyle(nullptr); });
  SetBuiltIn("nstyle", Bytes{1, 2, 3});
  ExpectNoResources([&] { mStyle.LoadBuiltInResources(); });
}

TEST_F(StyleResourcesTest, TheStyleFolderIsExplicitElseTheOwnersElseTheGlobalStyles) {
  const std::string global = FakeHomeEnvironment::gGlobal + "/NStyles";
  std::filesystem::remove_all(global);
  mStyle.SetFolder(NString("/styles/here"));
  EXPECT_EQ(Text(mStyle.GetStyleFolder()), "/styles/here");
  EXPECT_FALSE(std::filesystem::exists(global)); // an explicit folder leaves the data folder be
  mStyle.SetFolder(NString());
  const std::string answered = Text(mStyle.GetStyleFolder());
  ASSERT_TRUE(std::filesystem::is_directory(global)); // made when missing
  EXPECT_TRUE(std::filesystem::equivalent(answered, global));

  NModuleFactory previous = NSetModuleFactory([]() -> NModule* { return new NWindowsModule; });
  NModule* module = NModuleGetOrCreate(NString("StyleFolderTest"));
  NSetModuleFactory(previous);
  mStyle.NStyleBase::ReadStyle(static_cast<NWindowsModule*>(module));
  EXPECT_FALSE(module->GetLibraryPath().IsEmpty());
  EXPECT_EQ(mStyle.GetStyleFolder(), NFile::GetDirectory(module->GetLibraryPath()));
  mStyle.SetFolder(NString("/styles/here"));
  EXPECT_EQ(Text(mStyle.GetStyleFolder()), "/styles/here");
  mStyle.NStyleBase::ReadStyle(nullptr);
  NModuleDecRef(module);
}

TEST_F(StyleResourcesTest, StyleNamesAreTheFolderStyleFilesSortedWithoutCase) {
  TestFolder folder;
  for (const char* name : {"b.nstyle", "A.nstyle", "c.txt", "d.nrf"})
    std::ofstream(folder / name) << "x";
  std::filesystem::create_directory(folder / "e.nstyle");
  mStyle.SetFolder(NString::FromAnsi((folder / "").c_str()));
  NStringArray names;
  mStyle.GetStyleNames(names);
  ASSERT_EQ(names.Count(), 2);
  EXPECT_EQ(Text(names[0]), "A");
  EXPECT_EQ(Text(names[1]), "b");
}

} // namespace

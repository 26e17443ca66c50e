/*
 * Checks the request built for the platform's file dialog, namely its filter text, flags, owner
 * and sizes, and then runs the dialog call with a scripted Cancel, which must yield an empty path.
 */
#include "editor/files/NNativeFileDialog.h"

#include "FileTestFixture.h"
#include "text/files/NFileFilter.h"

namespace nativefiledialogtest {

using NNativeFileDialogTest = FileTest;

// The literal's units, the NULs inside it included.
template <size_t N>
std::u16string Units(const char16_t (&text)[N]) {
  // N also counts the literal's closing NUL, hence N - 1. Without the explicit length the string
  // would stop at the first inner NUL, after "PNG files".
  return std::u16string(text, N - 1);
}

TEST_F(NNativeFileDialogTest, TheRequestListsEachFilterWithItsPatterns) {
  NFileFilterList png;
  png.Add(NString("PNG files"), NString("png"));
  NFileFilterList two;
  two.Add(NString("Images"), NString("png;jpg"));
  two.Add(NString("Any"), NString());
  struct Case {
    const NFileFilterList* filters;
    // Each entry is a label, a NUL, its patterns and a NUL, and one more NUL closes the list.
    // "Any" has no extension, so its pattern is empty and three NULs follow it. Null filters give
    // one entry for all files.
    std::u16string filter;
  } const cases[] = {
      {nullptr, Units(u"All files\0*.*\0\0")},
      {&png, Units(u"PNG files\0*.png\0\0")},
      {&two, Units(u"Images\0*.jpg;*.png\0Any\0\0\0")},
  };
  NControl& host = MakeHost();
  for (const Case& c : cases) {
    const NNativeFileDialogRequest request =
        BuildNativeFileDialogRequest(host, true, NString("Save"), c.filters);
    EXPECT_EQ(request.filter, c.filter);
  }
}

TEST_F(NNativeFileDialogTest, TheRequestsFlagsOwnerAndSizes) {
  NControl& host = MakeHost();
  auto* child = new NControl(&host, NString("child"));
  const NNativeFileDialogRequest save =
      BuildNativeFileDialogRequest(*child, true, NString("Save screenshot"), nullptr);
  EXPECT_EQ(save.flags, 0x2802u);
  // The request was built for the child, but the owner is the host window above it.
  EXPECT_EQ(save.owner, &host);
  EXPECT_EQ(save.structSize, 152u);
  EXPECT_EQ(save.maxFile, 260u);
  EXPECT_EQ(save.filterIndex, 0u);
  EXPECT_EQ(Utf8Of(save.title), "Save screenshot");
  const NNativeFileDialogRequest open =
      BuildNativeFileDialogRequest(*root, false, NString(), nullptr);
  EXPECT_EQ(open.flags, 0x1800u);
  EXPECT_EQ(open.owner, nullptr) << "the module root owns no dialog";
}

TEST_F(NNativeFileDialogTest, TheStandInAnswersThePathOrNothingWhenCancelled) {
  NControl& host = MakeHost();
  {
    // The answers must be in place before the call, which returns only once its dialog is
    // answered.
    ModalAnswers answers(host, {"Cancel"});
    EXPECT_EQ(Utf8Of(ShowNativeFileDialog(host, true, NString("Save settings"), nullptr)), "");
    ASSERT_EQ(answers.shown.size(), 1u);
    // Position 0 means that the shown text begins with the title.
    EXPECT_EQ(answers.shown[0].find("Save settings"), 0u);
  }
}

} // namespace nativefiledialogtest

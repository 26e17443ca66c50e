/*
 * Checks how message boxes are routed through an installable handler and what happens when none is
 * installed. The fixture puts a recording handler in place, so a ShowMessageBox or
 * ShowSystemMessageBox call ends up as an entry in the shared gCalls list instead of on the
 * screen. The tests then compare the recorded caption, text, style and flag with what was asked
 * for. Single tests swap in a throwing handler or none at all.
 */
#include "core/module/NSystemMessageBox.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "TestText.h"
#include "platform/os/NMessageBoxStandIn.h"

namespace {

struct BoxCall {
  NString caption;
  NString text;
  uint32_t style;
  bool flagWhileShown;
};

std::vector<BoxCall> gCalls;

// The flag is sampled here because it is only meant to be set during the call; by the time a test
// looks, it is cleared again.
int32_t RecordBox(const NString& caption, const NString& text, uint32_t style) {
  gCalls.push_back({caption, text, style, IsSystemMessageBoxShown()});
  return 7; // an answer no real box gives, so a test sees it passed back
}

int32_t ThrowingBox(const NString&, const NString&, uint32_t) {
  throw std::runtime_error("display gone");
}

// Installs a handler for one test and restores the one before.
class MessageBoxTest : public testing::Test {
protected:
  // SetMessageBoxHandler returns the handler it replaces. Keeping that one lets TearDown restore
  // it even when a test has installed another handler in between.
  void SetUp() override {
    gCalls.clear();
    mPrevious = SetMessageBoxHandler(RecordBox);
  }
  void TearDown() override { SetMessageBoxHandler(mPrevious); }

private:
  NMessageBoxHandler mPrevious = nullptr;
};

TEST_F(MessageBoxTest, EachCallShowsAWarningWithTheDefaultCaptionWhileTheFlagIsSet) {
  // The empty text is included to show that it still produces a box.
  const NString texts[] = {
      "Could not create plugin Orvela.\n\nError: out of memory",
      NString(u"Gr\u00FC\u00DFe \u2014 UTF-16"),
      "",
  };
  for (const NString& text : texts)
    ShowMessageBox(text);

  ASSERT_EQ(gCalls.size(), std::size(texts));
  for (size_t i = 0; i < gCalls.size(); ++i) {
    EXPECT_EQ(gCalls[i].text, texts[i]);
    EXPECT_EQ(gCalls[i].caption, NString("Error"));
    EXPECT_EQ(gCalls[i].style, uint32_t(kNMessageBoxButtonOk | kNMessageBoxIconWarning));
    EXPECT_TRUE(gCalls[i].flagWhileShown);
  }
  EXPECT_FALSE(IsSystemMessageBoxShown());
}

TEST_F(MessageBoxTest, TheFlagIsClearedWhenTheBoxCallFails) {
  SetMessageBoxHandler(ThrowingBox);
  EXPECT_THROW(ShowMessageBox("text"), std::runtime_error);
  EXPECT_FALSE(IsSystemMessageBoxShown());
}

TEST_F(MessageBoxTest, TheHandlersAnswerAndCaptionArePassedThrough) {
  EXPECT_EQ(ShowSystemMessageBox("Help", "body", kNMessageBoxButtonOk), 7);
  ASSERT_EQ(gCalls.size(), 1u);
  EXPECT_EQ(gCalls[0].caption, NString("Help"));
  EXPECT_FALSE(gCalls[0].flagWhileShown); // only ShowMessageBox sets it
}

// An empty caption is printed as "Error", and the UTF-16 text comes out as UTF-8, so U+00E9
// becomes the bytes C3 A9.
TEST_F(MessageBoxTest, WithoutAHandlerTheBoxGoesToStandardErrorAndIsAnsweredOk) {
  SetMessageBoxHandler(nullptr);
  testing::internal::CaptureStderr();
  const int32_t answer = ShowSystemMessageBox("", NString(u"line one\nline \u00E9"),
                                              kNMessageBoxButtonOk | kNMessageBoxIconWarning);
  const std::string written = testing::internal::GetCapturedStderr();
  EXPECT_EQ(answer, kNMessageBoxAnswerOk);
  EXPECT_EQ(written, "Error: line one\nline \xC3\xA9\n");

  testing::internal::CaptureStderr();
  ShowMessageBox("");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Error: \n");
  EXPECT_TRUE(gCalls.empty());
}

} // namespace

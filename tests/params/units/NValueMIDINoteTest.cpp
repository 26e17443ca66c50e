#include "params/units/NValueMIDINote.h"

#include <gtest/gtest.h>

#include "tests/params/ToolWindowRecorder.h"
#include "tests/params/ValueTestSupport.h"

namespace {

TEST(NValueMIDINote, NoteTexts) {
  NValueMIDINote value(NValueRef<int32_t>(-1), -1, 127);
  EXPECT_EQ(PrintableText(value.FormatValue()), "Off");
  value.SetValueText("60");
  EXPECT_EQ(PrintableText(value.FormatValue()), "60 (C4)");
  EXPECT_EQ(value.GetItemCount(), 129);
  EXPECT_EQ(PrintableText(value.GetItemCaption(0).GetText()), "Off");
  EXPECT_EQ(PrintableText(value.GetItemCaption(61).GetText()), "60 (C4)");
  EXPECT_EQ(PrintableText(value.GetDisplayText(1)), "127"); // positions show plain numbers
}

TEST(NValueMIDINote, OpensTheNotePicker) {
  ToolWindowRecorder recorder;
  NValueMIDINote value(NValueRef<int32_t>(60), -1, 127);
  value.OpenTool(StandInControl());
  ASSERT_EQ(recorder.Calls().size(), 1u);
  EXPECT_STREQ(recorder.Calls()[0].window, "NotePicker");
}

} // namespace

/*
 * Checks the conversion between a multiparameter's value and its text in both directions, along
 * with the captions and help text built from its fields. Shown formats a value from 0 to 1 and
 * Parsed turns typed text back into one, while ValueModeField chooses the rule for both. Some
 * rules read other state: bank names, the first link's target, or the two expressions. One test
 * runs both directions at once on two threads, because each evaluates an expression with a
 * variable named x.
 */
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "MultiParameterTestSupport.h"
#include "TestText.h"
#include "WaitUntil.h"
#include "text/format/NUnits.h"

using namespace multitest;

namespace {

struct MultiParameterTextTest : ::testing::Test {
  MultiPlugin plugin{1};
  NMultiParameter& multi = plugin.Multi(0);

  // The count has to be set before the resize, and the resize has to come before the names are
  // written by index.
  void Banks(std::vector<const char*> names, bool cyclic = false) {
    multi.ModeField() = NMultiParameter::kBanks;
    multi.BankCount() = static_cast<int32_t>(names.size());
    multi.ResizeBankNames();
    multi.CyclicMode() = cyclic;
    for (size_t i = 0; i < names.size(); ++i)
      multi.BankNames()[i] = NString::FromAnsi(names[i]);
  }
  std::string Shown(double v) { return Printable(multi.GetValueText(v)); }
  double Parsed(const char* text) { return multi.ParseValueText(NString::FromAnsi(text)); }
};

TEST_F(MultiParameterTextTest, OffAndSteps) {
  multi.MinIsOff() = true;
  multi.MaxIsOff() = true;
  EXPECT_EQ(Shown(0), "Off");
  // The ends are matched with a small tolerance, so a value just short of 1 still reads as Off.
  EXPECT_EQ(Shown(0.9999999999), "Off");
  EXPECT_EQ(Shown(0.5), Printable(FormatPercent(0.5)));
  multi.StepCount().GetValue().SetValue(5);
  // Five steps lie 0.25 apart, so 0.3 is shown as the step at 0.25.
  EXPECT_EQ(Shown(0.3), Printable(FormatPercent(0.25)));
  multi.ValueModeField() = 1;
  // The signed mode maps 0..1 to -100..100 percent: 2 * 0.75 - 1 = 0.5. Parsing 50 goes back to
  // 0.75.
  EXPECT_EQ(Shown(0.75), Printable(FormatPercentSigned(0.5)));
  EXPECT_DOUBLE_EQ(Parsed("50"), 0.75);
  multi.ValueModeField() = 0;
  // Parsing does not round to steps: the count is still 5, yet 30 gives 0.3.
  EXPECT_DOUBLE_EQ(Parsed("30"), 0.3);
}

// The bank value modes, one bank set each, with a display and a parse.
TEST_F(MultiParameterTextTest, BankModes) {
  // The typed text need not match the shown one, so each row tests two separate conversions.
  struct Case {
    std::vector<const char*> names;
    int32_t mode;
    double value;
    const char* shown;
    const char* typed;
    double parsed;
  };
  // Four banks span three intervals: 0.4 * 3 = 1.2 is nearest B, and 0.5 * 3 = 1.5 is half B, half
  // C. Typed bank numbers count from one, so 2 gives 1/3. Mode 5 blends the numbers in the names
  // linearly: halfway from -12 to 6 is -3. Mode 6 blends by ratio: halfway from 1 to 100 is 10,
  // and an end at 0 gives 0. The equal names 1 and 1 must not upset the parse. A single bank
  // parses to 0.
  const Case cases[] = {
      {{"A", "B", "C", "D"}, 3, 0.4, "B", "c", 2.0 / 3},
      {{"A", "B", "C", "D"}, 4, 0.5, "50% B, 50% C", "2", 1.0 / 3},
      {{"A", "B", "C", "D"}, 4, 1.0 / 3, "B", "4", 1},
      {{"-12 dB", "+6 dB"}, 5, 0.5, "-3.00 dB", "-3", 0.5},
      {{"0", "100"}, 6, 0.5, "0.00", "1e-10", 0},
      {{"1", "100"}, 6, 0.5, "10.00", "10", 0.5},
      {{"1", "1", "3"}, 5, 0.75, "2.00", "2", 0.75},
      {{"a", "b", "c", "d", "e"}, 7, 0.5, "3.00", "3", 0.5},
      {{"a", "b", "c", "d", "e"}, 8, 0.5, "3.00 c", "5", 1},
      {{"only"}, 7, 0.7, "1.00", "9", 0},
      {{"only"}, 3, 0.7, "only", "x", 0},
  };
  for (const Case& c : cases) {
    Banks(c.names);
    multi.ValueModeField() = c.mode;
    EXPECT_EQ(Shown(c.value), c.shown) << c.mode << " " << c.value;
    EXPECT_NEAR(Parsed(c.typed), c.parsed, 1e-9) << c.mode << " " << c.typed;
  }
  // Cyclic banks add an interval back to the first: value 1 is 1 * 3 + 1 = 4, and typing 2 gives
  // 1/3.
  Banks({"1", "2", "3"}, true);
  multi.ValueModeField() = 7;
  EXPECT_EQ(Shown(1), "4.00");
  EXPECT_DOUBLE_EQ(Parsed("2"), 1.0 / 3);
}

TEST_F(MultiParameterTextTest, FirstParameterMode) {
  multi.ValueModeField() = 2;
  // Without a link there is no target to ask, so the text falls back to percent.
  EXPECT_EQ(Shown(0.4), Printable(FormatPercent(0.4)));
  LoadLinks(multi, {"T1"}, {{"Invert", NVariant(int8_t{1})}});
  // The inverted link hands the target 1 - 0.25 = 0.75, and the parse has to undo that.
  EXPECT_EQ(Shown(0.25), Printable(plugin.Target(0).GetDisplayText(0.75)));
  EXPECT_NEAR(Parsed(Printable(plugin.Target(0).GetDisplayText(0.75)).c_str()), 0.25, 1e-6);
  multi.ModeField() = NMultiParameter::kBanks;
  double* banks = multi.GetLink(0).GetBankPart()->values;
  for (int k = 0; k < 4; ++k)
    banks[k] = 0.2 * k;
  // In Banks mode the inversion no longer applies: 0.5 * 3 = 1.5 lies between 0.2 and 0.4, which
  // gives 0.3.
  EXPECT_EQ(Shown(0.5), Printable(plugin.Target(0).GetDisplayText(0.3)));
  EXPECT_NEAR(Parsed(Printable(plugin.Target(0).GetDisplayText(0.3)).c_str()), 0.5, 1e-6);
  multi.BankValuePower() = 2;
  // The power applies after the blend: 0.3 squared is 0.09, so that text has to lead back to 0.5.
  EXPECT_NEAR(Parsed(Printable(plugin.Target(0).GetDisplayText(0.09)).c_str()), 0.5, 1e-6);
  LoadLinks(multi, {"Nowhere"});
  // A link whose target is not found gives an empty text, unlike no link at all, which gives
  // percent.
  EXPECT_EQ(Shown(0.5), "");
}

// A switch or a trigger reads the state its switch shows, whatever its value
// mode would say of the value (an inverted first link among them); only a
// template keeps its own text.
TEST_F(MultiParameterTextTest, SwitchesReadTheirState) {
  LoadLinks(multi, {"T1"}, {{"Invert", NVariant(int8_t{1})}});
  for (const int32_t mode : {NMultiParameter::kSwitch, NMultiParameter::kTrigger}) {
    multi.ModeField() = mode;
    for (const int32_t valueMode : {0, 1, 2}) {
      multi.ValueModeField() = valueMode;
      SCOPED_TRACE(testing::Message() << mode << " " << valueMode);
      EXPECT_EQ(Shown(0), "Off");
      // The state changes at exactly 0.5, so 0.49 is still off.
      EXPECT_EQ(Shown(0.49), "Off");
      EXPECT_EQ(Shown(0.5), "On");
      EXPECT_EQ(Shown(1), "On");
      EXPECT_DOUBLE_EQ(Parsed("on"), 1);
      EXPECT_DOUBLE_EQ(Parsed("OFF"), 0);
    }
  }
  multi.ValueModeField() = 9;
  multi.Expression() = NString("{x*100;0} %");
  EXPECT_EQ(Shown(1), "100 %");
}

TEST_F(MultiParameterTextTest, Templates) {
  multi.ValueModeField() = 9;
  // The part after the semicolon is a digit count or a unit, and two digits are used without it. A
  // missing brace replaces the whole text with the message. The two rows with an empty result take
  // it from the formatters below.
  const std::pair<const char*, const char*> cases[] = {
      {"Gain: {x*100;1} %", "Gain: 25.0 %"},
      {"{x;0} and {x*4}", "0 and 1.00"},
      {"{x*100;percents}", ""},
      {"{x;note}", ""},
      {"broken {x", "Missing '}'"},
      {"no fields", "no fields"},
  };
  for (const auto& [text, shown] : cases) {
    multi.Expression() = NString::FromAnsi(text);
    const std::string expected =
        std::string(text) == "{x*100;percents}" ? Printable(FormatPercent(25))
        : std::string(text) == "{x;note}"       ? Printable(FrequencyToNoteName(1))
                                                : shown;
    EXPECT_EQ(Shown(0.25), expected) << text;
  }
  multi.ExpressionToValue() = NString();
  // With no expression the typed number comes back as it is, even outside 0..1.
  EXPECT_DOUBLE_EQ(Parsed("50"), 50);
  multi.ExpressionToValue() = NString("x/100");
  EXPECT_DOUBLE_EQ(Parsed("50"), 0.5);
  // 500 / 100 = 5 is limited to 1. The broken expression below acts like an empty one and returns
  // 50.
  EXPECT_DOUBLE_EQ(Parsed("500"), 1);
  multi.ExpressionToValue() = NString("x/(");
  EXPECT_DOUBLE_EQ(Parsed("50"), 50);
}

TEST_F(MultiParameterTextTest, DisplayAndParseOnTwoThreadsKeepTheirOwnX) {
  multi.ValueModeField() = 9;
  multi.Expression() = NString("{x*100;2}");
  multi.ExpressionToValue() = NString("x/100");
  // Each thread converts 2000 times, and on until the other did too.
  std::atomic<int32_t> parsed{0}, shown{0};
  std::thread parser([&] {
    const auto parse = [&] {
      const double value = multi.ParseValueText(NString("40"));
      // Either direction may give its fallback, here 0 and below plain percent. A value computed
      // from the other thread's x, such as 4000.00 on display, fails.
      EXPECT_TRUE(value == 0.4 || value == 0) << value;
      ++parsed;
    };
    while (parsed.load() < 2000)
      parse();
    // Keeps converting until the other side has finished too, so that the two overlap for the
    // whole run.
    WaitUntil([&] {
      parse();
      return shown.load() >= 2000;
    });
  });
  const auto show = [&] {
    const std::string text = Shown(0.25);
    EXPECT_TRUE(text == "25.00" || text == Printable(FormatPercent(0.25))) << text;
    ++shown;
  };
  while (shown.load() < 2000)
    show();
  WaitUntil([&] {
    show();
    return parsed.load() >= 2000;
  });
  // The thread captures locals and the fixture, so it has to end before they go.
  parser.join();
}

TEST_F(MultiParameterTextTest, StepCountsContinuityHelpAndCaptions) {
  // Switch and Trigger report 2 whatever the step count holds. Banks report the bank count of 4,
  // plus one when cyclic. Editor mode 16 makes banks continuous and reports 0 although 2 is set.
  const std::tuple<int32_t, int32_t, int32_t, bool, int32_t> cases[] = {
      // mode, editor mode, step count, cyclic, reported
      {NMultiParameter::kSwitch, 0, 7, false, 2}, {NMultiParameter::kTrigger, 0, 0, false, 2},
      {NMultiParameter::kBanks, 9, 0, false, 4},  {NMultiParameter::kBanks, 15, 0, true, 5},
      {NMultiParameter::kBanks, 16, 2, false, 0}, {NMultiParameter::kNormal, 0, 7, false, 7},
  };
  for (const auto& [mode, editor, steps, cyclic, reported] : cases) {
    multi.ModeField() = mode;
    multi.EditorMode() = editor;
    multi.CyclicMode() = cyclic;
    multi.StepCount().GetValue().SetValue(steps);
    EXPECT_EQ(multi.Value().GetStepCount(), reported) << mode << " " << editor;
    EXPECT_EQ(multi.IsContinuous(), mode == NMultiParameter::kNormal || editor == 16);
  }
  multi.Info() = NString("one\ntwo");
  EXPECT_EQ(Printable(multi.GetHelpMarkup()), "one<p>two");
  // Text that already contains markup is left alone, so its newline stays.
  multi.Info() = NString("<b>x</b>\nmore");
  EXPECT_EQ(Printable(multi.GetHelpMarkup()), Printable(multi.Info()));
  multi.EditorMode() = 31;
  multi.Info() = NString("A;B;C<i>help</i>");
  // In this editor mode the list before the first tag is not help, and without a tag there is no
  // help at all.
  EXPECT_EQ(Printable(multi.GetHelpMarkup()), "<i>help</i>");
  multi.Info() = NString("A;B;C");
  EXPECT_EQ(Printable(multi.GetHelpMarkup()), "");
  // "#": the rest with its macros expanded (none registered here), then the
  // paragraph rule.
  multi.EditorMode() = 0;
  multi.Info() = NString("#x{{{Missing}}}y\nz");
  EXPECT_EQ(Printable(multi.GetHelpMarkup()), "xy<p>z");

  EXPECT_EQ(Printable(multi.GetCaption(true)), "");
  multi.Name() = NString("Drive");
  EXPECT_EQ(Printable(multi.GetCaption(false)), "Drive");
  multi.Group() = NString("Tone");
  EXPECT_EQ(Printable(multi.GetCaption(true)), "Tone -> Drive");
  EXPECT_EQ(Printable(multi.GetCaption(false)), "Drive (Tone)");
  multi.Name() = NString("*Hidden");
  // A leading asterisk hides the caption, even with a group set.
  EXPECT_EQ(Printable(multi.GetCaption(false)), "");
}

} // namespace

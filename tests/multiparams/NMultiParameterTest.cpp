/*
 * Checks the multiparameter object apart from its driving of targets: the state Clear restores,
 * when it is worth storing, the rounding of its value to steps, and the flags it takes from its
 * links. Two free text helpers, for capitalization and markup, are checked with tables of input
 * and expected output. The last test makes an object through the creator slot that plugins use.
 * Settings written straight into fields take effect in several places only after a refresh call
 * such as RefreshStepCount or AttachLinks.
 */
#include <functional>
#include <string>
#include <tuple>

#include "MultiParameterTestSupport.h"
#include "TestText.h"
#include "plugin/children/NPluginChildCreators.h"

using namespace multitest;

namespace {

struct MultiParameterObjectTest : ::testing::Test {
  MultiPlugin plugin{3};
};

TEST_F(MultiParameterObjectTest, ClearRestoresTheDefaultsAndTheValueTakesItsNumber) {
  NMultiParameter lone(plugin);
  EXPECT_EQ(Printable(lone.Value().GetName(false)), "Param 1");
  NMultiParameter& multi = plugin.Multi(2);
  // The number in the name is the index plus one, and it is taken up by this call: index 2 gives
  // Param 3.
  multi.UpdateValueParameterName();
  EXPECT_EQ(Printable(multi.Value().GetName(false)), "Param 3");
  EXPECT_EQ(Printable(multi.Value().GetShortName()), "Param 3");

  LoadLinks(multi, {"T1"});
  multi.Name() = NString("Drive");
  multi.BankCount() = 9;
  multi.ResizeBankNames();
  multi.ModeField() = NMultiParameter::kBanks;
  multi.Value().GetValue().SetValue(0.9);
  multi.Clear();
  EXPECT_EQ(multi.GetLinkCount(), 0);
  EXPECT_TRUE(multi.Name().IsEmpty());
  EXPECT_EQ(multi.GetKind(), NMultiParameter::kNormal);
  EXPECT_EQ(multi.BankCount(), 4);
  // Both lists had grown to nine, so Clear has to shrink them along with the count.
  EXPECT_EQ(multi.BankNames().size(), 4u);
  EXPECT_EQ(multi.BankCheckNames().size(), 4u);
  EXPECT_DOUBLE_EQ(multi.GetValue(), 0.5);
  // The smoothed value returns at once too, with no glide from 0.9.
  EXPECT_DOUBLE_EQ(multi.GetSmoothedValue(), 0.5);
  EXPECT_DOUBLE_EQ(multi.Speed().GetValue().GetValue(), 0);
  EXPECT_DOUBLE_EQ(multi.Speed().GetValue().GetMax(), 10);
  EXPECT_DOUBLE_EQ(multi.SwitchTime().GetValue().GetMax(), 60);
  EXPECT_EQ(multi.StepCount().GetValue().GetMin(), 1);
  EXPECT_EQ(multi.StepCount().GetValue().GetMax(), 1000);
  EXPECT_TRUE(multi.Enabled().GetState());
  EXPECT_TRUE(multi.Visible().GetState());
  EXPECT_EQ(multi.Visible().GetFlags(0) & NParameterBase::kPublic, 0);
  EXPECT_NE(multi.Value().GetFlags(0) & NParameterBase::kInterpolate, 0);
  EXPECT_DOUBLE_EQ(multi.Value().GetValue().GetInc(), 0.00025);
  EXPECT_TRUE(multi.Randomizable());
  // The name does not change with Clear.
  EXPECT_EQ(Printable(multi.Value().GetName(false)), "Param 3");
}

TEST_F(MultiParameterObjectTest, StorableOnlyWhenSomethingMakesItMatter) {
  NMultiParameter& multi = plugin.Multi(0);
  EXPECT_FALSE(multi.IsStorable());
  EXPECT_FALSE(multi.IsInUse());
  // Each entry makes one change to a cleared object, so each reason is shown to be enough alone.
  const std::function<void(NMultiParameter&)> cases[] = {
      [](NMultiParameter& m) { m.Name() = NString("Drive"); },
      [](NMultiParameter& m) { m.EditorMode() = NMultiParameter::kSpacerEditorMode; },
      [](NMultiParameter& m) { m.ModeField() = NMultiParameter::kMeter; },
      [](NMultiParameter& m) { m.AddDependent(1); },
      [](NMultiParameter& m) { LoadLinks(m, {"T1"}); },
  };
  for (const auto& make : cases) {
    multi.Clear();
    // Dependents are removed by a call of their own; otherwise the AddDependent case could make
    // the link case after it pass.
    multi.ClearDependents();
    make(multi);
    EXPECT_TRUE(multi.IsStorable());
  }
  multi.Clear();
  // A link that is present but disabled does not count as a reason to store.
  LoadLinks(multi, {"T1"}, {{"ParameterEnabled", NVariant(int8_t{0})}});
  EXPECT_FALSE(multi.IsStorable());
}

TEST(MultiParameterText, NormalizeCapitalization) {
  // Outer blanks go and the first letter is raised. In these rows the tail is kept when the second
  // character is a lower-case letter (drive LEVEL, 1st Band) and lowered otherwise (mIX, x-Ray,
  // X1Yz).
  const std::pair<const char*, const char*> cases[] = {
      {"", ""},
      {"  \t ", ""},
      {"DRIVE LEVEL", "Drive level"},
      {"drive", "Drive"},
      {"drive LEVEL", "Drive LEVEL"},
      {"  mIX  ", "Mix"},
      {"a2b", "A2b"},
      {"x-Ray", "X-ray"},
      {"1st Band", "1st Band"},
      {"X1Yz", "X1yz"},
      {"a-b", "A-b"},
      {"Q", "Q"},
  };
  for (const auto& [in, out] : cases)
    EXPECT_EQ(Printable(NormalizeCapitalization(NString::FromAnsi(in))), out) << in;
}

TEST(MultiParameterText, StripMarkup) {
  // Tags go before entities are decoded, so a decoded less-than sign survives. A lone greater-than
  // sign is removed, which leaves two blanks, while an unclosed less-than sign stays. The last row
  // is decoded twice: the ampersand entity first yields a blank entity, which then becomes a
  // blank.
  const std::pair<const char*, const char*> cases[] = {
      {"a<br />b<br/>c<br>d", "a\nb\nc\nd"},
      {"<b>bold</b> text", "bold text"},
      {"x&nbsp;y", "x y"},
      {"1 &lt; 2 &amp;&amp; 3 &gt; 2", "1 < 2 && 3 > 2"},
      {"&copy; stays", "&copy; stays"},
      {"a > b", "a  b"},
      {"open < only", "open < only"},
      {"&amp;nbsp;", " "},
  };
  for (const auto& [in, out] : cases) {
    NString text = NString::FromAnsi(in);
    StripMarkup(text);
    EXPECT_EQ(Printable(text), Printable(NString::FromAnsi(out))) << in;
  }
}

TEST_F(MultiParameterObjectTest, GroupCaptionDropsTheSortingPrefix) {
  // The cut is at the first # and the rest is kept whole, so a#b#c gives b#c.
  const std::pair<const char*, const char*> cases[] = {
      {"", ""}, {"#", ""}, {"Filters", "Filters"}, {"01#Filters", "Filters"}, {"a#b#c", "b#c"}};
  for (const auto& [group, caption] : cases) {
    plugin.Multi(0).Group() = NString::FromAnsi(group);
    EXPECT_EQ(Printable(plugin.Multi(0).GetGroupCaption()), caption) << group;
  }
}

TEST_F(MultiParameterObjectTest, ValueIsQuantisedFromThreeSteps) {
  NMultiParameter& multi = plugin.Multi(0);
  // Below three steps the value passes unchanged. Five steps lie 0.25 apart: 0.6 * 4 = 2.4 rounds
  // to 2 and gives 0.5, while 0.65 * 4 = 2.6 rounds to 3 and gives 0.75.
  const std::tuple<int32_t, double, double> cases[] = {
      {0, 0.6, 0.6}, {1, 0.6, 0.6}, {2, 0.6, 0.6}, {3, 0.6, 0.5}, {5, 0.6, 0.5}, {5, 0.65, 0.75}};
  for (const auto& [steps, value, shown] : cases) {
    multi.StepCount().GetValue().SetValue(steps);
    multi.RefreshStepCount();
    multi.Value().GetValue().SetValue(value);
    EXPECT_DOUBLE_EQ(multi.Value().GetNormalized(), shown) << steps << " " << value;
  }
}

TEST_F(MultiParameterObjectTest, AttachLinksDerivesTheValueFlagsFromTheTargets) {
  NMultiParameter& multi = plugin.Multi(0);
  // The two targets differ, so the checks show that one target with a flag is enough to set it on
  // the value.
  plugin.Target(0).SetFlag(0, NParameterBase::kInterpolate, false);
  plugin.Target(0).SetFlag(0, NParameterBase::kDiscrete, true);
  plugin.Target(1).SetFlag(0, NParameterBase::kInterpolate, true);
  LoadLinks(multi, {"T1", "T2"});
  EXPECT_NE(multi.Value().GetFlags(0) & NParameterBase::kInterpolate, 0);
  EXPECT_NE(multi.Value().GetFlags(0) & NParameterBase::kDiscrete, 0);
  LoadLinks(multi, {"T2"});
  EXPECT_EQ(multi.Value().GetFlags(0) & NParameterBase::kDiscrete, 0);
  multi.ModeField() = NMultiParameter::kTrigger;
  multi.RandomizerField() = true;
  // Writing the fields does not recompute the flags, so the links are attached again by hand. A
  // random trigger is discrete and not interpolated, whatever T2 says.
  multi.AttachLinks();
  EXPECT_EQ(multi.Value().GetFlags(0) & NParameterBase::kInterpolate, 0);
  EXPECT_NE(multi.Value().GetFlags(0) & NParameterBase::kDiscrete, 0);
  // No target has this name, so the flags come from the mode alone.
  LoadLinks(multi, {"Nothing"});
  EXPECT_EQ(multi.Value().GetFlags(0) & (NParameterBase::kInterpolate | NParameterBase::kDiscrete),
            NParameterBase::kDiscrete);
}

TEST(MultiParameterCreator, ThePluginMakesIndexedMultiParameters) {
  NMultiParameter::InstallCreator();
  const auto create = PluginChildCreators().multiParameter;
  linktest::LinkPlugin plugin;
  auto made = create(plugin, 4);
  auto& multi = static_cast<NMultiParameter&>(*made);
  EXPECT_EQ(multi.GetIndex(), 4);
  // The index is 4, but the name keeps its initial number until UpdateValueParameterName runs.
  EXPECT_EQ(Printable(multi.Value().GetName(false)), "Param 1");
  // The slot is shared by the whole process, so it is emptied for the tests that follow.
  PluginChildCreators().multiParameter = nullptr;
}

} // namespace

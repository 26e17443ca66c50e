/*
 * Checks one NParameterLink at a time, from its settings in an XML element to the value its target
 * receives. Tests set a link up directly or through LoadLink, then call Map, which takes a control
 * value through shape, expression, range and inversion, or WriteTarget, which passes a value to
 * the resolved parameter. After a change, the expression text is compiled and the shape rebuilt
 * into its curve before the link is evaluated.
 */
#include <cmath>

#include "LinkTestSupport.h"
#include "core/containers/NException.h"
#include "multiparams/NInvertCurve.h"

using namespace linktest;
using parametertest::Form;

TEST_F(LinkTest, AFreshLinkWritesItsRangeModeAndNoEnabledFlag) {
  NParameterLink link(&plugin);
  NXmlElement element(NString("Parameter"));
  link.Store(NStoreContext{NStoreContext::kWrite, &element});
  EXPECT_FALSE(element.HasAttribute("ParameterEnabled"));
  ASSERT_TRUE(element.HasAttribute("FullRange"));
  // GetAttribute names no key: it reads the attribute that the HasAttribute call just before it
  // found. The mode has to be written even when untouched, because a fresh link has 4 while a
  // missing key loads as 0.
  EXPECT_EQ(element.GetAttribute().ToInt(), 4);
  EXPECT_TRUE(element.HasAttribute("ParameterName"));
  EXPECT_FALSE(element.HasAttribute("ParameterExpression"));
  EXPECT_FALSE(element.HasSubItem(NString("Shape")));
}

TEST_F(LinkTest, SettingsSurviveBothForms) {
  for (Form form : {Form::kNBX, Form::kText}) {
    NParameterLink link(&plugin);
    link.SetParameterName(NString("T3"));
    link.Value().SetNormalized(0.2);
    link.MaxValue().SetNormalized(0.6);
    link.Range().SetNormalized(0.3);
    link.SetRangeMode(2);
    link.SetInverted(true);
    link.SetUseFirstRange(true);
    link.SetExpressionEnabled(true);
    link.SetExpressionAfterRange(true);
    link.SetExpressionText(NString("x*x"));
    link.SetShapeEnabled(true);
    link.GetShape().Reset(1.0, 0.0);
    link.SetValueBackup(0.7);
    NXmlElement document(NString("Parameter"));
    link.StoreWithValueBackup(NStoreContext{NStoreContext::kWrite, &document});
    NXmlElement loaded;
    parametertest::RoundTrip(document, loaded, form);
    NParameterLink copy(&plugin);
    copy.StoreWithValueBackup(NStoreContext{0, &loaded});
    EXPECT_EQ(copy.GetTargetIndex(), 2);
    EXPECT_DOUBLE_EQ(copy.Value().GetValue().GetValue(), 0.2);
    EXPECT_DOUBLE_EQ(copy.MaxValue().GetValue().GetValue(), 0.6);
    EXPECT_DOUBLE_EQ(copy.Range().GetValue().GetValue(), 0.3);
    EXPECT_EQ(copy.GetRangeMode(), 2);
    EXPECT_TRUE(copy.IsInverted() && copy.UsesFirstRange() && copy.IsExpressionAfterRange());
    EXPECT_TRUE(copy.IsShapeEnabled());
    EXPECT_NEAR(copy.Shape(0.25), 0.75, 1e-9);
    EXPECT_DOUBLE_EQ(copy.GetValueBackup(), 0.7);
    // Loading compiles the text itself: no CompileExpression call is made on the copy.
    ASSERT_NE(copy.GetExpression().GetProgram(), nullptr);
    EXPECT_DOUBLE_EQ(copy.EvaluateExpression(0.5, true).value(), 0.25);
  }
}

TEST_F(LinkTest, ALinkWithoutATargetNameIsDisabledAndReadsNothingElse) {
  for (const char* name : {static_cast<const char*>(nullptr), ""}) {
    NXmlElement parent;
    NXmlElement& element = AddLinkElement(parent, name);
    element.SetAttribute("FullRange", NVariant(int32_t{2}));
    element.SetAttribute("Invert", NVariant(int8_t{1}));
    NParameterLink link(&plugin);
    LoadLink(link, element);
    EXPECT_FALSE(link.IsEnabled());
    EXPECT_EQ(link.GetTargetIndex(), 0);
    // 4 is the fresh link's mode, not the 0 that a named link gets for a missing key, and not the
    // 2 in the element: loading stops before this key is applied.
    EXPECT_EQ(link.GetRangeMode(), 4);
    EXPECT_FALSE(link.IsInverted());
    NXmlElement written(NString("Parameter"));
    link.Store(NStoreContext{NStoreContext::kWrite, &written});
    // The flag is written to say that a link is off; a link loaded without it is enabled.
    ASSERT_TRUE(written.HasAttribute("ParameterEnabled"));
    EXPECT_EQ(written.GetAttribute().ToInt(), 0);
  }
}

TEST_F(LinkTest, MissingKeysReadTheirLoadDefaults) {
  NXmlElement parent;
  NParameterLink link(&plugin);
  LoadLink(link, AddLinkElement(parent, "T2"));
  EXPECT_TRUE(link.IsEnabled());
  EXPECT_EQ(link.GetTargetIndex(), 1);
  EXPECT_EQ(link.GetRangeMode(), 0);
  EXPECT_DOUBLE_EQ(link.Value().GetValue().GetValue(), 0.5);
  // A name nothing matches gives -1: the link writes nothing.
  NParameterLink stray(&plugin);
  LoadLink(stray, AddLinkElement(parent, "Nothing Like It"));
  EXPECT_EQ(stray.GetTargetIndex(), -1);
  stray.WriteTarget(0.9);
  for (int i = 0; i < 8; ++i)
    EXPECT_DOUBLE_EQ(plugin.Target(i).GetValue().GetValue(), 0.0);
}

TEST_F(LinkTest, OnlyXWithoutBlanksIsLeftOutAndEveryXIsTheIdentity) {
  struct Case {
    const char* text;
    // Whether saving writes the text. A lone x in either case is left out; a blank beside it is
    // enough for it to be written.
    bool stored;
  };
  for (const Case& c : {Case{"x", false}, Case{"X", false}, Case{" X ", true}, Case{"\tx", true}}) {
    NParameterLink link(&plugin);
    link.SetParameterName(NString("T1"));
    link.SetExpressionEnabled(true);
    link.SetExpressionText(NString::FromAnsi(c.text));
    NXmlElement element(NString("Parameter"));
    link.Store(NStoreContext{NStoreContext::kWrite, &element});
    EXPECT_EQ(element.HasAttribute("ParameterExpression"), c.stored) << c.text;
    NParameterLink copy(&plugin);
    LoadLink(copy, element);
    // For x and X the element has no text, yet the copy still ends up with a compiled identity
    // program.
    ASSERT_NE(copy.GetExpression().GetProgram(), nullptr) << c.text;
    EXPECT_TRUE(copy.GetExpression().GetProgram()->identity) << c.text;
  }
}

TEST_F(LinkTest, CompilationFindsEachReferenceOnce) {
  struct Case {
    const char* text;
    // Expected slots in order: x first, even when the text lacks it, then each reference in lower
    // case where it first appears. The p inside exp counts as a bare p too.
    std::vector<std::string> variables;
  };
  const Case cases[] = {{"mp2*p1", {"x", "mp2", "p1"}},
                        {"p1+p1", {"x", "p1"}},
                        {"exp(x)", {"x", "p"}},
                        {"P3 + mP1 ", {"x", "p3", "mp1"}}};
  for (const Case& c : cases) {
    const auto program = NParameterLinkExpression::Compile(NString::FromAnsi(c.text));
    ASSERT_EQ(program->variables.Count(), static_cast<int32_t>(c.variables.size())) << c.text;
    for (size_t i = 0; i < c.variables.size(); ++i)
      EXPECT_EQ(Printable(program->variables.GetNames()[static_cast<int32_t>(i)]), c.variables[i])
          << c.text;
  }
  const auto exp = NParameterLinkExpression::Compile(NString("exp(x)"));
  // The references leave x out, so entry 0 belongs to variable slot 1. The bare p names no link:
  // its index is -1 and its value is 0.
  EXPECT_EQ(exp->references[0].index, -1);
  EXPECT_DOUBLE_EQ(exp->variables.GetValue(1), 0.0);
}

TEST_F(LinkTest, AFailedRecompilationLeavesNoTree) {
  NParameterLink link(&plugin);
  link.SetExpressionText(NString("x*2"));
  link.CompileExpression(false);
  EXPECT_DOUBLE_EQ(link.EvaluateExpression(0.25, true).value(), 0.5);
  link.SetExpressionText(NString("x*"));
  EXPECT_THROW(link.CompileExpression(false), NException);
  EXPECT_EQ(link.GetExpression().GetProgram(), nullptr);
  // Without a tree the input comes back as it is, 0.25, rather than the 0.5 the earlier text gave.
  EXPECT_DOUBLE_EQ(link.EvaluateExpression(0.25, true).value(), 0.25);
  // The x parses on its own; the leftover )1 has to make the compilation fail.
  link.SetExpressionText(NString("x)1"));
  EXPECT_THROW(link.CompileExpression(false), NException);
}

namespace {

struct RangeCase {
  int32_t mode;
  double value, range, maximum;
  bool invert;
  double control, expected;
};

} // namespace

TEST_F(LinkTest, RangeModesMapTheControlValue) {
  // With Value v and Range r, mode 0 spreads evenly around v and stays within 0 to 1, so v = 0.2,
  // r = 1 gives 0 to 0.4. Mode 1 slides a window of width r back inside: v = 0.9, r = 0.4 gives
  // 0.6 to 1. Modes 2 and 3 run from v up or down by r, cut off at 1 or 0, so mode 3 with 0.3 and
  // 0.5 gives 0.15 halfway. Mode 4 runs from Value to MaxValue, and mode 7 holds Value whatever
  // the control.
  const RangeCase cases[] = {
      {0, 0.2, 1.0, 1.0, false, 0.0, 0.0},   {0, 0.2, 1.0, 1.0, false, 1.0, 0.4},
      {0, 0.5, 0.4, 1.0, true, 1.0, 0.3},    {1, 0.2, 1.0, 1.0, false, 0.3, 0.3},
      {1, 0.9, 0.4, 1.0, false, 0.0, 0.6},   {1, 0.9, 0.4, 1.0, false, 1.0, 1.0},
      {2, 0.3, 0.5, 1.0, false, 1.0, 0.8},   {2, 0.8, 0.5, 1.0, false, 1.0, 1.0},
      {2, 0.3, 0.5, 1.0, true, 1.0, 0.3},    {3, 0.7, 0.5, 1.0, false, 1.0, 0.2},
      {3, 0.3, 0.5, 1.0, false, 0.5, 0.15},  {4, 0.2, 1.0, 0.6, false, 0.5, 0.4},
      {4, 0.2, 1.0, 0.6, true, 0.0, 0.6},    {4, 0.2, 1.0, 0.6, true, 1.0, 0.2},
      {7, 0.35, 1.0, 1.0, false, 0.9, 0.35}, {7, 0.35, 1.0, 1.0, true, 0.1, 0.35},
  };
  for (const RangeCase& c : cases) {
    NParameterLink link(&plugin);
    link.SetRangeMode(c.mode);
    link.Value().GetValue().SetValue(c.value);
    link.Range().GetValue().SetValue(c.range);
    link.MaxValue().GetValue().SetValue(c.maximum);
    link.SetInverted(c.invert);
    EXPECT_NEAR(link.Map(c.control, link, false, true).value(), c.expected, 1e-12)
        << "mode " << c.mode << " control " << c.control;
  }
}

TEST_F(LinkTest, TheRangeReadsTheEndsAsEveryWriterLeavesThem) {
  NParameterLink link(&plugin);
  link.SetRangeMode(4);
  link.Value().SetNormalized(0.2);
  link.MaxValue().SetNormalized(0.6);
  // ApplyRange counts from -1 to 1, unlike Map's 0 to 1: in this mode -1 gives Value and 1 gives
  // MaxValue.
  EXPECT_NEAR(link.ApplyRange(-1), 0.2, 1e-12);
  EXPECT_NEAR(link.ApplyRange(1), 0.6, 1e-12);
  EXPECT_DOUBLE_EQ(link.GetMinimum(), 0.2);
  EXPECT_DOUBLE_EQ(link.GetMaximum(), 0.6);
  link.SetRangeMode(2);
  link.Range().GetValue().SetValue(0.3);
  EXPECT_NEAR(link.ApplyRange(1), 0.5, 1e-12);
  // A load replaces all three ends.
  NParameterLink source(&plugin);
  // A name is needed, or the load below would stop early and leave the old ends in place.
  source.SetParameterName(NString("T1"));
  source.SetRangeMode(2);
  source.Value().SetNormalized(0.4);
  source.MaxValue().SetNormalized(0.9);
  source.Range().SetNormalized(0.25);
  NXmlElement element(NString("Parameter"));
  source.Store(NStoreContext{NStoreContext::kWrite, &element});
  LoadLink(link, element);
  EXPECT_NEAR(link.ApplyRange(1), 0.65, 1e-12);
  // GetMinimum and GetMaximum report Value and MaxValue even in mode 2, whose top is 0.4 + 0.25 =
  // 0.65 and not 0.9.
  EXPECT_DOUBLE_EQ(link.GetMinimum(), 0.4);
  EXPECT_DOUBLE_EQ(link.GetMaximum(), 0.9);
  EXPECT_DOUBLE_EQ(link.Value().GetValue().GetValue(), 0.4);
}

TEST_F(LinkTest, TheFirstRangeIsBorrowedButTheInversionStaysOwn) {
  NParameterLink first(&plugin), second(&plugin);
  first.SetRangeMode(4);
  first.Value().GetValue().SetValue(0.2);
  first.MaxValue().GetValue().SetValue(0.6);
  second.SetRangeMode(0);
  second.SetUseFirstRange(true);
  second.SetInverted(true);
  // The second argument lends its range: 0.2 to 0.6, turned over by the borrower's own inversion,
  // puts a control of 0 at 0.6.
  EXPECT_NEAR(second.Map(0.0, first, false, true).value(), 0.6, 1e-12);
  EXPECT_NEAR(first.Map(0.0, first, false, true).value(), 0.2, 1e-12);
}

TEST_F(LinkTest, ExpressionsBeforeAndAfterTheRangeAreClamped) {
  NParameterLink link(&plugin);
  link.SetRangeMode(2);
  link.Value().GetValue().SetValue(0.5);
  link.Range().GetValue().SetValue(0.5);
  link.SetExpressionEnabled(true);
  link.SetExpressionText(NString("x*4"));
  link.CompileExpression(false);
  // Before: 0.2 * 4 = 0.8, then 0.5 + 0.8 * 0.5.
  EXPECT_NEAR(link.Map(0.2, link, false, true).value(), 0.9, 1e-12);
  // Before, clamped to 1 first: the top of the range.
  EXPECT_NEAR(link.Map(0.5, link, false, true).value(), 1.0, 1e-12);
  link.SetExpressionAfterRange(true);
  // After: the range gives 0.6, the expression 2.4, clamped to 1.
  EXPECT_NEAR(link.Map(0.2, link, false, true).value(), 1.0, 1e-12);
  link.SetExpressionText(NString("x-0.7"));
  link.CompileExpression(false);
  // The range gives 0.5, the expression -0.2, clamped to 0.
  EXPECT_NEAR(link.Map(0.0, link, false, true).value(), 0.0, 1e-12);
}

TEST_F(LinkTest, TheShapeCacheGivesTheSameValuesInBothDirections) {
  NParameterLink link(&plugin);
  NEnvelope& shape = link.GetShape();
  shape.Reset(0.0, 1.0);
  shape.AddPoint(new NEnvelopePoint(0.5, 0.8, 0.0));
  shape.Update();
  // The shape was edited through a reference, so the link's curve is rebuilt by hand once Update
  // has run.
  link.RebuildShapeCurve();
  link.SetShapeEnabled(true);
  link.SetRangeMode(1);
  std::vector<double> rising;
  for (int i = 0; i <= 20; ++i)
    rising.push_back(link.Map(i / 20.0, link, false, true).value());
  // The same inputs from the other end: a cache that leaned on the previous input would give
  // different values going down.
  for (int i = 20; i >= 0; --i) {
    EXPECT_DOUBLE_EQ(link.Map(i / 20.0, link, false, true).value(), rising[static_cast<size_t>(i)])
        << i;
    EXPECT_DOUBLE_EQ(link.ShapeWithoutCache(i / 20.0), rising[static_cast<size_t>(i)]) << i;
  }
  EXPECT_NEAR(rising[10], 0.8, 1e-9);
}

TEST_F(LinkTest, ATargetIsWrittenOnlyWhenItChanges) {
  NParameterLink link(&plugin);
  link.SetParameterName(NString("T1"));
  ASSERT_TRUE(link.ResolveTarget());
  NPercentParameter& target = plugin.Target(0);
  parametertest::ParameterListener listener;
  target.NotifyEvent().Connect(listener, &parametertest::ParameterListener::OnEvent);
  link.WriteTarget(0.4);
  EXPECT_DOUBLE_EQ(target.GetProcessingValue(), 0.4);
  EXPECT_EQ(listener.calls, 1);
  link.WriteTarget(0.4);
  EXPECT_EQ(listener.calls, 1);
  link.SetEnabled(false);
  link.WriteTarget(0.7);
  EXPECT_DOUBLE_EQ(target.GetValue().GetValue(), 0.4);
}

TEST_F(LinkTest, BadTargetIndexesWriteNothing) {
  NParameterLink link(&plugin);
  link.SetParameterName(NString("T1"));
  link.ResolveTarget();
  // The link keeps the index it resolved, 0, while the list empties under it, so the index has to
  // be checked when it is used and not just when it is resolved.
  plugin.ClearParameters();
  link.WriteTarget(0.9);
  EXPECT_DOUBLE_EQ(link.GetTargetNormalized(), 0.0);
  EXPECT_DOUBLE_EQ(plugin.Target(0).GetValue().GetValue(), 0.0);
}

TEST_F(LinkTest, InvertCurveFindsTheInputOfRisingAndFallingShapes) {
  // An end of 1.0 gives a line rising from 0 to 1, 0.0 one falling from 1 to 0; for y = 0.13 the
  // inputs are 0.13 and 0.87.
  for (double end : {1.0, 0.0}) {
    NParameterLink link(&plugin);
    link.GetShape().Reset(1.0 - end, end);
    link.RebuildShapeCurve();
    for (double y : {0.0, 0.13, 0.5, 0.97}) {
      // With y = 0 the answer sits right on an end of the searched interval: 0 when rising, 1 when
      // falling.
      const double x = InvertCurve(y, 0.0, 1.0, link.GetShapeCurve(), 1e-10, 1e-10);
      EXPECT_NEAR(x, end == 1.0 ? y : 1.0 - y, 1e-9) << end << " " << y;
    }
  }
}

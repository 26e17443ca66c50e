/*
 * Checks how a parameter's modulation is written to an XML element and read back. The element
 * holds the global switches, up to four group elements named R0, R1 and so on, and in each group
 * numbered attributes for its source slots. Helpers build a configured modulation, which the tests
 * save, inspect by key, and load into a fresh one. The remaining tests load hand-made elements
 * with missing, odd or out-of-range content and check which defaults replace it. Sources are
 * stored by name, so the scripted modulator list decides what index a loaded slot gets.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include "tests/params/FakeModulation.h"
#include "tests/params/ParameterTestSupport.h"
#include "core/containers/NVariant.h"
#include "io/xml/NXmlElement.h"
#include "params/modulation/NParameterModulation.h"

using namespace parametertest;

namespace {

// Bundles a modulation with the modulator list it works on. The list must stay declared before the
// modulation: members are built in that order and destroyed in reverse, so the list exists
// whenever the modulation may use it.
struct StoreRig {
  explicit StoreRig(int32_t count = 4)
      : list(count), modulation(list, FakeModulationTarget(), nullptr) {}
  NModulationSource& Slot(int32_t g, int32_t s) { return modulation.GetParameters().Slot(g, s); }
  NModulationParameters& Parameters() { return modulation.GetParameters(); }
  void Load(NXmlElement& element) { modulation.Store(Reading(element)); }
  void Save(NXmlElement& element) { modulation.Store(Writing(element)); }

  ScriptedModulatorList list;
  NParameterModulation modulation;
};

// Reads the amount from the value object, as opposed to GetAmount, which gives the one used in
// processing; a load has to update both.
double AmountOf(NModulationSource& slot) {
  return slot.Amount.GetValue().GetValue();
}

void SetAttribute(NXmlElement& element, const char* key, const NVariant& value) {
  element.SetAttribute(NXmlKey(NString::FromAnsi(key)), value);
}

// A curve through (0, -1), (0.5, 0.25), (1, 1): not a preset line.
void ThreePointCurve(NEnvelope& curve) {
  // A curve may already hold points, such as the default ramp, so they are removed first;
  // otherwise the count would not be three.
  curve.DeleteAllPoints();
  curve.AddNewPoint(0, -1, 0);
  curve.AddNewPoint(0.5, 0.25, 0);
  curve.AddNewPoint(1, 1, 0);
}

// The ramp is the default curve: exactly two points, from 0 at the left edge to 1 at the right.
// Exact comparison is meant, as these numbers are set and not computed.
bool IsRamp(const NEnvelope& curve) {
  return curve.PointCount() == 2 && curve.Point(0).Y == 0 && curve.Point(1).Y == 1 &&
         curve.Point(0).X == curve.MinX && curve.Point(1).X == curve.MaxX;
}

// Two groups: A with two slots (the second with a curve), B with one slot
// whose curve is off; every switch away from its default.
void Configure(StoreRig& rig) {
  NParameterModulation& m = rig.modulation;
  m.Enabled = false;
  m.Circular = true;
  m.Domain = 1;
  rig.Parameters().Depth.FollowValue(0.7);
  rig.Parameters().AnalogDrift.FollowValue(0.3);
  m.GroupCount = 2;
  m.SourceCount[0] = 2;
  m.SourceCount[1] = 1;
  rig.Parameters().UpAndDown[1] = true;
  rig.Slot(0, 0).Source = 1;
  rig.Slot(0, 0).Invert = true;
  // FollowValue sets the amount so that processing sees it too. The first slot of a group accepts
  // a negative amount; a merged slot such as the second does not.
  rig.Slot(0, 0).Amount.FollowValue(-0.5);
  rig.Slot(0, 1).Source = 3;
  rig.Slot(0, 1).Op = 3;
  rig.Slot(0, 1).Amount.FollowValue(0.25);
  // The curve has to be created before it can be filled, since a slot has none until then and
  // GetTransformation returns null.
  rig.Slot(0, 1).EnsureTransformation();
  ThreePointCurve(*rig.Slot(0, 1).GetTransformation());
  rig.Slot(0, 1).TransformationEnabled = true;
  rig.Slot(1, 0).Source = 2;
  rig.Slot(1, 0).Op = 2; // slot 1 ignores Op, yet it travels
  // Creates a curve but leaves its switch off, so that a curve that exists and a curve that is in
  // use can be told apart after loading.
  rig.Slot(1, 0).EnsureTransformation();
  m.TransformationEnabled = true;
  ThreePointCurve(m.GetTransformation());
}

} // namespace

// An untouched modulation adds neither attributes nor sub-elements, and its parameter then keeps
// no empty MOD element. One switch away from its default is enough to bring the element back.
TEST(NParameterModulationStore, DefaultWritesNothingAndTheModElementGoes) {
  StoreRig rig;
  NXmlElement element("MOD");
  rig.Save(element);
  EXPECT_TRUE(element.GetAttributes().IsEmpty());
  EXPECT_TRUE(element.GetSubItems().IsEmpty());

  NPercentParameter parameter(0.0, 1.0);
  parameter.Declare(nullptr, "Mix", "Mix", "");
  // The rig is declared before the parameter and so outlives it, which matters because this
  // modulation works on the rig's list.
  parameter.SetModulation(std::make_unique<NParameterModulation>(rig.list, parameter, nullptr));
  NXmlElement state("state");
  parameter.Store(Writing(state), false);
  EXPECT_TRUE(state.GetSubItems().IsEmpty());
  parameter.GetModulation()->Enabled = false;
  parameter.Store(Writing(state), false);
  EXPECT_NE(state.FindSubItem("MOD#Mix"), nullptr);
}

TEST(NParameterModulationStore, KeysAsWritten) {
  StoreRig rig;
  Configure(rig);
  NXmlElement element("MOD");
  rig.Save(element);
  EXPECT_EQ(AttributeText(element, "Enabled"), "0");
  EXPECT_EQ(AttributeText(element, "Circular"), "1");
  // The domain and the operators are stored as words and not as numbers, so these spellings are
  // part of the document format.
  EXPECT_EQ(AttributeText(element, "Domain"), "Linear frequency");
  EXPECT_EQ(AttributeText(element, "Count"), "2");
  NXmlElement& a = *element.FindSubItem(NString("R0"));
  // The index 1 becomes a name, and the scripted names count from 1: index 1 is Mod 2.
  EXPECT_EQ(AttributeText(a, "src0"), "Mod 2");
  EXPECT_EQ(AttributeText(a, "x0"), "-0.5");
  EXPECT_EQ(AttributeText(a, "invert0"), "1");
  EXPECT_EQ(AttributeText(a, "op0"), "<absent>");
  EXPECT_EQ(AttributeText(a, "op1"), "Max");
  // Two flags are written: one for the group, and one with the slot number for the single curve.
  // Readers that know only the group flag still find the curve switched on.
  EXPECT_EQ(AttributeText(a, "Enabled"), "1");
  EXPECT_EQ(AttributeText(a, "Enabled1"), "1");
  EXPECT_EQ(a.FindSubItem(NString("Transformation0")), nullptr);
  EXPECT_NE(a.FindSubItem(NString("Transformation1")), nullptr);
  NXmlElement& b = *element.FindSubItem(NString("R1"));
  EXPECT_EQ(AttributeText(b, "x0"), "<absent>") << "the default amount 1";
  // The group flag is absent because the only curve in this group is off, yet the slot flag below
  // is written as 0. That explicit 0 lets a reader tell a curve that is off from a document
  // without slot flags.
  EXPECT_EQ(AttributeText(b, "Enabled"), "<absent>");
  EXPECT_EQ(AttributeText(b, "Enabled0"), "0");
  EXPECT_NE(b.FindSubItem(NString("Transformation0")), nullptr);
  // Only the groups within GroupCount are written, here R0 and R1.
  EXPECT_EQ(element.FindSubItem(NString("R2")), nullptr);
}

TEST(NParameterModulationStore, RoundTripsInBothForms) {
  StoreRig rig;
  Configure(rig);
  NXmlElement written("MOD");
  rig.Save(written);
  // Each form is checked separately, because values come back from the text form as text and the
  // reader must accept both.
  for (Form form : {Form::kNBX, Form::kText}) {
    SCOPED_TRACE(form == Form::kNBX ? "NBX" : "text");
    NXmlElement loaded;
    RoundTrip(written, loaded, form);
    StoreRig copy;
    copy.Load(loaded);
    NParameterModulation& m = copy.modulation;
    EXPECT_FALSE(m.Enabled);
    EXPECT_TRUE(m.Circular);
    EXPECT_EQ(m.Domain, 1);
    // The processing value is compared, not just the stored one, so a load that forgot to apply
    // its numbers would fail here. The tolerance allows for the conversion to text.
    EXPECT_NEAR(copy.Parameters().Depth.GetProcessingValue(), 0.7, 1e-12);
    EXPECT_NEAR(copy.Parameters().AnalogDrift.GetProcessingValue(), 0.3, 1e-12);
    EXPECT_EQ(m.GroupCount, 2);
    EXPECT_EQ(m.SourceCount[0], 2);
    EXPECT_EQ(m.SourceCount[1], 1);
    EXPECT_FALSE(copy.Parameters().UpAndDown[0]);
    EXPECT_TRUE(copy.Parameters().UpAndDown[1]);
    EXPECT_EQ(copy.Slot(0, 0).Source, 1);
    EXPECT_TRUE(copy.Slot(0, 0).Invert);
    EXPECT_NEAR(copy.Slot(0, 0).GetAmount(), -0.5, 1e-12);
    EXPECT_EQ(copy.Slot(0, 0).GetTransformation(), nullptr);
    EXPECT_FALSE(copy.Slot(0, 0).TransformationEnabled);
    EXPECT_EQ(copy.Slot(0, 1).Source, 3);
    EXPECT_EQ(copy.Slot(0, 1).Op, 3);
    EXPECT_NEAR(copy.Slot(0, 1).GetAmount(), 0.25, 1e-12);
    ASSERT_NE(copy.Slot(0, 1).GetTransformation(), nullptr);
    EXPECT_EQ(copy.Slot(0, 1).GetTransformation()->PointCount(), 3);
    EXPECT_NEAR(copy.Slot(0, 1).GetTransformation()->Point(1).Y, 0.25, 1e-12);
    EXPECT_TRUE(copy.Slot(0, 1).TransformationEnabled);
    EXPECT_EQ(copy.Slot(1, 0).Op, 2);
    ASSERT_NE(copy.Slot(1, 0).GetTransformation(), nullptr);
    // This curve was created but never given points of its own, so it must return as the default
    // ramp.
    EXPECT_TRUE(IsRamp(*copy.Slot(1, 0).GetTransformation()));
    EXPECT_FALSE(copy.Slot(1, 0).TransformationEnabled) << "its own flag, not the group's";
    EXPECT_TRUE(m.TransformationEnabled);
    EXPECT_EQ(m.GetTransformation().PointCount(), 3);
    // Written again, the same document.
    NXmlElement again("MOD");
    // Saving the loaded copy and loading it a third time shows that nothing drifts or gets lost on
    // a second pass.
    copy.Save(again);
    NXmlElement reloaded;
    RoundTrip(again, reloaded, form);
    StoreRig third;
    third.Load(reloaded);
    EXPECT_EQ(third.Slot(0, 1).Source, 3);
    EXPECT_FALSE(third.Slot(1, 0).TransformationEnabled);
  }
}

// Documents without the per-slot flags: the group's flag serves every slot
// that has a curve.
TEST(NParameterModulationStore, OlderGroupFlagEnablesEveryCurveOfItsGroup) {
  StoreRig rig;
  NXmlElement element("MOD");
  SetAttribute(element, "Count", NVariant(int32_t{1}));
  NXmlElement& group = element.AddSubItem(NString("R0"));
  SetAttribute(group, "Count", NVariant(int32_t{3}));
  SetAttribute(group, "Enabled", NVariant(true));
  // An empty element is enough to give the slot a curve. Slot 1 gets no element and stays without
  // curve and switch, whatever the group flag says.
  group.AddSubItem(NString("Transformation0"));
  group.AddSubItem(NString("Transformation2"));
  rig.Load(element);
  EXPECT_TRUE(rig.Slot(0, 0).TransformationEnabled);
  EXPECT_FALSE(rig.Slot(0, 1).TransformationEnabled);
  EXPECT_EQ(rig.Slot(0, 1).GetTransformation(), nullptr);
  EXPECT_TRUE(rig.Slot(0, 2).TransformationEnabled);
  EXPECT_NE(rig.Slot(0, 2).GetTransformation(), nullptr);
}

TEST(NParameterModulationStore, ReadsKeywordsAmountsAndNamesLeniently) {
  struct Case {
    const char* name;
    const char* key; // on the group element unless top is set
    NVariant value;
    bool top;
    int32_t NParameterModulation::*field; // checked when set
    int32_t expected;
  };
  // The domain is matched as a word without regard to case; the number 1 is not such a word and
  // gives the default 0. Group counts are limited to 0 to 4, so 9 becomes 4 and -3 becomes 0.
  const Case keywords[] = {
      {"domain in any case", "Domain", NVariant(NString("LINEAR frequency")), true,
       &NParameterModulation::Domain, 1},
      {"domain as a number", "Domain", NVariant(int32_t{1}), true, &NParameterModulation::Domain,
       0},
      {"empty domain", "Domain", NVariant(NString("")), true, &NParameterModulation::Domain, 0},
      {"group count above 4", "Count", NVariant(int32_t{9}), true,
       &NParameterModulation::GroupCount, 4},
      {"negative group count", "Count", NVariant(int32_t{-3}), true,
       &NParameterModulation::GroupCount, 0},
  };
  for (const Case& c : keywords) {
    SCOPED_TRACE(c.name);
    StoreRig rig;
    NXmlElement element("MOD");
    SetAttribute(element, c.key, c.value);
    rig.Load(element);
    EXPECT_EQ(rig.modulation.*c.field, c.expected);
  }

  struct SlotCase {
    const char* name;
    const char* key;
    NVariant value;
    int32_t op;
    double amount0, amount1;
    int32_t source0;
  };
  const double nan = std::nan("");
  // Each row changes one attribute and lists the operator of slot 1, both amounts and the source
  // of slot 0. An amount of 7 stops at 1, -0.3 on the merged slot stops at 0, and NaN gives the
  // default 1. An unknown source name falls back to index 0, while a missing one reads as Env 1,
  // here index 1.
  const SlotCase slots[] = {
      {"op in any case", "op1", NVariant(NString("mIN")), 4, 1, 1, 0},
      {"unknown op", "op1", NVariant(NString("Divide")), 0, 1, 1, 0},
      {"first amount above its range", "x0", NVariant(7.0), 0, 1, 1, 0},
      {"merged amount below its range", "x1", NVariant(-0.3), 0, 1, 0, 0},
      {"NaN amount", "x0", NVariant(nan), 0, 1, 1, 0},
      {"Note rule", "src0", NVariant(NString("note lfo")), 0, 1, 1, 2},
      {"whole name first", "src0", NVariant(NString("NOTE KEY")), 0, 1, 1, 3},
      {"unknown name", "src0", NVariant(NString("Nowhere")), 0, 1, 1, 0},
      {"src missing reads Env 1", "Count", NVariant(int32_t{2}), 0, 1, 1, 1},
  };
  for (const SlotCase& c : slots) {
    SCOPED_TRACE(c.name);
    StoreRig rig;
    // The names are chosen to collide: "note lfo" finds Lfo only after dropping the prefix, while
    // "NOTE KEY" must match the whole name Note Key at index 3 first.
    rig.list.Rename(1, "Env 1");
    rig.list.Rename(2, "Lfo");
    rig.list.Rename(3, "Note Key");
    NXmlElement element("MOD");
    SetAttribute(element, "Count", NVariant(int32_t{1}));
    NXmlElement& group = element.AddSubItem(NString("R0"));
    SetAttribute(group, "Count", NVariant(int32_t{2}));
    // The row that uses the key Count tests missing sources, so the src attributes are left out
    // for it alone.
    if (std::string(c.key) != "Count") {
      SetAttribute(group, "src0", NVariant(NString("Mod 1")));
      SetAttribute(group, "src1", NVariant(NString("Mod 1")));
    }
    // Set after the defaults above, so that a row for src0 replaces the Mod 1 already written
    // there.
    SetAttribute(group, c.key, c.value);
    rig.Load(element);
    EXPECT_EQ(rig.Slot(0, 1).Op, c.op);
    EXPECT_EQ(AmountOf(rig.Slot(0, 0)), c.amount0);
    EXPECT_EQ(AmountOf(rig.Slot(0, 1)), c.amount1);
    EXPECT_EQ(rig.Slot(0, 0).GetAmount(), c.amount0) << "processing reads the loaded amount";
    EXPECT_EQ(rig.Slot(0, 0).Source, c.source0);
  }
}

TEST(NParameterModulationStore, NamesOutsideAnyListAndNaNDepth) {
  // With an empty list, even the fallback to the first modulator has nothing to select, so the
  // source must become -1.
  StoreRig rig(0);
  NXmlElement element("MOD");
  SetAttribute(element, "Count", NVariant(int32_t{1}));
  SetAttribute(element, "Depth", NVariant(std::nan("")));
  SetAttribute(element, "Analog", NVariant(std::numeric_limits<double>::infinity()));
  NXmlElement& group = element.AddSubItem(NString("R0"));
  SetAttribute(group, "Count", NVariant(int32_t{1}));
  SetAttribute(group, "src0", NVariant(NString("Mod 1")));
  rig.Load(element);
  EXPECT_EQ(rig.Slot(0, 0).Source, -1) << "no modulator to select";
  // A depth that is not a number loads as 0, whereas an infinite drift is limited to the top of
  // its range, 1.
  EXPECT_EQ(rig.Parameters().Depth.GetProcessingValue(), 0);
  EXPECT_EQ(rig.Parameters().AnalogDrift.GetProcessingValue(), 1);
  // A source outside the list is written as an empty name and reads as none.
  NXmlElement written("MOD");
  rig.Slot(0, 0).Source = 5;
  rig.Save(written);
  EXPECT_EQ(AttributeText(*written.FindSubItem(NString("R0")), "src0"), "");
}

TEST(NParameterModulationStore, LoadingTidiesWhatTheCountsLeaveOut) {
  StoreRig rig;
  NParameterModulation& m = rig.modulation;
  // Fills all sixteen slots with settings away from their defaults, so that anything the load
  // fails to reset shows up below.
  m.GroupCount = 4;
  for (int32_t g = 0; g < 4; ++g) {
    m.SourceCount[g] = 4;
    rig.Parameters().UpAndDown[g] = true;
    for (int32_t s = 0; s < 4; ++s) {
      rig.Slot(g, s).Source = s;
      rig.Slot(g, s).Invert = true;
      rig.Slot(g, s).Amount.FollowValue(0.5);
      rig.Slot(g, s).EnsureTransformation();
      rig.Slot(g, s).TransformationEnabled = true;
    }
  }
  m.TransformationEnabled = true;
  ThreePointCurve(m.GetTransformation());
  rig.Parameters().Depth.FollowValue(0.4);

  NXmlElement element("MOD");
  SetAttribute(element, "Count", NVariant(int32_t{2}));
  SetAttribute(element, "TransformationEnabled", NVariant(true));
  element.AddSubItem(NString("Transformation")); // without points
  NXmlElement& a = element.AddSubItem(NString("R0"));
  SetAttribute(a, "Count", NVariant(int32_t{1}));
  SetAttribute(a, "src0", NVariant(NString("Mod 3")));
  rig.Load(element); // R1 is missing: read as empty

  EXPECT_EQ(m.GroupCount, 2);
  // The element has no Depth attribute, so the earlier 0.4 goes back to 0 instead of being kept.
  EXPECT_EQ(rig.Parameters().Depth.GetProcessingValue(), 0);
  EXPECT_EQ(m.SourceCount[0], 1);
  // R1 lies within the count of 2 but has no element, so it ends with no sources; groups 2 and 3
  // lie beyond the count and lose theirs as well.
  EXPECT_EQ(m.SourceCount[1], 0);
  EXPECT_EQ(m.SourceCount[2], 0);
  EXPECT_EQ(m.SourceCount[3], 0);
  EXPECT_FALSE(rig.Parameters().UpAndDown[0]);
  EXPECT_FALSE(rig.Parameters().UpAndDown[1]);
  EXPECT_TRUE(rig.Parameters().UpAndDown[2]) << "groups beyond the count keep their switch";
  EXPECT_TRUE(rig.Parameters().UpAndDown[3]);
  // Mod 3 is the third name in the list, hence index 2. The slot's old inversion and curve are
  // gone because its group element does not mention them.
  EXPECT_EQ(rig.Slot(0, 0).Source, 2);
  EXPECT_FALSE(rig.Slot(0, 0).Invert);
  EXPECT_EQ(rig.Slot(0, 0).GetTransformation(), nullptr);
  for (int32_t g = 0; g < 4; ++g)
    for (int32_t s = g == 0 ? 1 : 0; s < 4; ++s) {
      SCOPED_TRACE(testing::Message() << g << s);
      NModulationSource& slot = rig.Slot(g, s);
      // Every slot except the first of group 0 is reset to no source, even in groups beyond the
      // count, so raising a count later does not bring back old settings.
      EXPECT_EQ(slot.Source, -1);
      EXPECT_FALSE(slot.Invert);
      EXPECT_EQ(AmountOf(slot), 1);
      EXPECT_FALSE(slot.TransformationEnabled);
      EXPECT_EQ(slot.GetTransformation(), nullptr);
    }
  EXPECT_TRUE(m.TransformationEnabled);
  EXPECT_TRUE(IsRamp(m.GetTransformation())) << "a curve without points becomes the ramp";

  // A state without the element: the ramp again, the switch off.
  ThreePointCurve(m.GetTransformation());
  NXmlElement empty("MOD");
  rig.Load(empty);
  EXPECT_FALSE(m.TransformationEnabled);
  EXPECT_TRUE(IsRamp(m.GetTransformation()));
  EXPECT_EQ(m.GroupCount, 0);
}

// A name is first compared whole and without regard to case; if that fails, a leading "Note " is
// dropped and the rest is tried. -1 means that neither matched.
TEST(NModulatorList, FindsByNameWithTheNoteRule) {
  ScriptedModulatorList list(3);
  list.Rename(0, "Velocity");
  list.Rename(1, "Key");
  EXPECT_EQ(list.FindModulatorByName(NString("velocity")), 0);
  EXPECT_EQ(list.FindModulatorByName(NString("Note key")), 1);
  EXPECT_EQ(list.FindModulatorByName(NString("NOTE Key")), 1);
  EXPECT_EQ(list.FindModulatorByName(NString("Note ")), -1) << "nothing after the prefix";
  // Dropping the prefix leaves "3", which is no full name here, although the third modulator is
  // called Mod 3.
  EXPECT_EQ(list.FindModulatorByName(NString("Note 3")), -1);
  EXPECT_EQ(list.FindModulatorByName(NString("Mod 3")), 2);
  // The space belongs to the prefix, so this text is only compared as a whole and finds nothing.
  EXPECT_EQ(list.FindModulatorByName(NString("Notekey")), -1);
  ScriptedModulatorList empty(0);
  EXPECT_EQ(empty.FindModulatorByName(NString("Mod 1")), -1);
}

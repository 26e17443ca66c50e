/*
 * Checks how a multiparameter is written to an XML element and read back: which attributes a write
 * leaves out, how texts, colours, counts and numbers are read, and what a change of mode drops.
 * The fixture turns one StoreSettings call into a write or a read through the flag in its context,
 * and the tests then compare attributes on the element or fields on the object. Links go through a
 * separate StoreLinks call. Where a test loads both, the settings come first, because the mode and
 * the bank count decide how a link's bank values are read.
 */
#include <string>
#include <vector>

#include "MultiParameterTestSupport.h"
#include "TestText.h"
#include "params/ParameterTestSupport.h"

using namespace multitest;
using parametertest::Form;
using parametertest::RoundTrip;

namespace {

struct MultiParameterSettingsTest : ::testing::Test {
  MultiPlugin plugin{2};
  // Bound to an object inside plugin, so plugin has to stay declared above it: members are
  // initialised in declaration order.
  NMultiParameter& multi = plugin.Multi(0);

  // A write also changes the live object: it trims texts and resets settings that the current mode
  // does not use.
  void Write(NXmlElement& element) {
    multi.StoreSettings(NStoreContext{NStoreContext::kWrite, &element});
  }
  void Read(NXmlElement& element) { multi.StoreSettings(NStoreContext{0, &element}); }
  // The fallback text tells an attribute that was left out from one stored empty.
  std::string Text(NXmlElement& element, const char* key) {
    return Printable(element.GetAttributeText(NString::FromAnsi(key), NString("<none>")));
  }
  // An element holding the given text attributes.
  static std::unique_ptr<NXmlElement> With(Attributes attributes) {
    auto element = std::make_unique<NXmlElement>(NString("MultiParameter0"));
    for (const auto& [key, value] : attributes)
      element->SetAttribute(NString::FromAnsi(key), value);
    return element;
  }
};

NVariant Words(const char* text) {
  return NVariant(NString::FromAnsi(text));
}

TEST_F(MultiParameterSettingsTest, AllDefaultsStoreFourAttributes) {
  // The settings' defaults where they differ from a cleared multiparameter.
  multi.Speed().GetValue().SetValue(0.2);
  multi.SetRangeParametersWanted(true);
  for (const bool modular : {false, true}) {
    plugin.SetModular(modular);
    // The same-row default follows the modular flag, yet the attribute is written in both passes,
    // so the count stays at four.
    multi.GUISameRowField() = modular;
    NXmlElement element(NString("MultiParameter0"));
    Write(element);
    EXPECT_EQ(element.GetAttributes().Count(), 4);
    EXPECT_EQ(Text(element, "Mode"), "Normal");
    EXPECT_EQ(Text(element, "GUIEditorMode2"), "Normal");
    EXPECT_EQ(Text(element, "ValueMode"), "Percents");
    EXPECT_EQ(Text(element, "GUISameRow"), modular ? "1" : "0");
  }
}

TEST_F(MultiParameterSettingsTest, LoadCases) {
  struct Case {
    Attributes attributes;
    bool modular;
    int32_t mode;
    int32_t editorMode;
  };
  // Mode ignores case but needs the whole word: banks gives 3, while Bank falls back to 0.
  // GUIEditorMode is matched with case, so XY-pad big gives 20 and xy-pad big gives 0.
  // GUIEditorMode2 accepts mixed case and wins when both are present, giving 32 instead of the 14
  // of Selector. Without either text, the two number attributes together give 9. With no
  // attributes the editor mode is 1, or 0 when modular.
  const Case cases[] = {
      {{{"Mode", Words("banks")}}, false, 3, 1},
      {{{"Mode", Words("Bank")}}, false, 0, 1},
      {{{"Mode", Words("")}}, true, 0, 0},
      {{{"GUIEditorMode", Words("XY-pad big")}}, false, 0, 20},
      {{{"GUIEditorMode", Words("XY-pad")}}, false, 0, 18},
      {{{"GUIEditorMode", Words("xy-pad big")}}, false, 0, 0},
      {{{"GUIEditorMode", Words("Selector")}}, false, 0, 14},
      {{{"GUIEditorMode", Words("Selector")}, {"GUIEditorMode2", Words("order BIG")}},
       false,
       0,
       32},
      {{{"GUICheckBoxes", NVariant(int8_t{1})}, {"GUISize", NVariant(int8_t{1})}}, false, 0, 9},
      {{{"GUISize", NVariant(int8_t{1})}}, true, 0, 1},
      {{}, false, 0, 1},
      {{}, true, 0, 0},
  };
  for (const Case& c : cases) {
    // Set before the read, since the defaults for absent attributes depend on it. The object is
    // not cleared between rows: the last row expects editor mode 0 although the row before left 1,
    // so a read has to reset what the element lacks.
    plugin.SetModular(c.modular);
    auto element = With(c.attributes);
    Read(*element);
    EXPECT_EQ(multi.GetKind(), c.mode);
    EXPECT_EQ(multi.EditorMode(), c.editorMode);
    EXPECT_EQ(multi.GUISameRowField(), c.modular);
  }
}

TEST_F(MultiParameterSettingsTest, TextsAreTrimmedAndSettingsOfOtherModesDropped) {
  multi.Name() = NString(" Drive\t");
  multi.ModeField() = NMultiParameter::kTrigger;
  multi.RandomizerField() = true;
  NXmlElement first(NString("MultiParameter0"));
  Write(first);
  // The element still gets the untrimmed name. The same write trims the object's own name, so the
  // next write is the first to store Drive.
  EXPECT_EQ(Text(first, "Name"), Printable(NString(" Drive\t")));
  EXPECT_EQ(Text(first, "Randomizer"), "1");
  EXPECT_EQ(Printable(multi.Name()), "Drive");
  multi.ModeField() = NMultiParameter::kBanks;
  NXmlElement second(NString("MultiParameter0"));
  Write(second);
  EXPECT_EQ(Text(second, "Name"), "Drive");
  // In Banks mode the write omits the flag and resets the field too, so returning to a trigger
  // would not bring it back.
  EXPECT_EQ(Text(second, "Randomizer"), "<none>");
  EXPECT_FALSE(multi.RandomizerField());

  auto loaded = With({{"Name", Words(" x ")}});
  Read(*loaded);
  EXPECT_EQ(Printable(multi.Name()), "x");
}

TEST_F(MultiParameterSettingsTest, ColoursAndTheSelectedTab) {
  multi.GUIColor() = 0x00123456;
  multi.GUIGroupColor() = 0x80FF0000;
  multi.Group() = NString("ab#1");
  multi.SelectedTab() = 2;
  NXmlElement element(NString("MultiParameter0"));
  Write(element);
  EXPECT_EQ(Text(element, "GUIColor"), "<none>");
  // The top byte is written last: 0x80FF0000 becomes FF000080. GUIColor has a zero top byte here
  // and is left out.
  EXPECT_EQ(Text(element, "GUIGroupColor"), "FF000080");
  EXPECT_EQ(Text(element, "GUISelectedTab"), "2");
  multi.Clear();
  multi.Group() = NString("ab#1");
  Read(element);
  // An absent colour loads as this grey, not as the 0x00123456 set before the write.
  EXPECT_EQ(multi.GUIColor(), 0x808080u);
  EXPECT_EQ(multi.GUIGroupColor(), 0x80FF0000u);
  EXPECT_EQ(multi.SelectedTab(), 2);
  auto green = With({{"GUIColor", Words("00FF00")},
                     {"Group", Words("#1")},
                     {"GUISelectedTab", NVariant(int32_t{5})}});
  Read(*green);
  // Six digits carry no top byte, so it is filled with FF.
  EXPECT_EQ(multi.GUIColor(), 0xFF00FF00u);
  EXPECT_EQ(multi.SelectedTab(), 2);
}

TEST_F(MultiParameterSettingsTest, BankCountsAreBoundedAndOtherModesDropTheBanks) {
  // The columns are mode, stored count, loaded count and the length of both name lists. Banks
  // limits 1000 to 128. Meter keeps -3 as its count, but its lists are empty. Switch ignores the
  // stored 7 and returns to 4 banks with empty names.
  const std::tuple<const char*, int32_t, int32_t, size_t> cases[] = {
      {"Banks", 1000, 128, 128}, {"Meter", -3, -3, 0}, {"Banks", 3, 3, 3}, {"Switch", 7, 4, 4}};
  for (const auto& [mode, stored, count, names] : cases) {
    auto element = With({{"Mode", Words(mode)},
                         {"BankCount", NVariant(stored)},
                         {"BankName0", Words("first")},
                         {"CyclicMode", NVariant(int8_t{1})}});
    Read(*element);
    EXPECT_EQ(multi.BankCount(), count) << mode << stored;
    EXPECT_EQ(multi.BankNames().size(), names) << mode << stored;
    EXPECT_EQ(multi.BankCheckNames().size(), names) << mode << stored;
    // True for Meter as well, which keeps the cyclic flag just as Banks does.
    const bool banks = std::string(mode) != "Switch";
    EXPECT_EQ(multi.CyclicMode(), banks);
    if (names > 0) {
      EXPECT_EQ(Printable(multi.BankNames()[0]), banks ? "first" : "");
    }
  }
}

TEST_F(MultiParameterSettingsTest, RangeParametersNeedAStoredLink) {
  // A stored 1 without a link loads as false, while a link without the attribute loads as true.
  auto bare = With({{"ParameterRangesEnabled", NVariant(int8_t{1})}});
  Read(*bare);
  EXPECT_FALSE(multi.AreRangeParametersWanted());
  auto absent = With({});
  linktest::AddLinkElement(*absent, "T1");
  Read(*absent);
  EXPECT_TRUE(multi.AreRangeParametersWanted());
}

TEST_F(MultiParameterSettingsTest, BankValuesInBothForms) {
  multi.ModeField() = NMultiParameter::kBanks;
  multi.BankCount() = 3;
  multi.ResizeBankNames();
  LoadLinks(multi, {"T1"});
  double* banks = multi.GetLink(0).GetBankPart()->values;
  banks[0] = 0.25;
  banks[1] = 0.5;
  banks[2] = 0.75;
  multi.GetLink(0).GetBankPart()->interpolate = false;
  NXmlElement element(NString("MultiParameter0"));
  multi.StoreLinks(NStoreContext{NStoreContext::kWrite, &element});
  NXmlElement& link = *element.FindSubItem(NString("Parameter"));
  EXPECT_EQ(Text(link, "ExtRes"), "1");
  EXPECT_EQ(Text(link, "Interpolate"), "0");
  double stored[3] = {};
  // Three banks of eight bytes each: the block holds doubles and ends at the bank count.
  EXPECT_EQ(link.GetValueData(stored, 24, false, 2), 24);
  EXPECT_DOUBLE_EQ(stored[2], 0.75);

  // The older form: floats without "ExtRes"; a short block reads zeros;
  // values outside 0..1 are limited.
  NXmlElement older(NString("MultiParameter0"));
  NXmlElement& olderLink = linktest::AddLinkElement(older, "T1");
  // 1.5 exercises the limit, and 0.125 has an exact float form, so comparing it as a double holds.
  const float floats[2] = {1.5f, 0.125f};
  olderLink.SetValueData(floats, sizeof floats, false);
  multi.StoreLinks(NStoreContext{0, &older});
  const double* loaded = multi.GetLink(0).GetBankPart()->values;
  EXPECT_DOUBLE_EQ(loaded[0], 1);
  EXPECT_DOUBLE_EQ(loaded[1], 0.125);
  // Bank 2 is within the count of 3 but past the two floats, so it reads 0. Bank 3 is past the
  // count and has the default 0.5.
  EXPECT_DOUBLE_EQ(loaded[2], 0);
  EXPECT_DOUBLE_EQ(loaded[3], 0.5);
  // Interpolation was switched off above; without the attribute it comes back on.
  EXPECT_TRUE(multi.GetLink(0).GetBankPart()->interpolate);

  // Below the Banks mode the bank values return to 0.5.
  multi.ModeField() = NMultiParameter::kNormal;
  multi.StoreLinks(NStoreContext{0, &element});
  EXPECT_DOUBLE_EQ(multi.GetLink(0).GetBankPart()->values[0], 0.5);
}

TEST_F(MultiParameterSettingsTest, DocumentsRoundTripInBothForms) {
  multi.Name() = NString("Drive");
  multi.ModeField() = NMultiParameter::kBanks;
  multi.BankCount() = 5;
  // Has to follow the count, as index 4 below exists only once the lists have grown to five.
  multi.ResizeBankNames();
  multi.BankNames()[4] = NString("last");
  multi.ValueModeField() = 9;
  multi.Expression() = NString("{x*100}");
  multi.GUIColor() = 0xFF102030;
  multi.StepCount().GetValue().SetValue(7);
  multi.Value().GetValue().SetValue(0.3);
  LoadLinks(multi, {"T2"});
  multi.GetLink(0).GetBankPart()->values[4] = 0.9;
  NXmlElement document(NString("MultiParameter0"));
  const NStoreContext write{NStoreContext::kWrite, &document};
  multi.StoreSettings(write);
  multi.StoreLinks(write);
  for (const Form form : {Form::kNBX, Form::kText}) {
    NXmlElement loaded(NString("x"));
    RoundTrip(document, loaded, form);
    NMultiParameter& other = plugin.Multi(1);
    // Clearing keeps the second form from passing on values left by the first.
    other.Clear();
    const NStoreContext read{0, &loaded};
    other.StoreSettings(read);
    other.StoreLinks(read);
    EXPECT_EQ(Printable(other.Name()), "Drive");
    EXPECT_EQ(other.GetKind(), NMultiParameter::kBanks);
    EXPECT_EQ(other.BankCount(), 5);
    EXPECT_EQ(Printable(other.BankNames()[4]), "last");
    EXPECT_EQ(Printable(other.Expression()), "{x*100}");
    EXPECT_EQ(other.GUIColor(), 0xFF102030u);
    EXPECT_EQ(other.StepCount().GetValue().GetValue(), 7);
    EXPECT_DOUBLE_EQ(other.GetValue(), 0.3);
    // Stops the test here if no link was loaded, before link 0 is indexed.
    ASSERT_EQ(other.GetLinkCount(), 1);
    EXPECT_DOUBLE_EQ(other.GetLink(0).GetBankPart()->values[4], 0.9);
    // After a load the smoothed value already equals the value to process, so no glide starts from
    // an old position.
    EXPECT_DOUBLE_EQ(other.GetSmoothedValue(), other.GetProcessingValue());
  }
}

TEST_F(MultiParameterSettingsTest, NonFiniteNumbersLoadAsDefaults) {
  // 1e999 looks like an ordinary number but overflows a double, so it has to end like inf.
  for (const char* number : {"nan", "inf", "-inf", "1e999"}) {
    multi.Clear();
    auto element = With({{"Mode", Words("Banks")},
                         {"Value", Words(number)},
                         {"DefaultValue", Words(number)},
                         {"Origin", Words(number)},
                         {"Speed", Words(number)},
                         {"SwitchTime", Words(number)},
                         {"BankValuePower", Words(number)},
                         {"XYRatioPower", Words(number)}});
    linktest::AddLinkElement(*element, "T1");
    Read(*element);
    multi.StoreLinks(NStoreContext{0, element.get()});
    EXPECT_DOUBLE_EQ(multi.GetValue(), 0.5) << number;
    EXPECT_DOUBLE_EQ(multi.Value().GetValue().GetDefault(), 0.5) << number;
    EXPECT_DOUBLE_EQ(multi.BankValuePower(), 1) << number;
    EXPECT_DOUBLE_EQ(multi.XYRatioPower(), 3) << number;
    HostSets(multi, 0.25);
    // The link element holds no bank values: they load as zeros.
    EXPECT_DOUBLE_EQ(plugin.Target(0).GetNormalized(), 0) << number;
  }
}

} // namespace

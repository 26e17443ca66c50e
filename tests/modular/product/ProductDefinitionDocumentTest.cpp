// The embedded product definition as the build made it from its source.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "core/containers/NException.h"
#include "io/store/NStoreContext.h"
#include "io/streams/NMemoryStream.h"
#include "io/xml/NXmlElement.h"
#include "modular/product/NPluginDefinition.h"
#include "modular/product/ProductDefinitionBlock.h"
#include "multiband/analyzer/NSpectrumAnalyzerSettings.h"

namespace productdefinitiondocumenttest {

// Loads the embedded product definition into an element tree and compares it with literal
// expectations: the root's attributes, the kinds and order of its controls, chosen control
// attributes, and the analyzer document nested in six control values. The fixture loads the block
// anew for each test and keeps a flat list of the controls, which Kind classifies and Find
// searches. The order of that list matters, since the tests reach the analyzers by fixed index, 11
// to 16. The last test swaps in half a block to make the load fail, then puts the real block back
// for whatever runs next in the process.
std::string Utf8(const NString& text) {
  const NBuffer bytes = text.ToUtf8(false);
  return std::string(reinterpret_cast<const char*>(bytes.GetData()),
                     static_cast<size_t>(bytes.GetSize()));
}

// A missing attribute comes back as the marker "<absent>" and not as empty text, so a caller can
// tell the two apart; Kind depends on this when a control has no "type".
std::string Attribute(const NXmlElement& element, const char* key) {
  return Utf8(element.GetAttributeText(NString::FromAnsi(key), NString::FromAnsi("<absent>")));
}

// The stream is attached straight to the block's bytes, so they must stay valid until Load
// returns. The cast is there because Attach wants a mutable pointer. An exception from Load passes
// through to the caller, which the corrupt-block test relies on.
void LoadBlock(NXmlElement& root, const EmbeddedBlock& block) {
  NMemoryStream stream;
  stream.Attach(const_cast<uint8_t*>(block.data), block.size);
  root.Load(stream);
}

// The pointers lead into root's own tree in document order, so root must outlive the list and keep
// its sub-items unchanged.
std::vector<const NXmlElement*> Controls(const NXmlElement& root) {
  std::vector<const NXmlElement*> controls;
  for (const NXmlElement* c = root.GetSubItems().First(); c; c = c->Next())
    controls.push_back(c);
  return controls;
}

// The kind of a control: its "type", else what its target names.
std::string Kind(const NXmlElement& control) {
  const std::string type = Attribute(control, "type");
  if (type != "<absent>") return type;
  // This test has to come before the digit check, which would otherwise count "presets" among the
  // action targets.
  const std::string target = Attribute(control, "target");
  if (target == "presets") return "presets text";
  // A target made of digits alone, such as "52", finds no other character and is a number target;
  // "bypass" stops at its first letter and is an action target. A control with neither type nor
  // target also lands there, because the marker "<absent>" is not digits.
  return target.find_first_not_of("0123456789") == std::string::npos ? "number target"
                                                                     : "action target";
}

class ProductDefinitionDocumentTest : public ::testing::Test {
protected:
  // The block must be loaded before the list is built, as Controls only collects what the tree
  // already holds.
  void SetUp() override {
    LoadBlock(definition.GetRoot(), GetProductDefinitionBlock());
    controls = Controls(definition.GetRoot());
  }
  // The first control with the target, kind and position.
  const NXmlElement* Find(const char* target, const char* kind, const char* pos) const {
    // Target, kind and position are needed together: "46" has five "set" controls that differ only
    // by position among these keys, and "42" has a number target and a units control at the same
    // position.
    for (const NXmlElement* c : controls)
      if (Attribute(*c, "target") == target && Kind(*c) == kind && Attribute(*c, "pos") == pos)
        return c;
    return nullptr;
  }

  // Owns the elements that the pointers in controls refer to.
  NPluginDefinition definition;
  std::vector<const NXmlElement*> controls;
};

TEST_F(ProductDefinitionDocumentTest, TheBlockInflatesToTheRootWithItsAttributesInOrder) {
  EXPECT_GT(GetProductDefinitionBlock().size, 0);
  NXmlElement& root = definition.GetRoot();
  EXPECT_EQ(Utf8(root.GetName()), "plugin");
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"name", "Orvela"},
      {"company", "Vantorix"},
      {"www", ""},
      {"wwwhelp", ""},
      {"wwwpurchase", ""},
      {"email", ""},
      {"hash", ""},
      {"publicmulti", "56"},
      {"multi", "58"},
      {"mod", "0"},
      {"midi", "0"},
      {"sidechain", "0"},
      {"maxoversampling", "16"},
      {"smartinterpolation", "256"},
      {"presetfolders", "1"},
      {"disabledalpha", "130"},
      {"CeilingParam", "Limiter 1 - Ceiling"},
      {"color0", "44718FFF"},
      {"color1", "0C1B24FF"},
      {"color2", "575D60FF"},
      {"color3", "0C1B24FF"},
      {"BottomColor", "09141AFF"}}; // the picture's bottom row, below a width-zoomed picture
  // Stops the test on a mismatch, because the loop below indexes expected by attribute and a 23rd
  // attribute would read past its 22 rows.
  ASSERT_EQ(root.GetAttributes().Count(), 22);
  size_t i = 0;
  for (const NXmlAttribute* a = root.GetAttributes().First(); a; a = a->Next(), ++i) {
    EXPECT_EQ(Utf8(NString(a->GetKey().GetName())), expected[i].first);
    // Numbers are held as text too: "publicmulti" is the text "56" here, and ReadPublicMultiCount
    // below turns it into the integer 56.
    EXPECT_EQ(a->GetValue().GetType(), NVariant::kText) << expected[i].first;
    const std::string value = Utf8(a->GetValue().ToString());
    if (expected[i].second.empty())
      EXPECT_FALSE(value.empty()) << expected[i].first; // the project's own values
    else
      EXPECT_EQ(value, expected[i].second);
  }
  // Searching backwards from position 0 can only match at the very start, so this is a prefix
  // test; the rest of the root's value is left open.
  EXPECT_EQ(Utf8(root.GetValue().ToString()).rfind("ANALYZERS 44 Input 1 Dry/wet", 0), 0u);
  EXPECT_EQ(ReadPublicMultiCount(root), 56);
  EXPECT_EQ(ReadPresetFoldersOption(root), 1);
}

TEST_F(ProductDefinitionDocumentTest, TheControlsComeInTheirKindsAndOrder) {
  // Fatal, because the fixed indexes further down are used without a bounds check.
  ASSERT_EQ(controls.size(), 126u);
  std::map<std::string, int> kinds;
  int withValue = 0;
  for (const NXmlElement* c : controls) {
    EXPECT_EQ(Utf8(c->GetName()), "control");
    EXPECT_TRUE(c->GetSubItems().IsEmpty());
    if (!c->GetValue().IsEmpty()) ++withValue;
    ++kinds[Kind(*c)];
  }
  // The counts add up to the 126 controls asserted above. The maps are compared whole, so a
  // control of a new kind fails the test just as a changed count does.
  const std::map<std::string, int> expected = {
      {"action target", 9}, {"presets text", 1}, {"number target", 27},
      {"switch", 29},       {"units", 23},       {"set", 25},
      {"slider", 4},        {"analyzer", 6},     {"image", 2}};
  EXPECT_EQ(kinds, expected);
  // As many as there are analyzers; the nested-document test reads a value from each of those six.
  EXPECT_EQ(withValue, 6);
  const char* const head[] = {"www",    "presetprev", "presets", "presetnext", "a",           "b",
                              "copyab", "undo",       "redo",    "bypass",     "oversampling"};
  for (size_t i = 0; i < std::size(head); ++i)
    EXPECT_EQ(Attribute(*controls[i], "target"), head[i]) << i;
  // The eleven targets in head take indexes 0 to 10, so the analyzers follow directly: index 11
  // has source "1" and index 16 has source "6".
  for (size_t i = 11; i < 17; ++i)
    EXPECT_EQ(Attribute(*controls[i], "source"), std::to_string(i - 10));
  EXPECT_EQ(Attribute(*controls.back(), "target"), "58");
}

TEST_F(ProductDefinitionDocumentTest, SpotChecksOfPositionsAndAttributes) {
  const struct {
    const char* target;
    const char* kind;
    const char* pos;
    const char* key;
    const char* value;
  } checks[] = {
      {"presets", "presets text", "230,16", "size", "280,24"},
      {"oversampling", "switch", "1626,24", "count", "5"},
      {"52", "switch", "48,805", "image", "bandA"},
      {"53", "switch", "483,805", "image", "bandB"},
      {"54", "switch", "918,805", "image", "bandC"},
      {"55", "switch", "1353,805", "image", "bandD"},
      {"56", "switch", "1788,805", "image", "bandE"},
      {"46", "set", "293,850", "value", "LR"},
      {"46", "set", "343,888", "value", "R"},
      {"46", "set", "324,942", "value", "S"},
      {"46", "set", "266,942", "value", "M"},
      {"46", "set", "248,888", "value", "L"},
      {"50", "set", "2034,850", "value", "LR"},
      {"50", "set", "2084,888", "value", "R"},
      {"50", "set", "2065,942", "value", "S"},
      {"50", "set", "2005,942", "value", "M"},
      {"50", "set", "1986,888", "value", "L"},
      {"50", "set", "1986,888", "size", "50,50"},
      {"4", "slider", "0,354", "width", "474"},
      {"5", "slider", "404,536", "width", "548"},
      {"6", "slider", "951,354", "width", "618"},
      {"7", "slider", "1498,536", "width", "482"},
      {"7", "units", "1682,714", "fontlayout", "right"},
      {"44", "units", "61,138", "size", "145,145"},
      {"11", "number target", "60,1058", "imagearc", "knobROTA"},
      {"42", "number target", "1992,1058", "imagearc", "knobROTE"},
      {"42", "units", "1992,1058", "fontheight", "32"},
      {"40", "switch", "1939,1217", "clickswitch", "0"},
      {"57", "number target", "100,1570", "imagehighlight", "meterHL"},
      {"44", "image", "100,1650", "image", "meterBG"},
  };
  for (const auto& c : checks) {
    // A row that matches no control ends the test here, since the pointer is dereferenced next.
    // Two rows may check different keys of one control, as the last two for target "50" do.
    const NXmlElement* control = Find(c.target, c.kind, c.pos);
    ASSERT_NE(control, nullptr) << c.target << " " << c.kind << " " << c.pos;
    EXPECT_EQ(Attribute(*control, c.key), c.value) << c.target << " " << c.pos;
  }
}

TEST_F(ProductDefinitionDocumentTest, EachAnalyzerValueIsANestedAnalyzerDocument) {
  struct Point {
    double x, y, c;
  };
  // One envelope per analyzer source, each point given as x, y and curvature. The x values are
  // base-10 logarithms of the frequency: 1.30103 is 20 Hz, 2.60122 about 399 Hz and 4.30103 is 20
  // kHz. The last envelope has two points at the same x, a vertical step from -80 to -0.9637, so
  // points have to be matched by index and not by x.
  const std::vector<Point> prefilters[6] = {
      {{1.30103, 0, 0}, {4.30103, 0, 0}},
      {{1.30103, -79.33, 0.745}, {1.90333, -80, -0.525}, {4.30103, 0, 0}},
      {{1.30103, 0, 1}, {1.89765, -80, 0}, {2.60122, -80, -1}, {4.30103, -0.9637, 0}},
      {{1.30103, 0, 1}, {2.60122, -80, 0}, {3.39484, -80, -1}, {4.30103, -0.9637, 0}},
      {{1.30103, 0, 1}, {3.39484, -80, 0}, {4.00272, -80, -1}, {4.30103, -0.9637, 0}},
      {{1.30103, 0, 1}, {3.40047, -80, 0}, {4.30103, -80, -1}, {4.30103, -0.9637, 0}}};
  for (int source = 1; source <= 6; ++source) {
    // Source 1 is controls[11] and source 6 is controls[16], the order that the test of kinds and
    // order pins down.
    const NXmlElement& control = *controls[10 + source];
    const NString value = control.GetValue().ToString();
    ASSERT_EQ(value.UnitAt(0), u'$');
    // The stream reads from this buffer, so it has to live until Load is done. The whole value
    // goes in, with its leading '$'.
    const NBuffer bytes = value.ToAnsi(false);
    NMemoryStream stream;
    stream.Attach(const_cast<uint8_t*>(bytes.GetData()), bytes.GetSize());
    NXmlElement document;
    document.Load(stream);
    EXPECT_EQ(Utf8(document.GetName()), "NAnalyzer");
    NSpectrumAnalyzerSettings settings;
    // Without the kWrite flag, Store reads from the document into settings.
    settings.Store(NStoreContext{0, &document});
    EXPECT_DOUBLE_EQ(settings.AverageLength, 0.4);
    EXPECT_EQ(settings.MaximizedSmoothing, source == 2);
    EXPECT_TRUE(settings.APEnabled[0]);
    const std::vector<Point>& expected = prefilters[source - 1];
    // Guards the indexed access to the points below.
    ASSERT_EQ(settings.PrefilteringEnvelope.PointCount(), static_cast<int32_t>(expected.size()));
    for (size_t i = 0; i < expected.size(); ++i) {
      NEnvelopePoint& point = settings.PrefilteringEnvelope.Point(static_cast<int32_t>(i));
      // The envelope keeps x within log10 of 20 Hz to 20 kHz.
      EXPECT_NEAR(point.X, expected[i].x, 1e-6) << source << " " << i;
      // Y and curvature are held to 1e-9, while X gets 1e-6: log10 of 20000 is 4.3010299957, about
      // 4e-9 below the rounded 4.30103 in the table, which the tighter bound would reject.
      EXPECT_NEAR(point.Y, expected[i].y, 1e-9) << source << " " << i;
      EXPECT_NEAR(point.Curvature, expected[i].c, 1e-9) << source << " " << i;
    }
  }
}

TEST(ProductDefinitionBlockTest, ACorruptBlockFailsWithTheLoadersMessage) {
  const EmbeddedBlock real = GetProductDefinitionBlock();
  // Half of the real block, copied so that the embedded bytes stay untouched. Both the copy and
  // the replacement describing it stay in scope until the replacement is undone.
  std::vector<uint8_t> truncated(real.data, real.data + real.size / 2);
  const EmbeddedBlock replacement{truncated.data(), static_cast<int64_t>(truncated.size())};
  ReplaceProductDefinitionBlockForTesting(&replacement);
  NXmlElement root;
  bool raised = false;
  try {
    LoadBlock(root, GetProductDefinitionBlock());
  } catch (NException& error) {
    raised = true;
    EXPECT_FALSE(error.GetMessage().IsEmpty());
  }
  // Passing null brings the real block back. It comes before the check of raised, and the last
  // line confirms it by comparing data pointers; otherwise later tests in this process would load
  // the truncated block.
  ReplaceProductDefinitionBlockForTesting(nullptr);
  EXPECT_TRUE(raised);
  EXPECT_EQ(GetProductDefinitionBlock().data, real.data);
}

} // namespace productdefinitiondocumenttest

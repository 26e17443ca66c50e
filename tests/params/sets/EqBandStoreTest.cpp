/*
 * Moves equaliser bands to XML elements and back, and checks the text written as well as the
 * values loaded. The same Store call works in both directions: wrapped in Writing it fills an
 * element, wrapped in Reading it fills the band. Three layers are covered: a single EqBand, an
 * NEqBandList that loads into bands it already has, and StoreBandList, which creates new bands in
 * a pointer array. Several tests preset a field to a value the load must change, so a load that
 * did nothing would fail.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "tests/params/ParameterTestSupport.h"
#include "core/containers/NException.h"
#include "dsp/equalizer/EqBand.h"
#include "dsp/equalizer/NEqBandList.h"
#include "dsp/equalizer/NEqualizer.h"

using namespace parametertest;

namespace {

// The band read from a "point" element of the XML text.
void LoadBand(EqBand& band, const char* xml) {
  NXmlElement point;
  ParseElement(point, xml);
  band.Store(Reading(point));
}

// Lists the direct children in document order, joined by single spaces; grandchildren do not
// appear, so a test sees one level of the tree.
std::string SubItemNames(const NXmlElement& element) {
  std::string names;
  for (const NXmlElement* e = element.GetSubItems().First(); e; e = e->Next())
    names += (names.empty() ? "" : " ") + Printable(e->GetName());
  return names;
}

} // namespace

// Fields at their defaults leave no attribute, yet the Harmonics child is written even when it is
// empty. That child matters on loading: with it, absent items are switched on, while without it
// the band keeps the items it had.
TEST(EqBandStore, DefaultBandWritesAnEmptyHarmonicsOnly) {
  EqBand band;
  NXmlElement point("point");
  band.Store(Writing(point));
  EXPECT_TRUE(point.GetAttributes().IsEmpty());
  EXPECT_EQ(SubItemNames(point), "Harmonics");
  const NXmlElement* harmonics = point.FindSubItem("Harmonics");
  ASSERT_NE(harmonics, nullptr);
  EXPECT_TRUE(harmonics->GetAttributes().IsEmpty());
}

// Follows one edited band through the written text first and then through both storage forms, so a
// failure shows whether the writing or the loading went wrong.
TEST(EqBandStore, EditedBandRoundTrips) {
  EqBand band;
  band.x = 3.25;
  band.y = -7.5;
  band.enabled = false;
  band.width = 0.3;
  band.type = 5;
  band.order = 2;
  band.harmonicsDepth = -0.25;
  band.harmonicsMaxCount = 4;
  band.harmonicsSemitones = 7;
  band.harmonicsLinear = true;
  band.L = false;
  band.R = false;
  band.mute = true;
  band.harmonics[3] = false;
  band.harmonics[15] = false;
  NXmlElement written("point");
  band.Store(Writing(written));
  EXPECT_EQ(AttributeText(written, "type"), "HighPass");
  EXPECT_EQ(AttributeText(written, "Enabled"), "0");
  // Harmonic items that are on write nothing; the ones switched off are written as 0. Item3 was
  // cleared above and Item0 was not.
  EXPECT_EQ(AttributeText(*written.FindSubItem("Harmonics"), "Item3"), "0");
  EXPECT_EQ(AttributeText(*written.FindSubItem("Harmonics"), "Item0"), "<absent>");

  // Both forms start from the same written element and load into a fresh band, so nothing carries
  // over from one form to the other.
  for (Form form : {Form::kNBX, Form::kText}) {
    NXmlElement loaded;
    RoundTrip(written, loaded, form);
    EqBand copy;
    copy.Store(Reading(loaded));
    EXPECT_DOUBLE_EQ(copy.x, 3.25);
    EXPECT_DOUBLE_EQ(copy.y, -7.5);
    EXPECT_FALSE(copy.enabled);
    // The width is kept as a q attribute and computed back from it, so it may differ from 0.3 in
    // the last digits and is compared with a tolerance.
    EXPECT_NEAR(copy.width, 0.3, 1e-9);
    EXPECT_EQ(copy.type, 5);
    EXPECT_EQ(copy.order, 2);
    EXPECT_DOUBLE_EQ(copy.harmonicsDepth, -0.25);
    EXPECT_EQ(copy.harmonicsMaxCount, 4);
    EXPECT_DOUBLE_EQ(copy.harmonicsSemitones, 7);
    EXPECT_TRUE(copy.harmonicsLinear);
    EXPECT_FALSE(copy.L || copy.R);
    EXPECT_TRUE(copy.mute);
    for (int32_t i = 0; i < EqBand::kHarmonicItems; ++i)
      EXPECT_EQ(copy.harmonics[i], i != 3 && i != 15) << i;
    EXPECT_EQ(copy.processX, copy.x) << "a load refreshes the applied copy";
    // Compared with the loaded width rather than with 0.3, because the applied copy has to match
    // that field exactly, rounding included.
    EXPECT_EQ(copy.processWidth, copy.width);
  }
}

// The stored q runs against the width: 20 gives width 0 and 0.05 gives width 1. Results above 1
// are held to 1, and a point without q gets the default width instead of keeping the band's old
// one.
TEST(EqBandStore, WidthFromStoredQ) {
  const std::pair<const char*, double> cases[] = {
      {"<point q=\"0.707106781\"/>", EqBand::kDefaultWidth},
      {"<point q=\"20\"/>", 0},
      {"<point q=\"0.05\"/>", 1},
      {"<point q=\"40\"/>", 1},  // beyond 20 the square of the square grows again
      {"<point q=\"-5\"/>", 1},  // held to 1
      {"<point q=\"nan\"/>", 0}, // not a number
      {"<point/>", EqBand::kDefaultWidth},
  };
  for (auto [xml, width] : cases) {
    EqBand band;
    // Starting at 0.5, an expected 0 or 1 can only come from the load.
    band.width = 0.5;
    LoadBand(band, xml);
    EXPECT_NEAR(band.width, width, 1e-9) << xml;
  }
}

// Type names match without regard to case, so "lowshelf" gives 2 and "NOTCH" gives 9. Unknown,
// empty and absent names all give 0.
TEST(EqBandStore, TypeNamesInAnyCase) {
  const std::pair<const char*, int32_t> cases[] = {
      {"<point type=\"lowshelf\"/>", 2}, {"<point type=\"NOTCH\"/>", 9},
      {"<point type=\"Bell\"/>", 0},     {"<point type=\"AllPass\"/>", 0},
      {"<point type=\"\"/>", 0},         {"<point/>", 0}};
  for (auto [xml, type] : cases) {
    EqBand band;
    // No case expects 4, so a load that skipped an absent or unknown type would be noticed.
    band.type = 4;
    LoadBand(band, xml);
    EXPECT_EQ(band.type, type) << xml;
  }
  // Type 10 has a name for writing, but reading maps that name to 0, so this type does not survive
  // a round trip.
  EqBand allPass;
  allPass.type = 10;
  NXmlElement point("point");
  allPass.Store(Writing(point));
  EXPECT_EQ(AttributeText(point, "type"), "AllPass");
  allPass.Store(Reading(point));
  EXPECT_EQ(allPass.type, 0);
}

// An item may be an attribute of Harmonics or a child element with a value attribute, and both
// spellings follow the same rule: "0" and empty text are off, while "1", "yes" and "on" are on.
TEST(EqBandStore, HarmonicItemTexts) {
  const std::pair<const char*, bool> cases[] = {
      {"<point><Harmonics Item3=\"1\"/></point>", true},
      {"<point><Harmonics Item3=\"yes\"/></point>", true},
      {"<point><Harmonics Item3=\"0\"/></point>", false},
      {"<point><Harmonics Item3=\"\"/></point>", false},
      {"<point><Harmonics><Item3 value=\"0\"/></Harmonics></point>", false},
      {"<point><Harmonics><Item3 value=\"on\"/></Harmonics></point>", true},
      {"<point><Harmonics/></point>", true},
  };
  for (auto [xml, on] : cases) {
    EqBand band;
    // Item 3 starts as the opposite of the expected result and item 4 starts off, so both checks
    // need the load to write the items.
    band.harmonics[3] = !on;
    band.harmonics[4] = false;
    LoadBand(band, xml);
    EXPECT_EQ(band.harmonics[3], on) << xml;
    EXPECT_TRUE(band.harmonics[4]) << "an absent item is on: " << xml;
  }
  EqBand kept;
  kept.harmonics[7] = false;
  LoadBand(kept, "<point/>");
  EXPECT_FALSE(kept.harmonics[7]) << "without Harmonics the items keep their values";
}

// An item given as a child element must have its value attribute. Its absence raises an exception,
// unlike an absent item, which simply counts as on.
TEST(EqBandStore, ItemElementWithoutValueFails) {
  EqBand band;
  NXmlElement point;
  ParseElement(point, "<point X=\"3\"><Harmonics><Item2/></Harmonics></point>");
  try {
    band.Store(Reading(point));
    // Reached only if Store returns normally; without this line a missing exception would pass
    // unnoticed.
    ADD_FAILURE() << "nothing raised";
  } catch (const NException& e) {
    EXPECT_EQ(Printable(e.GetMessage()), "Could not find required attribute (value).");
  }
}

TEST(NEqBandListStore, SixPointsReplaceWhatGraphHeld) {
  NEqualizer eq;
  eq.SetBandCount(6);
  eq.UpdateBands(false);
  NXmlElement graph("Graph");
  graph.AddSubItem("point");
  graph.AddSubItem("Other");
  // Writing a band list first removes the children Graph had, both the old point and the unrelated
  // element. StoreBandList differs here: it adds after what is there.
  eq.GetBands().Store(Writing(graph));
  EXPECT_EQ(SubItemNames(graph), "point point point point point point");
  // The return value is the number of points handled, one for each of the six bands.
  EXPECT_EQ(StoreBandPoints(Writing(graph), eq.GetBands(), "point"), 6);
}

// Points are matched to bands by position, and the element name is matched without regard to case.
// X is the base-10 logarithm of the frequency, held to the range from 20 Hz to 20 kHz, and Y is
// held to -24 to 24.
TEST(NEqBandListStore, FourPointsIntoSixBands) {
  NEqualizer eq;
  eq.SetBandCount(6);
  eq.UpdateBands(false);
  // All bands start enabled, so the ones found disabled after the load were disabled by it.
  for (int32_t i = 0; i < 6; ++i)
    eq.GetBands()[i].enabled = true;
  eq.GetBands()[5].y = 5;
  NXmlElement graph;
  // X="2" is 100 Hz and stays as it is; X="5" would be 100 kHz and is lowered to 4.30103, which is
  // 20 kHz. Y="40" becomes 24.
  ParseElement(graph, "<Graph><point X=\"2\" Y=\"40\"/><point X=\"1\" Y=\"-30\"/>"
                      "<POINT X=\"5\" Enabled=\"0\"/><point Y=\"nan\"/></Graph>");
  eq.GetBands().Store(Reading(graph));
  const NEqBandList& bands = eq.GetBands();
  EXPECT_EQ(bands[0].x, 2);
  EXPECT_EQ(bands[0].y, 24);
  EXPECT_EQ(bands[1].x, 1.3010299956639813) << "10 Hz loads as 20 Hz";
  EXPECT_EQ(bands[1].y, -24);
  EXPECT_EQ(bands[2].x, 4.301029995663981);
  EXPECT_FALSE(bands[2].enabled);
  EXPECT_EQ(bands[3].x, 1.3010299956639813) << "an absent X reads 0, clamped";
  EXPECT_EQ(bands[3].y, -24) << "NaN ends at the minimum";
  EXPECT_TRUE(bands[0].enabled && bands[1].enabled && bands[3].enabled);
  EXPECT_FALSE(bands[4].enabled || bands[5].enabled) << "bands without a point are disabled";
  EXPECT_EQ(bands[5].y, 5) << "and otherwise untouched";
}

// A load never adds bands to this list: with three points and two bands the third point is
// dropped, and the result counts the 2 bands loaded, not the 3 points found.
TEST(NEqBandListStore, ExtraPointsAreIgnored) {
  NEqualizer eq;
  eq.SetBandCount(2);
  eq.UpdateBands(false);
  NXmlElement graph;
  ParseElement(graph, "<Graph><point X=\"2\"/><point X=\"3\"/><point X=\"4\"/></Graph>");
  EXPECT_EQ(StoreBandPoints(Reading(graph), eq.GetBands(), "point"), 2);
  EXPECT_EQ(eq.GetBands()[1].x, 3);
}

TEST(StoreBandList, WritesAPointPerBandAfterWhatIsThere) {
  NPointerArray<EqBand> bands;
  bands.Add(new EqBand);
  // Add returns the pointer it was given, so the field can be set in the same statement.
  bands.Add(new EqBand)->y = -6;
  NXmlElement graph("Graph");
  graph.AddSubItem("Other");
  // The last argument asks for clearing first, but it concerns loading: when writing, neither the
  // element's children nor the bands in the array are removed.
  StoreBandList(Writing(graph), bands, "point", true);
  EXPECT_EQ(SubItemNames(graph), "Other point point");
  // The first child is Other and the next is the point of the unedited band, so two steps lead to
  // the band whose Y was set.
  const NXmlElement* second = graph.GetSubItems().First()->Next()->Next();
  EXPECT_EQ(Printable(second->GetAttributeText("Y", NString())), "-6");
  EXPECT_EQ(bands.Count(), 2) << "storing keeps the bands";
}

// Loading takes the children named "point" in any case and passes over Other although it has an X.
// The last argument decides whether the new bands follow the old ones, 1 + 2 = 3, or take their
// place, leaving 2.
TEST(StoreBandList, LoadReplacesOrAppendsNewBands) {
  NXmlElement graph;
  ParseElement(graph, "<Graph><point X=\"2\"/><Other X=\"9\"/><POINT X=\"3\" Mute=\"1\"/></Graph>");
  NPointerArray<EqBand> bands;
  EqBand* kept = bands.Add(new EqBand);
  kept->x = 1.5;
  StoreBandList(Reading(graph), bands, "point", false);
  ASSERT_EQ(bands.Count(), 3);
  EXPECT_EQ(bands[0], kept) << "without clear first the loaded bands are appended";
  EXPECT_EQ(bands[1]->x, 2);
  EXPECT_EQ(bands[1]->processX, 2) << "a loaded band's applied copy follows";
  EXPECT_EQ(bands[2]->x, 3);
  EXPECT_TRUE(bands[2]->mute);

  StoreBandList(Reading(graph), bands, "point", true);
  ASSERT_EQ(bands.Count(), 2);
  EXPECT_EQ(bands[0]->x, 2);
  EXPECT_EQ(bands[1]->x, 3);
}

// The first point is valid and the second raises, because its Item1 has no value. The array still
// holds its old band afterwards although clearing was asked for, so callers can count on all or
// nothing.
TEST(StoreBandList, AFailingDocumentKeepsTheBands) {
  NXmlElement graph;
  ParseElement(graph,
               "<Graph><point X=\"2\"/><point><Harmonics><Item1/></Harmonics></point></Graph>");
  NPointerArray<EqBand> bands;
  bands.Add(new EqBand)->x = 3.5;
  EXPECT_THROW(StoreBandList(Reading(graph), bands, "point", true), NException);
  ASSERT_EQ(bands.Count(), 1);
  EXPECT_EQ(bands[0]->x, 3.5);
}

// The dynamic fields leave no attributes, and a load leaves them as they are. The load still
// copies them to the applied side, so processDynamicGain becomes 6 although the element says
// nothing about it.
TEST(EqBandStore, TheDynamicPartIsNotStoredButApplied) {
  EqBand band;
  band.dynamicOn = true;
  band.dynamicGain = 6;
  NXmlElement point("point");
  band.Store(Writing(point));
  EXPECT_TRUE(point.GetAttributes().IsEmpty());
  band.Store(Reading(point));
  EXPECT_TRUE(band.dynamicOn);
  EXPECT_EQ(band.processDynamicGain, 6) << "a load refreshes the applied copy";
}

namespace {

// Counts the changes of an envelope it listens to.
class EqDynamicEnvelopeListener : public NEventTarget {
public:
  void OnChanged(NEventData&) { ++changes; }
  int32_t changes = 0;
};

} // namespace

// Each band has an envelope of its own in its dynamic part: neither a store
// nor a load nor a reset touches it, and it goes with the band, leaving its
// listeners connected to nothing.
TEST(EqBandStore, TheDynamicEnvelopeIsTheBandsOwnAndOutlivesNoBand) {
  // Declared outside the inner block so that it outlives the band, which is the order of
  // destruction this test is about.
  EqDynamicEnvelopeListener listener;
  {
    EqBand band, other;
    // Reset leaves two end points and the added one lands between them, giving three points with
    // the new one at index 1.
    band.dynamicEnvelope.Reset(0.25, 0.75);
    band.dynamicEnvelope.AddNewPoint(0.5, 0.1, 0);
    band.dynamicEnvelope.Update();
    // Connected after the edits, so these are not counted. The single change expected below is
    // then the one raised by hand, and the store, the load and the reset have delivered none.
    band.dynamicEnvelope.ChangedEvent.Connect(listener, &EqDynamicEnvelopeListener::OnChanged);
    EXPECT_EQ(other.dynamicEnvelope.PointCount(), 0);

    NXmlElement point("point");
    band.Store(Writing(point));
    EXPECT_EQ(SubItemNames(point), "Harmonics");
    EXPECT_TRUE(point.GetAttributes().IsEmpty());
    band.Store(Reading(point));
    band.Reset();
    ASSERT_EQ(band.dynamicEnvelope.PointCount(), 3);
    EXPECT_EQ(band.dynamicEnvelope.Point(1).Y, 0.1);
    NEventData data;
    band.dynamicEnvelope.ChangedEvent.ExecuteImmediately(data);
    EXPECT_EQ(listener.changes, 1);
  }
  listener.DisconnectAll(); // would touch the deleted band's event if it were still listed
  EXPECT_EQ(listener.changes, 1);
}

/*
 * Checks how NEnvelope and NEnvelopePoint save to and load from XML elements, and which repairs a
 * load makes to odd input. One Store method serves both directions: the Write and Read helpers
 * differ in the flag they put in the NStoreContext, and point tests call the point's own Store
 * directly. Some tests write an envelope and read it into a fresh one, while others build the
 * element by hand to feed in forms the writer would not produce. Tests share no state beyond the
 * helpers.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "TestText.h"
#include "core/containers/NVariant.h"
#include "io/streams/NMemoryStream.h"
#include "io/store/NStoreContext.h"
#include "io/xml/NXmlElement.h"
#include "io/xml/NXmlKey.h"
#include "signal/envelope/NEnvelope.h"

namespace {

// Keeps the element's own attribute order, so comparing the result with a literal vector also
// fails on an extra, missing or reordered attribute.
std::vector<std::string> Attributes(const NXmlElement& element) {
  std::vector<std::string> keys;
  for (const NXmlAttribute* a = element.GetAttributes().First(); a; a = a->Next())
    keys.push_back(Printable(a->GetKey().GetName()));
  return keys;
}

void Write(NEnvelope& envelope, NXmlElement& element) {
  envelope.Store(NStoreContext{NStoreContext::kWrite, &element}, true);
}
// A flags value without kWrite makes the same Store call load from the element.
void Read(NEnvelope& envelope, NXmlElement& element) {
  envelope.Store(NStoreContext{0, &element}, true);
}

NXmlElement& AddPoint(NXmlElement& envelope,
                      std::initializer_list<std::pair<const char*, NVariant>> attributes) {
  NXmlElement& point = envelope.AddSubItem("Point");
  for (const auto& [key, value] : attributes)
    point.SetAttribute(NXmlKey(NString::FromAnsi(key)), value);
  return point;
}

// The code packs two levels, 0 for 0, 1 for 0.5 and 2 for 1, as start + 4 * end. A line from 0 to
// 1 gives 0 + 4 * 2 = 8, and one from 1 to 0.5 gives 2 + 4 * 1 = 6.
TEST(NEnvelopeStore, PresetLinesTravelAsOneCode) {
  struct Case {
    double start, end;
    int32_t code;
  };
  for (const Case c : {Case{0, 1, 8}, Case{0.5, 0, 1}, Case{1, 0.5, 6}, Case{0, 0, 0}}) {
    NEnvelope envelope;
    envelope.Reset(c.start, c.end);
    NXmlElement element("env");
    Write(envelope, element);
    EXPECT_EQ(Attributes(element), std::vector<std::string>{"ENVPRESET"});
    EXPECT_EQ(element.GetAttributes().First()->GetValue().ToInt(), c.code);
    EXPECT_TRUE(element.GetSubItems().First() == nullptr);

    NEnvelope back;
    // A value off its default shows that loading resets a field whose attribute is absent, rather
    // than leaving the old one in place.
    back.DrawingMode = 3;
    Read(back, element);
    ASSERT_EQ(back.PointCount(), 2);
    EXPECT_EQ(back.Point(0).Y, c.start);
    EXPECT_EQ(back.Point(1).Y, c.end);
    EXPECT_EQ(back.Point(1).X, 1);
    EXPECT_EQ(back.Point(0).PointFlags, kDefaultPointFlags | kPointFixedX);
    EXPECT_EQ(back.DrawingMode, 0);
  }
  NXmlElement odd("env");
  odd.SetAttribute("ENVPRESET", NVariant(int32_t{-1})); // both levels 3: the middle
  NEnvelope back;
  Read(back, odd);
  EXPECT_EQ(back.Point(0).Y, 0.5);
  EXPECT_EQ(back.Point(1).Y, 0.5);
}

// The short code is used only when it can carry the whole envelope. A start of 0.3 is none of the
// three levels, so points are written. The second line, 0 to 1, would be code 8, but the stored
// MinX of -2 rules the preset out.
TEST(NEnvelopeStore, OtherLinesAndRangesTravelAsPoints) {
  NEnvelope off;
  off.Reset(0.3, 1);
  NXmlElement element("env");
  Write(off, element);
  EXPECT_TRUE(Attributes(element).empty());
  EXPECT_NE(element.GetSubItems().First(), nullptr);

  NEnvelope ranged;
  ranged.EnvelopeFlags |= kEnvelopeStoreRanges;
  ranged.MinX = -2;
  ranged.Reset(0, 1);
  NXmlElement withRanges("env");
  Write(ranged, withRanges);
  // Ranges still at their defaults are left out, and the flag that asks for ranges is not saved
  // either, so a reader has to set it for itself.
  EXPECT_EQ(Attributes(withRanges), std::vector<std::string>{"MinX"});
}

// An envelope with every field away from its default survives a save and a
// load through NBX and text XML.
TEST(NEnvelopeStore, RoundTripThroughNBXAndText) {
  NEnvelope envelope;
  envelope.EnvelopeFlags |= kEnvelopeStoreRanges;
  envelope.MinX = -1;
  envelope.MaxY = 4;
  envelope.Assignable = 0;
  envelope.DrawingMode = 200;
  envelope.SnapToGridY = 1;
  envelope.OverrideUnitsX = 7;
  envelope.Reset(0, 4);
  NEnvelopePoint* mid = envelope.AddPoint(new NEnvelopePoint(0.25, 1.5, -0.5));
  mid->Type = kPointSines;
  mid->CurvatureX = 0.75;
  mid->SmoothingType = kSmoothingMode2;
  mid->PointFlags = kPointProportional | kPointSelected;
  mid->SmoothX1 = 0.2;
  mid->SmoothX2 = 0.6;
  envelope.Point(0).Curvature = 0.1; // type "Mode 2" on a curved segment
  // The comparison below goes by index, so the source must be in X order, with the point at 0.25
  // in the middle, as the loaded envelope will be.
  envelope.SortPoints();

  for (const bool text : {false, true}) {
    NXmlElement document("env");
    Write(envelope, document);
    NMemoryStream stream;
    if (text)
      document.WriteXML(stream, false, false);
    else
      document.SaveNBX(stream, true);
    // Writing leaves the position after the data, so the load needs a rewind first.
    stream.Seek(0, NStream::kFromStart);
    NXmlElement loaded;
    loaded.Load(stream);

    NEnvelope back;
    back.EnvelopeFlags |= kEnvelopeStoreRanges;
    Read(back, loaded);
    EXPECT_EQ(back.MinX, -1);
    EXPECT_EQ(back.MaxY, 4);
    EXPECT_EQ(back.Assignable, 0);
    EXPECT_EQ(back.DrawingMode, 200);
    EXPECT_EQ(back.SnapToGridY, 1);
    EXPECT_EQ(back.OverrideUnitsX, 7);
    ASSERT_EQ(back.PointCount(), 3) << text;
    for (int32_t i = 0; i < 3; ++i) {
      const NEnvelopePoint &a = envelope.Point(i), &b = back.Point(i);
      EXPECT_EQ(b.X, a.X);
      EXPECT_EQ(b.Y, a.Y);
      EXPECT_EQ(b.Curvature, a.Curvature);
      EXPECT_EQ(b.CurvatureX, a.CurvatureX);
      EXPECT_EQ(b.Type, a.Type) << i;
      EXPECT_EQ(b.PointFlags, a.PointFlags);
      EXPECT_EQ(b.SmoothingType, a.SmoothingType);
      // Equality is exact on purpose: 0.2 and 0.6 have no exact binary form, so the text output
      // must carry enough digits to give back the same double. Both sides survive separately
      // because this middle point's flags replace the default ones, under which the second would
      // follow the first.
      EXPECT_EQ(b.SmoothX1, a.SmoothX1);
      EXPECT_EQ(b.SmoothX2, a.SmoothX2);
    }
    EXPECT_EQ(back.PointSlots[1].X, 0.25) << "the slots follow the load";
  }
}

// The default type depends on curvature: kPointMode2 for a straight segment, kPointMode3 for a
// curved one. A type equal to that default is omitted and the reader derives it again, so 0.5 with
// kPointMode3 writes no "Type" yet loads as kPointMode3.
TEST(NEnvelopeStore, TypeIsWrittenOnlyAgainstTheCurvaturesDefault) {
  struct Case {
    double curvature;
    int32_t type;
    bool written;
  };
  for (const Case c : {Case{0.5, kPointMode3, false}, Case{0.5, kPointMode2, true},
                       Case{0, kPointMode2, false}, Case{0, kPointMode3, true}}) {
    NEnvelopePoint point(0, 0, c.curvature);
    point.Type = c.type;
    NXmlElement element("Point");
    point.Store(NStoreContext{NStoreContext::kWrite, &element});
    EXPECT_EQ(element.HasAttribute("Type"), c.written) << c.curvature << " " << c.type;
    NEnvelopePoint back;
    back.Store(NStoreContext{0, &element});
    EXPECT_EQ(back.Type, c.type);
  }
}

TEST(NEnvelopeStore, OlderAndOddPointFormsLoad) {
  struct Case {
    // The list only refers to its backing array, which lives as long as the table initialised with
    // it. A Case copied out to outlive the table would dangle.
    std::initializer_list<std::pair<const char*, NVariant>> attributes;
    double x, curvature;
    int32_t type;
    uint8_t flags;
    int32_t smoothing = 0;
  };
  // Without a flags attribute a point gets 0x0c. "fixed" adds its bits to that, so 3 gives 0x0f,
  // while "Flags" 1 gives 0x81. "FlagsB" wins over "Flags" and keeps its low eight bits, 0x1ff
  // becoming 0xff. Curvature is clamped to -1..1, so 3 loads as 1. Names match in any case, and an
  // unknown one falls back to the default.
  const Case cases[] = {
      {{{"x", NVariant(0.5)}}, 0.5, 0, kPointMode2, 0x0c},
      {{{"Flags", NVariant(int32_t{1})}}, 0, 0, kPointMode2, 0x81},
      {{{"fixed", NVariant(int32_t{3})}}, 0, 0, kPointMode2, 0x0f},
      {{{"c", NVariant(0.25)}}, 0, 0.25, kPointMode3, 0x0c}, // older than "Type"
      {{{"c", NVariant(3.0)}, {"Type", NVariant(NString("sines"))}}, 0, 1, kPointSines, 0x0c},
      {{{"Type", NVariant(NString("wobble"))}}, 0, 0, kPointMode2, 0x0c},
      {{{"Type", NVariant(NString(""))}, {"c", NVariant(-7.0)}}, 0, -1, kPointMode2, 0x0c},
      {{{"x", NVariant(NString("0.5"))}, {"SmoothingType", NVariant(NString("MODE 2"))}},
       0.5,
       0,
       kPointMode2,
       0x0c,
       1},
      {{{"SmoothingType", NVariant(NString("x"))}}, 0, 0, kPointMode2, 0x0c, 0},
      {{{"FlagsB", NVariant(int32_t{0x1ff})}, {"Flags", NVariant(int32_t{0})}},
       0,
       0,
       kPointMode2,
       0xff},
  };
  for (const Case& c : cases) {
    NXmlElement element("Point");
    for (const auto& [key, value] : c.attributes)
      element.SetAttribute(NXmlKey(NString::FromAnsi(key)), value);
    // Starting from 9 everywhere proves that absent attributes are reset: Y must come back as 0
    // although no case supplies it.
    NEnvelopePoint point(9, 9, 9);
    point.Store(NStoreContext{0, &element});
    // Failures are labelled with the first attribute only, so cases that begin with the same key
    // share a label.
    const std::string what = Printable(element.GetAttributes().First()->GetKey().GetName());
    EXPECT_EQ(point.X, c.x) << what;
    EXPECT_EQ(point.Y, 0) << what;
    EXPECT_EQ(point.Curvature, c.curvature) << what;
    EXPECT_EQ(point.Type, c.type) << what;
    EXPECT_EQ(point.PointFlags, c.flags) << what;
    EXPECT_EQ(point.SmoothingType, c.smoothing) << what;
  }
}

TEST(NEnvelopeStore, LockedSidesShareOneSmoothing) {
  NEnvelopePoint point;
  point.SmoothX1 = 0.3;
  point.SmoothX2 = 0.7;
  NXmlElement element("Point");
  point.Store(NStoreContext{NStoreContext::kWrite, &element});
  EXPECT_FALSE(element.HasAttribute("SmoothX2"));
  element.SetAttribute("SmoothX2", NVariant(0.9));
  NEnvelopePoint back;
  back.Store(NStoreContext{0, &element});
  EXPECT_EQ(back.SmoothX2, 0.3);
}

TEST(NEnvelopeStore, HostileNumbersLoadFiniteAndInRange) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  NXmlElement element("env");
  element.SetAttribute("MinX", NVariant(nan));
  element.SetAttribute("MaxX", NVariant(inf));
  // "FlagsB" 0 clears the default flags, so the sides are not locked together and the out-of-range
  // "SmoothX2" of 5 is itself put to the test.
  AddPoint(element, {{"x", NVariant(nan)},
                     {"y", NVariant(inf)},
                     {"c", NVariant(nan)},
                     {"FlagsB", NVariant(int32_t{0})},
                     {"SmoothX1", NVariant(-inf)},
                     {"SmoothX2", NVariant(5.0)}});
  // As text, 1e999 is beyond the largest double, about 1.8e308, so the overflow has to be caught
  // after conversion as well.
  AddPoint(element, {{"x", NVariant(-inf)}, {"y", NVariant(NString("1e999"))}});
  NEnvelope envelope;
  envelope.EnvelopeFlags |= kEnvelopeStoreRanges;
  Read(envelope, element);
  EXPECT_EQ(envelope.MinX, 0);
  EXPECT_EQ(envelope.MaxX, 1);
  for (int32_t i = 0; i < envelope.PointCount(); ++i) {
    const NEnvelopePoint& point = envelope.Point(i);
    for (const double v : {point.X, point.Y, point.Curvature, point.SmoothX1, point.SmoothX2}) {
      EXPECT_TRUE(std::isfinite(v)) << i;
      // 0 to 1 is the default range for X and Y. Curvature may reach -1 in general, but no
      // negative one is supplied here.
      EXPECT_GE(v, 0);
      EXPECT_LE(v, 1);
    }
  }
}

// A point pinned at an end of the range leaves a free point beyond it no
// room: the free point stops at the end instead of being pushed past it,
// and the points stay in order.
TEST(NEnvelopeStore, APointPinnedAtAnEndKeepsTheOthersInsideTheRange) {
  for (const bool atStart : {false, true}) {
    SCOPED_TRACE(atStart);
    NXmlElement element("env");
    // At the start, a free point at -1 precedes the pinned one at 0; at the end, a free point at 2
    // follows the pinned one at 1. Each free point may only come to rest on the pinned X.
    AddPoint(element, {{"x", NVariant(atStart ? -1.0 : 0.5)}, {"y", NVariant(0.0)}});
    AddPoint(element, {{"x", NVariant(atStart ? 0.0 : 1.0)},
                       {"y", NVariant(0.5)},
                       {"Flags", NVariant(int32_t{3})}});
    AddPoint(element, {{"x", NVariant(atStart ? 0.5 : 2.0)}, {"y", NVariant(1.0)}});
    NEnvelope envelope;
    Read(envelope, element);
    for (int32_t i = 0; i < envelope.PointCount(); ++i) {
      EXPECT_GE(envelope.Point(i).X, envelope.MinX) << i;
      EXPECT_LE(envelope.Point(i).X, envelope.MaxX) << i;
      if (i > 0) {
        // Equal X is allowed, since the stopped point shares its position with the pinned one and
        // differs from it in Y.
        EXPECT_LE(envelope.Point(i - 1).X, envelope.Point(i).X) << i;
      }
    }
  }
}

// Two points at the same place merge when their fixed bits agree, whether both are free or both
// fully fixed. If just one of them is fixed on an axis, both stay.
TEST(NEnvelopeStore, CoincidentPointsGoUnlessOneIsFixedAlone) {
  struct Case {
    uint8_t first, second;
    int32_t kept;
  };
  // Has to remain a compile-time constant: the braces of Case reject narrowing the int result of
  // the | to uint8_t otherwise.
  const uint8_t free = kDefaultPointFlags;
  for (const Case c : {Case{free, free, 1}, Case{free | kPointFixedX, free, 2},
                       Case{kPointFixedX | kPointFixedY, kPointFixedX | kPointFixedY, 1},
                       Case{free, free | kPointFixedY, 2}}) {
    NXmlElement element("env");
    for (const uint8_t flags : {c.first, c.second})
      AddPoint(element, {{"x", NVariant(0.5)},
                         {"y", NVariant(0.5)},
                         {"FlagsB", NVariant(static_cast<int32_t>(flags))}});
    // A distinct third point that is always kept, hence the + 1 in the expected count.
    AddPoint(element, {{"x", NVariant(0.75)}, {"y", NVariant(0.5)}});
    NEnvelope envelope;
    Read(envelope, element);
    EXPECT_EQ(envelope.PointCount(), c.kept + 1) << int(c.first) << " " << int(c.second);
  }
}

TEST(NEnvelopeStore, PresetDocumentsRescaleFromTheirSavedRanges) {
  NXmlElement root("preset");
  // The mark sits on the root while Read is handed the child, so the load has to look up the tree
  // to find it.
  root.SetFlags(1);
  NXmlElement& element = root.AddSubItem("env");
  element.SetAttribute("minx", NVariant(0.0));
  element.SetAttribute("maxx", NVariant(10.0));
  element.SetAttribute("miny", NVariant(5.0));
  element.SetAttribute("maxy", NVariant(5.0)); // too narrow: y stays
  AddPoint(element, {{"x", NVariant(5.0)}, {"y", NVariant(0.25)}});

  NEnvelope envelope;
  envelope.MinX = -1;
  Read(envelope, element);
  ASSERT_EQ(envelope.PointCount(), 1);
  // 5 is halfway through the saved 0 to 10, and halfway through the envelope's own -1 to 1 is 0.
  EXPECT_EQ(envelope.Point(0).X, 0);
  EXPECT_EQ(envelope.Point(0).Y, 0.25);

  root.SetFlags(0); // an ordinary document: the ranges are ignored
  NEnvelope plain;
  Read(plain, element);
  // Without rescaling, the raw 5 is limited to the default range and stops at its upper end, 1.
  EXPECT_EQ(plain.Point(0).X, 1);
  EXPECT_EQ(plain.MinX, 0);
}

} // namespace

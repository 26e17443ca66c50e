// The zoom record an owner stores with its settings: what a store writes,
// and how a load limits what it reads.

#include "params/sets/NGraphRange.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/containers/NVariant.h"
#include "gui/ControlFixture.h"
#include "io/store/NStoreContext.h"
#include "io/xml/NXmlElement.h"
#include "io/xml/NXmlKey.h"

namespace {

// NaN tells Loaded to leave an attribute out. It has to be tested with std::isnan, since NaN
// equals nothing, itself included.
constexpr double kAbsent = std::numeric_limits<double>::quiet_NaN();

// Builds a Zoom element from the bounds given and loads it into a range whose fields start off
// their defaults, so a field that the load fails to reset shows up in the result.
NGraphRange Loaded(double minX, double maxX, const char* lx = nullptr) {
  NXmlElement element("a");
  NXmlElement& zoom = element.AddSubItem(NString("Zoom"));
  if (!std::isnan(minX)) zoom.SetAttribute(NXmlKey("MinX"), NVariant(minX));
  if (!std::isnan(maxX)) zoom.SetAttribute(NXmlKey("MaxX"), NVariant(maxX));
  if (lx) zoom.SetAttribute(NXmlKey("LX"), NVariant(NString::FromAnsi(lx)));
  NGraphRange range;
  range.MinX = range.MaxX = 0.5;
  range.LX = 1;
  // An empty "Zoom" is dropped by the load (and freed with it).
  const bool empty = zoom.IsEmpty();
  range.Store(NStoreContext(0, &element), NString("Zoom"));
  // Looks the element up by name again, as the zoom reference dangles once the load has dropped an
  // empty Zoom.
  EXPECT_EQ(element.FindSubItem(NString("Zoom")) != nullptr, !empty);
  return range;
}

TEST(NGraphRangeTest, ALoadKeepsEveryStartBelowOneAndEveryEndAboveItsStartAndAtMostOne) {
  const struct {
    double minX, maxX, wantMin, wantMax;
  } cases[] = {
      {1, kAbsent, 0.9999999999, 1}, {0.5, 0.2, 0.5, 0.5000000001}, {kAbsent, 3, 0, 1},
      {0.25, 0.5, 0.25, 0.5},        {kAbsent, kAbsent, 0, 1},      {2, 2, 0.9999999999, 1},
  };
  // A start is held to 1 - 1e-10 so that an end of 1 still fits above it. An end not above its
  // start moves to start + 1e-10: 0.5 and 0.2 load as 0.5 and 0.5000000001.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.minX);
    const NGraphRange range = Loaded(c.minX, c.maxX);
    EXPECT_DOUBLE_EQ(range.MinX, c.wantMin);
    EXPECT_DOUBLE_EQ(range.MaxX, c.wantMax);
    // The helper preset LX to 1, so 0 here means that a missing LX resets the field.
    EXPECT_EQ(range.LX, 0);
  }
  EXPECT_EQ(Loaded(kAbsent, kAbsent, "0").LX, 0);
  EXPECT_EQ(Loaded(kAbsent, kAbsent, "1").LX, 1);
}

TEST(NGraphRangeTest, ValuesThatAreNotFiniteLoadAsAbsent) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  NXmlElement element("a");
  NXmlElement& zoom = element.AddSubItem(NString("Zoom"));
  // Limiting alone would give other numbers: an infinite MinY would end at 0.9999999999, and a
  // MaxX of minus infinity just above its start. The expected 0 and 1 need such values to count as
  // missing.
  zoom.SetAttribute(NXmlKey("MinX"), NVariant(nan));
  zoom.SetAttribute(NXmlKey("MaxX"), NVariant(-inf));
  zoom.SetAttribute(NXmlKey("MinY"), NVariant(inf));
  zoom.SetAttribute(NXmlKey("MaxY"), NVariant(nan));
  NGraphRange range;
  range.Store(NStoreContext(0, &element), NString("Zoom"));
  EXPECT_EQ(range.MinX, 0);
  EXPECT_EQ(range.MaxX, 1);
  EXPECT_EQ(range.MinY, 0);
  EXPECT_EQ(range.MaxY, 1);
}

TEST(NGraphRangeTest, AStoreWritesOnlyWhatDiffersAndLeavesNoEmptyZoom) {
  NXmlElement element("a");
  NGraphRange range;
  range.Store(NStoreContext(NStoreContext::kWrite, &element), NString("Zoom"));
  EXPECT_TRUE(element.GetSubItems().IsEmpty());
  // Loading from a document without it leaves none either.
  range.Store(NStoreContext(0, &element), NString("Zoom"));
  EXPECT_TRUE(element.GetSubItems().IsEmpty());

  // MaxY leaves its default of 1 and LX its default of 0; the bounds still at their defaults must
  // stay unwritten.
  range.MaxY = 0.5;
  range.LX = 1;
  range.Store(NStoreContext(NStoreContext::kWrite, &element), NString("Zoom"));
  NXmlElement* zoom = element.FindSubItem(NString("Zoom"));
  ASSERT_NE(zoom, nullptr);
  EXPECT_FALSE(zoom->HasAttribute(NXmlKey("MinX")));
  EXPECT_FALSE(zoom->HasAttribute(NXmlKey("MaxX")));
  EXPECT_EQ(Text(zoom->GetAttributeText("MaxY", NString())), "0.5");
  EXPECT_EQ(Text(zoom->GetAttributeText("LX", NString())), "1");
  EXPECT_FALSE(zoom->HasAttribute(NXmlKey("LY")));
}

} // namespace

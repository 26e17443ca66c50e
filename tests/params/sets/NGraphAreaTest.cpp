/*
 * Tests how a layer of graph areas and its areas are stored to XML and read back: which keys are
 * written, what missing keys read as, how bounds are clamped and that Store takes the layer's
 * lock. Tests write into an element and compare its attributes, or parse a short text and read it
 * into a layer holding other values. The helpers list attributes in stored order and look up the
 * kernel state of a thread for the lock test.
 */
#include "params/sets/NGraphArea.h"

#include <gtest/gtest.h>

#include <sys/types.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <string>
#include <thread>

#include "tests/params/ParameterTestSupport.h"
#include "WaitUntil.h"
#include "core/containers/NException.h"
#include "dsp/equalizer/NGraphAreaList.h"
#include "dsp/equalizer/NGraphAreas.h"

using namespace parametertest;

namespace {

// The base-10 logarithm of 440, since area bounds are held as logarithms of hertz.
constexpr double k440 = 2.6434526764861874;

// Whether the thread of this process sleeps in the kernel, as one waiting
// for a lock does.
bool Sleeps(pid_t thread) {
  // If the file can't be opened, the line stays empty, no parenthesis is found and the answer is
  // false.
  std::ifstream stat("/proc/self/task/" + std::to_string(thread) + "/stat");
  std::string line;
  std::getline(stat, line);
  // The state follows the name, which is in parentheses and may hold any.
  const size_t name = line.rfind(')');
  // The state letter comes two places after the last parenthesis: in "12 (a) b) S 1" the search
  // from the right skips the one inside the name.
  return name != std::string::npos && name + 2 < line.size() && line[name + 2] == 'S';
}

// Keeps the stored order, so a test comparing the result pins the order of the keys as well as
// their presence.
std::string AttributeNames(NXmlElement& element) {
  std::string names;
  for (const NXmlAttribute* a = element.GetAttributes().First(); a; a = a->Next())
    names += (names.empty() ? "" : " ") + Printable(a->GetKey().GetName());
  return names;
}

NGraphArea& AddArea(NGraphAreas& layer) {
  return *layer.Areas().Add(new NGraphArea);
}

} // namespace

TEST(NGraphAreas, FreshLayerWritesOnlyMaximizeRows) {
  NGraphAreas layer;
  NXmlElement areas("Areas");
  layer.Store(Writing(areas));
  EXPECT_EQ(AttributeNames(areas), "MaximizeRows");
  EXPECT_EQ(AttributeText(areas, "MaximizeRows"), "1");
  EXPECT_EQ(areas.GetSubItems().First(), nullptr);
}

TEST(NGraphAreas, ALayerMadeWithNoListInstalledIsRefused) {
  // The creator is shared by the whole process. The previous one is kept and put back below, or
  // later tests could make no layer; EXPECT_THROW does not end the test, so that line is reached
  // even when the check fails.
  const NGraphAreaListCreator installed = InstallGraphAreaListCreator(nullptr);
  EXPECT_THROW(NGraphAreas layer, NException);
  InstallGraphAreaListCreator(installed);
  NGraphAreas layer;
  EXPECT_EQ(layer.Areas().Count(), 0);
}

TEST(NGraphAreas, ReadingWithoutKeysTakesTheStoreDefaults) {
  NGraphAreas layer;
  AddArea(layer);
  // Values other than the defaults, so that the checks below show the read replaced them.
  layer.rowHeight = 7;
  layer.alpha = 0.1;
  NXmlElement areas;
  ParseElement(areas, "<Areas><Other/></Areas>");
  layer.Store(Reading(areas));
  EXPECT_EQ(layer.Areas().Count(), 0) << "the old areas are deleted";
  // A fresh layer has this on, which is why it must write the key even when nothing was changed.
  EXPECT_FALSE(layer.maximizeRows) << "stored settings without the key read false";
  EXPECT_EQ(layer.rowHeight, 20);
  EXPECT_EQ(layer.alpha, 0.5);
  EXPECT_EQ(layer.borderAlpha, 1.0);
}

TEST(NGraphAreas, EmptyItemLoadsTheDefaults) {
  NGraphAreas layer;
  NXmlElement areas;
  // The second element is spelled in lower case and still counts as an area.
  ParseElement(areas, "<Areas><Item/><item Name=\"Low\" Enabled=\"0\"/></Areas>");
  layer.Store(Reading(areas));
  ASSERT_EQ(layer.Areas().Count(), 2);
  const NGraphArea& area = *layer.Areas()[0];
  EXPECT_TRUE(area.IsEnabled());
  EXPECT_EQ(Printable(area.name), "Undefined");
  EXPECT_EQ(area.min.GetValue(), k440);
  EXPECT_EQ(area.max.GetValue(), k440);
  EXPECT_EQ(area.row, 0);
  EXPECT_EQ(area.height, 1);
  EXPECT_EQ(area.color, 0xFF000000u) << "opaque black, from an empty text";
  EXPECT_EQ(Printable(layer.Areas()[1]->name), "Low");
  EXPECT_FALSE(layer.Areas()[1]->IsEnabled());
}

TEST(NGraphAreas, DefaultAreaWritesItsFiveAttributes) {
  NGraphArea area;
  NXmlElement item("Item");
  area.Store(Writing(item));
  EXPECT_EQ(AttributeNames(item), "Color Enabled Row Height Name");
  // A newly made area has this colour, while an item read without the key gets FF000000, so the
  // colour has to be written even when untouched.
  EXPECT_EQ(AttributeText(item, "Color"), "FF000064");
  EXPECT_EQ(AttributeText(item, "Enabled"), "1");
  EXPECT_EQ(AttributeText(item, "Row"), "0");
  EXPECT_EQ(AttributeText(item, "Height"), "1");
  EXPECT_EQ(AttributeText(item, "Name"), "Undefined");
  // The bound's element is written even at its default; only its attributes are left out.
  ASSERT_NE(item.FindSubItem("Min"), nullptr);
  EXPECT_TRUE(item.FindSubItem("Min")->GetAttributes().IsEmpty()) << "440 Hz is the default";
}

TEST(NGraphAreas, RoundTrip) {
  NGraphAreas layer;
  layer.rowHeight = 14;
  layer.fromTop = true;
  layer.invertRows = true;
  layer.maximizeRows = false;
  layer.alpha = 0.25;
  layer.borderAlpha = 0.75;
  NGraphArea& bass = AddArea(layer);
  bass.name = NString("Bass");
  bass.min.SetValue(1.5);
  bass.max.SetValue(2.5);
  bass.color = 0x80102030u;
  bass.row = 2;
  bass.height = 3;
  // With no flags set the area counts as disabled, the opposite of a new area.
  bass.flags = 0;
  AddArea(layer).name = NString("Air");

  NXmlElement written("Areas");
  layer.Store(Writing(written));
  // The same element goes through the binary and the text form, each read into a new layer so that
  // nothing is left over from the other pass.
  for (Form form : {Form::kNBX, Form::kText}) {
    NXmlElement loaded;
    RoundTrip(written, loaded, form);
    NGraphAreas copy;
    copy.Store(Reading(loaded));
    EXPECT_EQ(copy.rowHeight, 14);
    EXPECT_TRUE(copy.fromTop && copy.invertRows);
    EXPECT_FALSE(copy.maximizeRows);
    EXPECT_DOUBLE_EQ(copy.alpha, 0.25);
    EXPECT_DOUBLE_EQ(copy.borderAlpha, 0.75);
    ASSERT_EQ(copy.Areas().Count(), 2);
    const NGraphArea& area = *copy.Areas()[0];
    EXPECT_EQ(Printable(area.name), "Bass");
    EXPECT_DOUBLE_EQ(area.min.GetValue(), 1.5);
    EXPECT_DOUBLE_EQ(area.max.GetValue(), 2.5);
    EXPECT_EQ(area.color, 0x80102030u);
    EXPECT_EQ(area.row, 2);
    EXPECT_EQ(area.height, 3);
    EXPECT_FALSE(area.IsEnabled());
    EXPECT_EQ(Printable(copy.Areas()[1]->name), "Air");
  }
}

TEST(NGraphAreas, BoundsAreClampedIntoTheirRange) {
  NGraphArea area;
  NXmlElement item;
  // 0.5 lies below the lowest logarithm allowed and 9 above the highest, so each bound ends at its
  // own limit.
  ParseElement(item, "<Item><Min value=\"0.5\"/><Max value=\"9\"/></Item>");
  area.Store(Reading(item));
  EXPECT_EQ(area.min.GetValue(), NValueLogFrequency::kMin);
  EXPECT_EQ(area.max.GetValue(), NValueLogFrequency::kMax);
}

TEST(NGraphAreas, StoreWaitsForTheLayerLock) {
  NGraphAreas layer;
  NXmlElement areas;
  ParseElement(areas, "<Areas><Item/></Areas>");
  std::atomic<bool> done{false};
  std::atomic<pid_t> storing{0};
  // Taken before the thread starts, so that Store cannot get in first.
  layer.GetLock().Acquire(true, true, false);
  std::thread reader([&] {
    // Published before Store is called; a value other than 0 tells the test which thread to watch.
    storing = gettid();
    layer.Store(Reading(areas));
    done = true;
  });
  // A Store that waits for the lock sleeps in the kernel; one that does not
  // comes to its end.
  WaitUntil([&] { return storing.load() != 0 && (done.load() || Sleeps(storing.load())); });
  EXPECT_FALSE(done) << "Store ran while another thread held the lock";
  EXPECT_EQ(layer.Areas().Count(), 0);
  // Must come before the join, as the reader cannot end while this thread holds the lock.
  layer.GetLock().Release(true);
  WaitUntil([&] { return done.load(); });
  reader.join();
  EXPECT_EQ(layer.Areas().Count(), 1);
}

TEST(NGraphArea, ListEntry) {
  NGraphArea area;
  area.name = NString("Mids");
  EXPECT_EQ(Printable(area.GetCaption().GetText()), "Mids");
  EXPECT_EQ(area.GetCaption().GetAlignment(), 24);
  EXPECT_EQ(Printable(area.GetName()), "Mids");
  // The bits go from 0x25 here to 0x2C below: 0x01 goes and 0x08 comes, while 0x04 and 0x20 stay.
  EXPECT_EQ(area.GetStateBits(), 0x01u | 0x04u | 0x20u);
  area.SetFlags(0);
  area.SetState(1, 1);
  EXPECT_EQ(area.GetStateBits(), 0x04u | 0x08u | 0x20u);
}

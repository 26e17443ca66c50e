/*
 * Merges one small preset tree into another with MergePresetFolders and checks the returned count
 * together with the tree that results. Both trees are parsed from inline XML, so a case is fully
 * described by its two strings, the exchange index and the mode. An index of 0 stamps the presets
 * taken over with an ExchangeIndex, while -1 leaves them unmarked, which is why several tests run
 * the same merge with both. The destination is changed in place, so tests that merge twice work on
 * copies.
 */
#include "presets/presetable/NPresetMerge.h"

#include <gtest/gtest.h>

#include "PresetStoreFixture.h"
#include "core/containers/NException.h"
#include "presets/presetable/NPresetStoreCompaction.h"

namespace {

// Runs a replacing merge with index 0 and turns its outcome into text, so a test can compare the
// message of a raise. The destination is passed by reference, so the caller can still see how far
// the merge came before it raised.
std::string MergeMessage(NXmlElement& destination, NXmlElement& source) {
  try {
    MergePresetFolders(destination, source, 0, NPresetMergeMode::kReplace);
  } catch (NException& e) {
    return Printable(e.GetMessage());
  }
  return "no raise";
}

TEST(MergePresetFolders, ReplaceWithAPackedSourceKeepsTheNameAndInfo) {
  NXmlElement destination;
  ParseStore(destination, "<r><preset name=\"Pad\" info=\"mine\" v=\"1\"><state/></preset></r>");
  NXmlElement source;
  ParseStore(source, "<r><preset name=\"Pad\" info=\"theirs\" v=\"2\"/></r>");
  CompactPresetStore(source);
  NXmlElement& packed = *source.GetSubItems().First();
  for (const int32_t index : {0, -1}) {
    NXmlElement into;
    // Each round needs a fresh copy, as the first merge has already replaced the preset in its
    // destination.
    into.Assign(destination);
    EXPECT_EQ(MergePresetFolders(into, source, index, NPresetMergeMode::kReplace), 1);
    ASSERT_EQ(into.GetSubItems().Count(), 1);
    NXmlElement& pad = *into.GetSubItems().First();
    // The state child is gone because the packed value now holds the content; only the name and
    // info of the old preset outlive the replacement.
    EXPECT_TRUE(pad.GetSubItems().IsEmpty());
    EXPECT_EQ(Attribute(pad, "info"), "mine");
    EXPECT_EQ(Attribute(pad, "compressed"), "1");
    EXPECT_EQ(pad.GetValue().Compare(packed.GetValue()), 0);
    EXPECT_EQ(Attribute(pad, "ExchangeIndex"), index == 0 ? "0" : "<none>");
  }
}

TEST(MergePresetFolders, ReplaceUnpackedCopiesAndAddKeepsBoth) {
  NXmlElement source;
  ParseStore(source, "<r><preset name=\"Pad\" info=\"theirs\"/></r>");
  NXmlElement destination;
  ParseStore(destination, "<r><preset name=\"pad\" info=\"mine\" v=\"1\"/></r>");
  NXmlElement replaced;
  replaced.Assign(destination);
  EXPECT_EQ(MergePresetFolders(replaced, source, -1, NPresetMergeMode::kReplace), 1);
  ASSERT_EQ(replaced.GetSubItems().Count(), 1);
  // "pad" was matched by "Pad", so names are compared without case. An unpacked source replaces
  // the element as a whole: info becomes "theirs" and v disappears, unlike the packed case above.
  EXPECT_EQ(replaced.GetSubItems().First()->Compare(*source.GetSubItems().First()), 0);

  EXPECT_EQ(MergePresetFolders(destination, source, -1, NPresetMergeMode::kAdd), 1);
  EXPECT_EQ(destination.GetSubItems().Count(), 2);
}

TEST(MergePresetFolders, NamelessPresetsMatchByContent) {
  NXmlElement destination;
  ParseStore(destination, "<r><preset v=\"1\" ExchangeIndex=\"5\"/><preset v=\"2\"/></r>");
  NXmlElement source;
  ParseStore(source, "<r><preset v=\"1\"/><preset v=\"3\"/></r>");
  // The ExchangeIndex of 5 does not take part in the match, or v=1 would have been added a second
  // time and the count would be 2 + 2 = 4.
  EXPECT_EQ(MergePresetFolders(destination, source, 0, NPresetMergeMode::kReplace), 2);
  EXPECT_EQ(destination.GetSubItems().Count(), 3); // v=1 replaced, v=3 added
  EXPECT_EQ(Printable(GetPresetSignature(*source.GetSubItems().First())), "v=1;");
}

TEST(MergePresetFolders, NamelessPresetWithSubItemsStopsTheMerge) {
  NXmlElement destination;
  ParseStore(destination, "<r><preset><state/></preset></r>");
  NXmlElement source;
  ParseStore(source, "<r><preset name=\"A\"/></r>");
  EXPECT_EQ(MergeMessage(destination, source), "Cannot merge presets without names.");
  EXPECT_EQ(destination.GetSubItems().Count(), 1); // raised before any source preset

  // Here the source is at fault: its folder has no Name to be matched by.
  NXmlElement nameless;
  ParseStore(nameless, "<r><Directory/></r>");
  NXmlElement empty;
  ParseStore(empty, "<r><x/></r>");
  EXPECT_EQ(MergeMessage(empty, nameless), "Could not find required attribute (Name).");
}

TEST(MergePresetFolders, WholeFoldersAreMarkedAsTextOrLeftUnmarked) {
  const char* source =
      "<r><Directory Name=\"Leads\"><preset name=\"L1\"/>"
      "<Directory Name=\"Deep\"><preset name=\"L2\"/><preset name=\"L3\"/></Directory></Directory>"
      "<Directory Name=\"Pads\"><preset name=\"P2\"/><Directory Name=\"Soft\"><preset name=\"S\"/>"
      "</Directory></Directory></r>";
  for (const int32_t index : {0, -1}) {
    NXmlElement from;
    ParseStore(from, source);
    NXmlElement into;
    ParseStore(into, "<r><Directory Name=\"pads\"><preset name=\"P1\"/></Directory></r>");
    // Leads added whole (3), P2 added into pads (1), Soft added whole (1).
    EXPECT_EQ(MergePresetFolders(into, from, index, NPresetMergeMode::kReplace), 5);
    ASSERT_EQ(into.GetSubItems().Count(), 2);
    NXmlElement& pads = *into.GetSubItems().First();
    // The count goes through sub-folders: P1 and P2 lie directly in pads, S one level down in
    // Soft.
    EXPECT_EQ(pads.CountSubItems(NString("preset")), 3);
    // P1 was in the destination before the merge and must not be marked.
    EXPECT_EQ(Attribute(*pads.GetSubItems().First(), "ExchangeIndex"), "<none>");
    // Leads was appended after pads, and Deep is its last item, so the first preset here is L2,
    // two levels inside a folder added whole.
    NXmlElement& deep = *into.GetSubItems().Last()->GetSubItems().Last();
    // The attribute itself is looked up, as the type of its value is checked as well as its text.
    const NXmlAttribute* marker = nullptr;
    for (const NXmlAttribute* a = deep.GetSubItems().First()->GetAttributes().First(); a != nullptr;
         a = a->Next())
      if (Printable(NString(a->GetKey().GetName())) == "ExchangeIndex") marker = a;
    if (index < 0) {
      EXPECT_EQ(marker, nullptr);
    } else {
      ASSERT_NE(marker, nullptr);
      EXPECT_EQ(marker->GetValue().GetType(), NVariant::kText);
      EXPECT_EQ(Printable(marker->GetValue().ToString()), "0");
    }
  }
}

TEST(MergePresetFolders, EmptyStoreInAddModeTakesACopyOfTheWholeTree) {
  NXmlElement from;
  ParseStore(from, "<r><preset name=\"A\"/><preset name=\"A\"/>"
                   "<Directory Name=\"F\"><preset name=\"B\"/></Directory></r>");
  NXmlElement into("r");
  // Both presets named A are kept, so the count is A, A and B. Equality with the source also shows
  // that index -1 added no marker.
  EXPECT_EQ(MergePresetFolders(into, from, -1, NPresetMergeMode::kAdd), 3);
  EXPECT_EQ(into.Compare(from), 0);
}

} // namespace

/*
 * Drives a file selector, with its folder tree and file list, through button clicks, dropped
 * paths, filters and a saved state, and reads the outcome back from the tree and the list.
 * MakeSelector builds the selector under a host, lays it out and drains the event queue.
 * Activation is posted, not run at once, so a test connects SelectorEvents first, clicks, and
 * calls RunPending before it expects a count.
 */
#include "editor/files/NFileSelector.h"

#include "FileTestFixture.h"
#include "core/events/NEventQueue.h"
#include "core/containers/NRandomState.h"
#include "editor/files/NDirectoryTree.h"
#include "editor/files/NFileList.h"
#include "io/xml/NXmlElement.h"
#include "text/files/NFileFilter.h"

namespace {

// Counts the selector's posted and run events.
struct SelectorEvents : NEventTarget {
  // Counting starts at connection, so a test builds this after MakeSelector and after any
  // selection that should stay out of the counts.
  explicit SelectorEvents(NFileSelector& selector) {
    selector.OnFileActivated.Connect(*this, &SelectorEvents::Activated);
    selector.OnChange.Connect(*this, &SelectorEvents::Changed);
    selector.OnDirectoryChanged.Connect(*this, &SelectorEvents::DirectoryChanged);
  }
  void Activated(NControlEventData&) { ++activated; }
  void Changed(NControlEventData&) { ++changed; }
  void DirectoryChanged(NControlEventData&) { ++directories; }
  int32_t activated = 0;
  int32_t changed = 0;
  int32_t directories = 0;
};

void RunPending() {
  NEventQueue::ProcessQueue().ExecutePending();
}

class NFileSelectorTest : public FileTest {
protected:
  NFileSelector& MakeSelector(uint16_t options = NFileSelector::kWindowOptions | 0x80,
                              const NFileFilterList* filters = nullptr) {
    NControl& host = MakeHost();
    auto* selector = new NFileSelector(&host, NString("fileselector"), Root(), filters, options);
    host.SetClientControl(selector);
    host.ComputeLayout();
    // Events posted by construction and layout run here; left in the queue, they would be counted
    // by a SelectorEvents connected later.
    RunPending();
    return *selector;
  }
  static std::string Current(NFileSelector& selector) {
    const NFileListItem* item = selector.GetList().GetCurrentFile();
    // The marker keeps "no current file" apart from any real name and avoids reading a null item.
    return item ? Utf8Of(item->Name) : "<none>";
  }
  static std::string Directory(NFileSelector& selector) {
    const NDirectoryTreeItem* item = selector.GetTree().GetSelectedItem();
    return item ? Utf8Of(item->GetRelativePath()) : "<none>";
  }
  static NControl& Button(NFileSelector& selector, const char* name) {
    // The buttons are direct children of the list, not of the selector. A missing name throws, so
    // no null control is ever dereferenced.
    for (NControl* child : selector.GetList().Children)
      if (child->Name == NString::FromAnsi(name)) return *child;
    throw std::runtime_error(name);
  }
};

TEST_F(NFileSelectorTest, PreviousAndNextStopAtTheEndsAndStillActivate) {
  MakeTree({"a.wav", "b.wav", "c.wav"});
  NFileSelector& selector = MakeSelector();
  // At an end the index stays put: Previous from 0 keeps a.wav and Next from 2 keeps c.wav, yet
  // each still gives one activation and one change.
  struct Case {
    int32_t start;
    const char* button;
    const char* current;
  } const cases[] = {
      {0, "Previous", "a.wav"}, {0, "Next", "b.wav"},     {2, "Next", "c.wav"},
      {2, "Previous", "b.wav"}, {1, "Previous", "a.wav"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.button) + " from " + std::to_string(c.start));
    selector.GetList().SelectItem(c.start, false);
    SelectorEvents events(selector);
    NControlEventData data;
    // The click handler runs inside this call, so the current file can be checked straight away
    // while the activation still waits in the queue.
    static_cast<NButton&>(Button(selector, c.button)).OnClicked.ExecuteImmediately(data);
    EXPECT_EQ(Current(selector), c.current);
    EXPECT_EQ(events.activated, 0) << "posted, not run at once";
    RunPending();
    EXPECT_EQ(events.activated, 1);
    EXPECT_EQ(events.changed, 1);
  }
}

// A lone file differs from the end of a longer list: there a blocked step still activates, here
// none of the three buttons raises an event.
TEST_F(NFileSelectorTest, StepsWithFewerThanTwoFilesDoNothing) {
  for (const std::vector<std::string>& files :
       {std::vector<std::string>{}, std::vector<std::string>{"only.wav"}}) {
    MakeTree(files);
    NFileSelector& selector = MakeSelector();
    SelectorEvents events(selector);
    NControlEventData data;
    for (const char* name : {"Previous", "Random", "Next"})
      static_cast<NButton&>(Button(selector, name)).OnClicked.ExecuteImmediately(data);
    RunPending();
    EXPECT_EQ(events.activated, 0);
    EXPECT_EQ(events.changed, 0);
  }
}

// The cases fit an index taken from the bits above the lowest 16, modulo the count: 2 << 16 with 3
// files gives 2, 3 << 16 wraps to 0, and the last gives 4294967295 % 10 = 5 although its low bits
// are all set.
TEST_F(NFileSelectorTest, RandomTakesTheIndexFromTheSharedState) {
  struct Case {
    uint64_t x;
    int32_t count;
    int32_t index;
  } const cases[] = {
      {uint64_t{2} << 16, 3, 2},
      {uint64_t{3} << 16, 3, 0},
      {(uint64_t{0xFFFFFFFF} << 16) | 0xFFFF, 10, static_cast<int32_t>(0xFFFFFFFFu % 10)},
  };
  for (const Case& c : cases)
    EXPECT_EQ(RandomFileIndex(c.x, c.count), c.index);

  MakeTree({"a.wav", "b.wav", "c.wav", "d.wav", "e.wav"});
  NFileSelector& selector = MakeSelector();
  for (uint64_t seed : {uint64_t{1}, uint64_t{77}, uint64_t{123456789}}) {
    NRandomState::Seed(seed);
    const int32_t expected = RandomFileIndex(NRandomState::Next(seed), 5);
    // Seeding right before the click fixes the number that the Random button draws from the shared
    // state, which is why the index can be worked out beforehand.
    NRandomState::Seed(seed);
    SelectorEvents events(selector);
    NControlEventData data;
    static_cast<NButton&>(Button(selector, "Random")).OnClicked.ExecuteImmediately(data);
    EXPECT_EQ(selector.GetList().CurrentIndex, expected);
    RunPending();
    EXPECT_EQ(events.activated, 1);
  }
}

TEST_F(NFileSelectorTest, DroppedPathsSelectTheFirstOneOnly) {
  MakeTree({"a/x.wav", "a/y.wav", "b/z.wav"});
  NFileSelector& selector = MakeSelector();
  EXPECT_TRUE(selector.AcceptFiles({PathOf("root/a/y.wav"), PathOf("root/b/z.wav")}));
  EXPECT_EQ(Directory(selector), "a");
  EXPECT_EQ(Current(selector), "y.wav");

  // A dropped folder selects that folder, and filling the list then makes its first file current.
  EXPECT_TRUE(selector.AcceptFiles({PathOf("root/b")}));
  EXPECT_EQ(Directory(selector), "b");
  EXPECT_EQ(Current(selector), "z.wav") << "the fill's first file";

  EXPECT_FALSE(selector.AcceptFiles({}));
  // Disabling the parent is enough to have a drop refused, and the refused drop leaves folder b
  // selected.
  selector.Parent->Enable(false);
  EXPECT_FALSE(selector.AcceptFiles({PathOf("root/a/x.wav")}));
  EXPECT_EQ(Directory(selector), "b");
}

TEST_F(NFileSelectorTest, IconsGoWithASingleExtensionUnderTheOption) {
  NFileFilterList one;
  one.Add(NString("Audio"), NString("wav"));
  NFileFilterList two;
  two.Add(NString("Audio"), NString("wav;aif"));
  // Adding 0x20 to 0x10 takes the icons away only for the filter with one extension. "wav;aif"
  // counts as two although it is a single filter entry, and null filters keep the icons.
  struct Case {
    uint16_t options;
    const NFileFilterList* filters;
    bool icons;
  } const cases[] = {
      {0x30, &one, false},   {0x30, &two, true},  {0x10, &one, true},
      {0x30, nullptr, true}, {0x20, &two, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MakeSelector(c.options, c.filters).GetList().ShowIcons, c.icons)
        << c.options << " " << CountFilterExtensions(c.filters);
  }
}

TEST_F(NFileSelectorTest, ARootDifferingOnlyInCaseChangesNothing) {
  NFileSelector& selector = MakeSelector();
  NDirectoryTreeItem* root = selector.GetTree().GetRootItem();
  NString upper = Root();
  upper.ToUpperAscii();
  selector.SetRootPath(upper, true);
  // The item's address is compared, not its path, since a rebuilt tree would have a new root item.
  EXPECT_EQ(selector.GetTree().GetRootItem(), root);
}

TEST_F(NFileSelectorTest, NewFiltersKeepTheCurrentFileWhenItStillPasses) {
  MakeTree({"a.wav", "b.wav", "c.txt"});
  NFileFilterList wav;
  wav.Add(NString("Audio"), NString("wav"));
  NFileSelector& selector = MakeSelector();
  // The second file is chosen because a fill makes the first one current: with a.wav, a lost
  // selection would go unnoticed.
  selector.GetList().SelectItem(1, false);
  ASSERT_EQ(Current(selector), "b.wav");
  selector.SetFilters(&wav);
  EXPECT_EQ(selector.GetList().GetCount(), 2);
  EXPECT_EQ(Current(selector), "b.wav");
}

TEST_F(NFileSelectorTest, TheStateSelectsTheFolderBeforeTheFileInIt) {
  MakeTree({"a/one.wav", "b/x1.wav", "b/x2.wav", "b/x3.wav"});
  NXmlElement state(NString("state"));
  {
    NFileSelector& selector = MakeSelector();
    // x2.wav is neither in the first folder nor first in its own. Were the file restored before
    // the folder, the refill for b would leave x1.wav current.
    selector.SelectFile(PathOf("root/b/x2.wav"));
    selector.SaveWindowState(state);
  }
  NFileSelector& selector = MakeSelector();
  selector.LoadWindowState(state);
  EXPECT_EQ(Directory(selector), "b");
  EXPECT_EQ(Current(selector), "x2.wav");
}

} // namespace

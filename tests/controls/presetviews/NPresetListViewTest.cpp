// The presets window's list shown by a list box: its rows follow the
// window's entries, clicks select, double clicks and Enter load, and a
// reordering drag is stored by the window.

#include "controls/presetviews/NPresetListView.h"

#include <gtest/gtest.h>

#include "tests/controls/ListBoxFixture.h"
#include "presets/PresetsWindowFixture.h"

namespace {

// The presets window fixture as a helper of a list box test.
struct PresetsHarness : PresetsWindowTest {
  // GoogleTest declares TestBody pure virtual, so without this empty body the harness would be
  // abstract and could not be held as a member.
  void TestBody() override {}
  using PresetsWindowTest::ListNames;
  using PresetsWindowTest::Open;
  using PresetsWindowTest::ReadBack;
  using PresetsWindowTest::target;
  using PresetsWindowTest::window;
};

class NPresetListViewTest : public ListBoxTest {
protected:
  // Opens four presets whose "v" is their row number plus one, so a loaded value names its row:
  // row 1 is B with "2". The view reads the window's own list object, so changes made through
  // either side concern the same entries.
  NPresetListView& MakeView() {
    presets.Open("<presets><preset name='A' v='1'/><preset name='B' v='2'/>"
                 "<preset name='C' v='3'/><preset name='D' v='4'/></presets>");
    NControl& window = MakeWindow({160, 100});
    NPresetListView& view =
        *new NPresetListView(&window, NString("Presets"), presets.window->GetList());
    // Narrow enough for the counted columns to be one.
    view.Size = {40, 80};
    view.ComputeTotalPos();
    // Rectangles include their last pixel, so a size of 40 by 80 ends at 39 and 79.
    view.VisibleRect = view.InnerRect = view.ClientRect = {0, 0, 39, 79};
    view.Actualise();
    EXPECT_TRUE(view.Flags & NListBox::kComputeColumnCount);
    EXPECT_EQ(view.ColumnCount, 1);
    return view;
  }
  // Executes what is pending in the event queue. The tests call it between an input and the checks
  // of its deferred effects.
  static void Run() { NEventQueue::ProcessQueue().ExecutePending(); }

  PresetsHarness presets;
};

TEST_F(NPresetListViewTest, RowsShowTheEntriesAndClicksSelectThem) {
  NPresetListView& view = MakeView();
  NPresetListBox& list = presets.window->GetList();
  EXPECT_EQ(Order(view), (std::vector<std::string>{"A", "B", "C", "D"}));
  // A negative selection stands for none, and the view then has row 0 current, hence the lower
  // bound of 0.
  EXPECT_EQ(view.CurrentIndex, std::max(list.GetSelected(), 0));
  Click(view, 2);
  Run();
  EXPECT_EQ(list.GetSelected(), 2);
  // The window's own selection becomes current when it lists its entries again.
  list.SelectItem(1, false);
  list.Clear();
  presets.window->Refresh();
  list.SelectItem(3, false);
  // The click left row 2 current. The view must take over entry 3 from the list when it is brought
  // up to date, not keep its own earlier row.
  view.Actualise();
  EXPECT_EQ(view.CurrentIndex, 3);
}

TEST_F(NPresetListViewTest, DoubleClicksAndEnterLoadTheSelectedPreset) {
  NPresetListView& view = MakeView();
  // A double click arrives as press, release, double click, release. The expected vector holds a
  // single "2", so the first press and release must not load the preset as well.
  Send(view, Mouse(NInputEvent::kLeftDown, Row(view, 1)));
  Send(view, Mouse(NInputEvent::kLeftUp, Row(view, 1)));
  Send(view, Mouse(NInputEvent::kLeftDoubleClick, Row(view, 1)));
  Send(view, Mouse(NInputEvent::kLeftUp, Row(view, 1)));
  Run();
  EXPECT_EQ(presets.target.loaded, std::vector<std::string>{"2"});
  view.SelectItem(3, true);
  // Key 13 is Enter, and a result of 1 means the view handled it. Row 3 is D, so "4" is appended
  // behind the earlier "2".
  EXPECT_EQ(Send(view, KeyDown(13)), 1);
  Run();
  EXPECT_EQ(presets.target.loaded, (std::vector<std::string>{"2", "4"}));
}

TEST_F(NPresetListViewTest, AReorderingDragIsStoredByTheWindow) {
  NPresetListView& view = MakeView();
  ASSERT_TRUE(presets.window->GetList().itemMovable);
  // The drag source flag is cleared so that the moves below reorder rows inside the box.
  view.Flags &= ~NListBox::kDragSource;
  Send(view, Mouse(NInputEvent::kLeftDown, Row(view, 0)));
  Send(view, Mouse(NInputEvent::kMove, Row(view, 2)));
  EXPECT_EQ(Order(view), (std::vector<std::string>{"B", "C", "A", "D"})) << "the rows move";
  EXPECT_EQ(presets.ListNames(), "A;B;C;D;") << "the entries wait for the end";
  Send(view, Mouse(NInputEvent::kLeftUp, Row(view, 2)));
  Run();
  EXPECT_EQ(presets.ListNames(), "B;C;A;D;");
  EXPECT_EQ(Order(view), (std::vector<std::string>{"B", "C", "A", "D"}));
  // The store is read back and parsed afresh, so the checks cover what was saved and not just the
  // order held in memory.
  NXmlElement stored;
  presets.ReadBack(stored);
  NPresetManager::PresetList saved;
  NPresetManager::ListPresets(stored, saved, false);
  ASSERT_EQ(saved.Count(), 4);
  EXPECT_EQ(Attribute(*saved[0], "name"), "B");
  EXPECT_EQ(Attribute(*saved[2], "name"), "A");
}

} // namespace

namespace {

TEST(NPresetListCaption, ATargetsOwnCaptionIsShownAsItIs) {
  const NCaptionHandle own(NString("swatch"), 24);
  NPresetCaption caption{NString("name"), false, 5, own};
  // Comparing the pointers proves that the very same caption object is handed on, not an equal
  // copy.
  EXPECT_EQ(MakeCaptionOf(caption).Get(), own.Get());
  caption.own = NCaptionHandle();
  // With an empty own handle the caption is built from the other fields: the name as text and 5 as
  // image index.
  const NCaptionHandle text = MakeCaptionOf(caption);
  EXPECT_EQ(text.GetText(), NString("name"));
  EXPECT_EQ(text.Get()->ImageIndex, 5);
}

} // namespace

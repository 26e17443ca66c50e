/*
 * Checks the control tree through the ControlTest fixture: what a window and its descendants start
 * with, and how the links between controls follow when children are sorted, moved or destroyed.
 * Each test builds a small tree with raw pointers, changes it, and reads the links from both ends,
 * such as a parent's Children against a child's Parent and Window. A parent owns its children,
 * while windows have no Parent and are kept alive by the fixture's list.
 */
#include <gtest/gtest.h>

#include "tests/gui/ControlFixture.h"
#include "gui/controls/NControlLayer.h"
#include "gui/controls/NLayout.h"

namespace {

// Each name is followed by a space, so expected strings end in one, as in "A C ", and an empty
// list gives an empty string.
std::string Names(const std::vector<NControl*>& controls) {
  std::string names;
  for (const NControl* control : controls) names += Text(control->Name) + " ";
  return names;
}

// Counts destructor runs in a variable of the caller, which must outlive the control. The tests
// create it with new and leave its deletion to the parent.
struct DestroyCounter : NControl {
  DestroyCounter(NControl* parent, const char* name, int32_t& count)
      : NControl(parent, NString::FromAnsi(name)), mCount(count) {}
  ~DestroyCounter() override { ++mCount; }
  int32_t& mCount;
};

TEST_F(ControlTest, TheModulesRootIsAControlAndWhatIsMadeUnderItIsAWindow) {
  EXPECT_TRUE(root->IsModuleRoot);
  // Set before any window exists: the window and later the knob two levels below it both report
  // this value.
  root->Colorize = 0x123456;
  NControl& window = MakeWindow();
  EXPECT_TRUE(window.IsWindow());
  EXPECT_EQ(window.Parent, nullptr);
  EXPECT_TRUE(root->Children.empty());
  EXPECT_EQ(window.GuiModule, module.get());
  EXPECT_EQ(window.Colorize, 0x123456u);
  EXPECT_EQ(window.GetStyle(), module->CurrentStyle);

  // Font is not handed down the way Colorize is: the window has 5, while the panel made under it
  // still has 0.
  window.Font = 5;
  NControl& panel = MakeChild(window, "Panel");
  NControl& knob = MakeChild(panel, "Knob");
  EXPECT_EQ(knob.Window, &window);
  EXPECT_EQ(knob.Parent, &panel);
  EXPECT_EQ(knob.Colorize, 0x123456u);
  EXPECT_EQ(panel.Font, 0);
  EXPECT_EQ(Text(knob.Name), "Knob");
  EXPECT_EQ(knob.StyleElement, 4);
  EXPECT_EQ(knob.Size, (NSize{10, 10}));
  EXPECT_TRUE(knob.AutoSize && knob.SizeFromChildren && !knob.FixedSize);
  EXPECT_EQ(knob.MaxSize, (NSize{0x7fffffff, 0x7fffffff}));
  EXPECT_EQ(knob.PendingDirtyRect, NRect{});
}

TEST_F(ControlTest, DestroyingChildrenFromAnIndexKeepsPersistentOnes) {
  NControl& window = MakeWindow();
  int32_t destroyed = 0;
  // P sits at index 2 and C at index 3, and C gets a child of its own. DestroyChildren(2) skips
  // the persistent P and destroys C with C1, which makes 2.
  for (const char* name : {"A", "B", "P", "C"}) new DestroyCounter(&window, name, destroyed);
  window.Children[2]->Persistent = true;
  new DestroyCounter(window.Children[3], "C1", destroyed);

  EXPECT_FALSE(window.DestroyChildren(2));
  EXPECT_EQ(Names(window.Children), "A B P ");
  EXPECT_EQ(destroyed, 2);

  // From index 0 even the persistent P goes, so A, B and P raise the count from 2 to 5.
  EXPECT_FALSE(window.DestroyChildren(0));
  EXPECT_TRUE(window.Children.empty());
  EXPECT_EQ(destroyed, 5);
}

TEST_F(ControlTest, DestroyingChildrenReportsTheFocusAndClearsTheNavigation) {
  NControl& window = MakeWindow();
  NControl& keep = MakeChild(window, "Keep");
  NControl& panel = MakeChild(window, "Panel");
  NControl& edit = MakeChild(panel, "Edit");
  // The ring gives TabNext a value first, so that the null check after the destruction shows it
  // was cleared.
  window.BuildTabRingOfWindow();
  edit.SetFocus();
  // FocusedControl is the focused control itself, however deep, while FocusChild is the window's
  // direct child on the way to it.
  ASSERT_EQ(window.FocusedControl, &edit);
  ASSERT_EQ(window.FocusChild, &panel);

  // True reports that the focus was among the destroyed: Edit lies inside Panel, the child at
  // index 1.
  EXPECT_TRUE(window.DestroyChildren(1));
  EXPECT_EQ(window.FocusedControl, nullptr);
  EXPECT_EQ(window.FocusChild, nullptr);
  EXPECT_EQ(window.TabNext, nullptr);
  EXPECT_EQ(Names(window.Children), "Keep ");
  (void)keep;
}

TEST_F(ControlTest, SortingChildrenIsStableByZOrder) {
  NControl& window = MakeWindow();
  // The two equal keys test the stability: sorted by key the order is -1, 0, 0, 1, and "first"
  // must stay ahead of "third".
  const int8_t keys[] = {0, -1, 0, 1};
  const char* names[] = {"first", "second", "third", "fourth"};
  for (int i = 0; i < 4; ++i) MakeChild(window, names[i]).ZOrder = keys[i];
  window.SortChildren();
  EXPECT_EQ(Names(window.Children), "second first third fourth ");
}

TEST_F(ControlTest, TheTabRingHoldsTheWholeWindowInPreorderAndCountsMatch) {
  NControl& window = MakeWindow();
  NControl& a = MakeChild(window, "a");
  NControl& hidden = MakeChild(window, "b");
  // An invisible control and its children still count and still take their places in the ring.
  hidden.visible = false;
  for (const char* name : {"b1", "b2", "b3"}) MakeChild(hidden, name);
  EXPECT_EQ(a.CountDescendants(), 0);
  EXPECT_EQ(window.CountDescendants(), 5);

  window.BuildTabRingOfWindow();
  std::string forward, backward;
  NControl* control = &window;
  // The walk starts and ends at the window, so it finishes only if the ring is closed. The
  // backward walk meets b3 first and puts each name in front, which must rebuild the forward
  // string.
  do {
    forward += Text(control->Name) + " ";
    control = control->TabNext;
  } while (control != &window);
  do {
    control = control->TabPrev;
    backward = Text(control->Name) + " " + backward;
  } while (control != &window);
  EXPECT_EQ(forward, "Window a b b1 b2 b3 ");
  EXPECT_EQ(backward, forward);
}

TEST_F(ControlTest, SetParentNullMakesTheSubtreeAWindowOfItsOwn) {
  NControl& window = MakeWindow();
  NControl& panel = MakeChild(window, "Panel");
  NControl& knob = MakeChild(panel, "Knob");
  NControl& label = MakeChild(knob, "Label");
  NLayout* layout = new NLayout(window);
  layout->AddChild(panel);
  // Set on the knob only. Once the panel is a window of its own, it must accept files on behalf of
  // this descendant.
  knob.AcceptsFiles = true;
  knob.SetFocus();

  panel.SetParent(nullptr);
  EXPECT_EQ(window.FocusedControl, nullptr);
  EXPECT_EQ(window.FocusChild, nullptr);
  // With no parent left to delete the panel, the fixture's list takes it over.
  windows.emplace_back(&panel);
  EXPECT_TRUE(panel.IsWindow());
  EXPECT_EQ(panel.Parent, nullptr);
  EXPECT_EQ(knob.Window, &panel);
  EXPECT_EQ(label.Window, &panel);
  EXPECT_TRUE(window.Children.empty());
  EXPECT_TRUE(layout->Controls.empty());
  EXPECT_FALSE(panel.InLayout);
  EXPECT_EQ(panel.OwnerLayout, nullptr);
  EXPECT_TRUE(panel.AcceptsFiles);

  knob.SetParent(&window);
  EXPECT_EQ(knob.Window, &window);
  EXPECT_EQ(label.Window, &window);
  EXPECT_EQ(Names(window.Children), "Knob ");
  EXPECT_TRUE(panel.Children.empty());
}

TEST_F(ControlTest, ADyingControlLeavesNoPointerToItselfBehind) {
  NControl& window = MakeWindow();
  NControl& panel = MakeChild(window, "Panel");
  NControl& a = MakeChild(panel, "A");
  NControl& b = MakeChild(panel, "B");
  NControl& c = MakeChild(panel, "C");
  // A closed ring A, B, C. Deleting B must join A to C, so that the ring stays closed without it.
  a.CollapseLink = &b, b.CollapseLink = &c, c.CollapseLink = &a;
  panel.HoverChild = panel.CaptureChild = &b;
  panel.SetClientControl(&b);
  NControl& owned = MakeWindow();
  // The owner link has two ends, both set by hand here; the destructor of the owned window has to
  // clear the entry in OwnedWindows.
  owned.OwnerWindow = &window;
  window.OwnedWindows.push_back(&owned);
  auto* layer = new NControlLayer;
  // The colour is set before the layer is added, because the layer is expected to show its owner's
  // colour from then on.
  b.Colorize = 0x00FF00;
  b.AddLayer(layer);
  EXPECT_EQ(layer->Owner, &b);
  EXPECT_EQ(layer->Color, 0x00FF00u);

  delete &b;
  EXPECT_EQ(Names(panel.Children), "A C ");
  EXPECT_EQ(panel.HoverChild, nullptr);
  EXPECT_EQ(panel.CaptureChild, nullptr);
  EXPECT_EQ(panel.ClientControl, nullptr);
  EXPECT_EQ(a.CollapseLink, &c);
  EXPECT_EQ(c.CollapseLink, &a);

  // Index 1 is the owned window, the second one made; erasing it destroys it.
  windows.erase(windows.begin() + 1);
  EXPECT_TRUE(window.OwnedWindows.empty());
}

TEST_F(ControlTest, DestructionRunsOnDestroyWithUpdatesHeld) {
  struct Watcher : NEventTarget {
    void OnDestroyed(NControlEventData& data) {
      seen = data.control;
      // The handler runs while the child can still reach its Window, and LayoutActive must be off
      // at that moment.
      heldUpdates = !data.control->Window->LayoutActive;
    }
    NControl* seen = nullptr;
    bool heldUpdates = false;
  } watcher;
  NControl& window = MakeWindow();
  // Starting from true makes both halves visible: off during the handler, and on again after the
  // deletion.
  window.LayoutActive = true;
  NControl& child = MakeChild(window, "Child");
  child.OnDestroy.Connect(watcher, &Watcher::OnDestroyed);
  delete &child;
  EXPECT_EQ(watcher.seen, &child);
  EXPECT_TRUE(watcher.heldUpdates);
  EXPECT_TRUE(window.LayoutActive);
}

TEST_F(ControlTest, APlasticSizeWithoutAnOverrideRaises) {
  NControl& window = MakeWindow();
  try {
    window.ComputePlasticSize(0, 100);
    // Reached only if the call returns normally, which would mean that nothing was raised.
    FAIL();
  } catch (NException& exception) {
    EXPECT_EQ(Text(exception.GetMessage()),
              "Service \"compute plastic control size\" is not implemented.");
  }
}

} // namespace

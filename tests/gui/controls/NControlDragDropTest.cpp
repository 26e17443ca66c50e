// Drags between controls and windows, and files dropped from the shell.

#include "tests/gui/InputFixture.h"
#include "windows/NWindows.h"

namespace {

using Types = NInputEvent;

class DragDropTest : public InputTest {
protected:
  NWindows& Manager() { return module->GetWindows(); }
  // A press on source, the drag started from it, then a release at (x, y)
  // of target's window.
  void DragTo(Probe& sourceWindow, Probe& source, Probe& targetWindow, int32_t x, int32_t y) {
    // One pixel in from the corner is enough to hit source and leave it pressed and capturing,
    // which the drop later has to undo.
    Route(sourceWindow, Event(Types::kLeftDown, source.TotalPos.X + 1, source.TotalPos.Y + 1));
    NControl::StartDragDrop(&source, NString("preset A"));
    Route(targetWindow, Event(Types::kMove, x, y));
    Route(targetWindow, Event(Types::kLeftUp, x, y));
  }
};

TEST_F(DragDropTest, ADropTellsTheSourceWhereAndWhetherItWasTaken) {
  Probe& window = MakeInputWindow();
  Probe& source = MakeProbe(window, "Source", {10, 10});
  Probe& panel = MakeProbe(window, "Panel", {100, 100}, {100, 100});
  MakeProbe(panel, "Target", {20, 30});
  panel.takesDrop = true;
  // Target sits at 100+20, 100+30 in the window, so a release at (125, 137) is (5, 7) inside it.
  // The source is told Target's name and these local coordinates, although Panel is the one that
  // accepts.
  DragTo(window, source, window, 125, 137);
  EXPECT_EQ(Entries("Panel drop"), (std::vector<std::string>{"Panel drop preset A"}))
      << "the target's default passes the drop to its parent";
  EXPECT_EQ(Entries("Source finished"),
            (std::vector<std::string>{"Source finished on Target preset A 5,7 accepted"}));
  EXPECT_EQ(Entries("Target 3"), std::vector<std::string>{}) << "the release is nobody's";
  EXPECT_FALSE(source.LeftPressed);
  EXPECT_EQ(Manager().DragSource, nullptr);
  EXPECT_EQ(Text(Manager().DragText), "preset A") << "the text stays until the next drag";
}

TEST_F(DragDropTest, ADropInAnotherWindowReleasesTheSourceAndAThrowingTargetRefuses) {
  Probe& from = MakeInputWindow("From");
  Probe& source = MakeProbe(from, "Source", {10, 10});
  Probe& to = MakeInputWindow("To");
  Probe& target = MakeProbe(to, "Target", {50, 50});
  // An exception out of the drop handler counts as a refusal. The source must still hear that the
  // drag finished.
  target.throwsOnDrop = true;
  // Target starts at (50, 50) in its own window, so (55, 52) becomes 5,2. The press happened in
  // the other window, which never sees the release, so the drop itself has to clear the press and
  // the capture there.
  DragTo(from, source, to, 55, 52);
  EXPECT_EQ(Entries("Source finished"),
            (std::vector<std::string>{"Source finished on Target preset A 5,2 refused"}));
  EXPECT_FALSE(source.LeftPressed);
  EXPECT_FALSE(target.LeftPressed);
  EXPECT_EQ(from.CaptureChild, nullptr);
  EXPECT_EQ(Manager().DragSource, nullptr);
}

TEST_F(DragDropTest, APressEndsTheDragSilentlyAndEscapeTellsTheFocusedControl) {
  Probe& window = MakeInputWindow();
  window.tabstop = false;
  Probe& source = MakeProbe(window, "Source", {10, 10});
  NControl::StartDragDrop(&source, NString("text"));
  // Any press during a drag drops it without a finished event. The left release that follows over
  // the source must then find no drag to complete.
  Route(window, Event(Types::kRightDown, 200, 200));
  EXPECT_EQ(Manager().DragSource, nullptr);
  Route(window, Event(Types::kLeftUp, 15, 15));
  EXPECT_TRUE(Entries("Source finished").empty());

  window.BuildTabRingOfWindow();
  // Escape reports to the focused control, so the source needs the focus before the second drag
  // starts. The report carries position 0,0 because no pointer release took place.
  source.SetFocus();
  NControl::StartDragDrop(&source, NString("text"));
  EXPECT_EQ(Route(window, Key(Types::kKeyDown, 27)), 1);
  EXPECT_EQ(Entries("Source finished"),
            (std::vector<std::string>{"Source finished on Source text 0,0 refused"}));
  // The key is used up by the drag, so the same Escape does not also cancel the window.
  EXPECT_TRUE(Entries("Window cancel").empty());
}

TEST_F(DragDropTest, DroppedFilesGoToTheNearestControlThatTakesFiles) {
  Probe& window = MakeInputWindow();
  Probe& panel = MakeProbe(window, "Panel", {100, 100}, {100, 100});
  MakeProbe(panel, "Label", {10, 10});
  panel.AcceptsFiles = true;
  // Label starts at (110, 110), so the cursor is over Label. It does not take files, and the
  // search climbs to Panel.
  system->cursor = {115, 115};
  const std::vector<NString> paths = {NString("a.wav"), NString("b.wav")};
  EXPECT_TRUE(window.DropFiles(paths));
  EXPECT_EQ(Entries("Panel files"), (std::vector<std::string>{"Panel files 2"}));

  system->cursor = {5, 5};
  EXPECT_FALSE(window.DropFiles(paths)) << "nothing on the way takes files";

  Probe& dialog = MakeInputWindow("Dialog");
  dialog.Modal = true;
  dialog.OwnerWindow = &window;
  // The owner link is set by hand at both ends. With a modal window on top, the same cursor
  // position that worked above must deliver nothing, so the count of Panel entries stays at one.
  window.OwnedWindows.push_back(&dialog);
  system->cursor = {115, 115};
  EXPECT_FALSE(window.DropFiles(paths));
  EXPECT_EQ(Entries("Panel files").size(), 1u);
  dialog.OwnerWindow = nullptr;
}

} // namespace

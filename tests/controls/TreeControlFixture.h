#pragma once
// Tree controls in a painted window, read from "treecontrol" descriptions:
// rows 16 pixels high (style metric 10), check boxes 12 pixels (metric 11),
// the tree at the window's top-left corner and laid out, and a log of its
// events as they run. Items are named by their caption texts.

#include <string>
#include <utility>
#include <vector>

#include "PaintedWindowFixture.h"
#include "controls/scales/NScrollBar.h"
#include "controls/trees/NTreeControl.h"
#include "core/events/NEventQueue.h"
#include "gui/DescriptionText.h"
#include "windows/NInputEvent.h"

inline std::string IdOf(const NTreeItem* item) { return item ? Text(item->GetId()) : "-"; }

// "selection", "open <id>", "check <id>".
struct TreeEventLog : NEventTarget {
  void Listen(NTreeControl& tree) {
    tree.OnSelectionChanged.Connect(*this, &TreeEventLog::Selection);
    tree.OnItemOpen.Connect(*this, &TreeEventLog::Opened);
    tree.OnItemCheck.Connect(*this, &TreeEventLog::Checked);
  }
  void Selection(NListEventData&) { entries.push_back("selection"); }
  void Opened(NTreeControl::EventData& data) { entries.push_back("open " + IdOf(data.item)); }
  void Checked(NTreeControl::EventData& data) { entries.push_back("check " + IdOf(data.item)); }
  // The entries so far, and a fresh start.
  std::vector<std::string> Take() {
    NEventQueue::ProcessQueue().ExecutePending();
    return std::exchange(entries, {});
  }

  std::vector<std::string> entries;
};

class TreeControlTest : public PaintedWindowTest {
protected:
  static constexpr int32_t kRow = 16;
  static constexpr int32_t kCheckBox = 12;

  void SetUp() override {
    PaintedWindowTest::SetUp();
    style->metrics[NTreeControl::kMetricItemHeight] = kRow;
    style->metrics[NTreeControl::kMetricCheckBoxSize] = kCheckBox;
  }
  void TearDown() override {
    NEventQueue::ProcessQueue().ExecutePending();
    PaintedWindowTest::TearDown();
  }

  // A tree read from a "treecontrol" element, of that size, laid out.
  NTreeControl& MakeTree(const std::string& xml, NSize size = {160, 64}) {
    NControl& window = MakeWindow({size.Width + 20, size.Height + 20});
    auto& tree = *new NTreeControl(&window, NString("Tree"));
    ParseDescription(element, xml);
    tree.ReadItemTree(element);
    tree.Size = size;
    Layout(window);
    events.Listen(tree);
    return tree;
  }
  // The ids of the rows in order.
  static std::vector<std::string> RowIds(const NTreeControl& tree) {
    std::vector<std::string> ids;
    for (const NTreeItem* item : tree.Rows) ids.push_back(IdOf(item));
    return ids;
  }
  // The first item of that id in the tree, depth first.
  static NTreeItem* Find(NTreeItem* item, const std::string& id) {
    if (!item || IdOf(item) == id) return item;
    for (NTreeItem* child : item->Children)
      if (NTreeItem* found = Find(child, id)) return found;
    return nullptr;
  }
  static NTreeItem& Item(NTreeControl& tree, const std::string& id) {
    NTreeItem* item = Find(tree.Root, id);
    EXPECT_NE(item, nullptr) << id;
    return *item;
  }
  static bool IsOpen(const NTreeItem& item) { return (item.Flags & NTreeItemFlags::kOpen) != 0; }
  static int32_t Check(const NTreeItem& item) { return item.Flags & NTreeItemFlags::kCheckMask; }

  static NInputEvent Mouse(int32_t type, NPoint at, uint8_t modifiers = 0) {
    NInputEvent event;
    event.type = type;
    event.x = at.X, event.y = at.Y;
    event.modifiers = modifiers;
    return event;
  }
  static NInputEvent Key(int32_t type, int32_t key) {
    NInputEvent event = Mouse(type, {});
    event.key = key;
    return event;
  }
  static int32_t Send(NTreeControl& tree, NInputEvent event) { return tree.OnMouse(event); }
  static int32_t KeyDown(NTreeControl& tree, int32_t key) {
    return Send(tree, Key(NInputEvent::kKeyDown, key));
  }
  // Window coordinates of x (control coordinates) on row index's middle.
  static NPoint At(const NTreeControl& tree, int32_t index, int32_t x) {
    return {tree.TotalPos.X + x,
            tree.TotalPos.Y + tree.ClientRect.Top + index * kRow + kRow / 2 - tree.ScrollBar->Position};
  }
  // Control x of the middle of row index's expander cell and check box, and
  // a point on its caption.
  static int32_t ExpanderX(const NTreeControl& tree, int32_t index) {
    const NTreeItem& item = *tree.GetRow(index);
    return tree.ClientRect.Left + tree.LeftMargin + (tree.GetLevel(item) - 1) * tree.Indent +
           tree.Indent / 2;
  }
  static int32_t CheckBoxX(const NTreeControl& tree, int32_t index) {
    return ExpanderX(tree, index) + tree.Indent / 2 + kCheckBox / 2;
  }
  static int32_t CaptionX(const NTreeControl& tree, int32_t index) {
    return CheckBoxX(tree, index) + kCheckBox + 10;
  }
  static int32_t Press(NTreeControl& tree, int32_t index, int32_t x,
                       int32_t type = NInputEvent::kLeftDown) {
    return Send(tree, Mouse(type, At(tree, index, x)));
  }

  NXmlElement element;
  TreeEventLog events;
};

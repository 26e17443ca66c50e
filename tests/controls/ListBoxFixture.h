#pragma once
// List boxes in a painted window: text items "Item 0", "Item 1", ... in an
// owned array model, rows 16 pixels high (style metric 8), check boxes 12
// pixels (metric 9), the list placed so that its client area has the given
// size, and a log of the list's events as they run.

#include <string>
#include <vector>

#include "PaintedWindowFixture.h"
#include "controls/lists/NListBox.h"
#include "controls/scales/NScrollBar.h"
#include "core/events/NEventQueue.h"

// "selection", "activated", "checked <id>", "moving <origin> <target>",
// "moved <origin> <target>".
struct ListEventLog : NEventTarget {
  void Listen(NListBox& list) {
    list.OnSelectionChanged.Connect(*this, &ListEventLog::Selection);
    list.OnItemChecked.Connect(*this, &ListEventLog::Checked);
    list.OnItemMoving.Connect(*this, &ListEventLog::Moving);
    list.OnItemsMoved.Connect(*this, &ListEventLog::Moved);
  }
  void Selection(NListEventData&) { entries.push_back("selection"); }
  void Activated(NListEventData&) { entries.push_back("activated"); }
  void Checked(NListEventData& data) {
    NString id;
    data.item->GetId(id);
    entries.push_back("checked " + Text(id));
  }
  void Moving(NListEventData& data) { entries.push_back("moving " + Pair(data)); }
  void Moved(NListEventData& data) { entries.push_back("moved " + Pair(data)); }
  static std::string Pair(const NListEventData& data) {
    return std::to_string(data.origin) + " " + std::to_string(data.target);
  }
  // The entries so far, and a fresh start.
  std::vector<std::string> Take() {
    NEventQueue::ProcessQueue().ExecutePending();
    return std::exchange(entries, {});
  }

  std::vector<std::string> entries;
};

class ListBoxTest : public PaintedWindowTest {
protected:
  static constexpr int32_t kRow = 16;

  void SetUp() override {
    PaintedWindowTest::SetUp();
    style->metrics[NListBox::kMetricItemHeight] = kRow;
    style->metrics[NListBox::kMetricCheckBoxSize] = 12;
  }
  void TearDown() override {
    NEventQueue::ProcessQueue().ExecutePending();
    PaintedWindowTest::TearDown();
  }

  static NString ItemText(int32_t i) { return NString::FromAnsi(("Item " + std::to_string(i)).c_str()); }
  static NItemArrayModel* MakeModel(int32_t count) {
    auto* model = new NItemArrayModel(true);
    for (int32_t i = 0; i < count; ++i)
      model->Add(new NListTextItem(NCaptionHandle(ItemText(i), NCaptionHandle::kCentred)));
    return model;
  }
  // A list of count items whose client area is client, at the window's
  // top-left corner, refreshed; flags are added to the list's.
  NListBox& MakeList(int32_t count, uint8_t flags = 0, NSize client = {120, 64}) {
    NControl& window = MakeWindow({client.Width + 40, client.Height + 20});
    NListBox& list = *new NListBox(&window, NString("List"));
    list.SetModel(MakeModel(count), true);
    list.Flags |= flags;
    list.Size = client;
    list.ComputeTotalPos();
    list.VisibleRect = list.InnerRect = list.ClientRect = {0, 0, client.Width - 1, client.Height - 1};
    list.Actualise();
    events.Listen(list);
    return list;
  }
  // The ids of the items in model order.
  static std::vector<std::string> Order(NListBox& list) {
    std::vector<std::string> ids;
    NString id;
    for (int32_t i = 0; i < list.GetCount(); ++i) {
      list.GetItem(i)->GetId(id);
      ids.push_back(Text(id));
    }
    return ids;
  }
  static std::vector<int32_t> Selected(NListBox& list) {
    std::vector<int32_t> found;
    for (int32_t i = 0; i < list.GetCount(); ++i)
      if (list.GetItem(i)->IsSelected()) found.push_back(i);
    return found;
  }
  static NInputEvent Mouse(int32_t type, NPoint at, uint8_t modifiers = 0) {
    NInputEvent event;
    event.type = type;
    event.x = at.X, event.y = at.Y;
    event.modifiers = modifiers;
    return event;
  }
  static NInputEvent KeyDown(int32_t key, uint8_t modifiers = 0) {
    NInputEvent event = Mouse(NInputEvent::kKeyDown, {}, modifiers);
    event.key = key;
    return event;
  }
  // The centre of row index in a one-column list (window coordinates).
  static NPoint Row(const NListBox& list, int32_t index) {
    return {list.TotalPos.X + 30, list.TotalPos.Y + index * kRow + kRow / 2 - list.ScrollBar->Position};
  }
  static int32_t Send(NListBox& list, NInputEvent event) { return list.OnMouse(event); }
  static void Click(NListBox& list, int32_t index, uint8_t modifiers = 0) {
    Send(list, Mouse(NInputEvent::kLeftDown, Row(list, index), modifiers));
    Send(list, Mouse(NInputEvent::kLeftUp, Row(list, index), modifiers));
  }

  ListEventLog events;
};

#pragma once
// Directory trees in a painted window over folders on the disk, with a count
// of the selection events that ran.

#include <string>
#include <utility>

#include "DirectoryFixture.h"
#include "controls/TreeControlFixture.h"
#include "core/events/NEventQueue.h"
#include "editor/files/NDirectoryTree.h"

struct SelectionCounter : NEventTarget {
  void Selection(NListEventData&) { ++selections; }
  void Change(NControlEventData&) { ++changes; }
  int selections = 0;
  int changes = 0;
};

class DirectoryTreeTest : public TreeControlTest {
protected:
  // A tree over root, laid out in a window, its events counted.
  NDirectoryTree& MakeDirectoryTree(const NString& root, bool rich = false) {
    NControl& window = MakeWindow({260, 220});
    auto& tree = *new NDirectoryTree(&window, NString("Directories"), root, false, rich);
    tree.Size = {240, 200};
    Layout(window);
    tree.OnSelectionChanged.Connect(counter, &SelectionCounter::Selection);
    tree.OnChange.Connect(counter, &SelectionCounter::Change);
    Events();
    return tree;
  }
  // The selection events that ran since the last call.
  int Events() {
    NEventQueue::ProcessQueue().ExecutePending();
    counter.changes = 0;
    return std::exchange(counter.selections, 0);
  }
  static std::string SelectedPath(const NDirectoryTree& tree) {
    return tree.GetSelectedItem() ? Text(tree.GetSelectedItem()->GetPath()) : "<none>";
  }

  SelectionCounter counter;
};

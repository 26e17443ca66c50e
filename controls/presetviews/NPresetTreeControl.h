#pragma once
// The presets window's folder tree as a tree control: the control gives the
// folder tree its row metrics, its vertical scroll bar and its repaints, and
// hands it the clicks, keys, wheel turns and preset drags it receives; the
// folder tree lists the rows and paints each one through a paint sink over
// the control's drawer. Positions reach the folder tree relative to the
// client area. GUI thread.

#include <cstdint>

#include "controls/trees/NTreeControl.h"
#include "presets/presetable/NPresetFolderTree.h"
#include "presets/presetable/NPresetFolderTreeView.h"

class NPresetTreeControl : public NTreeControl, public NPresetFolderTreeView {
public:
  NPresetTreeControl(NControl* parent, const NString& name);
  ~NPresetTreeControl() override;

  // The folder tree shown; null shows nothing and takes no input.
  void SetFolderTree(NPresetFolderTree* tree);
  NPresetFolderTree* GetFolderTree() const { return mTree; }

  // -- NControl's operations ----------------------------------------------------

  // The row list's realignment, then the folder tree's.
  void Realign() override;
  void Actualise() override;
  void Paint(NDrawer& drawer) override;
  int32_t OnMouse(NInputEvent& event) override;
  int32_t GetCursorShape(NPoint point, NCursor*& custom) override;
  // A dragged preset selects the folder under the pointer; dropped, it moves there.
  int32_t DragOver(NControl* source, const NString& text, NPoint point) override;
  int32_t DragDrop(NControl* source, const NString& text, NPoint point) override;

  // -- The folder tree's view ---------------------------------------------------

  int32_t GetRowHeight() override;
  int32_t GetCheckBoxWidth() override;
  int32_t GetCheckBoxGap() override { return CheckBoxSpacing; }
  int32_t GetTopInset() override { return ClientRect.Top; }
  int32_t GetPageHeight() override;
  int32_t GetScrollPosition() override;
  void SetScrollRange(int32_t maximum, int32_t page) override;
  void ScrollIntoView(int32_t first, int32_t last) override;
  void ScrollByWheel(int32_t delta) override;
  bool IsLaidOut() override { return Aligned; }
  // The control's repaint, for both its bases.
  void Invalidate() override;
  void InvalidateRow(int32_t row) override;

private:
  NPresetFolderTree* mTree = nullptr;
};

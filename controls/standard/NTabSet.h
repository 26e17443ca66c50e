#pragma once
// A row of tabs showing captions, one of them selected; the selection is an
// integer binding an owner may share. When the tabs are fitted they share
// the width; otherwise they keep their natural widths and the row scrolls,
// with a repeat button at each end and a context menu of all tabs to bring
// hidden ones into view. The user's selections post OnChange. GUI thread.

#include <cstdint>
#include <memory>
#include <vector>

#include "gui/controls/NControl.h"
#include "params/parameters/NBinding.h"
#include "params/values/NCaptionHandle.h"

class NRepeatButton;
class NShownMenu;

class NTabSet : public NControl {
public:
  struct Tab {
    NCaptionHandle Caption;
    // The caption's measured width; 0 until GetExtraSize.
    int32_t Width = 0;
  };

  static constexpr int32_t kTabSetElement = 22;
  // Style metrics: room left and right of a caption, overlap of neighbours.
  static constexpr int32_t kLeftSizeMetric = 12;
  static constexpr int32_t kRightSizeMetric = 13;
  static constexpr int32_t kOverlapSizeMetric = 14;
  static constexpr int32_t kCursorLink = 4;

  NTabSet(NControl* parent, const NString& name, bool fitAllTabs);
  ~NTabSet() override;

  // The base's attributes, "fitallbuttons", then a tab per "item" of "items".
  void ReadAttributes(NXmlElement& element) override;
  // The width the row needs (all tabs fitted, or the widest alone) and the
  // tallest caption; stores each tab's width.
  void GetExtraSize(int32_t& x, int32_t& y) override;
  // Fitted: 0; scrolling: both directions.
  void GetResizableDirections(int32_t& bits) override;
  void Realign() override;
  void Paint(NDrawer& drawer) override;
  void ExportHelp(NXmlElement& element) override;
  // Handles no window event: a tab set keeps out of window-level keys.
  int32_t OnWindowEvent(NControl* child, NInputEvent& event) override;
  int32_t OnMouse(NInputEvent& event) override;
  int32_t GetCursorShape(NPoint point, NCursor*& custom) override;
  // "selected": the selected index.
  bool SaveWindowState(NXmlElement& element) override;
  // Selects "selected" (or the current one) clamped, without notice.
  void LoadWindowState(NXmlElement& element) override;

  virtual void PaintTabCaption(NDrawer& drawer, int32_t index, const NRect& rect, uint8_t state);
  virtual void ShowContextMenu();

  void AddTab(const NCaptionHandle& caption);
  int32_t GetTabCount() const { return static_cast<int32_t>(Tabs.size()); }
  // Inclusive, in control coordinates; the client area without tabs.
  NRect GetTabRect(int32_t index);
  // The first tab whose rectangle holds point, -1 for none.
  int32_t TabAt(NPoint point);
  // The selection clamped to the tabs.
  int32_t GetSelectedIndex() const;
  // Takes b by the binding rules; a change clamps it, actualises, repaints
  // and, with notify, posts OnChange.
  void SelectTab(const NIntBinding& b, bool notify);
  void SelectTab(int32_t index, bool notify);
  // Brings the selected tab into view and updates the scroll buttons.
  void Actualise();
  void ScrollToTab(int32_t index);
  void UpdateButtons();
  void OnScrollLeft(NControlEventData& data);
  void OnScrollRight(NControlEventData& data);
  void OnContextMenuChoice(int32_t index);

  std::vector<std::unique_ptr<Tab>> Tabs;
  NIntBinding Selection;
  int32_t Hover = -1;
  int32_t Pressed = -1;
  // Pixels the row is shifted left while it scrolls.
  int32_t Scroll = 0;
  int32_t ActualiseDepth = 0;
  NRepeatButton* LeftButton = nullptr;
  NRepeatButton* RightButton = nullptr;
  std::unique_ptr<NShownMenu> ContextMenu;
  bool FitAllTabs = false;

private:
  struct Metrics {
    int32_t left = 0;
    int32_t right = 0;
    int32_t overlap = 0;
  };
  Metrics GetMetrics();
  NRepeatButton* MakeButton(const char* name, int32_t icon, int32_t side);
  int32_t HandleEvent(NInputEvent& event);
  void UpdateHover(NPoint point);
  void PostChange();
  void PaintTab(NDrawer& drawer, int32_t index, bool selected, uint8_t state);
};

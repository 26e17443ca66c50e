/*
 * Lets the presets window and its folder tree run without a real user interface. Queries are
 * answered from constants or from public fields that a test may change between calls, and requests
 * are kept in vectors, sums and flags that it reads back. The factory installs itself on
 * construction and puts the previous one back on destruction, so nested factories must end in
 * reverse order.
 */
#pragma once
// A presets window view and a folder tree view that record what the window
// asks of them, with fixed metrics: rows of 16 pixels, check boxes of 12, a
// page of four rows. Installed as the process's view factory for one test.

#include <string>
#include <vector>

#include "TestText.h"
#include "presets/manager/NPresetsWindow.h"
#include "presets/manager/NPresetsWindowView.h"

class FakeTreeView : public NPresetFolderTreeView {
public:
  int32_t GetRowHeight() override { return rowHeight; }
  int32_t GetCheckBoxWidth() override { return 12; }
  int32_t GetCheckBoxGap() override { return 3; }
  int32_t GetPageHeight() override { return 64; }
  int32_t GetScrollPosition() override { return scroll; }
  void ScrollIntoView(int32_t first, int32_t last) override {
    scrolls.push_back(std::to_string(first) + ".." + std::to_string(last));
  }
  void ScrollByWheel(int32_t delta) override { wheel += delta; }
  bool IsLaidOut() override { return laidOut; }

  // Writable, because a row height of 0 stands for a view that cannot place its rows yet.
  int32_t rowHeight = 16;
  int32_t scroll = 0;
  int32_t wheel = 0;
  bool laidOut = true;
  std::vector<std::string> scrolls;
};

class FakeWindowView : public NPresetsWindowView {
public:
  NPresetFolderTreeView& GetTreeView() override { return tree; }
  void TextChanged(const NPresetsWindowControl& control, const NString& text) override {
    texts.push_back(Printable(control.name) + "=" + Printable(text));
  }
  int32_t MeasureCaption(const NPresetCaption& caption) override {
    // Seven pixels for each character make widths predictable: a caption of four characters
    // measures 28.
    return caption.text.Length() * 7;
  }
  void EndModal(int32_t result) override { ended.push_back(result); }
  void Show(bool separate) override {
    shown = true;
    separateWindow = separate;
  }
  bool IsShown() override { return shown; }

  FakeTreeView tree;
  std::vector<std::string> texts;
  std::vector<int32_t> ended;
  bool shown = false;
  bool separateWindow = false;
};

class FakeViewFactory : public NPresetsWindowViewFactory {
public:
  FakeViewFactory() { mPrevious = Install(this); }
  ~FakeViewFactory() override { Install(mPrevious); }

  std::unique_ptr<NPresetsWindowView> Create(NPresetsWindow&, void*) override {
    auto view = std::make_unique<FakeWindowView>();
    last = view.get();
    return view;
  }

  // Not owned: the caller of Create holds the view, so this pointer dangles once that view is
  // destroyed.
  FakeWindowView* last = nullptr;

private:
  NPresetsWindowViewFactory* mPrevious = nullptr;
};

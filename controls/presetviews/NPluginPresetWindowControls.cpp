// The presets window of a product plug-in's preset system as controls.
#include <memory>
#include <vector>

#include "controls/lists/NListBox.h"
#include "controls/lists/NListItem.h"
#include "controls/presetviews/NPresetWindowControls.h"
#include "controls/standard/NButton.h"
#include "controls/standard/NDialogButtons.h"
#include "gui/layouts/NSideLayout.h"
#include "windows/styles/NStyleBase.h"

namespace {

using namespace NPresetWindowParts;
using Id = NPluginPresetsWindowControlId;
using Kind = NPluginPresetsWindowControlKind;
using Record = NPluginPresetsWindowControl;

constexpr int32_t kMinimalButtonHeight = 24;
// The folders column's least width before the style's scaling: a third of
// the window's first width, so that "Root", its caption and "New" fit.
constexpr int32_t kMinimalFoldersWidth = 100;

// A list of the window: its selection and double clicks reach the window.
class PresetList : public NListBox {
public:
  PresetList(NControl* parent, NPluginPresetsWindow& model, const Record& record)
      : NListBox(parent, record.name), mModel(model), mId(record.id) {
    // An empty model stands in until ControlsCreated fills the list.
    SetModel(new NItemArrayModel(true), true);
    OnSelectionChanged.Connect(*this, &PresetList::OnSelection);
  }

  // The window's list: its items and its selection, without notifying.
  void Fill(const NPluginPresetsList& list) {
    auto* items = new NItemArrayModel(true);
    for (int32_t i = 0; i < list.items.Count(); ++i)
      items->Add(new NListTextItem(NCaptionHandle(list.items[i], NCaptionHandle::kCentred)));
    // Selection events raised while the items are swapped are ignored by OnSelection. Without this
    // flag, showing the window's state would call back into SelectFolder or SelectPreset and
    // change the state being shown.
    mFilling = true;
    SetModel(items, true);
    // New items: none is current until the window's selection names one.
    CurrentIndex = AnchorIndex = -1;
    Actualise();
    // A negative selection means none and leaves the list without a current item.
    if (list.selected >= 0) SelectItem(list.selected, false);
    mFilling = false;
    Invalidate();
  }

  // A double click on a folder is taken as handled too, but starts nothing.
  bool OnItemDoubleClick(int32_t index) override {
    if (mId == Id::kPresets) mModel.ActivatePreset(index);
    return true;
  }

private:
  void OnSelection(NListEventData&) {
    if (mFilling) return;
    if (mId == Id::kFolders) {
      // A folder that is already the window's selection is not selected again, while a preset is
      // passed on even when it is the same one. CurrentIndex can be -1 here when the list has lost
      // its current item.
      if (CurrentIndex != mModel.GetFolderList().selected) mModel.SelectFolder(CurrentIndex);
    } else {
      mModel.SelectPreset(CurrentIndex);
    }
  }

  NPluginPresetsWindow& mModel;
  Id mId;
  bool mFilling = false;
};

// Presses one button's record.
class Press : public NEventTarget {
public:
  Press(NPluginPresetsWindow& model, Id id) : mModel(model), mId(id) {}
  void OnClick(NControlEventData&) { mModel.Press(mId); }

private:
  NPluginPresetsWindow& mModel;
  Id mId;
};

class PluginPresetsWindowView : public NPluginPresetsWindowView {
public:
  PluginPresetsWindowView(NPluginPresetsWindow& model, NControl& parent);

  void ControlsCreated(NPluginPresetsWindow& model) override;
  void ListChanged(Id id) override;
  // First under the control that opened it, wherever the host put that.
  void Show() override {
    mWindow->PlaceAtCursor(mParent, true);
    mWindow->ShowWindow();
  }
  void Hide() override { mWindow->Close(); }
  bool IsShown() override { return mWindow->visible && mWindow->IsSeen(); }
  void* GetDialogParent() override { return mWindow.get(); }

private:
  void AddList(const Record& record);
  void AddButton(const Record& record);

  NPluginPresetsWindow& mModel;
  NControl& mParent;
  std::unique_ptr<NControl> mWindow;
  PresetList* mFolders = nullptr;
  PresetList* mPresets = nullptr;
  // Pairs a list with the button row at the bottom of its cell, so that AddButton can find the row
  // by the list a record names.
  std::vector<std::pair<NControl*, NLayout*>> mRows;
  std::vector<std::unique_ptr<Press>> mPresses;
};

// The window is made under the root of parent's control tree, not under parent itself. Its name
// holds until the window's record brings another.
PluginPresetsWindowView::PluginPresetsWindowView(NPluginPresetsWindow& model, NControl& parent)
    : mModel(model), mParent(parent),
      mWindow(std::make_unique<NControl>(&RootOf(parent), NString("Presets"))) {}

void PluginPresetsWindowView::ControlsCreated(NPluginPresetsWindow&) {
  // The order of the records matters. The window's record comes first, since AddList takes its
  // scaling from the window's style, and a list has to precede its buttons: AddButton finds no row
  // for a list not yet made and then adds nothing.
  for (const Record& record : mModel.GetControls()) {
    switch (record.kind) {
    case Kind::kWindow: {
      mWindow->Name = record.name;
      mWindow->CreateWindow(OwnerWindowOf(mParent), record.caption, false, {}, {1, 1}, false);
      NStyleBase* style = mWindow->GetStyleInstance();
      // The record's sizes are unscaled. Without a style they are used as they are.
      mWindow->Size = {style ? style->ScaleX(record.width) : record.width,
                       style ? style->ScaleY(record.height) : record.height};
      break;
    }
    case Kind::kList:
      AddList(record);
      break;
    case Kind::kButton:
      AddButton(record);
      break;
    case Kind::kCloseButton:
      AddCloseButton(*mWindow, NCaptionHandle(record.caption, NCaptionHandle::kCentred)).Name =
          record.name;
      break;
    }
  }
  // Filled after the loop, when the window and its controls stand. A list without a record stays
  // null and is passed over.
  if (mFolders != nullptr) mFolders->Fill(mModel.GetFolderList());
  if (mPresets != nullptr) mPresets->Fill(mModel.GetPresetList());
}

// Each list stands in a cell of its own with its buttons' row at the
// bottom; the folders stand left of the presets, which fill the rest.
void PluginPresetsWindowView::AddList(const Record& record) {
  auto* cell = new NControl(mWindow.get(), NString());
  cell->StyleElement = NButton::kElementNoBackground;
  auto* list = new PresetList(cell, mModel, record);
  // Whatever is not the folders list is treated as the presets list, here and in AddButton and
  // ListChanged.
  const NPluginPresetsList& model =
      record.id == Id::kFolders ? mModel.GetFolderList() : mModel.GetPresetList();
  if (!model.caption.IsEmpty()) list->SetCaption(model.caption, list->CaptionType);
  list->layoutplacement = NControl::kPlacementFill;
  cell->SetClientControl(list);
  // The row is attached to the cell, not to the window, so the buttons stay below their own list
  // however the two cells share the width.
  mRows.emplace_back(list, new NSideLayout(*cell, NSideLayout::Bottom));
  if (record.id == Id::kFolders) {
    mFolders = list;
    NStyleBase* style = mWindow->GetStyleInstance();
    list->MinClientSize.Width = style ? style->ScaleX(kMinimalFoldersWidth) : kMinimalFoldersWidth;
    (new NSideLayout(*mWindow, NSideLayout::Left))->AddChild(*cell);
  } else {
    mPresets = list;
    cell->layoutplacement = NControl::kPlacementFill;
    mWindow->SetClientControl(cell);
  }
}

void PluginPresetsWindowView::AddButton(const Record& record) {
  for (auto& [list, row] : mRows) {
    if (list != (record.below == Id::kFolders ? mFolders : mPresets)) continue;
    // The list's parent is its cell, which makes the button a sibling of the list and puts it in
    // the cell whose row lays it out.
    auto* button = new NButton(list->Parent, record.name,
                               NCaptionHandle(record.caption, NCaptionHandle::kCentred));
    button->MinClientSize.Height = kMinimalButtonHeight;
    row->AddChild(*button);
    auto press = std::make_unique<Press>(mModel, record.id);
    button->OnClicked.Connect(*press, &Press::OnClick);
    // The vector holds pointers, so its growth moves those and not the Press objects; the address
    // the button was connected to stays valid.
    mPresses.push_back(std::move(press));
    return;
  }
}

void PluginPresetsWindowView::ListChanged(Id id) {
  // A change can be reported for a list that was not made; there is nothing to refresh then.
  // Otherwise the whole list is rebuilt, and the selection comes from the window rather than from
  // the old rows.
  PresetList* list = id == Id::kFolders ? mFolders : mPresets;
  if (list == nullptr) return;
  list->Fill(id == Id::kFolders ? mModel.GetFolderList() : mModel.GetPresetList());
}

} // namespace

std::unique_ptr<NPluginPresetsWindowView>
NPluginPresetsWindowControls::Create(NPluginPresetsWindow& window, void* parent) {
  // Without a parent there is no control to build on, so the base factory answers. Any other
  // parent must have been turned into void* from an NControl*: the cast back does not check the
  // type or adjust the address.
  if (parent == nullptr) return NPluginPresetsWindowViewFactory::Create(window, parent);
  return std::make_unique<PluginPresetsWindowView>(window, *static_cast<NControl*>(parent));
}

// The store's presets window as controls, the shared pieces and the install.
#include "controls/presetviews/NPresetWindowControls.h"

#include <memory>
#include <unordered_map>
#include <vector>

#include "controls/standard/NButton.h"
#include "controls/standard/NDialogButtons.h"
#include "controls/editing/NEdit.h"
#include "controls/lists/NItemGrid.h"
#include "controls/presetviews/NPresetControlHost.h"
#include "controls/presetviews/NPresetListView.h"
#include "controls/presetviews/NPresetTreeControl.h"
#include "controls/standard/NStaticText.h"
#include "gui/captions/NCaptionButton.h"
#include "gui/controls/NPaintHelper.h"
#include "gui/layouts/NSideLayout.h"
#include "presets/manager/NPresetsWindow.h"
#include "windows/NWindowsModule.h"
#include "windows/styles/NStyleBase.h"

// -- Shared pieces ---------------------------------------------------------------------

namespace NPresetWindowParts {

// The module's root control serves as the parent when there is one and it is an NControl;
// otherwise the control's own window does. The control must already belong to a window for that
// fallback.
NControl& RootOf(NControl& control) {
  NControl* root =
      control.GuiModule ? dynamic_cast<NControl*>(control.GuiModule->GetRootControl()) : nullptr;
  return root != nullptr ? *root : *control.Window;
}

NControl* OwnerWindowOf(NControl& control) {
  // A window that is itself the module's root is not named as owner, and the result is then null.
  return control.Window->IsModuleRoot ? nullptr : control.Window;
}

} // namespace NPresetWindowParts

namespace {

using namespace NPresetWindowParts;
using Id = NPresetsWindowControlId;
using Kind = NPresetsWindowControlKind;
using Record = NPresetsWindowControl;

constexpr int32_t kMinimalButtonHeight = 24;

// The button rows under the tree and the list: a new row starts at these.
bool StartsRow(Id id) {
  return id == Id::kExport || id == Id::kLoad;
}

// The window control: after its layout the presets window places and
// refills; its state holds the folder tree's and shows the preset current at
// opening again.
class WindowControl : public NControl {
public:
  WindowControl(NControl& root, NPresetsWindow& model)
      : NControl(&root, NString("Presets")), mModel(model) {}

  void Realign() override {
    NControl::Realign();
    // The view's constructor creates the window before the records have become controls, so a
    // layout can arrive before the model may be asked. Until SetReady, only the base's part runs.
    if (mReady) mModel.Realign();
  }
  // The folder tree's state is the "tree" element of the window's.
  bool SaveWindowState(NXmlElement& element) override {
    const bool wrote = NControl::SaveWindowState(element);
    if (!mReady) return wrote;
    NXmlElement& tree = element.GetOrAddSubItem(NString("tree"));
    if (mModel.GetTree().SaveWindowState(tree)) return true;
    // GetOrAddSubItem has already put the element in place, so it is removed again when the folder
    // tree had nothing to save. The result then depends on the base alone.
    tree.Delete();
    return wrote;
  }
  void LoadWindowState(NXmlElement& element) override {
    NControl::LoadWindowState(element);
    // The model receives the window's whole element here, whereas saving hands the folder tree its
    // sub-element.
    if (mReady) mModel.LoadWindowState(element);
  }
  // The records are built into controls: the model answers from now on.
  void SetReady() { mReady = true; }

private:
  NPresetsWindow& mModel;
  bool mReady = false;
};

// Presses one record when its control is clicked.
class Press : public NEventTarget {
public:
  // The id and the address of the bound flag are kept, not the record itself. The flag must
  // therefore outlive this object.
  Press(NPresetsWindow& model, const Record& record, NCaptionButton* switchButton)
      : mModel(model), mId(record.id), mBound(record.bound), mSwitch(switchButton) {}

  // With the flag false, the switch is first set to true; if the press is refused, the flag is
  // still false and sets the switch back. Caption buttons without a flag also arrive with a button
  // pointer, which is why both pointers are tested.
  void OnClick(NControlEventData&) {
    // The switch shows the flag the press sets; a refused press puts it back.
    if (mSwitch != nullptr && mBound != nullptr) mSwitch->State.Set(!*mBound);
    if (mModel.Press(mId)) return;
    if (mSwitch != nullptr && mBound != nullptr) mSwitch->State.Set(*mBound);
  }

private:
  NPresetsWindow& mModel;
  Id mId;
  const bool* mBound;
  NCaptionButton* mSwitch;
};

// The search field's edits reach the window as it types.
class SearchRelay : public NEventTarget {
public:
  SearchRelay(NPresetsWindow& model, NEdit& edit) : mModel(model), mEdit(edit) {}
  void OnChange(NControlEventData&) {
    // Text that already matches the window's is not sent back. This ends the round trip when
    // TextChanged writes the window's own text into the field.
    if (mEdit.GetText() != mModel.GetSearchText()) mModel.SetSearchText(mEdit.GetText());
  }

private:
  NPresetsWindow& mModel;
  NEdit& mEdit;
};

// Builds the window in two steps. The constructor makes the window, the splitter and the tree, and
// ControlsCreated later turns the model's records into the remaining controls. After that the
// model reports changes by record, and the two maps find the control or caption button concerned.
class PresetsWindowView : public NPresetsWindowView {
public:
  PresetsWindowView(NPresetsWindow& model, NControl& parent);

  // The tree exists from construction on, so this can be called before ControlsCreated.
  NPresetFolderTreeView& GetTreeView() override { return *mTree; }
  void ControlsCreated(NPresetsWindow& model) override;
  void EnabledChanged(const Record& record) override;
  void TextChanged(const Record& record, const NString& text) override;
  void ListChanged() override;
  void Invalidate() override { mWindow->Invalidate(); }
  int32_t MeasureCaption(const NPresetCaption& caption) override;
  void EndModal(int32_t result) override { mWindow->EndModal(result); }
  void Show(bool) override { mWindow->ShowWindow(); }
  bool IsShown() override { return mWindow->visible && mWindow->IsSeen(); }
  void GetSize(int32_t& width, int32_t& height) override {
    width = mWindow->Size.Width;
    height = mWindow->Size.Height;
  }
  void SetSize(int32_t width, int32_t height) override { mWindow->SetSize({width, height}); }
  void BringToFront() override { mWindow->BringToFront(); }

private:
  // The cell of the splitter that holds a column's control and its button rows.
  NControl& CellOf(Id owner);
  NControl& OwnerOf(Id owner);
  void AddCaptionButton(const Record& record);
  void AddButton(const Record& record);
  void AddEdit(const Record& record);
  void AddSearchRow(const Record& label);
  void Connect(NEvent<NControlEventData>& click, const Record& record, NCaptionButton* button);
  // A size given before the style's scaling, scaled.
  NSize Scaled(NSize size);

  NPresetsWindow& mModel;
  std::unique_ptr<WindowControl> mWindow;
  NItemGrid* mSplitter = nullptr;
  NControl* mTreeCell = nullptr;
  NControl* mListCell = nullptr;
  NPresetTreeControl* mTree = nullptr;
  // Null until the list's record has been handled.
  NPresetListView* mList = nullptr;
  // The button row filled last; AddButton decides whether the next button still belongs to it.
  NLayout* mRow = nullptr;
  NLayout* mSearchRow = nullptr;
  std::unordered_map<int32_t, NControl*> mControls;
  // Caption buttons are layers on a control rather than controls, so they need a map of their own.
  // Its size also gives the next button's order.
  std::unordered_map<int32_t, NCaptionButton*> mCaptionButtons;
  // The event connections refer to these objects, so they are kept as long as the view. Declared
  // after mWindow, they are destroyed before it.
  std::vector<std::unique_ptr<NEventTarget>> mRelays;
};

NControl& MakeCell(NItemGrid& splitter, int32_t column) {
  // The cell is a plain control between the splitter and the content, so that a column's tree or
  // list can share it with the button rows at its bottom.
  NControl& cell = *new NControl(&splitter, NString());
  cell.StyleElement = NButton::kElementNoBackground;
  splitter.SetItem(column, 0, &cell);
  return cell;
}

void FillCell(NControl& cell, NControl& content) {
  content.layoutplacement = NControl::kPlacementFill;
  cell.SetClientControl(&content);
}

PresetsWindowView::PresetsWindowView(NPresetsWindow& model, NControl& parent)
    : mModel(model), mWindow(std::make_unique<WindowControl>(RootOf(parent), model)) {
  mWindow->CreateWindow(OwnerWindowOf(parent), NString("Presets"), false, {}, {1, 1}, false);
  mSplitter = new NItemGrid(mWindow.get(), NString("splitter"), false);
  mSplitter->SetGridSize(2, 1);
  FillCell(*mWindow, *mSplitter);
  mTreeCell = &MakeCell(*mSplitter, 0);
  mListCell = &MakeCell(*mSplitter, 1);
  // The tree is made without waiting for its record because GetTreeView returns it by reference.
  // Its name, caption and help are set from the record later.
  mTree = new NPresetTreeControl(mTreeCell, NString("tree"));
  FillCell(*mTreeCell, *mTree);
}

NSize PresetsWindowView::Scaled(NSize size) {
  NStyleBase* style = mWindow->GetStyleInstance();
  // Without a style the size is returned unscaled.
  return style != nullptr ? NSize{style->ScaleX(size.Width), style->ScaleY(size.Height)} : size;
}

NControl& PresetsWindowView::CellOf(Id owner) {
  // An owner other than the tree or the list means the window itself.
  return owner == Id::kTree ? *mTreeCell : owner == Id::kList ? *mListCell : *mWindow;
}

NControl& PresetsWindowView::OwnerOf(Id owner) {
  const auto found = mControls.find(static_cast<int32_t>(owner));
  // An owner that has no control yet is replaced by the window, so an owner's record has to come
  // before those of its caption buttons.
  return found != mControls.end() ? *found->second : *mWindow;
}

void PresetsWindowView::Connect(NEvent<NControlEventData>& click, const Record& record,
                                NCaptionButton* button) {
  // Each button gets its own relay, which carries the record's id to the model. The pointer is
  // stored only after connecting, but the object itself does not move.
  auto press = std::make_unique<Press>(mModel, record, button);
  click.Connect(*press, &Press::OnClick);
  mRelays.push_back(std::move(press));
}

void PresetsWindowView::ControlsCreated(NPresetsWindow&) {
  // The order of the records matters: owners come before their caption buttons, and the search
  // label before the search field and the clear button, because each step looks up what earlier
  // ones made.
  for (const Record& record : mModel.GetControls()) {
    switch (record.kind) {
    case Kind::kWindow:
      mWindow->Name = record.name;
      mWindow->SetHelp(record.help);
      mControls[static_cast<int32_t>(record.id)] = mWindow.get();
      break;
    case Kind::kGrid:
      // The splitter is not entered in mControls, so EnabledChanged and TextChanged do not reach
      // it.
      mSplitter->Name = record.name;
      break;
    case Kind::kTree:
      mTree->Name = record.name;
      mTree->SetCaption(record.caption, mTree->CaptionType);
      mTree->SetHelp(record.help);
      mControls[static_cast<int32_t>(record.id)] = mTree;
      break;
    case Kind::kList:
      mList = new NPresetListView(mListCell, record.name, mModel.GetList());
      mList->SetCaption(record.caption, mList->CaptionType);
      mList->SetHelp(record.help);
      mList->MinSize = Scaled({record.minWidth, record.minHeight});
      FillCell(*mListCell, *mList);
      mControls[static_cast<int32_t>(record.id)] = mList;
      break;
    case Kind::kCaptionButton:
      AddCaptionButton(record);
      break;
    case Kind::kButton:
      AddButton(record);
      break;
    case Kind::kEdit:
      AddEdit(record);
      break;
    case Kind::kLabel:
      AddSearchRow(record);
      break;
    }
  }
  // The folder tree is attached once the records are done, and SetReady comes last, so that
  // layouts and window state reach the model only when its controls exist.
  mTree->SetFolderTree(&mModel.GetTree());
  if (mList != nullptr) mList->SetFocus();
  mWindow->SetReady();
}

void PresetsWindowView::AddCaptionButton(const Record& record) {
  NCaptionHandle caption(record.caption, NCaptionHandle::kCentred);
  if (record.icon != 0) caption.Edit().SetIcon(record.icon);
  // A record with a bound flag becomes a switch that starts in the flag's state; one without
  // becomes a plain button.
  const bool isSwitch = record.bound != nullptr;
  auto* button =
      new NCaptionButton(record.name, caption, isSwitch, NSwitchState(isSwitch && *record.bound));
  button->Help = record.help;
  // Orders count up over the whole window, not for each owner: the first caption button gets 0,
  // the next 1, even on another control.
  button->Order = static_cast<int8_t>(mCaptionButtons.size());
  if (!record.enabled) button->ButtonFlags &= ~NCaptionButton::kEnabled;
  OwnerOf(record.owner).AddLayer(button);
  mCaptionButtons[static_cast<int32_t>(record.id)] = button;
  Connect(button->OnClick, record, button);
}

void PresetsWindowView::AddButton(const Record& record) {
  const NCaptionHandle caption(record.caption, NCaptionHandle::kCentred);
  // The close button comes from AddCloseButton and returns early, so it takes no place in a button
  // row and no Press is connected to it.
  if (record.id == Id::kClose) {
    NButton& close = AddCloseButton(*mWindow, caption);
    close.Name = record.name;
    mControls[static_cast<int32_t>(record.id)] = &close;
    return;
  }
  NControl& cell = CellOf(record.owner);
  auto* button = new NButton(&cell, record.name, caption);
  button->MinClientSize.Height = kMinimalButtonHeight;
  button->SetHelp(record.help);
  button->Enable(record.enabled);
  // Without a search row the clear button is placed like the other buttons.
  if (record.id == Id::kClear && mSearchRow != nullptr) {
    mSearchRow->AddChild(*button);
  } else {
    // A row is continued only while its first button sits in the same cell. After two buttons in
    // the tree's cell, one for the list's cell opens a new row there, and a later kLoad in that
    // cell opens a second one.
    if (mRow == nullptr || mRow->Controls.empty() || mRow->Controls.front()->Parent != &cell ||
        StartsRow(record.id))
      mRow = new NSideLayout(cell, NSideLayout::Bottom);
    mRow->AddChild(*button);
  }
  mControls[static_cast<int32_t>(record.id)] = button;
  // A plain button has no switch state to show, so null is passed.
  Connect(button->OnClicked, record, nullptr);
}

void PresetsWindowView::AddSearchRow(const Record& label) {
  // The search field and the clear button join this row when their records follow.
  mSearchRow = new NSideLayout(*mWindow, NSideLayout::Bottom);
  auto* text = new NStaticText(mWindow.get(), NString(),
                               NCaptionHandle(label.caption, NCaptionHandle::kCentred));
  mSearchRow->AddChild(*text);
  mControls[static_cast<int32_t>(label.id)] = text;
}

void PresetsWindowView::AddEdit(const Record& record) {
  auto* edit = new NEdit(mWindow.get(), record.name);
  if (record.multiLine) edit->Flags |= NEdit::kMultiLine;
  edit->SetReadOnly(record.readOnly);
  edit->SetHelp(record.help);
  // Only the height is wanted, so the width passed for scaling is 0.
  edit->MinSize.Height = Scaled({0, record.minHeight}).Height;
  if (!record.caption.IsEmpty()) edit->SetCaption(record.caption, edit->CaptionType);
  // Only the search field gets a relay that reports its edits. An edit outside the search row is
  // given a bottom row of its own.
  if (record.id == Id::kSearch && mSearchRow != nullptr) {
    mSearchRow->AddChild(*edit);
    auto relay = std::make_unique<SearchRelay>(mModel, *edit);
    edit->OnChange.Connect(*relay, &SearchRelay::OnChange);
    mRelays.push_back(std::move(relay));
  } else {
    (new NSideLayout(*mWindow, NSideLayout::Bottom))->AddChild(*edit);
  }
  mControls[static_cast<int32_t>(record.id)] = edit;
}

void PresetsWindowView::EnabledChanged(const Record& record) {
  const int32_t id = static_cast<int32_t>(record.id);
  // Controls are enabled directly. A caption button has only a flag to change, so its owner must
  // be repainted for the change to show. An id in neither map is ignored.
  if (const auto found = mControls.find(id); found != mControls.end()) {
    found->second->Enable(record.enabled);
  } else if (const auto button = mCaptionButtons.find(id); button != mCaptionButtons.end()) {
    uint8_t& flags = button->second->ButtonFlags;
    flags = record.enabled ? flags | NCaptionButton::kEnabled : flags & ~NCaptionButton::kEnabled;
    if (button->second->Owner != nullptr) button->second->Owner->Invalidate();
  }
}

void PresetsWindowView::TextChanged(const Record& record, const NString& text) {
  const auto found = mControls.find(static_cast<int32_t>(record.id));
  if (found == mControls.end()) return;
  // Text is taken by edit fields only; for other kinds of control the call does nothing.
  if (auto* edit = dynamic_cast<NEdit*>(found->second)) edit->SetText(text);
}

void PresetsWindowView::ListChanged() {
  if (mList == nullptr) return;
  // The rows are brought up to date before the repaint is requested.
  mList->Actualise();
  mList->Invalidate();
}

int32_t PresetsWindowView::MeasureCaption(const NPresetCaption& caption) {
  NPaintHelper* helper = mWindow->PaintHelper.get();
  // Measuring needs a drawer for the window, and without a paint helper or drawer the width is 0.
  // The drawer is borrowed and has to go back through ReleaseDrawer before returning.
  NDrawer* drawer = helper != nullptr ? helper->CreateDrawer(*mWindow) : nullptr;
  if (drawer == nullptr) return 0;
  // The caption is built by the same function the list and the tree paint with, so the width
  // belongs to what is shown.
  const NCaptionHandle shown = MakeCaptionOf(caption);
  const int32_t width = shown.Get()->GetWidth(shown, *drawer);
  helper->ReleaseDrawer(drawer);
  return width;
}

} // namespace

std::unique_ptr<NPresetsWindowView> NPresetsWindowControls::Create(NPresetsWindow& window,
                                                                   void* parent) {
  // Without a parent the call is passed to NPresetsWindowViewFactory. A parent that is given must
  // be an NControl, as the cast does not check it.
  if (parent == nullptr) return NPresetsWindowViewFactory::Create(window, parent);
  return std::make_unique<PresetsWindowView>(window, *static_cast<NControl*>(parent));
}

void InstallPresetWindowControls() {
  // The factories and the host are installed by address, so they are static and outlive this call.
  // The initialiser of the flag below runs once, so calling the function again installs nothing
  // more.
  static NPresetsWindowControls presets;
  static NPluginPresetsWindowControls plugin;
  static NPresetControlHost host;
  [[maybe_unused]] static const bool installed =
      (NPresetsWindowViewFactory::Install(&presets),
       NPluginPresetsWindowViewFactory::Install(&plugin), NPresetHostControl::Install(&host), true);
}

// The value control's menus and its text entry: the context menu, the value
// typed in an edit dialog, and the item menu in its three forms (a grid of
// buttons, the sectioned item window, a plain menu).

#include <cmath>
#include <memory>

#include "controls/standard/NButton.h"
#include "controls/menus/NItemMenu.h"
#include "controls/menus/NMenuHost.h"
#include "controls/standard/NStaticText.h"
#include "controls/standard/NValueControl.h"
#include "core/threads/NEntryGuard.h"
#include "gui/controls/NPopupWindow.h"
#include "gui/layouts/NGridLayout.h"
#include "gui/layouts/NSideLayout.h"
#include "params/values/NValue.h"
#include "presets/presetable/NPresetDialogs.h"
#include "windows/NWindows.h"
#include "windows/NWindowsModule.h"

namespace {

constexpr int32_t kResetIcon = 116;
constexpr int32_t kHelpIcon = 30;
constexpr int32_t kTextEntryOption = 1;
// Item buttons end their window with 100 + the item.
constexpr int32_t kItemResultBase = 100;
constexpr int32_t kEntriesPerMenuColumn = 32;
// 32 columns of 32 entries: more than a screen shows. A value of more items
// opens no item menu.
constexpr int32_t kMostMenuItems = 1024;
constexpr int32_t kNoBackgroundElement = 1;
constexpr int32_t kHeaderFont = 5;
constexpr int32_t kHeaderBorder = 10;
constexpr int32_t kSpacerSize = 8;
constexpr int32_t kEntryHeight = 20;

// "Enter new value" with the name "Cutoff" becomes "Enter new value : Cutoff"; an empty name
// leaves the prompt alone.
NString WithSuffix(const char* prompt, const NString& name) {
  NString text = NString::FromAnsi(prompt);
  if (!name.IsEmpty()) text.Append(NString(" : ")).Append(name);
  return text;
}

NString DecimalName(int64_t number) {
  return NString::FromInt(number, 10, 0, u' ');
}

NString MenuWindowName(const NControl& control) {
  NString name = control.Name;
  name.Append(NString("Menu"));
  return name;
}

// Shows the normal cursor for its scope where the window manager showed the
// busy one, and the busy one again afterwards.
class NormalCursorScope {
public:
  // mWindows is declared before mWasBusy and so is set first, which the second initialiser relies
  // on. A control without a GUI module gets a null mWindows, and the scope then does nothing. A
  // cursor mode of -1 counts as not busy.
  explicit NormalCursorScope(NControl& control)
      : mWindows(control.GuiModule ? &control.GuiModule->GetWindows() : nullptr),
        mWasBusy(mWindows && mWindows->GetCursorMode() != -1) {
    if (mWasBusy) mWindows->EndWaitCursor();
  }
  ~NormalCursorScope() {
    if (mWasBusy) mWindows->BeginWaitCursor();
  }
  NormalCursorScope(const NormalCursorScope&) = delete;
  NormalCursorScope& operator=(const NormalCursorScope&) = delete;

private:
  NWindows* mWindows;
  bool mWasBusy;
};

NButton& AddItemButton(NControl& window, NLayout& layout, int64_t number,
                       const NCaptionHandle& caption, int32_t item) {
  NButton& button = *new NButton(&window, DecimalName(number), caption);
  button.StyleElement = kNoBackgroundElement;
  // Item 3 ends the window with 103, which ItemOfResult turns back into 3. The offset keeps item 0
  // apart from the small results a window can end with for other reasons.
  button.ModalValue = kItemResultBase + item;
  layout.AddChild(button);
  return button;
}

void AddSpacer(NControl& window, NLayout& layout) {
  NControl& spacer = *new NControl(&window, NString());
  spacer.StyleElement = 0;
  spacer.MinClientSize = {kSpacerSize, kSpacerSize};
  spacer.LayoutRatio = {0, 0};
  layout.AddChild(spacer);
}

// The item of a result of an item window; -1 for none.
int32_t ItemOfResult(int32_t result) {
  return result >= kItemResultBase ? result - kItemResultBase : -1;
}

} // namespace

// -- Context menu --------------------------------------------------------------------

bool NValueControl::ShowContextMenu() {
  NMenuRequest menu;
  menu.items.push_back({NString("Default value"),
                        NString("Resets the parameter to its default value."), kResetIcon,
                        kDefaultValueCommand});
  if (!Help.IsEmpty())
    menu.items.push_back({NString("Help"), NString("Displays information about the parameter."),
                          kHelpIcon, kHelpCommand});
  // The call waits until the menu has closed. Closing it without a choice gives -1, which matches
  // no command, so the default branch reports that nothing was done.
  switch (NMenuHost::Get().RunModal(*this, menu)) {
  case kDefaultValueCommand: {
    // The change handlers run even when the values already stood at their defaults; the control
    // itself is refreshed only after a real change.
    const bool changed = ResetValues();
    ExecuteOnChange();
    if (changed) Actualise();
    return true;
  }
  case kHelpCommand:
    ShowControlHelp(GuiModule, false, this);
    return true;
  default:
    return false;
  }
}

// -- Text entry ----------------------------------------------------------------------

void NValueControl::EditAsText(bool upper) {
  NValue* value = upper ? UpperValue : Value;
  if (!value) return;
  // Lives to the end of the function, so the normal cursor covers the making of the dialog and the
  // busy one returns on every way out, an exception included.
  const NormalCursorScope cursor(*this);
  const NString name = GetDisplayName();
  NValueEditRequest request;
  request.windowName = NString::FromAnsi(upper ? "EditDialog" : "ValueByText");
  request.prompt = WithSuffix(upper ? "Enter new maximum value" : "Enter new value", name);
  request.text = value->GetValueText();
  request.option = kTextEntryOption;
  request.type = &value->GetTypeInfo();
  request.atCursor = !upper;
  if (!upper) request.toolValue = value;
  // The dialog is the control's: it goes with the control, and with it the
  // confirmation, which therefore never outlives the control.
  TextEntryDialog.reset();
  // The old dialog was dropped before this call, so two of them do not exist side by side;
  // assigning alone would build the new one first. The lambda captures upper by value because it
  // runs after this function has returned.
  TextEntryDialog = NPresetDialogs::Get().EditValue(
      this, request, [this, upper](const NString& text) { OnTextConfirmed(upper, text); });
}

void NValueControl::OnTextConfirmed(bool upper, const NString& text) {
  NGuardedCall(
      "NValueControl::OnTextConfirmed",
      [&] {
        // Looked up again instead of being captured when the dialog opened: the control may hold
        // another value, or none, by the time the text is confirmed.
        NValue* value = upper ? UpperValue : Value;
        if (!value) return;
        value->SetValueText(text);
        // Validation comes before the change handlers so that they see the value as it stands
        // afterwards, not the raw typed one.
        value->Validate();
        ExecuteOnChange();
        Actualise();
      },
      [](NException&) {});
}

// -- Item menu -------------------------------------------------------------------------

void NValueControl::ShowItemMenu() {
  if (!Value || !(ValueFlags & kItemMenuAllowed)) return;
  const int32_t count = Value->GetItemCount();
  if (count > kMostMenuItems) return;
  // Maps the normalized position to the nearest item: five items at 0.75 give lround(4 * 0.75) =
  // 3. Without the test on count, a value with no items would compute with -1.
  const int32_t current =
      count > 1 ? static_cast<int32_t>(std::lround((count - 1) * Value->GetNormalized())) : 0;
  // A column count takes precedence over the sectioned flag. The grid reads the items itself, so
  // neither current nor the collected entries are needed for it.
  if (ItemColumns != 0) {
    ShowItemGrid();
    return;
  }
  const NItemMenuEntries entries = CollectItemMenuEntries(*Value, current);
  if ((ValueFlags & kSectionedItemMenu) && WantsSectionedItemMenu(entries))
    ShowSectionedItems(entries);
  else
    ShowPlainItemMenu(entries);
}

// Needs a nonzero ItemColumns, which ShowItemMenu has tested: the row test below divides by it.
void NValueControl::ShowItemGrid() {
  const std::unique_ptr<NPopupWindow> window =
      std::make_unique<NPopupWindow>(this, MenuWindowName(*this));
  NLayout* row = nullptr;
  int32_t buttons = 0;
  const int32_t count = Value->GetItemCount();
  for (int32_t i = 0; i < count; ++i) {
    const NCaptionHandle caption = Value->GetItemCaption(i);
    if (!CaptionShowsSomething(caption)) continue;
    // Counts the buttons made, not the items, so an item whose caption shows nothing leaves no
    // gap: with four columns and item 2 skipped, items 0, 1, 3 and 4 share the first row. The
    // count starts at 0, so the first button makes a row before row is used. The button still
    // carries i, which keeps the result an item index.
    if (buttons++ % ItemColumns == 0) row = new NSideLayout(*window, NSideLayout::Top);
    AddItemButton(*window, *row, i, caption, i);
  }
  const int32_t item = ItemOfResult(NMenuHost::Get().RunWindowAtCursor(*window));
  // Value is tested again because it may have gone while the window was running.
  if (item < 0 || !Value) return;
  Value->SelectItem(item);
  ExecuteOnChange();
  RepaintForItemChange();
}

void NValueControl::ShowSectionedItems(const NItemMenuEntries& entries) {
  const std::unique_ptr<NPopupWindow> window =
      std::make_unique<NPopupWindow>(this, MenuWindowName(*this));
  // Runs on across the sections and serves only to name the buttons; the result comes from
  // entry.item. After a first section of three entries, the next section's first button is number
  // 3 whatever item it stands for.
  int64_t number = 0;
  bool first = true;
  for (const NItemMenuSection& section : PlanItemMenuSections(entries)) {
    // The gap between two columns gets a layout of its own, placed before the column it precedes.
    // The first section has none, so the window does not begin with empty space.
    if (!first) AddSpacer(*window, *new NSideLayout(*window, NSideLayout::Left));
    first = false;
    NLayout& column = *new NSideLayout(*window, NSideLayout::Left);
    NStatic& header = *new NStatic(window.get(), NString(),
                                   NCaptionHandle(section.title, NCaptionHandle::kCentred), false);
    header.layoutplacement = 0;
    header.LayoutBorder.Width = kHeaderBorder;
    header.Font = kHeaderFont;
    header.LayoutRatio = {0, 0};
    column.AddChild(header);
    AddSpacer(*window, column);
    for (const NItemMenuEntry& entry : section.entries) {
      NButton& button = AddItemButton(*window, column, number++, entry.caption, entry.item);
      button.MinClientSize.Height = kEntryHeight;
    }
  }
  const int32_t item = ItemOfResult(NMenuHost::Get().RunWindowAtCursor(*window));
  if (item < 0 || !Value) return;
  Value->SelectItem(item);
  ExecuteOnChange();
  Update();
}

void NValueControl::ShowPlainItemMenu(const NItemMenuEntries& entries) {
  NMenuRequest menu;
  for (const NItemMenuEntry& entry : entries.entries) {
    NString text;
    if (entry.caption.Get()) entry.caption.GetText(text);
    menu.items.push_back({text, NString(), 0, entry.item});
    // One caption is added per entry, an empty one too, so that both lists keep the same index.
    // NPopupMenuHost shows the caption where there is one and falls back to the text, which stays
    // empty for an entry without a caption.
    menu.captions.push_back(entry.caption);
  }
  const int32_t count = static_cast<int32_t>(menu.items.size());
  // The division rounds down, so a column can hold more than 32 entries: 40 entries stay in one
  // column, 100 make three. The 1024 items ShowItemMenu allows give at most 32 columns.
  menu.columns = count > kEntriesPerMenuColumn ? count / kEntriesPerMenuColumn : 1;
  // The menu is the control's: it goes with the control, and its choice
  // with it.
  ItemMenu.reset();
  // Returns while the menu is still open; the choice arrives later through the callback. The
  // previous menu was dropped first, so its callback can't run once the new one is up.
  ItemMenu =
      NMenuHost::Get().ShowPopup(*this, menu, [this](int32_t item) { OnItemMenuChosen(item); });
}

void NValueControl::OnItemMenuChosen(int32_t item) {
  NGuardedCall(
      "NValueControl::OnItemMenuChosen",
      [&] {
        // A menu closed without a choice also calls back, with -1. Value is tested at this point
        // because the control went on working while the menu was open.
        if (item < 0 || !Value) return;
        Value->SelectItem(item);
        ExecuteOnChange();
        RepaintForItemChange();
      },
      [](NException&) {});
}

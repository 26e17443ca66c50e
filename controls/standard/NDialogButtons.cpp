#include "controls/standard/NDialogButtons.h"

#include <algorithm>

#include "controls/standard/NButton.h"
#include "gui/descriptions/NDescribedControls.h"
#include "gui/controls/NLayout.h"
#include "gui/layouts/NSideLayout.h"

namespace {

constexpr int32_t kButtonHeight = 24;
constexpr int32_t kBoldFont = 1;

// Whether caption shows an image, markup or a non-empty text.
bool ShowsAnything(const NCaptionHandle& caption) {
  const NCaption* shown = caption.Get();
  if (!shown) return false;
  if ((shown->Flags & (NCaption::HasImage | NCaption::HasMarkup)) || caption.IsMarkup())
    return true;
  NString text;
  caption.GetText(text);
  return !text.IsEmpty();
}

NCaptionHandle StandardText(const char* text) {
  return NCaptionHandle(NString::FromAnsi(text), NCaptionHandle::kCentred);
}

// The bottom strip of the dialog buttons, appended to (and owned by)
// content's layouts.
void AddButtonRow(NControl& content) {
  new NSideLayout(content, NSideLayout::Bottom);
}

// The strip, content's last layout, moves before the others, so it takes
// its part of the area first.
void MoveButtonRowToFront(NControl& content) {
  std::vector<NLayout*>& layouts = content.Layouts;
  if (layouts.size() > 1) std::rotate(layouts.begin(), layouts.end() - 1, layouts.end());
}

// A dialog button of the strip with its standard text, or with given when
// that shows anything.
NButton& AddRowButton(NControl& content, const char* text, int32_t result, bool isDefault,
                      const NCaptionHandle& given) {
  NButton& button = AddDialogButton(content, StandardText(text), result, isDefault);
  if (ShowsAnything(given)) button.SetCaption(given);
  return button;
}

} // namespace

NButton& AddDialogButton(NControl& content, const NCaptionHandle& caption, int32_t result,
                         bool isDefault) {
  NButton& button = *new NButton(&content, NString(), caption);
  button.MinClientSize.Height = kButtonHeight;
  button.ModalValue = result;
  if (isDefault) RegisterDialogButton(button);
  LastLayoutOf(content).AddChild(button);
  return button;
}

void RegisterDialogButton(NButton& button) {
  button.Flags2 |= NButton::kDialogButton;
  button.SetFont(kBoldFont);
  button.Window->DefaultButtons.push_back(&button);
}

NButton& AddOkCancelButtons(NControl& content, int32_t defaultIndex, NButton** ok,
                            const NCaptionHandle& okCaption, const NCaptionHandle& cancelCaption) {
  AddButtonRow(content);
  NButton& okButton =
      AddRowButton(content, "Ok", NControl::kResultOk, defaultIndex == 0, okCaption);
  if (ok) *ok = &okButton;
  NButton& cancel =
      AddRowButton(content, "Cancel", NControl::kResultCancel, defaultIndex == 1, cancelCaption);
  MoveButtonRowToFront(content);
  return cancel;
}

NButton& AddCloseButton(NControl& content, const NCaptionHandle& closeCaption) {
  AddButtonRow(content);
  NButton& close = AddRowButton(content, "Close", NControl::kResultOk, true, closeCaption);
  MoveButtonRowToFront(content);
  return close;
}

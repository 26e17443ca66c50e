/*
 * Builds a text-entry window and runs it modally or modelessly. The constructor assembles edits,
 * panel and button row for one of three layouts. The modal entry points share RunDialog, which
 * lets the caller adjust the dialog through prepare and copies texts out through read only after
 * Ok. Open instead shows the dialog and returns it; its accepted text travels through
 * OnTextAccepted, fired from NotifyClosed.
 */
#include "editor/dialogs/NEditDialog.h"

#include <limits>

#include "controls/standard/NButton.h"
#include "controls/standard/NDialogButtons.h"
#include "controls/editing/NEdit.h"
#include "controls/editing/NOnScreenKeyboard.h"
#include "controls/standard/NPanel.h"
#include "editor/dialogs/NDialogWindow.h"
#include "editor/dialogs/NNormalCursorScope.h"
#include "gui/layouts/NLineLayout.h"
#include "gui/layouts/NRectLayout.h"
#include "gui/layouts/NSideLayout.h"

namespace {

constexpr int32_t kEditBorder = 5;
constexpr int32_t kButtonRowGap = 8;
constexpr int32_t kButtonHeight = 24;
constexpr int32_t kMultiLineMinSize = 200;
constexpr int32_t kOneLineMinSize = 20;
constexpr int32_t kSmallCaption = 1;
constexpr char16_t kMaskChar = u'#';

NEdit& MakeOneLineEdit(NControl& dialog, const NString& text) {
  auto* edit = new NEdit(&dialog, NString("Editor"), text);
  edit->LayoutBorder = {kEditBorder, kEditBorder};
  return *edit;
}

// The edit of the element "multilineedit", at least 200 x 200.
NEdit& MakeMultiLineEdit(NControl& dialog, const NString& text) {
  // Both kinds of edit get the name "Editor", so in the layout with information the two are told
  // apart by the member pointers, not by name.
  NEdit& edit = MakeOneLineEdit(dialog, text);
  edit.Flags |= NEdit::kMultiLine;
  // The other members of the column (one-line edit, keyboard, panel) have a height ratio of 0,
  // which leaves the spare height to this edit.
  edit.LayoutRatio.Height = 100;
  edit.MinClientSize = {kMultiLineMinSize, kMultiLineMinSize};
  return edit;
}

NButton& AddRowButton(NControl& dialog, NLayout& row, const char* name, int32_t result) {
  auto* button = new NButton(&dialog, NString::FromAnsi(name),
                             NCaptionHandle(NString::FromAnsi(name), NCaptionHandle::kCentred));
  // What ShowModal answers when this button closes the dialog; RunDialog and NotifyClosed both
  // test for kResultOk.
  button->ModalValue = result;
  button->MinClientSize.Height = kButtonHeight;
  row.AddChild(*button);
  return *button;
}

// Builds the dialog on the stack, runs it with the normal cursor and
// answers whether it closed with Ok; read takes the texts before it goes.
template <class Prepare, class Read>
bool RunDialog(NControl& parent, const NString& windowName, const NString& title,
               const NString& text, bool withCancel, const NCharFilter& filter, bool masked,
               NEditDialog::Layout layout, bool readOnly, Prepare prepare, Read read) {
  NEditDialog dialog(parent, windowName, title, text, withCancel, filter, masked, layout, readOnly);
  // Runs on the finished dialog but before it shows, so changes made here are what the user first
  // sees.
  prepare(dialog);
  // Declared after dialog and therefore destroyed before it, so the scope never outlives the
  // control it was given.
  const NNormalCursorScope cursor(dialog);
  // Returning before read is what keeps the caller's texts unchanged on any other result.
  if (dialog.ShowModal() != NControl::kResultOk) return false;
  read(dialog);
  return true;
}

} // namespace

NEditDialog::NEditDialog(NControl& parent, const NString& windowName, const NString& title,
                         const NString& text, bool withCancel, const NCharFilter& filter,
                         bool masked, Layout layout, bool readOnly)
    : NControl(&DialogRootOf(parent), windowName) {
  CreateWindow(DialogOwnerOf(parent), title, true, {}, {}, false);
  if (title.IsEmpty()) SetCaptionType(0);
  // Integer division: a work area 1920 wide gives a minimum width of 480. The editing forms set no
  // minimum here and turn savewindowsize off instead.
  if (readOnly)
    MinClientSize.Width = GetWorkAreaSize().Width / 4;
  else
    savewindowsize = false;
  savesubcontrolstate = false;

  // Made here but filled at the end of the constructor, with Ok before Cancel.
  NSideLayout& row = *new NSideLayout(*this, NSideLayout::Bottom);
  new NRectLayout(*this, 0, 0, 0, kButtonRowGap);
  mPanel = new NPanel(this, NString(), false);
  mPanel->LayoutRatio.Height = 0;

  if (layout == Layout::OneLine) {
    mMainEdit = &MakeOneLineEdit(*this, text);
    mMainEdit->SetFilter(&filter);
    // In this layout the keyboard is the client control, between the edit at the top and the panel
    // at the bottom; the other layouts stack it in their column.
    SetClientControl(mMainEdit->CreateEmbeddedKeyboard(this));
    (new NSideLayout(*this, NSideLayout::Bottom))->AddChild(*mPanel);
    (new NSideLayout(*this, NSideLayout::Top))->AddChild(*mMainEdit);
  } else {
    NLineLayout& column = *new NLineLayout(*this, NLineLayout::Vertical);
    if (layout == Layout::WithInformation) {
      mMainEdit = &MakeOneLineEdit(*this, text);
      mMainEdit->MinClientSize = {kOneLineMinSize, kOneLineMinSize};
      mMainEdit->LayoutRatio.Height = 0;
      column.AddChild(*mMainEdit);
      // Starts with the main text as well; RunWithInfo puts the real information in its place
      // before the dialog shows.
      mInformationEdit = &MakeMultiLineEdit(*this, text);
      // Set here because the shared code below gives the filter to the main edit alone.
      mInformationEdit->SetFilter(&filter);
      column.AddChild(*mInformationEdit);
    } else {
      mMainEdit = &MakeMultiLineEdit(*this, text);
      column.AddChild(*mMainEdit);
    }
    // A read-only text takes no typing, so it gets neither filter nor keyboard.
    if (!readOnly) {
      mMainEdit->SetFilter(&filter);
      NOnScreenKeyboard& keyboard = *mMainEdit->CreateEmbeddedKeyboard(this);
      keyboard.LayoutRatio.Height = 0;
      column.AddChild(keyboard);
    }
    column.AddChild(*mPanel);
  }

  // Passes changes of either edit on to the dialog's own OnChange, so a listener needs to know
  // only the dialog. The second pointer is null outside the layout with information.
  for (NEdit* edit : {mMainEdit, mInformationEdit})
    if (edit) edit->OnChange.Connect(OnChange, &NEvent<NControlEventData>::Forward);
  if (readOnly)
    mMainEdit->SetReadOnly(true);
  else
    mMainEdit->SetSelection(0, std::numeric_limits<int32_t>::max());
  // Masks the main edit only; an information text stays readable.
  if (masked) mMainEdit->MaskChar = kMaskChar;

  mOk = &AddRowButton(*this, row, "Ok", kResultOk);
  RegisterDialogButton(*mOk);
  if (withCancel) mCancel = &AddRowButton(*this, row, "Cancel", kResultCancel);

  mMainEdit->SetFocus();
  if (!parent.IsWindow()) PlaceAtCursor(parent, false);
}

NEditDialog::~NEditDialog() = default;

void NEditDialog::NotifyClosed() {
  NControl::NotifyClosed();
  if (ModalResult != kResultOk) return;
  NTextAcceptedData accepted;
  accepted.source = this;
  accepted.text = mMainEdit->GetText();
  // The data is a local of this call, valid only while the callbacks run; one that needs the text
  // later must keep its own copy.
  OnTextAccepted.ExecuteImmediately(accepted);
}

NString NEditDialog::GetEditText() const {
  return mMainEdit->GetText();
}

void NEditDialog::SetEditText(const NString& text) {
  mMainEdit->SetText(text);
}

NControl& NEditDialog::GetContentControl() {
  return *mPanel;
}

bool NEditDialog::Run(NControl& parent, const NString& title, NString& text, bool withCancel,
                      const NCharFilter& filter, bool masked) {
  // text is both the starting value and the result: the dialog only reads it until the last
  // function assigns the edited text.
  return RunDialog(
      parent, NString("EditDialog"), title, text, withCancel, filter, masked, Layout::OneLine,
      false, [](NEditDialog&) {},
      [&](NEditDialog& dialog) { text = dialog.GetMainEdit().GetText(); });
}

bool NEditDialog::RunMultiLine(NControl& parent, const NString& title, NString& text,
                               bool withCancel, const NCharFilter& filter, bool masked) {
  return RunDialog(
      parent, NString("EditDialogMultiLine"), title, text, withCancel, filter, masked,
      Layout::MultiLine, false, [](NEditDialog&) {},
      [&](NEditDialog& dialog) { text = dialog.GetMainEdit().GetText(); });
}

bool NEditDialog::RunWithInfo(NControl& parent, const NString& title, NString& text,
                              const NString& informationCaption, NString& information,
                              bool withCancel, const NCharFilter& filter, bool masked) {
  return RunDialog(
      parent, NString("EditDialogWithInfo"), title, text, withCancel, filter, masked,
      Layout::WithInformation, false,
      [&](NEditDialog& dialog) {
        // Not null here, because Layout::WithInformation creates this edit.
        NEdit& edit = *dialog.GetInformationEdit();
        edit.SetCaption(informationCaption, kSmallCaption);
        edit.SetText(information);
      },
      [&](NEditDialog& dialog) {
        text = dialog.GetMainEdit().GetText();
        information = dialog.GetInformationEdit()->GetText();
      });
}

void NEditDialog::ShowText(NControl& parent, const NString& title, const NString& text) {
  // Shares its window name, and so the key of its saved state, with RunMultiLine. The filter is
  // passed only to fill the parameter: a read-only main edit never receives it. The result is
  // ignored, as there is no text to take back.
  RunDialog(
      parent, NString("EditDialogMultiLine"), title, text, false, AnyCharFilter, false,
      Layout::MultiLine, true, [](NEditDialog&) {}, [](NEditDialog&) {});
}

std::unique_ptr<NEditDialog> NEditDialog::Open(NControl& parent, const NString& title,
                                               const NString& text, const NEventCallback& callback,
                                               bool withCancel, const NCharFilter& filter,
                                               bool masked) {
  auto dialog = std::make_unique<NEditDialog>(parent, NString("EditDialog"), title, text,
                                              withCancel, filter, masked, Layout::OneLine, false);
  // Connected before the dialog shows, so no acceptance can come before the callback is in place.
  dialog->OnTextAccepted.Connect({NNoFilter(), callback});
  dialog->ShowModeless();
  return dialog;
}

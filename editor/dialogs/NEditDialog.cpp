#include "editor/dialogs/NEditDialog.h"

#include "editor/dialogs/NDialogWindow.h"

NEditDialog::NEditDialog(NControl& parent, const NString& windowName, const NString& title,
                         const NString& text, bool withCancel, const NCharFilter& filter,
                         bool masked, Layout layout, bool readOnly)
    : NControl(&DialogRootOf(parent), windowName) {
  (void)title, (void)text, (void)withCancel, (void)filter, (void)masked, (void)layout,
      (void)readOnly;
}

NEditDialog::~NEditDialog() = default;

void NEditDialog::NotifyClosed() {
  NControl::NotifyClosed();
}

bool NEditDialog::Run(NControl&, const NString&, NString&, bool, const NCharFilter&, bool) {
  return false;
}
bool NEditDialog::RunMultiLine(NControl&, const NString&, NString&, bool, const NCharFilter&,
                               bool) {
  return false;
}
bool NEditDialog::RunWithInfo(NControl&, const NString&, NString&, const NString&, NString&, bool,
                              const NCharFilter&, bool) {
  return false;
}
void NEditDialog::ShowText(NControl&, const NString&, const NString&) {}

std::unique_ptr<NEditDialog> NEditDialog::Open(NControl&, const NString&, const NString&,
                                               const NEventCallback&, bool, const NCharFilter&,
                                               bool) {
  return nullptr;
}

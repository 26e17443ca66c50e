#include "editor/dialogs/NMessageBox.h"

#include "editor/dialogs/NDialogWindow.h"

#include "controls/NButton.h"
#include "controls/NStaticText.h"

NMessageBox::NMessageBox(NControl& parent, const NString& title, const NCaptionHandle& message,
                         const NCaptionHandle& picture, int32_t buttonCount, int32_t defaultIndex)
    : NControl(&DialogRootOf(parent), NString()) {
  (void)title, (void)message, (void)picture, (void)buttonCount, (void)defaultIndex;
}

NMessageBox::~NMessageBox() = default;

void NMessageBox::Error(NControl&, const NCaptionHandle&, const NString&) {}
void NMessageBox::Information(NControl&, const NCaptionHandle&, const NString&) {}
bool NMessageBox::Question(NControl&, const NCaptionHandle&, bool, const NString&) {
  return false;
}
int32_t NMessageBox::Choice(NControl&, const NCaptionHandle&, const NString&, const NString&,
                            const NString&, int32_t, const NString&) {
  return kChoiceCancelled;
}
void NMessageBox::Error(NControl&, const NString&, const NString&) {}
void NMessageBox::Information(NControl&, const NString&, const NString&) {}
bool NMessageBox::Question(NControl&, const NString&, bool, const NString&) {
  return false;
}
int32_t NMessageBox::Choice(NControl&, const NString&, const NString&, const NString&,
                            const NString&, int32_t, const NString&) {
  return kChoiceCancelled;
}

NCaptionHandle MakeMessageCaption(const NString& markup) {
  return NCaptionHandle(markup, 8);
}

bool ShowTextWindow(NControl&, const NCaptionHandle&, const NString&, bool, const NCaptionHandle&,
                    const NCaptionHandle&) {
  return false;
}

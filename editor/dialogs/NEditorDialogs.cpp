#include "editor/dialogs/NEditorDialogs.h"

void InstallEditorDialogs(NControl& root) {
  (void)root;
}

void UninstallEditorDialogs(NControl& root) {
  (void)root;
}

NControl* FindDialogParent(void* parent) {
  (void)parent;
  return nullptr;
}

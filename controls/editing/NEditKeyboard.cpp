// The edit's share of the on-screen keyboard: its keyboard button's image,
// the keyboard window its button opens and the text that window hands back,
// and the keyboard a dialog embeds under the edit.

#include "controls/standard/NButton.h"
#include "controls/editing/NEdit.h"
#include "controls/editing/NKeyboardIcons.h"
#include "controls/editing/NOnScreenKeyboard.h"
#include "core/events/NEventQueue.h"
#include "gui/controls/NLayout.h"
#include "windows/NWindowsModule.h"

namespace {

constexpr int32_t kElementWindow = 2;

NControl* ModuleRootOf(NControl& control) {
  NControl* root =
      control.GuiModule ? dynamic_cast<NControl*>(control.GuiModule->GetRootControl()) : nullptr;
  return root ? root : control.Window;
}

} // namespace

void NEdit::LoadKeyboardIcon() {
  DrawKeyboardIcon(KeyboardIcon);
}

void NEdit::OpenKeyboardWindow(NControlEventData&) {
  KeyboardEdit = nullptr;
  auto* keyboard =
      new NOnScreenKeyboard(ModuleRootOf(*this), NString("Keyboard"), Filter, IsMultiLine());
  KeyboardWindow.reset(keyboard);
  keyboard->StyleElement = kElementWindow;

  NEdit* edit = new NEdit(keyboard, NString("Edit"), Text, false);
  KeyboardEdit = edit;
  edit->CopyStateFrom(*this);
  edit->LayoutRatio.Height = IsMultiLine() ? 100 : 0;
  keyboard->EditLayout->AddChild(*edit);
  keyboard->Target = edit;

  NButton* close = new NButton(keyboard, NString("Close"), StandardButtonType::Close);
  close->tabstop = false;
  keyboard->CloseLayout->AddChild(*close);

  keyboard->CreateWindow(this, NString("Keyboard"), false, {}, {1, 1}, false);
  keyboard->CaptionType = 0;
  keyboard->Update();
  keyboard->autosavestate = false;
  keyboard->CancelOnDeactivate = true;
  keyboard->PlaceAtCursor(*this, true);
  keyboard->OnClosed.Connect(*this, &NEdit::OnKeyboardWindowClosed);
  edit->SetFocus();
  keyboard->ShowWindow();
}

void NEdit::OnKeyboardWindowClosed(NControlEventData&) {
  if (!KeyboardEdit) return;
  CopyStateFrom(*KeyboardEdit);
  PostChange();
  NControlEventData data;
  data.source = this;
  data.control = this;
  OnEnter.Post(NEventQueue::ProcessQueue(), data);
}

NOnScreenKeyboard* NEdit::CreateEmbeddedKeyboard(NControl* parent) {
  auto* keyboard = new NOnScreenKeyboard(parent, NString("Keyboard"), Filter, IsMultiLine());
  keyboard->Target = this;
  return keyboard;
}

#include "controls/editing/NOnScreenKeyboard.h"

#include <algorithm>

#include "controls/standard/NButton.h"
#include "controls/editing/NEdit.h"
#include "controls/editing/NKeyboardIcons.h"
#include "core/containers/NDataSlots.h"
#include "gui/layouts/NLineLayout.h"
#include "gui/layouts/NRectLayout.h"
#include "gui/layouts/NSideLayout.h"
#include "text/strings/NCharFilter.h"

namespace {

// The key code lives in the button's tag-0 data slot as a plain value.
constexpr uint32_t kKeyCodeTag = 0;
constexpr int32_t kElementEmpty = 0;
constexpr int32_t kFontLarge2 = 5;
// The filter kind's key groups.
constexpr uint8_t kLetterGroups = 0x09;
constexpr uint8_t kNumberGroup = 0x02;
constexpr uint8_t kAllGroups = 23;

void SetKeyCode(NControl& key, int32_t code) {
  StoreSlot(key.Slots, kKeyCodeTag, NDataSlot::kPlain,
            reinterpret_cast<NSlotData*>(static_cast<intptr_t>(code)));
}

bool IsLetterOrDigit(char16_t unit) {
  return (unit >= u'0' && unit <= u'9') || (unit >= u'A' && unit <= u'Z') ||
         (unit >= u'a' && unit <= u'z');
}

} // namespace

NOnScreenKeyboard::NOnScreenKeyboard(NControl* parent, const NString& name,
                                     const NCharFilter* filter, bool multiLine)
    : NControl(parent, name) {
  StyleElement = kElementEmpty;
  NLayout* groups = nullptr;
  if (multiLine) {
    CloseLayout = new NSideLayout(*this, NSideLayout::Bottom);
    groups = new NSideLayout(*this, NSideLayout::Bottom);
    EditLayout = new NLineLayout(*this, NLineLayout::Horizontal);
  } else {
    EditLayout = new NSideLayout(*this, NSideLayout::Top);
    CloseLayout = new NSideLayout(*this, NSideLayout::Bottom);
    groups = new NLineLayout(*this, NLineLayout::Horizontal);
  }
  DrawEnterIcon(EnterIcon);
  DrawBackspaceIcon(BackspaceIcon);
  const uint8_t kind = filter ? filter->GetKeyGroups() : kAllGroups;
  const bool letters = (kind & kLetterGroups) != 0;
  if (letters) {
    AddLetterGroup(*groups, filter);
    AddSpacer(*this, *groups);
  }
  if (kind & kNumberGroup) AddNumberGroup(*groups, filter, !letters);
  AddSpacer(*this, *groups);
  AddSpecialKeys(*groups, multiLine);
}

NOnScreenKeyboard::~NOnScreenKeyboard() {
  EnterIcon.Free();
  BackspaceIcon.Free();
}

NControl* NOnScreenKeyboard::AddContainer(NControl& parent, NLayout& layout, const char* name) {
  NControl* container = new NControl(&parent, NString::FromAnsi(name));
  container->StyleElement = kElementEmpty;
  container->tabstop = false;
  container->useparenthelp = true;
  layout.AddChild(*container);
  return container;
}

void NOnScreenKeyboard::AddLetterGroup(NLayout& groups, const NCharFilter* filter) {
  NControl* group = AddContainer(*this, groups, "Letters");
  group->LayoutRatio.Width = 10;
  NLayout* rows = new NLineLayout(*group, NLineLayout::Vertical);
  AddKeyRow(*group, *rows, "QWERTYUIOP", 0, 0, filter);
  AddKeyRow(*group, *rows, "ASDFGHJKL", 10, 10, filter);
  AddKeyRow(*group, *rows, "ZXCVBNM", 20, 30, filter);
  NControl* holder = AddContainer(*group, *rows, "SpacebarContainer");
  new NRectLayout(*holder, 30, 0, 40, 0);
  NButton* spacebar = new NButton(holder, NString("Spacebar"), NCaptionHandle());
  spacebar->tabstop = false;
  SetKeyCode(*spacebar, u' ');
  spacebar->OnClicked.Connect(*this, &NOnScreenKeyboard::OnKeyClicked);
  holder->SetClientControl(spacebar);
}

void NOnScreenKeyboard::AddNumberGroup(NLayout& groups, const NCharFilter* filter, bool alone) {
  NControl* group = AddContainer(*this, groups, "Numbers");
  group->LayoutRatio.Width = 3;
  if (alone) group->MinClientSize.Width = 150;
  NLayout* rows = new NLineLayout(*group, NLineLayout::Vertical);
  for (const char* keys : {"789", "456", "123", ".0-"})
    AddKeyRow(*group, *rows, keys, 0, 0, filter);
}

void NOnScreenKeyboard::AddSpecialKeys(NLayout& groups, bool multiLine) {
  NControl* group = AddContainer(*this, groups, "SpecKeys2");
  group->LayoutRatio.Width = 0;
  NLayout* keys = new NLineLayout(*group, NLineLayout::Vertical);
  NCaptionHandle backspace;
  backspace.Edit().SetAlphaMask(&BackspaceIcon, 0);
  AddSpecialKey(*group, *keys, "BackSpace", backspace, 8);
  AddSpecialKey(*group, *keys, "Delete", NCaptionHandle(NString("Del"), NCaptionHandle::kCentred),
                46);
  if (!multiLine) return;
  AddSpecialKey(*group, *keys, "Tab", NCaptionHandle(NString("Tab"), NCaptionHandle::kCentred), 9);
  NCaptionHandle enter(NString("Enter"), NCaptionHandle::kCentred);
  enter.Edit().SetAlphaMask(&EnterIcon, 0);
  AddSpecialKey(*group, *keys, "Enter", enter, 13);
}

void NOnScreenKeyboard::AddKeyRow(NControl& group, NLayout& rows, const char* keys, int32_t x1,
                                  int32_t x2, const NCharFilter* filter) {
  NControl* line = AddContainer(group, rows, "ButtonLine");
  new NRectLayout(*line, x1, 0, x2, 0);
  NLayout* row = new NLineLayout(*line, NLineLayout::Horizontal);
  for (const char* key = keys; *key; ++key) {
    const char16_t unit = char16_t(*key);
    NButton* button = new NButton(
        line, NString(), NCaptionHandle(NString::FromUnits(&unit, 1), NCaptionHandle::kCentred));
    button->SetFont(kFontLarge2);
    button->tabstop = false;
    SetKeyCode(*button, unit);
    button->OnClicked.Connect(*this, &NOnScreenKeyboard::OnKeyClicked);
    row->AddChild(*button);
    if (filter && !filter->IsAllowed(unit)) button->Enable(false);
  }
}

NButton* NOnScreenKeyboard::AddSpecialKey(NControl& group, NLayout& layout, const char* name,
                                          const NCaptionHandle& caption, int32_t code) {
  NButton* key = new NButton(&group, NString::FromAnsi(name), caption);
  key->tabstop = false;
  SetKeyCode(*key, code);
  key->OnClicked.Connect(*this, &NOnScreenKeyboard::OnSpecialKeyClicked);
  layout.AddChild(*key);
  return key;
}

void NOnScreenKeyboard::AddSpacer(NControl& parent, NLayout& layout) {
  NControl* spacer = new NControl(&parent, NString());
  spacer->StyleElement = kElementEmpty;
  spacer->MinClientSize = {8, 8};
  spacer->LayoutRatio = {0, 0};
  layout.AddChild(*spacer);
}

int32_t NOnScreenKeyboard::KeyCodeOf(const NControl& key) {
  const int32_t slot = FindSlot(key.Slots, kKeyCodeTag);
  if (slot < 0) return 0;
  return static_cast<int32_t>(reinterpret_cast<intptr_t>(key.Slots[slot].data));
}

char16_t NOnScreenKeyboard::CharacterFor(int32_t code) const {
  const char16_t lower = char16_t(code >= 'A' && code <= 'Z' ? code + 32 : code);
  if (!Target) return lower;
  const NString text = Target->GetText();
  const int32_t point =
      Target->HasSelection() ? Target->GetSelectionRange().first : Target->GetCursorPos();
  // Back from the insertion point to the last letter, digit or sentence end.
  for (int32_t i = std::min(point, text.Length()) - 1; i >= 0; --i) {
    const char16_t unit = text.UnitAt(i);
    if (IsLetterOrDigit(unit)) return lower;
    if (unit == u'.' || unit == u'!' || unit == u'?') break;
  }
  return char16_t(code);
}

NInputEvent NOnScreenKeyboard::MakeEvent(int32_t type, uint8_t extraModifiers) {
  NInputEvent event;
  event.type = type;
  event.source = Target ? Target->Window : nullptr;
  if (Window && Window->NativeWindow) {
    const NPoint pointer = GetCursorPosInWindow();
    event.x = pointer.X;
    event.y = pointer.Y;
    event.modifiers = GetModifierKeys();
  }
  event.modifiers |= extraModifiers;
  return event;
}

void NOnScreenKeyboard::OnKeyClicked(NControlEventData& data) {
  if (!data.control || !Target) return;
  NInputEvent event = MakeEvent(NInputEvent::kCharacter, 0);
  event.character = CharacterFor(KeyCodeOf(*data.control));
  Target->OnMouse(event);
}

void NOnScreenKeyboard::OnSpecialKeyClicked(NControlEventData& data) {
  if (!data.control || !Target) return;
  const int32_t code = KeyCodeOf(*data.control);
  // Ctrl makes the edit insert a tab rather than move the focus.
  NInputEvent down = MakeEvent(NInputEvent::kKeyDown, code == 9 ? kModifierControl : 0);
  down.key = code;
  Target->OnMouse(down);
  NInputEvent up = down;
  up.type = NInputEvent::kKeyUp;
  Target->OnMouse(up);
}

// The edit control's input: mouse, keys, typed characters and focus; the
// editing operations behind them; the clipboard commands and the context menu.
#include <algorithm>

#include "controls/editing/NEdit.h"
#include "controls/menus/NMenuHost.h"
#include "controls/scales/NScrollBar.h"
#include "core/threads/NEntryGuard.h"
#include "core/containers/NException.h"
#include "graphics/fonts/NFont.h"
#include "gui/descriptions/NStandardNames.h"
#include "platform/os/NMessageBoxStandIn.h"
#include "platform/ui/NClipboard.h"
#include "windows/NInputEvent.h"

namespace {

// The control base's focus events.
constexpr int32_t kFocusGained = 16;
constexpr int32_t kFocusLost = 17;

// The letter and function keys of the edit's shortcuts.
enum Key : int32_t {
  kKeyA = 65,
  kKeyC = 67,
  kKeyV = 86,
  kKeyF1 = 112,
};

constexpr uint8_t kKeyModifiers = kModifierControl | kModifierAlt | kModifierShift;

enum MenuCommand : int32_t { kMenuCopy, kMenuPaste, kMenuCut, kMenuClear, kMenuSelectAll };

bool IsBlank(char16_t unit) {
  return unit <= 32;
}

// After folding to lower case: "0" to "9" or "a" to "z".
bool IsWordUnit(char16_t unit) {
  const char16_t folded = unit >= u'A' && unit <= u'Z' ? static_cast<char16_t>(unit + 32) : unit;
  return (folded >= u'0' && folded <= u'9') || (folded >= u'a' && folded <= u'z');
}

NString OneUnit(char16_t unit) {
  NString text;
  *text.Extend(1) = unit;
  return text;
}

} // namespace

// -- Dispatch -------------------------------------------------------------------

int32_t NEdit::OnMouse(NInputEvent& event) {
  switch (event.type) {
  case NInputEvent::kLeftDown:
    return OnLeftDown(event);
  case NInputEvent::kRightDown:
    return 1;
  case NInputEvent::kRightUp:
    ShowContextMenu();
    return 1;
  case NInputEvent::kLeftDoubleClick:
    SelectWord(event);
    return 1;
  case NInputEvent::kMove:
    return OnPointerMove(event);
  case NInputEvent::kWheel:
    return OnWheel(event);
  case NInputEvent::kKeyDown:
    return OnKeyDown(event);
  case NInputEvent::kKeyUp:
    return OnKeyUp(event);
  case NInputEvent::kCharacter:
    return OnCharacter(event);
  case kFocusGained:
  case kFocusLost:
    return OnFocus(event);
  default:
    return NControl::OnMouse(event);
  }
}

int32_t NEdit::OnLeftDown(NInputEvent& event) {
  CaretPhase = true;
  Invalidate();
  RestartCaretTimer();
  SetCursorPos(HitTest(event.x - TotalPos.X, event.y - TotalPos.Y));
  return MoveTail((event.modifiers & kModifierShift) != 0);
}

int32_t NEdit::OnPointerMove(NInputEvent& event) {
  if (!LeftPressed) return NControl::OnMouse(event);
  SetCursorPos(HitTest(event.x - TotalPos.X, event.y - TotalPos.Y));
  ExtendSelection();
  ScrollToCaret();
  return 1;
}

int32_t NEdit::OnWheel(NInputEvent& event) {
  if ((event.modifiers & kKeyModifiers) || !IsMultiLine()) return NControl::OnMouse(event);
  return VerticalBar->RouteEvent(event);
}

int32_t NEdit::OnFocus(NInputEvent& event) {
  CaretPhase = event.type == kFocusGained;
  Invalidate();
  if (CaretPhase)
    RestartCaretTimer();
  else if (CaretTimer.IsRunning())
    CaretTimer.Stop();
  return NControl::OnMouse(event);
}

void NEdit::SelectWord(NInputEvent& event) {
  SetCursorPos(HitTest(event.x - TotalPos.X, event.y - TotalPos.Y));
  SelectionAnchor = SelectionEnd = Caret;
  while (SelectionAnchor > 0 && IsWordUnit(Text.UnitAt(SelectionAnchor - 1)))
    --SelectionAnchor;
  while (SelectionEnd < Text.Length() && IsWordUnit(Text.UnitAt(SelectionEnd)))
    ++SelectionEnd;
  ScrollToCaret();
  Invalidate();
}

// -- Keys ------------------------------------------------------------------------------

int32_t NEdit::OnKeyDown(NInputEvent& event) {
  const bool ctrl = (event.modifiers & kModifierControl) != 0;
  const bool shift = (event.modifiers & kModifierShift) != 0;
  const int32_t line = GetCaretLine();
  const int32_t lineCount = static_cast<int32_t>(Lines.size());
  const bool multi = IsMultiLine();
  // The caret keys of a multi-line edit leave everything alone without lines.
  const bool noLines = multi && line < 0;
  switch (event.key) {
  case kKeyPageUp:
  case kKeyUp:
    if (!multi) return NControl::OnMouse(event);
    if (line < 1) return 1;
    return MoveToLine(event.key == kKeyUp ? line - 1 : std::max(line - VisibleLines, 0), shift);
  case kKeyPageDown:
  case kKeyDown:
    if (!multi) return NControl::OnMouse(event);
    if (noLines || line >= lineCount - 1) return 1;
    return MoveToLine(
        event.key == kKeyDown ? line + 1 : std::min(lineCount - 1, line + VisibleLines), shift);
  case kKeyEnd:
    if (noLines) return 1;
    SetCursorPos(multi ? Lines[line].start + Lines[line].length : Text.Length());
    return MoveTail(shift);
  case kKeyHome:
    if (noLines) return 1;
    SetCursorPos(multi ? Lines[line].start : 0);
    return MoveTail(shift);
  case kKeyLeft:
    return MoveHorizontally(ctrl ? WordLeft() : Caret - 1, shift, true);
  case kKeyRight:
    return MoveHorizontally(ctrl ? WordRight() : Caret + 1, shift, false);
  case kKeyA:
    if (ctrl) {
      SelectionAnchor = 0;
      SetCursorPos(Text.Length());
      ExtendSelection();
      Invalidate();
    }
    return 1;
  case kKeyC:
    if (ctrl) CopySelection();
    return 1;
  default:
    break;
  }
  if (IsReadOnly()) return event.key == kKeyV ? 1 : NControl::OnMouse(event);
  switch (event.key) {
  case kKeyBackspace:
    if (HasSelection())
      DeleteSelection();
    else if (Caret > 0)
      RemoveUnits(--Caret, 1);
    return EditTail();
  case kKeyDelete:
    if (HasSelection())
      DeleteSelection();
    else if (Caret < Text.Length())
      RemoveUnits(Caret, 1);
    return EditTail();
  case kKeyTab:
    if (!ctrl) return NControl::OnMouse(event);
    InsertChar(9);
    return 1;
  case kKeyEnter:
    if (multi) {
      InsertChar(10);
      return 1;
    }
    if (!OnEnter.IsConnected()) return NControl::OnMouse(event);
    {
      NControlEventData data;
      data.source = this;
      data.control = this;
      OnEnter.Post(NEventQueue::ProcessQueue(), data);
    }
    return 1;
  case kKeyEscape:
    return NControl::OnMouse(event);
  case kKeyV:
    if (ctrl) Paste();
    return 1;
  default:
    return 1;
  }
}

int32_t NEdit::OnKeyUp(NInputEvent& event) {
  if (IsReadOnly()) return NControl::OnMouse(event);
  switch (event.key) {
  case kKeyEnter:
    return IsMultiLine() || OnEnter.IsConnected() ? 1 : NControl::OnMouse(event);
  case kKeyEscape:
    return NControl::OnMouse(event);
  case kKeyUp:
  case kKeyDown:
    return IsMultiLine() ? 1 : NControl::OnMouse(event);
  case kKeyF1:
    ShowControlHelp(Window->GuiModule, false, this);
    return 1;
  default:
    return 1;
  }
}

int32_t NEdit::OnCharacter(NInputEvent& event) {
  const char16_t unit = event.character;
  if (!IsReadOnly() && unit >= 32 && Text.Length() < MaxLength && Filter->IsAllowed(unit))
    InsertChar(unit);
  return 1;
}

int32_t NEdit::MoveTail(bool shift) {
  if (shift)
    ExtendSelection();
  else
    CollapseSelection();
  ScrollToCaret();
  return 1;
}

int32_t NEdit::EditTail() {
  CollapseSelection();
  BuildLines();
  ScrollToCaret();
  Invalidate();
  PostChange();
  return 1;
}

int32_t NEdit::MoveHorizontally(int32_t position, bool shift, bool left) {
  if (!shift && HasSelection()) {
    SetCursorPos(left ? std::min(SelectionAnchor, SelectionEnd)
                      : std::max(SelectionAnchor, SelectionEnd));
  } else {
    SetCursorPos(position);
  }
  return MoveTail(shift);
}

// The caret keeps its pixel column, measured from the line starts.
int32_t NEdit::MoveToLine(int32_t line, bool shift) {
  const NFont* font = GetFont();
  const NEditLine& from = Lines[GetCaretLine()];
  const NEditLine& to = Lines[line];
  const int32_t column = font ? WidthOfUnits(*font, Text, from.start, Caret - from.start) : 0;
  SetCursorPos(to.start + (font ? CountInWidth(*font, Text, to.start, to.length, column) : 0));
  return MoveTail(shift);
}

int32_t NEdit::WordLeft() const {
  for (int32_t p = Caret - 1; p >= 1; --p)
    if (IsBlank(Text.UnitAt(p - 1))) return p;
  return Caret == 0 ? -1 : 0;
}

int32_t NEdit::WordRight() const {
  for (int32_t i = Caret + 1; i < Text.Length(); ++i)
    if (IsBlank(Text.UnitAt(i))) return i;
  return std::max(Text.Length(), Caret + 1);
}

// -- Editing ---------------------------------------------------------------------------

void NEdit::RemoveUnits(int32_t first, int32_t count) {
  if (first >= 0 && count > 0) Text.Delete(first, count);
}

void NEdit::InsertText(const NString& text) {
  const int32_t at = std::min(Caret, Text.Length());
  Text.Insert(at, text);
  Caret = at + text.Length();
  SelectionAnchor = Caret;
  BuildLines();
  ScrollToCaret();
  Invalidate();
  PostChange();
}

void NEdit::InsertChar(char16_t unit) {
  if (HasSelection()) DeleteSelection();
  InsertText(OneUnit(unit));
}

void NEdit::DeleteSelection() {
  if (!HasSelection()) return;
  const NEditSelection range = GetSelectionRange();
  RemoveUnits(range.first, range.last - range.first + 1);
  SetCursorPos(range.first);
  CollapseSelection();
  BuildLines();
}

bool NEdit::CopySelection() {
  if (!HasSelection() || IsMasked()) return false;
  const NEditSelection range = GetSelectionRange();
  try {
    NClipboard::PutText(Text.Mid(range.first, range.last - range.first + 1));
    return true;
  } catch (NException& exception) {
    ShowClipboardError(exception.GetMessage());
    return false;
  }
}

void NEdit::Paste() {
  NString pasted;
  try {
    pasted = NClipboard::GetText();
  } catch (NException& exception) {
    ShowClipboardError(exception.GetMessage());
    return;
  }
  if (pasted.Length() > kPasteLimit) pasted = pasted.Mid(0, kPasteLimit);
  const bool deleted = HasSelection();
  DeleteSelection();
  if (Text.Length() < MaxLength) {
    if (!IsMultiLine()) ReplaceControlsByBlanks(pasted);
    pasted.Filter(*Filter);
    const int32_t room = MaxLength - Text.Length();
    if (pasted.Length() > room) pasted = pasted.Mid(0, room);
    InsertText(pasted);
    return;
  }
  if (!deleted) return;
  ScrollToCaret();
  Invalidate();
  PostChange();
}

void NEdit::ReplaceControlsByBlanks(NString& text) {
  NString blanked;
  char16_t* units = blanked.Extend(text.Length());
  for (int32_t i = 0; i < text.Length(); ++i) {
    const char16_t unit = text.UnitAt(i);
    units[i] = unit <= 32 ? u' ' : unit;
  }
  text = blanked;
}

void NEdit::ShowClipboardError(const NString& message) {
  ShowSystemMessageBox(NString(), message, kNMessageBoxButtonOk | kNMessageBoxIconWarning);
}

// -- Context menu ------------------------------------------------------------------------

void NEdit::ShowContextMenu() {
  ContextMenu.reset();
  const bool copyable = HasSelection() && !IsMasked();
  NMenuRequest menu;
  auto add = [&](const char* text, const char* icon, int32_t command, bool enabled) {
    menu.items.push_back(
        {NString::FromAnsi(text), NString(), StdIconFromName(NString::FromAnsi(icon)), command});
    menu.enabled.push_back(enabled ? 1 : 0);
  };
  add("Copy", "clipboardcopy", kMenuCopy, copyable);
  if (!IsReadOnly()) {
    add("Paste", "clipboardpaste", kMenuPaste, true);
    add("Cut", "delete", kMenuCut, copyable);
    add("Clear", "eraser", kMenuClear, !Text.IsEmpty());
  }
  add("Select all", "selector", kMenuSelectAll, true);
  ContextMenu = NMenuHost::Get().ShowPopup(*this, menu,
                                           [this](int32_t command) { OnContextMenuItem(command); });
}

void NEdit::OnContextMenuItem(int32_t command) {
  NGuardedCall(
      "NEdit::OnContextMenuItem",
      [&] {
        switch (command) {
        case kMenuCopy:
          CopySelection();
          break;
        case kMenuPaste:
          Paste();
          break;
        case kMenuCut:
          // A failed copy keeps the text: the user still has it.
          if (!CopySelection()) break;
          DeleteSelection();
          CollapseSelection();
          Invalidate();
          PostChange();
          break;
        case kMenuClear:
          SetText(NString());
          Invalidate();
          PostChange();
          break;
        case kMenuSelectAll:
          SetSelection(0, kUnlimited);
          Invalidate();
          break;
        default:
          break;
        }
      },
      [](NException&) {});
}

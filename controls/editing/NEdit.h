#pragma once
// The edit control ("edit", "multilineedit"): a single-line field or a
// multi-line text box with a caret, a selection and, when the text does not
// fit, scroll bars. The text is UTF-16 with single line feeds as breaks; a
// multi-line text is laid out in lines, wrapped to the text area's width or
// broken at line feeds only. The edit can limit the length of what the user
// enters, accept only the units of a character filter, hide its text behind
// a mask unit, be read-only, and carry a button that opens the on-screen
// keyboard. GUI thread.
//
// Where the operations live: the text model, layout, hit test, painting and
// state in NEdit.cpp; input, editing, the clipboard and the context menu in
// NEditInput.cpp; the on-screen keyboard's share in NEditKeyboard.cpp.

#include <cstdint>
#include <memory>
#include <vector>

#include "core/events/NEvent.h"
#include "graphics/bitmap/NAlphaMask.h"
#include "gui/controls/NControl.h"
#include "platform/ui/NGuiTimer.h"
#include "text/strings/NCharFilter.h"

class NButton;
class NOnScreenKeyboard;
class NScrollBar;
class NShownMenu;

// One line of a multi-line edit: its first unit in the text and the units it
// shows. A line ending at a line feed leaves the line feed out; a wrapped
// line counts the blanks at its end.
struct NEditLine {
  int32_t start = 0;
  int32_t length = 0;

  bool operator==(const NEditLine&) const = default;
};

// The inclusive range GetSelectionRange answers; last = first - 1 when empty.
struct NEditSelection {
  int32_t first = 0;
  int32_t last = -1;
};

class NEdit : public NControl {
public:
  static constexpr int32_t kElementEdit = 17;
  static constexpr int32_t kCaretPeriod = 200;
  // Flags bits.
  enum : uint8_t {
    kWrapLines = 0x01,
    kReadOnly = 0x02,
    kMultiLine = 0x04,
    kCenteredText = 0x08,
  };
  // The units Paste takes from the clipboard at most.
  static constexpr int32_t kPasteLimit = 65536;

  // With withKeyboardButton the edit gets the button "Key" that opens the
  // on-screen keyboard.
  NEdit(NControl* parent, const NString& name, const NString& text = NString(),
        bool withKeyboardButton = false);
  ~NEdit() override;

  // -- NControl's operations, in slot order -------------------------------

  // Answers true: the edit takes typed characters.
  bool IsSpecialObject() const override { return true; }
  void ReadAttributes(NXmlElement& element) override;
  // The height of Rows lines of the control's font; the width stays.
  void GetExtraSize(int32_t& x, int32_t& y) override;
  // 1 (horizontally) single-line, 3 multi-line.
  void GetResizableDirections(int32_t& bits) override;
  // The base's, then BuildLines.
  void Realign() override;
  // Text, selection and caret over the style's element.
  void Paint(NDrawer& drawer) override;
  void ExportHelp(NXmlElement& element) override;
  int32_t OnMouse(NInputEvent& event) override;
  // The I-beam everywhere.
  int32_t GetCursorShape(NPoint point, NCursor*& custom) override;
  // The base's state and "text" (left out while a mask unit is set).
  bool SaveWindowState(NXmlElement& element) override;
  // The base's state and "text"; the caret is clamped, the selection
  // collapsed and the lines rebuilt, with nothing notified.
  void LoadWindowState(NXmlElement& element) override;

  // -- Its own slot ----------------------------------------------------------

  // The rectangle the text is laid out and painted in, for the client
  // rectangle; the edit's is the client rectangle itself.
  virtual NRect GetTextArea(const NRect& clientRect);

  // -- Text model -------------------------------------------------------------

  NString GetText() const { return Text; }
  // Replaces a different text: the caret clamped, the lines rebuilt, the
  // selection collapsed, a repaint. Applies neither the maximum length nor
  // the filter and notifies nothing.
  void SetText(const NString& text);
  // A longer text is cut to count units.
  void SetMaxLength(int32_t count);
  // Clamped to 0 .. length; the selection stays.
  void SetCursorPos(int32_t position);
  int32_t GetCursorPos() const { return Caret; }
  // anchor 0 with end kUnlimited selects everything (clamped when used).
  void SetSelection(int32_t anchor, int32_t end);
  NEditSelection GetSelectionRange() const;
  bool HasSelection() const { return SelectionEnd >= 0; }
  void SetReadOnly(bool readOnly);
  bool IsReadOnly() const { return (Flags & kReadOnly) != 0; }
  bool IsMultiLine() const { return (Flags & kMultiLine) != 0; }
  void SetFilter(const NCharFilter* filter);
  // This edit becomes a copy of source: text, font, caret, selection,
  // maximum length, filter, mask, rows, multi-line, wrap and centred flags
  // and the minimal client size.
  void CopyStateFrom(const NEdit& source);
  // The text as shown: all mask units while a mask is in force.
  NString GetDisplayText() const;
  // A single-line edit with a mask unit.
  bool IsMasked() const { return !IsMultiLine() && MaskChar != 0; }

  // -- Layout and scrolling ---------------------------------------------------

  void BuildLines();
  void UpdateScrollBars();
  void ScrollToCaret();
  // The line holding the caret (the upper one at a wrap point); -1 without lines.
  int32_t GetCaretLine() const;
  // The text position under point (control coordinates); may be -1.
  int32_t HitTest(int32_t x, int32_t y);
  const std::vector<NEditLine>& GetLines() const { return Lines; }

  // -- Editing (NEditInput.cpp) ----------------------------------------------

  // Replaces a selection and inserts unit at the caret; posts OnChange.
  void InsertChar(char16_t unit);
  // Removes the selected units; posts nothing.
  void DeleteSelection();
  // The selected units to the clipboard (nothing while masked); true when
  // they went there. A clipboard failure is shown in a message box.
  bool CopySelection();
  void Paste();
  static void ReplaceControlsByBlanks(NString& text);

  // -- The on-screen keyboard (NEditKeyboard.cpp) ----------------------------

  void OpenKeyboardWindow(NControlEventData& data);
  // Fills KeyboardIcon with the keyboard button's image.
  void LoadKeyboardIcon();
  // The keyboard window's closed event: its edit's state comes back, then
  // the change and enter events are posted.
  void OnKeyboardWindowClosed(NControlEventData& data);
  // A keyboard "Keyboard" under parent, typing into this edit with its
  // filter; the caller places it.
  NOnScreenKeyboard* CreateEmbeddedKeyboard(NControl* parent);

  // -- Fields -------------------------------------------------------------------

  NGuiTimer CaretTimer;
  std::vector<NEditLine> Lines;
  int32_t Caret = 0;
  // Multi-line: the text's pixel offset to the left; single-line: the first
  // shown unit.
  int32_t HorizontalScroll = 0;
  int32_t FirstLine = 0;
  int32_t VisibleLines = 1;
  // Of an unwrapped multi-line text.
  int32_t WidestLine = 0;
  bool CaretPhase = false;
  NString Text;
  int32_t SelectionAnchor = 0;
  // -1: no selection.
  int32_t SelectionEnd = -1;
  NScrollBar* VerticalBar = nullptr;
  NScrollBar* HorizontalBar = nullptr;
  int32_t MaxLength = kUnlimited;
  const NCharFilter* Filter = &AnyCharFilter;
  char16_t MaskChar = 0;
  int32_t Rows = 1;
  NAlphaMask KeyboardIcon;
  // Null without a keyboard button.
  NButton* KeyboardButton = nullptr;
  // Posted when Enter is pressed in an editable single-line edit.
  NEvent<NControlEventData> OnEnter;
  // The style colour index of the text.
  int32_t TextColor = 0;
  uint8_t Flags = kWrapLines;
  std::unique_ptr<NShownMenu> ContextMenu;
  std::unique_ptr<NControl> KeyboardWindow;
  // Owned by KeyboardWindow.
  NEdit* KeyboardEdit = nullptr;

protected:
  // Collapses the selection: the anchor goes to the caret.
  void CollapseSelection();
  // The selection's moving end goes to the caret.
  void ExtendSelection();
  // Posts OnChange with the edit as its control.
  void PostChange();
  // The control's font in its state; null without a style.
  NFont* GetLayoutFont();
  // Pixels of text[first, first + count).
  static int32_t WidthOfUnits(const NFont& font, const NString& text, int32_t first, int32_t count);
  // How many leading units of text[first, first + count) have advances that
  // sum to at most width; a line feed ends the count.
  static int32_t CountInWidth(const NFont& font, const NString& text, int32_t first, int32_t count,
                              int32_t width);

private:
  void MakeScrollBars();
  void MakeKeyboardButton();
  void OnScrollBarChanged(NControlEventData& data);
  void OnCaretTick(NEventData& data);
  void RestartCaretTimer();
  void BuildWrappedLines(const NFont& font, int32_t width);
  void BuildUnwrappedLines(const NFont& font);
  void PaintMultiLine(NDrawer& drawer, const NFont& font, const NRect& area);
  void PaintSingleLine(NDrawer& drawer, const NFont& font, const NRect& area);
  void UpdateSingleLineScroll(const NFont& font, const NString& shown, const NRect& area);
  void ReadSelectionAttributes(NXmlElement& element);

  // Input (NEditInput.cpp).
  int32_t OnKeyDown(NInputEvent& event);
  int32_t OnKeyUp(NInputEvent& event);
  int32_t OnCharacter(NInputEvent& event);
  int32_t OnLeftDown(NInputEvent& event);
  int32_t OnPointerMove(NInputEvent& event);
  int32_t OnWheel(NInputEvent& event);
  int32_t OnFocus(NInputEvent& event);
  void SelectWord(NInputEvent& event);
  int32_t MoveTail(bool shift);
  int32_t EditTail();
  int32_t MoveHorizontally(int32_t position, bool shift, bool left);
  int32_t MoveToLine(int32_t line, bool shift);
  int32_t WordLeft() const;
  int32_t WordRight() const;
  void RemoveUnits(int32_t first, int32_t count);
  void InsertText(const NString& text);
  void ShowContextMenu();
  void OnContextMenuItem(int32_t command);
  void ShowClipboardError(const NString& message);
};

#pragma once
// Edits in a painted window whose style measures with the DejaVu test font
// at 11 pixels: placed at (10, 10), laid out over a client rectangle the test
// gives (the window holds its updates), input routed through the window, change events counted,
// menus recorded and the clipboard the in-memory one, emptied for each test.

#include <gtest/gtest.h>

#include <string>

#include "PaintedWindowFixture.h"
#include "ValueControlFixture.h"
#include "controls/editing/NEdit.h"
#include "graphics/fonts/NFontFace.h"
#include "platform/ui/NClipboardBackend.h"
#include "windows/NInputEvent.h"

class EditTest : public PaintedWindowTest {
protected:
  static constexpr NPoint kOrigin = {10, 10};

  void SetUp() override {
    PaintedWindowTest::SetUp();
    NMemoryClipboard::Get().Empty();
    window = &MakeWindow({300, 200});
    // The window holds its updates: showing a scroll bar lays nothing out
    // again, so the text area stays the one the test gives.
    window->LayoutActive = false;
  }

  // An edit of size at kOrigin, its lines built for the whole of it.
  NEdit& MakeEdit(const char* text, bool multiLine, NSize size = {120, 60}) {
    auto* edit = new NEdit(window, NString("Edit"), NString::FromAnsi(text));
    if (multiLine) edit->Flags |= NEdit::kMultiLine;
    edit->Pos = kOrigin;
    edit->Size = size;
    edit->ComputeTotalPos();
    edit->VisibleRect = edit->InnerRect =
        edit->ClientRect = {0, 0, size.Width - 1, size.Height - 1};
    edit->BuildLines();
    changes.Listen(*edit);
    return *edit;
  }
  // The edit's lines rebuilt for a text area width pixels wide.
  static void Relayout(NEdit& edit, int32_t width) {
    edit.ClientRect.Right = edit.ClientRect.Left + width - 1;
    edit.BuildLines();
  }

  int32_t Advance(char16_t unit) const { return style->normal.GetUnitAdvance(unit); }
  int32_t Width(const char* text) const {
    int32_t width = 0;
    for (const char* c = text; *c; ++c)
      width += Advance(static_cast<char16_t>(*c));
    return width;
  }
  int32_t LineHeight() const { return style->normal.face->lineHeight; }

  // A mouse event at (x, y) of the edit, routed through the window.
  int32_t Mouse(int32_t type, int32_t x, int32_t y, uint8_t modifiers = 0) {
    NInputEvent event;
    event.type = type;
    event.x = kOrigin.X + x, event.y = kOrigin.Y + y;
    event.modifiers = modifiers;
    return Route(event);
  }
  int32_t Key(NEdit& edit, int32_t key, uint8_t modifiers = 0,
              int32_t type = NInputEvent::kKeyDown) {
    edit.SetFocus();
    NInputEvent event;
    event.type = type;
    event.key = key;
    event.modifiers = modifiers;
    return Route(event);
  }
  void Type(NEdit& edit, const char* text) {
    edit.SetFocus();
    for (const char* c = text; *c; ++c) {
      NInputEvent event;
      event.type = NInputEvent::kCharacter;
      event.character = static_cast<unsigned char>(*c);
      Route(event);
    }
  }
  int32_t Route(NInputEvent event) {
    event.source = window;
    return window->RouteEvent(event);
  }
  static void RunPosted() { NEventQueue::ProcessQueue().ExecutePending(); }
  static std::string TextOf(const NEdit& edit) { return Text(edit.GetText()); }

  NControl* window = nullptr;
  ChangeCounter changes;
  FakeMenuHost menus;
};

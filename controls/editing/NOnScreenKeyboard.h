#pragma once
// The on-screen keyboard: key buttons that type into a target edit by
// handing it the events a physical keyboard would (characters for letters,
// digits, blank and punctuation; key down and up for Backspace, Delete, Tab
// and Enter). The key groups follow the target's character filter: letters
// when it takes them, the number pad when it takes digits; keys whose
// character the filter refuses are disabled. Letters come as capitals at the
// start of the text and of each sentence, read from the target's text at
// every click. Used as the pop-up window an edit's "Key" button opens, or
// embedded under a dialog's edit. GUI thread.

#include <cstdint>

#include "graphics/bitmap/NAlphaMask.h"
#include "gui/controls/NControl.h"
#include "params/values/NCaptionHandle.h"
#include "windows/NInputEvent.h"

class NButton;
class NCharFilter;
class NEdit;
class NLayout;

class NOnScreenKeyboard : public NControl {
public:
  // filter may be null (every key); multiLine adds Tab and Enter and puts
  // the target's edit above the keys rather than in a strip over them.
  NOnScreenKeyboard(NControl* parent, const NString& name, const NCharFilter* filter,
                    bool multiLine);
  ~NOnScreenKeyboard() override;

  // Click handlers of the character keys and space bar, and of Backspace,
  // Delete, Tab and Enter; the key is data's control.
  void OnKeyClicked(NControlEventData& data);
  void OnSpecialKeyClicked(NControlEventData& data);

  // A key button's code: its character (the capital for letters), 32 for
  // the space bar, the virtual key for the special keys; 0 for no key.
  static int32_t KeyCodeOf(const NControl& key);

  NAlphaMask EnterIcon;
  NAlphaMask BackspaceIcon;
  // Where a pop-up window puts its edit and its "Close" button.
  NLayout* EditLayout = nullptr;
  NLayout* CloseLayout = nullptr;
  // Receives the keys; not owned.
  NEdit* Target = nullptr;

private:
  // A plain container under parent, added to layout.
  static NControl* AddContainer(NControl& parent, NLayout& layout, const char* name);
  void AddLetterGroup(NLayout& groups, const NCharFilter* filter);
  void AddNumberGroup(NLayout& groups, const NCharFilter* filter, bool alone);
  void AddSpecialKeys(NLayout& groups, bool multiLine);
  void AddKeyRow(NControl& group, NLayout& rows, const char* keys, int32_t x1, int32_t x2,
                 const NCharFilter* filter);
  NButton* AddSpecialKey(NControl& group, NLayout& layout, const char* name,
                         const NCaptionHandle& caption, int32_t code);
  static void AddSpacer(NControl& parent, NLayout& layout);
  // The character a key types into the target's text at its insertion point.
  char16_t CharacterFor(int32_t code) const;
  // An event of type with the pointer and modifiers of the keyboard's window.
  NInputEvent MakeEvent(int32_t type, uint8_t extraModifiers);
};

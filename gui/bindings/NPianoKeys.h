#pragma once
// What the entry panels and the note window use of the piano keyboard
// control: its keys and its highlighted key. The keyboard control implements
// this interface and installs its creator at start-up; until then
// CreatePianoKeys raises an NException. The piano's OnLeftClick is raised for
// a key press and its OnChange when the highlighted key changes. GUI thread.

#include <cstdint>

#include "text/strings/NString.h"

class NControl;

class NPianoKeys {
public:
  // The key range of the keyboard.
  static constexpr int32_t kLowestKey = 0;
  static constexpr int32_t kHighestKey = 127;

  virtual ~NPianoKeys() = default;

  // The key pressed last.
  virtual int32_t GetCurrentKey() const = 0;
  virtual int32_t GetHighlightedKey() const = 0;
  virtual void SetHighlightedKey(int32_t key, bool scrollIntoView) = 0;
  // Whether a new layout scrolls the highlighted key into view again.
  virtual void SetKeepHighlightedInView(bool keep) = 0;
  // The keyboard as a control.
  virtual NControl& GetControl() = 0;
};

// A new keyboard named name in the drawing mode, a child of parent.
using NPianoKeysCreator = NPianoKeys& (*)(NControl& parent, const NString& name, int32_t mode);

// Installs (null removes) the keyboard's creator.
void InstallPianoKeysCreator(NPianoKeysCreator creator);
// Raises "No creator is installed for the GUI description type "piano"."
// without one.
NPianoKeys& CreatePianoKeys(NControl& parent, const NString& name, int32_t mode);

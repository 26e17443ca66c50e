/*
 * Replaces the creators behind GUI description elements with ones that make simple controls, so
 * that panel code can build its contents and a test can inspect them. While a FakeCreators object
 * lives, an element with one of the installed names yields a fake under the given parent, named by
 * the element's id. The fakes store what they are told, such as the bound value, the highlighted
 * key or the edit text, and do little else. Tests drive them through Click and Press, which run
 * the connected handlers before returning.
 */
#pragma once
// Stand-ins for the controls the entry panels and knob builders make through
// the GUI description's creators (label, button, selector, value button,
// knob) and the piano, and for the value-by-text dialog; installed for a
// test's scope.

#include <cstdint>
#include <cstring>

#include "ControlFixture.h"
#include "core/threads/NCriticalSection.h"
#include "gui/captions/NEntryPanelDialog.h"
#include "gui/descriptions/NGuiDescriptionType.h"
#include "gui/bindings/NKnobLabel.h"
#include "gui/bindings/NPianoKeys.h"
#include "gui/bindings/NValueBinding.h"
#include "io/xml/NXmlElement.h"

// Keeps the last binding without reading or changing the value. The pointer is borrowed, so the
// value has to outlive any look at it through this control.
class FakeValueControl : public NControl, public NValueBinding {
public:
  FakeValueControl(NControl& parent, NXmlElement& element)
      : NControl(&parent, element.GetAttributeText("id", NString())) {}
  void BindValue(NValue* value, int32_t flags) override {
    boundValue = value;
    boundFlags = flags;
  }
  void SetItemColumns(int32_t columns) override { itemColumns = columns; }

  NValue* boundValue = nullptr;
  // Stays -1 until BindValue is called, which tells an unbound control from one bound with flags
  // 0.
  int32_t boundFlags = -1;
  int32_t itemColumns = 0;
};

// Both bases bring a SetCaption. The using declarations put the two into one overload set, since a
// call by that name would otherwise be ambiguous.
class FakeKnob : public FakeValueControl, public NKnobLabel {
public:
  using FakeValueControl::FakeValueControl;
  using NControl::SetCaption;
  using NKnobLabel::SetCaption;
  int32_t invalidations = 0;

protected:
  // Each knob lends the label code a lock of its own, so knobs do not block one another.
  NLockable& GetLabelLock() override { return mLock; }
  void InvalidateLabel() override { ++invalidations; }

private:
  NCriticalSection mLock;
};

class FakePiano : public NControl, public NPianoKeys {
public:
  // The key mode is only stored, for a test to compare with what the panel asked for.
  FakePiano(NControl& parent, const NString& name, int32_t keyMode)
      : NControl(&parent, name), mode(keyMode) {}
  int32_t GetCurrentKey() const override { return current; }
  int32_t GetHighlightedKey() const override { return highlighted; }
  // Moves the highlight alone: the current key stays as it was and no event is raised, unlike in
  // Press.
  void SetHighlightedKey(int32_t key, bool scroll) override {
    highlighted = key;
    scrolled = scroll;
  }
  void SetKeepHighlightedInView(bool keep) override { keepInView = keep; }
  NControl& GetControl() override { return *this; }

  // Presses key as the keyboard does: current and highlighted, then both
  // events.
  void Press(int32_t key) {
    // Both keys are set before the events, so a handler that asks for the current key gets the new
    // one. The click handlers run before the change handlers.
    current = highlighted = key;
    NControlEventData data;
    data.control = this;
    OnLeftClick.ExecuteImmediately(data);
    OnChange.ExecuteImmediately(data);
  }

  int32_t mode;
  int32_t current = -1;
  int32_t highlighted = -1;
  bool scrolled = false;
  bool keepInView = false;
};

// A dialog window whose content control is its one child.
class FakeDialog : public NControl, public NEntryPanelDialog {
public:
  // The content control can take this as its parent here because the NControl base is already
  // constructed.
  explicit FakeDialog(NControl* root)
      : NControl(root, NString("EditDialog")), content(*new NControl(this, NString("Content"))) {}
  NString GetEditText() const override { return editText; }
  void SetEditText(const NString& text) override { editText = text; }
  NControl& GetContentControl() override { return content; }
  NControl& GetDialogControl() override { return *this; }
  // Only the result is stored. The dialog and its content stay alive, so a test can still read
  // them after closing.
  void CloseWithResult(int32_t result) override { ModalResult = result; }

  NControl& content;
  NString editText;
};

// Raises control's left click as a click on it does.
inline void Click(NControl& control) {
  NControlEventData data;
  data.control = &control;
  control.OnLeftClick.ExecuteImmediately(data);
}

// The fake creators, installed for the scope; none afterwards.
class FakeCreators {
public:
  // Creators are registered by name for the whole program, not per object. Keep one scope alive at
  // a time: the first to end clears the names for the other too.
  FakeCreators() {
    for (const char* name : kPlain) NGuiDescriptionCreators::Install(NString::FromAnsi(name), &Plain);
    for (const char* name : kValued)
      NGuiDescriptionCreators::Install(NString::FromAnsi(name), &Valued);
    NGuiDescriptionCreators::Install(NString("knob"), &Knob);
    InstallPianoKeysCreator(&Piano);
  }
  ~FakeCreators() {
    const NGuiDescriptionType::ElementCreator none = nullptr;
    for (const char* name : kPlain) NGuiDescriptionCreators::Install(NString::FromAnsi(name), none);
    for (const char* name : kValued) NGuiDescriptionCreators::Install(NString::FromAnsi(name), none);
    NGuiDescriptionCreators::Install(NString("knob"), none);
    InstallPianoKeysCreator(nullptr);
  }
  // A copy would uninstall the creators when it was destroyed, while the first object still
  // counted on them.
  FakeCreators(const FakeCreators&) = delete;
  FakeCreators& operator=(const FakeCreators&) = delete;

private:
  static constexpr const char* kPlain[] = {"label", "button"};
  static constexpr const char* kValued[] = {"selector", "valuebutton"};

  static void Plain(NControl& parent, NXmlElement& element, bool) {
    new NControl(&parent, element.GetAttributeText("id", NString()));
  }
  static void Valued(NControl& parent, NXmlElement& element, bool) {
    new FakeValueControl(parent, element);
  }
  static void Knob(NControl& parent, NXmlElement& element, bool) { new FakeKnob(parent, element); }
  // The caller sees only the NPianoKeys side. A test that wants Press or mode has to cast back to
  // FakePiano.
  static NPianoKeys& Piano(NControl& parent, const NString& name, int32_t mode) {
    return *new FakePiano(parent, name, mode);
  }
};

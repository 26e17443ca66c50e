#pragma once
// The caption panel the textured style places in the caption strip of a
// control: a text area (the strip's free part, where PaintCaption draws the
// caption), then the control's own caption buttons and the standard
// Collapse, Minimize, Maximize and Close buttons, placed from the right.
//
// The panel is a child of its control and is filed, with the standard
// buttons, in the control's "CCDE" data slot (NCaptionHolder). Each caption
// button item keeps the button made for it in its own "CSBC" slot
// (NCaptionItemSlot); the button points back to its item under "CCBI".
// GUI thread.

#include <cstdint>

#include "controls/standard/NPanel.h"
#include "core/containers/NDataSlots.h"

class NButton;
class NCaptionButton;
class NCaptionPanel;
class NControl;
struct NStyleCaption;

// The caption panel of a control and its standard buttons, owned by the
// control's "CCDE" slot. Pointers are null until made; they are cleared when
// the panel goes with its control.
class NCaptionHolder : public NSlotData {
public:
  static constexpr uint32_t kTag = MakeSlotTag("CCDE");

  // The holder of control; null when it has none.
  static NCaptionHolder* Find(const NControl& control);
  // Deletes the panel when it is still there.
  ~NCaptionHolder() override;

  NCaptionPanel* Panel = nullptr;
  NButton* Close = nullptr;
  NButton* Minimize = nullptr;
  NButton* Maximize = nullptr;
  NButton* Collapse = nullptr;
  // Buttons made since the panel was.
  int32_t ButtonCount = 0;
};

// What a caption button item keeps in its "CSBC" slot: the button made for
// it and the spacer made after that button, both owned by the panel.
class NCaptionItemSlot : public NSlotData {
public:
  static constexpr uint32_t kTag = MakeSlotTag("CSBC");

  // item's slot; made and filed when it has none (null when its slots are
  // all taken).
  static NCaptionItemSlot* For(NCaptionButton& item);
  static NCaptionItemSlot* Find(const NCaptionButton& item);

  NButton* Button = nullptr;
  NControl* Spacer = nullptr;
};

// The caption's text area ("Dummy"): as wide as the caption text needs.
// With Ctrl+Shift held a left press on it exports the window's manual (with
// Alt too, its structure dump); the style connects its right click to the
// window's screenshot shortcut.
class NCaptionTextArea : public NPanel {
public:
  explicit NCaptionTextArea(NCaptionPanel& panel);

  // The caption's text width + 8 (GetTextAreaWidth); no height of its own.
  void GetExtraSize(int32_t& x, int32_t& y) override;
  // A left press runs the documentation-tool shortcut, then goes on.
  int32_t OnMouse(NInputEvent& event) override;

  // The width the owner's caption text needs in the caption font.
  int32_t GetTextAreaWidth();

private:
  NCaptionPanel& mPanel;
};

class NCaptionPanel : public NPanel {
public:
  // A hidden panel "CaptionPanel" in owner's caption strip, with its text
  // area; a double-click on it runs OnCaptionDoubleClick on the owner.
  NCaptionPanel(NControl& owner, const NStyleCaption* caption);
  // Forgets itself and its buttons in the owner's holder.
  ~NCaptionPanel() override;

  // The content borders of the strip around the panel: the owner needs them
  // beside the panel's own minimal width (AddBorderWidth).
  void AdjustMinimalSize(NSize& size) override;
  // A left double-click is the panel's: it posts DoubleClicked.
  int32_t OnMouse(NInputEvent& event) override;

  // Event handlers.
  void OnDoubleClicked(NControlEventData& data);
  void OnCollapseClick(NControlEventData& data);
  // A custom caption button's click: its item's state, then its click event.
  void OnItemClick(NControlEventData& data);

  // The control whose caption strip holds the panel.
  NControl& Owner;
  // The strip of the owner's element and caption type; refreshed by each
  // BuildCaptionButtons.
  const NStyleCaption* Caption;
  NCaptionTextArea* TextArea;
  // A left double-click on the panel or its text area; runs
  // OnCaptionDoubleClick on the owner.
  NEvent<NControlEventData> DoubleClicked;
};

// Fills and places the holder's panel for control's caption strip caption
// (null: the panel is hidden): the text area, the control's caption button
// items in their order, then the standard buttons whose conditions hold.
// Existing buttons are reused. Answers how many buttons it made.
int32_t BuildCaptionButtons(NCaptionHolder& holder, const NStyleCaption* caption,
                            NControl& control);

// What EnsureCaptionButton makes a button of.
struct NCaptionButtonRequest {
  bool show = false;
  const NString* name = nullptr;
  const NCaptionHandle* caption = nullptr;
  NEventCallback onClick;
  NEventCallback onPress;
  bool spacer = false;
  const NCaptionButton* item = nullptr;
};

// Shows (making it in panel's current layout when missing) or hides the
// button in slot; a made button is counted in holder. spacerSlot receives
// the spacer made after the button when asked. True when a button was made.
bool EnsureCaptionButton(NCaptionHolder& holder, NCaptionPanel& panel, NButton*& slot,
                         const NCaptionButtonRequest& request, NControl** spacerSlot = nullptr);

// A double-click on window's caption: toggles a collapsible window; else
// maximizes or restores a window that may be maximized (unless Ctrl is
// held); else restores a maximized window and fits it to its content.
void OnCaptionDoubleClick(NControl& window);

#pragma once
// The editor window and its controls as the plug-in core uses them.

#include <climits>
#include <cstdint>
#include <optional>
#include <vector>

#include "text/NString.h"

// An inclusive rectangle in pixels.
struct NPluginRect {
  int32_t left = 0, top = 0, right = -1, bottom = -1;
};

// A caption of a message window: a text, a standard icon (0: none) and its
// alignment.
struct NPluginCaption {
  NString text;
  int32_t icon = 0;
  int32_t alignment = 0;
};

// One entry of a pop-up menu; a negative command makes a separator.
struct NPopupMenuItem {
  NString text;
  NString help;
  int32_t icon = 0; // a standard icon's index
  int32_t command = 0;
};

// The editor window as the plug-in core uses it. Dialogs are modal, over this
// window. GUI thread.
class NPluginEditorWindow {
public:
  virtual ~NPluginEditorWindow() = default;
  // GUI thread.
  virtual bool IsShown() const { return false; }
  virtual void Repaint() {}
  virtual void Relayout() {}
  // The chosen command; none when the menu closed without a choice.
  virtual std::optional<int32_t> ShowPopupMenu(const std::vector<NPopupMenuItem>& items) {
    (void)items;
    return std::nullopt;
  }
  // content is rich-text markup; the box has a "Close" button.
  virtual void ShowInformation(const NString& content, const NString& title) {
    (void)content, (void)title;
  }
  virtual void RunMultiLineDialog(const NString& title, const NString& text) {
    (void)title, (void)text;
  }

  // Sizing and messages, as the window system and the layout serve them.
  // GUI thread, or the thread of a state call with the plug-in's GUI lock.
  // The display scale of the style that serves the window.
  virtual double GetDisplayScale() const { return 1.0; }
  // The window system reads the window's scale data again.
  virtual void RefreshScale() {}
  // The smallest size the window's layout allows.
  virtual int32_t GetMinimalWidth() const { return 0; }
  virtual int32_t GetMinimalHeight() const { return 0; }
  // The work area of the display that shows the window.
  virtual NPluginRect GetWorkArea() const { return {0, 0, INT32_MAX - 1, INT32_MAX - 1}; }
  // The size the next layout applies once the sized mark is clear.
  virtual void SetRequestedSize(int32_t width, int32_t height) { (void)width, (void)height; }
  virtual void ClearSizedMark() {}
  // A modal message window over this one: the text in a viewer, a button
  // with caption beside the window's own; true when it closed with result 1.
  virtual bool ShowMessageWindow(const NString& title, const NPluginCaption& text,
                                 const NPluginCaption& button) {
    (void)title, (void)text, (void)button;
    return false;
  }
  // While held, changes mark no repaint.
  virtual void HoldRepaints(bool hold) { (void)hold; }
  // The modifier keys held now (0x20: Alt).
  virtual uint8_t GetModifierKeys() const { return 0; }
};

// The editor of a plug-in with a product definition: a window whose controls
// the definition's GUI description makes. GUI thread.
class NPluginEditor : public NPluginEditorWindow {
public:
  // One control per "control" element of the plug-in's product definition.
  // Raises NException for a control that cannot be made; the controls made
  // so far stay.
  virtual void BuildGUI() = 0;
};

// A control of the editor that the core enables and disables (the undo and
// redo buttons). GUI thread.
class NPluginEditorControl {
public:
  virtual ~NPluginEditorControl() = default;
  virtual void Enable(bool on) = 0;
};

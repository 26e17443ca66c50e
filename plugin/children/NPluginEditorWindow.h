#pragma once
// The editor window and its controls as the plug-in core uses them.

#include <climits>
#include <cstdint>
#include <optional>
#include <vector>

#include "text/strings/NString.h"

class NControl;
class NNativeWindow;
class NParameterBase;

// An inclusive rectangle in pixels.
struct NPluginRect {
  int32_t left = 0, top = 0, right = -1, bottom = -1;
};

struct NPluginPoint {
  int32_t x = 0, y = 0;
};

struct NPluginSize {
  int32_t width = 0, height = 0;
};

// A control's size as the control base keeps it: its own, the alternate one
// and whether the alternate is in force.
struct NControlSize {
  int32_t width = 0, height = 0;
  int32_t alternateWidth = 0, alternateHeight = 0;
  bool alternateInForce = false;

  // What the control reports: with the alternate size in force the larger
  // of both widths and the alternate height.
  NPluginSize Reported() const {
    if (!alternateInForce) return {width, height};
    return {width > alternateWidth ? width : alternateWidth, alternateHeight};
  }
};

// A keyboard event routed through a window to its controls.
struct NWindowKeyEvent {
  static constexpr int32_t kKeyDown = 13;
  static constexpr int32_t kKeyUp = 14;
  static constexpr int32_t kCharacter = 15;
  int32_t type = kKeyDown;
  NPluginPoint position;
  uint8_t modifiers = 0;
  int32_t keyCode = 0; // a Windows virtual-key number
  char16_t character = 0;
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
  // The modifier keys held now, from the window system's live state (0x10
  // Control, 0x20 Alt, 0x40 Shift; 1, 2, 4 the left, middle, right button);
  // 0 without a native window.
  virtual uint8_t GetModifierKeys() const { return 0; }

  // Life inside a host's window. GUI thread.
  virtual bool HasNativeWindow() const { return false; }
  // Makes the native window; the two options go to its creation.
  virtual void CreateNativeWindow(bool show, bool hidden) { (void)show, (void)hidden; }
  virtual void DestroyNativeWindow() {}
  // Attaches the native window to the host's window (an X11 window id or a
  // window handle); null detaches.
  virtual void SetHostParent(void* parent, bool flag) { (void)parent, (void)flag; }
  // Marks the window shown, makes and shows its native window when needed.
  virtual void ShowWindow() {}
  // The window's hide notification.
  virtual void OnHide() {}
  // Whether the size now changing came from outside (the host's or a window
  // manager's resize of the native window), not from the editor itself.
  virtual bool IsTakingOutsideSize() const { return false; }
  // The native window, for the adapters that resize the host's windows.
  virtual NNativeWindow* GetNativeWindow() const { return nullptr; }
  // One turn of the host's GUI loop: reads and dispatches every waiting
  // native event (exposure, pointer, keys), runs the due timers and paints
  // what was invalidated. Host GUI thread.
  virtual void RunPendingEvents() {}

  // -- The host's editor ------------------------------------------------------
  // The set-up of a newly made editor window for a host's window, under the
  // plug-in's lock. The window of a top-level plug-in fits its style to the
  // screen, and with allowFit the style may shrink until the window fits.
  // GUI thread.
  virtual void PrepareForHost(bool topLevel, bool allowFit) { (void)topLevel, (void)allowFit; }

  // The size as the control base keeps it; GetSize applies its rule.
  virtual NControlSize GetControlSize() const { return {}; }
  NPluginSize GetSize() const { return GetControlSize().Reported(); }
  // The window resizes its native window and lays out again.
  virtual void SetSize(int32_t width, int32_t height) { (void)width, (void)height; }
  // Requests a repaint of the visible rectangle.
  virtual void Invalidate() {}
  // The size to use for a proposed one: the editor keeps its background's
  // aspect ratio; a plain window takes the proposal.
  virtual NPluginSize ConstrainSize(NPluginSize proposed) const { return proposed; }
  // Whether a host may give the window another size.
  virtual bool IsResizable() const { return true; }

  // Input. The parameter bound to the deepest control at the point (its data
  // slot "PARA"); null over no control or one without a parameter. Base: the
  // control base's answer for the editor's control.
  virtual NParameterBase* GetBoundParameterAt(NPluginPoint point) const;
  // The control tree that shows the window; null for none.
  virtual NControl* GetEditorControl() const { return nullptr; }
  // Routes the event to the controls; true when one handled it.
  virtual bool RouteEventHere(const NWindowKeyEvent& event) {
    (void)event;
    return false;
  }
  // The mouse position relative to the window; 0, 0 without a native window.
  virtual NPluginPoint GetCursorPosInWindow() const { return {}; }
};

// What the editor window asks of the control base, which stands above the
// plug-in core and installs these at start-up. GUI thread.
struct NEditorControlHooks {
  // The parameter bound to the deepest control of window's tree at point
  // (window coordinates); null when that control has none.
  NParameterBase* (*boundParameterAt)(NControl& window, NPluginPoint point) = nullptr;
};

// The process's hooks.
NEditorControlHooks& EditorControlHooks();

// The editor of a plug-in with a product definition: a window whose controls
// the definition's GUI description makes. GUI thread.
class NPluginEditor : public virtual NPluginEditorWindow {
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

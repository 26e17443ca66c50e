#pragma once
// The least of a control that the window system needs: its data slots, its
// window geometry and flags, and the notifications and routing the window
// procedure calls. The control base implements it; until then tests give
// their own. Every operation runs on the GUI thread.

#include <cstdint>
#include <vector>

#include "core/containers/NDataSlots.h"
#include "graphics/bitmap/NBitmapBase.h"
#include "platform/ui/NWindowBackend.h"
#include "text/strings/NString.h"
#include "windows/NInputEvent.h"

class NStyleBase;
class NWindowDrawerGL;

class NWindowControl {
public:
  static constexpr int32_t kSlotCount = 16;

  virtual ~NWindowControl();

  // The window this control lies in; itself for a window.
  virtual NWindowControl* GetWindowControl() { return this; }
  virtual NString GetCaption() const { return NString(); }
  // What the window is to a window manager, read as it shows; and the name
  // of the product it belongs to (empty: none known).
  virtual NBackendWindowKind GetWindowKind() const { return NBackendWindowKind::kNormal; }
  virtual NString GetProductName() const { return NString(); }
  // The window's display scale changed from old to new.
  virtual void OnScaleChanged(double oldScale, double newScale) { (void)oldScale, (void)newScale; }
  // The window paints through this OpenGL drawer from now on.
  virtual void BeginOpenGL(NWindowDrawerGL& drawer) { (void)drawer; }
  // The native window's new client size.
  virtual void OnNativeResize(int32_t width, int32_t height) { (void)width, (void)height; }
  // Paints the window's dirty controls through its drawer; catches inside.
  virtual void PerformPaintDispatch() {}
  // Marks the whole window dirty.
  virtual void InvalidateWindow() {}
  // Paints the control and updates the native window at once.
  virtual void RepaintNow() {}
  // Activates the window (and its owner before it).
  virtual void BringToFront() {}
  // False while a modal window of the control's tree blocks it.
  virtual bool CanReceiveInput() const { return true; }
  // True while every window that blocks it closes as it loses activation (a
  // menu): a click on the window still activates it then, and they close.
  virtual bool ActivatesWhileBlocked() const { return false; }
  // Routes an event to the deepest control under the point or the focused
  // one; non-zero when handled.
  virtual int32_t RouteEvent(NInputEvent& event) { return (void)event, 0; }
  // Hands an event to this control; non-zero when handled.
  virtual int32_t DispatchEvent(NInputEvent& event, bool singleTouch) {
    return (void)event, (void)singleTouch, 0;
  }
  virtual NWindowControl* FindDeepestChildAt(NPoint point, bool recurse) {
    return (void)point, (void)recurse, nullptr;
  }
  // Sets the cursor of the control under the pointer.
  virtual void UpdateCursor() {}
  // The style that serves the control: its window's own, else its GUI
  // module's; null without either.
  virtual NStyleBase* GetStyle() { return nullptr; }
  // Drops the resources the control holds of its style before it changes.
  virtual void DetachStyle() {}
  // Computes the layout anew and repaints after the style changed.
  virtual void Restyle() {}
  // Relayouts or repaints after a change.
  virtual void Update() {}
  // Hands the window's pending dirty rectangle to the window system and
  // clears it.
  virtual void FlushInvalidation() {}
  // Computes the minimal sizes of the tree and answers the control's own.
  virtual NSize ComputeLayout() { return NSize{}; }
  virtual void SetSize(int32_t width, int32_t height) { (void)width, (void)height; }
  virtual bool IsShownInTree() const { return false; }
  // Ends the window's modal run with the result.
  virtual void EndModal(int32_t result) { (void)result; }
  // Closes the window with result 2.
  virtual void Cancel() {}
  virtual void OnCaptureLost() {}
  virtual void OnMouseLeave() {}
  // Delivers dropped paths to the control under the pointer; true when taken.
  virtual bool DropFiles(const std::vector<NString>& paths) { return (void)paths, false; }
  // A length designed at scale 1.0 as the control's style scales it.
  virtual int32_t ScaleX(int32_t length) const { return length; }
  // What the style reads of a control: its size, its own colour (alpha 0:
  // none), its state flags (bit 0 enabled, 1 focused, 2 highlighted,
  // 3 clicked) and its font index, which a caption's font -1 stands for.
  virtual int32_t GetWidth() const { return WindowSize.Width; }
  virtual int32_t GetHeight() const { return WindowSize.Height; }
  virtual uint32_t GetColor() const { return 0; }
  virtual uint8_t GetStateFlags() const { return 1; }
  virtual int32_t GetFontIndex() const { return 0; }

  NDataSlot Slots[kSlotCount];
  // The window's position and client size as the native window reports them.
  NPoint WindowPosition;
  NSize WindowSize;
  // The sizes the user may drag to, each stored as extent minus one.
  NSize MinimalSize;
  NSize MaximalSize = {INT32_MAX - 1, INT32_MAX - 1};
  int32_t CollapsedWidth = 0;
  int32_t CollapsedHeight = 0;
  bool Collapsed = false;
  bool HorizontallySizable = true;
  bool VerticallySizable = true;
  bool InModalLoop = false;
  bool IgnoreEarlyFocusLoss = false;
  bool Active = false;
  bool ActivatesOnAnyMouseEvent = false;
  bool NoActivationOnClick = false;
  bool AcceptsFiles = false;
  bool Embedded = false;
  // Non-zero once the window's run ends (1 ok, 2 cancel).
  int32_t ResultCode = 0;

  // The style's share: the style element (0 to 24), the caption type (0 none,
  // 1 small, 2 normal, 3 large), whether the control is a native window, the
  // upper-case permission, the inversion the style set and the control's
  // own, the two extra-size fields, and the value buttons' colorize and
  // alpha (-1: the style's metric) of the control and of its second value.
  int32_t StyleElement = 0;
  int32_t CaptionType = 0;
  bool NativeWindow = false;
  bool UpperCaseAllowed = true;
  bool Inverted = false;
  bool OwnInversion = false;
  NSize ExtraSize;
  int16_t ValueButtonColorize = -1;
  int16_t ValueButtonAlpha = -1;
  int16_t SecondValueColorize = -1;
  int16_t SecondValueAlpha = -1;
  // Where the control stands among a caption's items, lowest first.
  int8_t CaptionOrder = 0;

  // -- Item text shade ----------------------------------------------------------
  // The inversion of the control's own element. A style that paints rows,
  // tabs or menu bar titles sets Inverted for each item's text and returns
  // it to this one where an item takes its parent's shade.
  bool ElementInversion = false;
};

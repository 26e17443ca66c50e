#pragma once
// The base of every element of the GUI: windows, panels, buttons, editors.
// Controls form a tree under the GUI module's root control; every control
// made directly under the root is a window (it points to itself as its
// Window and has no Parent), every other one lives inside one window. A
// control owns its children, layouts, layers, caption source and owned data
// slots; a window owns its paint helper.
//
// Rectangles are inclusive and {0, 0, -1, -1} when empty. The style element
// of a control is NWindowControl::StyleElement, its caption size
// NWindowControl::CaptionType, its data slots NWindowControl::Slots; the
// window flags Active, AcceptsFiles and Embedded are NWindowControl's too.
//
// Where the operations live: the tree, state, style look-ups and layers in
// NControl.cpp; painting and invalidation in NControlPaint.cpp; the sizing
// and placement pass in NControlSizing.cpp; the description reader in
// NControlAttributes.cpp.
//
// Everything runs on the GUI thread, except InvalidateRect and its helpers,
// which any thread but the audio thread may call: the dirty rectangles and
// flags of every window change under PaintLock only.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "core/events/NEvent.h"
#include "core/events/NKeyEvent.h"
#include "drawer/NRect.h"
#include "graphics/bitmap/NBitmapBase.h"
#include "gui/bindings/NControlBinding.h"
#include "params/values/NCaptionHandle.h"
#include "presets/presetable/NPresetable.h"
#include "text/strings/NString.h"
#include "windows/NWindowControl.h"

class NBitmap;
class NCaptionSource;
class NControl;
class NControlLayer;
class NCursor;
class NDrawer;
class NFont;
class NLayout;
class NManualExporter;
class NPaintHelper;
class NParameterBase;
class NDrawerOpenGL;
class NStyleBase;
class NValue;
class NWindowSystem;
class NWindowsModule;
class NXmlElement;

// A control's collapsed state as an argument: bound to another record's
// state when state names another record; else, with hasValue, the value is
// written into the state the control is bound to; without hasValue the
// control goes back to its own storage.
struct NCollapsedState {
  uint8_t value = 0;
  NCollapsedState* state = this;
  uint8_t hasValue = 1;

  NCollapsedState() = default;
  explicit NCollapsedState(bool collapsed) : value(collapsed ? 1 : 0) {}
  NCollapsedState(const NCollapsedState&) = delete;
  NCollapsedState& operator=(const NCollapsedState&) = delete;
};

// A group of controls switched together; owns nothing.
class NControlGroup {
public:
  void Enable(bool enable);

  std::vector<NControl*> Controls;
};

// The argument record of the control's events: source is the control; pos
// the event's position and input a copy of the routed event, where given.
struct NControlEventData : NEventData {
  NControl* control = nullptr;
  NPoint pos;
  NInputEvent* input = nullptr;
};

class NControl : public NEventTarget, public NPresetable, public NWindowControl {
public:
  // Style state bits (GetState).
  enum StateBit : uint8_t {
    kStateEnabled = 1,
    kStateFocused = 2,
    kStateHovered = 4,
    kStatePressed = 8,
  };
  // HelpFlags bits.
  enum HelpFlag : uint8_t {
    kHelpMaximizable = 1 << 1,
    kHelpShow = 1 << 3,
    kHelpCollapseAllowed = 1 << 4,
  };
  static constexpr int32_t kUnlimited = 0x7fffffff;
  static constexpr int32_t kAttachedDataCount = kSlotCount;
  // layoutplacement: bit 0 left, bit 1 right, bit 2 top, bit 3 bottom,
  // neither bit of an axis centres it; 16 fills.
  static constexpr uint8_t kPlacementFill = 16;

  // A control under parent (never null: a window's parent is the module
  // root). Under the root the control becomes a window and stays out of the
  // root's children; otherwise it is appended to the parent's children.
  NControl(NControl* parent, const NString& name);
  NControl(const NControl&) = delete;
  NControl& operator=(const NControl&) = delete;
  ~NControl() override;

  // The GUI module's root: a control without parent, its own Window, under
  // which every window of the module is made.
  static std::unique_ptr<NControl> CreateModuleRoot(NWindowsModule* module);

  // -- Virtual operations, in slot order ------------------------------------

  // Unsettled queries and hook of the base: false, nothing.
  virtual bool IsSpecialObject() const { return false; }
  // Configures the control from its element of a GUI description.
  virtual void ReadAttributes(NXmlElement& element);
  // Called on every child when the parent starts to die.
  virtual void OnParentDestroying() {}
  virtual void ReleaseStyleResources();
  virtual void UpdateLayoutBorder();
  // Receives the computed minimal size and may change it.
  virtual void AdjustMinimalSize(NSize& size) { (void)size; }
  virtual void GetExtraSize(int32_t& x, int32_t& y) { x = 0, y = 0; }
  // Bit 1 x, bit 2 y.
  virtual void GetResizableDirections(int32_t& bits);
  // axis 0: the inner height for an inner width; 1: the width for a height.
  // Raises "Service \"compute plastic control size\" is not implemented.".
  virtual int32_t ComputePlasticSize(int32_t axis, int32_t length);
  virtual void Realign();
  virtual void OnResize(NSize oldSize, NSize newSize) { (void)oldSize, (void)newSize; }
  virtual void GetState(uint8_t& bits) const;
  // Paints the style element; true lets the content be painted.
  virtual bool PaintStyleElement(NDrawer& drawer);
  // Paints the control's content.
  virtual void Paint(NDrawer& drawer) { (void)drawer; }
  virtual void Invalidate();
  virtual void InvalidateAll() { Invalidate(); }
  // Sets "info" to Help when there is one.
  virtual void ExportHelp(NXmlElement& element);
  virtual bool IsHelpSpecial() const { return false; }
  virtual void ResetState();
  virtual void StateHook() {}
  virtual int32_t OnWindowEvent(NControl* child, NInputEvent& event);
  virtual int32_t OnWindowMouseDown(NInputEvent& event);
  virtual int32_t OnMouse(NInputEvent& event);
  virtual bool QueryClose();
  virtual void OnCollapsedChanged() {}
  // Forwarded to the parent; 0 without one.
  virtual int32_t DragOver(NControl* source, const NString& text, NPoint point);
  virtual int32_t DragDrop(NControl* source, const NString& text, NPoint point);
  virtual void DragDropFinished(NControl* target, const NString& text, NPoint point,
                                bool accepted) {
    (void)target, (void)text, (void)point, (void)accepted;
  }
  // A shape of the cursor table, -1 for no opinion; custom may name an image.
  virtual int32_t GetCursorShape(NPoint point, NCursor*& custom);
  virtual void OnHide();
  // Posts OnClosed with the control as argument.
  virtual void NotifyClosed();
  virtual int32_t ShowModal();
  virtual void ShowModeless();
  virtual void BeginWindowSizing(NPoint grabPoint, int32_t edges, int32_t extra);
  virtual NSize ConstrainSizingSize(NSize proposed) { return proposed; }
  virtual int32_t GetResizeBorderSize() { return ResizeBorderSize; }
  // Forwarded to the parent; false without one.
  virtual bool AcceptFiles(const std::vector<NString>& paths);
  virtual bool SaveWindowState(NXmlElement& element);
  virtual void LoadWindowState(NXmlElement& element);
  // Calls itself on each stateful named child.
  virtual void ResetWindowState();

  // -- The window control's share -------------------------------------------

  NWindowControl* GetWindowControl() override { return Window; }
  NString GetCaption() const override { return Caption; }
  // A popup is a menu; a window with an owner, or a modal one, a dialog.
  NBackendWindowKind GetWindowKind() const override;
  // The GUI module's product, else its module name.
  NString GetProductName() const override;
  void PerformPaintDispatch() override;
  void InvalidateWindow() override { Window->Invalidate(); }
  void RepaintNow() override;
  NStyleBase* GetStyle() override;
  void DetachStyle() override { ReleaseStyleResources(); }
  void Update() override;
  void FlushInvalidation() override;
  NSize ComputeLayout() override;
  void SetSize(int32_t width, int32_t height) override { SetSize(NSize{width, height}); }
  bool IsShownInTree() const override;
  int32_t GetWidth() const override { return Size.Width; }
  int32_t GetHeight() const override { return Size.Height; }
  uint32_t GetColor() const override;
  uint8_t GetStateFlags() const override;
  int32_t GetFontIndex() const override { return Font; }

  // -- Tree -----------------------------------------------------------------

  // Applies the defaults the member initializers cannot: the name, the
  // process's CancelOnDeactivate switch, 0 through CollapsedState.
  void InitDefaults();
  bool IsWindow() const { return Window == this; }
  // Gives every descendant this control's Window, depth first.
  void SetWindowOfTree();
  // Links the control after previous, then each child's subtree; answers
  // the last control linked.
  NControl* BuildTabRing(NControl* previous);
  // Closes the window's ring: last's TabNext is the window.
  void BuildTabRingOfWindow();
  int32_t CountDescendants() const;
  // Stable: equal ZOrder keeps the insertion order.
  void SortChildren();
  // Deletes the children from index first on; above 0 a Persistent child
  // stays. True when the window's focused control was among them.
  bool DestroyChildren(int32_t first);
  // Moves the control under newParent, or with null makes it a window.
  void SetParent(NControl* newParent);
  void ClearNavigation();
  bool MarkAcceptsFiles();
  bool IsNativeWindowVisible();
  // Whether control is this one or lies below it.
  bool Contains(const NControl* control) const;
  // The window system of the control's GUI module; null without one.
  NWindowSystem* GetWindowSystem() const;
  // The children's index of child; -1 when it is none.
  int32_t IndexOfChild(const NControl* child) const;

  // -- Enabled state, visibility, collapse ----------------------------------

  void Enable(bool enable);
  bool IsEnabledInTree() const;
  // True when anything changed.
  bool SetVisible(bool show);
  void NotifyHidden();
  // NWindowControl::Collapsed, the window system's copy, follows each
  // SetCollapsed.
  bool IsCollapsed() const { return *CollapsedState != 0; }
  void SetCollapsed(NCollapsedState& state);
  void SetCollapsed(bool collapsed);
  void ToggleCollapsed() { SetCollapsed(!IsCollapsed()); }
  bool CanCollapse() const { return collapsable && (HelpFlags & kHelpCollapseAllowed) != 0; }
  // Size, or while collapsed (max(Size.x, CollapsedSize.x), CollapsedSize.y).
  NSize GetEffectiveSize() const;
  // Positive effective size, and the control and every ancestor shown.
  bool IsSeen() const;

  // -- Mouse path and capture -----------------------------------------------

  bool IsFocused() const { return Window->FocusedControl == this; }
  void MouseLeave();
  void ResetPointerAndFocus();
  void PrepareRestyle();
  void CaptureMouse();
  // Clears every ancestor's CaptureChild and releases a native capture.
  void ClearCaptureChain();
  // Moves the window's focus to the first control after this one in the
  // navigation ring that can take it.
  void MoveFocusAway();
  bool CanFocus() const;
  void SetFocus();

  // -- Style and look-ups ---------------------------------------------------

  // GetStyle through NStyleBase::GetForWindow of the window; null without a style.
  NStyleBase* GetStyleInstance();
  void SetStyle(NStyleBase* style);
  void AdoptStyleOf(NControl* other);
  void RescaleForDpi(double oldScale, double newScale);
  void SetFont(int32_t index) { Font = index; }
  NFont* GetFont();
  uint32_t GetStyleColor(int32_t index);
  int32_t GetContainerType() const;
  // The per-kind colouring switches GetColor obeys: elements 0 to 6, others.
  static bool& ColorizeContainers();
  static bool& ColorizeControls();

  // -- Caption, layers, layouts, attached data ------------------------------

  void SetCaption(const NString& text, int32_t type);
  void SetCaptionType(int32_t type);
  NCaptionHandle GetCaptionHandle() const;
  void SetCaptionSource(std::unique_ptr<NCaptionSource> source);
  // Takes ownership of layer.
  void AddLayer(NControlLayer* layer);
  void DeleteLayouts();

  // -- Change notification --------------------------------------------------

  // Runs OnChange at once, on the calling thread, with the control as
  // source: every listener in connection order, each in its own guard, and
  // nothing escapes to the caller. Controls call it after changing their
  // bound data. Takes no lock of its own.
  void ExecuteOnChange();

  // -- Sizing and placement -------------------------------------------------

  void ArrangeClientArea();
  void PlaceClientControl(const NRect& rect);
  void RealignTree();
  void RelayoutWindow();
  void RequestLayout();
  void FitToContent(bool grow);
  void SetSize(NSize size);
  void SetFixedSize(NSize size);
  void SetClientControl(NControl* child);
  void ClearAutoSizes();
  void ComputePlasticAdaptedSize(int32_t& width, int32_t& height);
  void ComputeTotalPos();
  // Sizes the native window to the control.
  void FitNativeWindow();
  // -- The native window's size ---------------------------------------------
  // (window) The native window's client size changed: kept as WindowSize;
  // the window takes it, not below its minimal size, and is laid out again.
  void OnNativeResize(int32_t width, int32_t height) override;

  // -- Painting and invalidation --------------------------------------------

  // Guards every dirty rectangle and flag of every window; re-entrant.
  static std::recursive_mutex& PaintLock();
  // A repaint request for rect (control coordinates).
  void InvalidateRect(const NRect& rect);
  bool MarkDirty(const NRect& rect);
  bool MarkAllDirty();
  void UpdateNow();
  // q: the rectangle inherited from the parent (control coordinates), or null.
  void PropagateDirtyRects(const NRect* inherited);
  void PaintTree();
  bool IsWholeWindowMode() const { return Window->RepaintWholeWindow; }
  // A child's top-left corner in this control's coordinates.
  NPoint ChildOrigin(const NControl& child) const;

  // -- Input routing, drag and drop, window state, help ---------------------
  // Routing and focus in NControlInput.cpp, drag and drop in
  // NControlDragDrop.cpp, the window state in NControlState.cpp, help and
  // the structure dump in NControlHelp.cpp. GUI thread.

  // Routes event from this control down; non-zero when handled.
  int32_t RouteEvent(NInputEvent& event) override;
  // The same; the plug-in adapters forward host keys through it.
  int32_t RouteEventHere(NInputEvent& event) { return RouteEvent(event); }
  // PreProcess, OnMouse, PostProcess; with fallback an unhandled event goes
  // to the window's RouteEvent.
  int32_t DispatchEvent(NInputEvent& event, bool fallback) override;
  // Moves a mouse event's position into target's window and routes it there.
  int32_t ForwardEvent(NControl* target, NInputEvent& event);
  // The first shown, hit-testable child whose VisibleRect holds point
  // (window coordinates); inputTest asks enabled and AcceptsInput too.
  NControl* FindChildAt(NPoint point, bool inputTest) const;
  NControl* FindDeepestChildAt(NPoint point, bool inputTest) override;
  NControl* FindNextSiblingAt(NPoint point, bool inputTest) const;
  void FocusNext();
  void FocusPrevious();
  // (window) False while another window is modal over this one.
  bool IsInputAllowed() const;
  bool CanReceiveInput() const override { return IsInputAllowed(); }
  NControl* FindShownModalWindow() const;
  // -- Clicks past shown menus --------------------------------------------
  // (window) Blocked only by shown windows that cancel on deactivation.
  bool ActivatesWhileBlocked() const override;
  void UpdateHover(NPoint point, NControl* child);
  void EnterHover();
  void OnCaptureLost() override;
  void OnMouseLeave() override { MouseLeave(); }
  // The window system's modifier byte; 0 without a native window.
  uint8_t GetModifierKeys() const;

  // Starts a drag of text from source; the drag lives in NWindows.
  static void StartDragDrop(NControl* source, const NString& text);
  // Ends the running drag at this control (the release event's target).
  void FinishDragDrop(const NInputEvent& event);
  // (window) Hands shell-dropped paths to the control under the pointer
  // that accepts files.
  bool DropFiles(const std::vector<NString>& paths) override;

  // "Window_{0}.winstate" of Name in the user data folder.
  NString GetStateFilePath() const;
  // 0 saved, 1 an NException stopped it.
  int32_t SaveStateFile();
  // Loads an existing state file once (autosavestate, not StateLoaded); a
  // missing or malformed one changes nothing. Never raises an NException.
  void LoadStateFileOnce();
  void ApplySize(NSize size);
  bool EditNewPresetInfo(NXmlElement& element, int32_t index, void* window, bool flag,
                         NString& name) override;
  bool LoadPresetInfo(NXmlElement& element) override;

  void SetHelp(const NString& text);
  static void ShowControlHelp(NWindowsModule* module, bool flag, NControl* control);
  static NString BuildSubControlHelp(bool flag, NControl* control);
  void ShowHelp(bool flag, NControl* control);
  static void DumpControlStructure(NControl* control);
  // The caption buttons' callback: Ctrl+Shift exports the manual,
  // Ctrl+Shift+Alt dumps the structure.
  void OnExportShortcut(NControlEventData& data);

  // -- OpenGL drawing ---------------------------------------------------------

  // The window system made the window's OpenGL context: StartOpenGL.
  void BeginOpenGL(NWindowDrawerGL& drawer) override;
  // The window paints through the drawer from now on: InitWindowOpenGL.
  void StartOpenGL(NDrawerOpenGL& drawer);
  // Links the drawer to the window, reads the texture limits and makes the
  // off-screen framebuffer unless the GPU settings forbid it.
  void InitWindowOpenGL(NDrawerOpenGL& drawer);

  // -- Path name and screenshot ---------------------------------------------

  // The names from the top down to this control, joined by "_", each cut to
  // maxLength characters; empty names are left out.
  void GetPathName(NString& path, int32_t maxLength) const;
  // Copies the control's window into bitmap under the busy cursor.
  void TakeWindowScreenshot(NBitmap& bitmap);

  // -- Button backgrounds -----------------------------------------------------

  // Style element 8 "button" when shown, else 1 "nobackground"; no repaint.
  void SetBackgroundStyle(bool shown) { StyleElement = shown ? 8 : 1; }

  // -- Labelled knobs (NDescribedControls.cpp) ------------------------------

  // A knob made by CreateKnob under this control, added to its last layout
  // (a new one-column grid when it has none).
  NControl& AddLabeledKnob(const NString& text, const NString& name, NValue* value, int32_t flags);
  // A knob named name on value under this control (with ownsValue the knob
  // deletes the value), labelled with label, in its last layout (a new
  // two-column grid when it has none); in a grid it spans two columns.
  NControl& AddKnob(const NCaptionHandle& label, const NString& name, NValue* value,
                    bool ownsValue);

  // -- Native windows, showing, closing, modal runs -------------------------
  // (NControlWindows.cpp; popups in gui/controls/NPopupWindow.h)

  // Result codes of modal windows.
  static constexpr int32_t kResultOk = 1;
  static constexpr int32_t kResultCancel = 2;

  // Makes the control a hidden top-level window with a native window; the
  // owner's window owns it when that has a native window.
  void CreateWindow(NControl* owner, const NString& title, bool appWindow, NPoint pos, NSize size,
                    bool embedded);
  // The plug-in editor's native window, without owner or position; false
  // when the control has one already.
  bool CreateEmbeddedWindow(bool appWindow, bool embedded);
  void SetOwner(NControl* ownerControl);
  // Makes the native window a child of a host's window (on X11 the window
  // id); null detaches it and leaves the host's window as it was.
  void SetHostParent(void* hostWindow, int32_t options);
  void ShowWindow();
  void BringToFront() override;
  void Close();
  void Cancel() override;
  void EndModal(int32_t code) override;
  void DestroyNativeWindow();
  void PlaceOnScreen(NPoint point);
  void PlaceAtCursor(NControl& anchor, bool below);
  int32_t ShowModalAtCursor();
  NPoint GetScreenCursorPos();
  // The monitor's work area in unscaled pixels.
  NSize GetWorkAreaSize();
  // Cancels the window when QueryClose agrees.
  void OnCloseRequest(NControlEventData& data);
  void BeginWindowDrag(NPoint point);
  // The manual-export hook: shows the window, writes its page into the
  // manual and cancels it again.
  void DocumentAsSubWindow(NManualExporter& exporter, const NString& name, int32_t level);
  // Writes the window's page with its screenshot; "#" exports it without
  // recording the name. Raises "Window has been unexpectedly closed." when
  // the window is not seen.
  void ExportWindowToManual(NManualExporter& exporter, const NString& name, int32_t level,
                            int32_t options);
  // Makes the paint helper of a window that gets its native window; null:
  // the window paints without one.
  static std::unique_ptr<NPaintHelper> (*&PaintHelperCreator())(NControl& window);

  // -- Moving and resizing by mouse (NControlWindowDrag.cpp) -----------------

  // Edge bits of HitTestBorder and of a sizing drag.
  enum Edge : uint8_t { kEdgeLeft = 1, kEdgeRight = 2, kEdgeTop = 4, kEdgeBottom = 8 };

  // p in window coordinates; true while a move or sizing drag runs.
  bool TrackWindowDrag(NPoint p, NInputEvent& event);
  // True when a move or sizing drag ended.
  bool EndWindowDrag(NPoint p, NInputEvent& event);
  // Fills the sizing drag's new position and size for the pointer at p.
  void ComputeSizingRect(NPoint p);
  NPoint GetSizingPos() const { return {WindowSizing.values[0], WindowSizing.values[1]}; }
  NSize GetSizingSize() const { return {WindowSizing.values[2], WindowSizing.values[3]}; }
  bool IsResizable(bool both) const;
  bool IsMaximized();
  bool CanMinimize() const;
  void ToggleMaximize(NControlEventData& data);
  void Maximize(NControlEventData& data);
  void Restore(NControlEventData& data);
  void Minimize(NControlEventData& data);
  // The sizing drag's grab offset, one for the program.
  static NSize& SizingGrabOffset();

  // -- Cursor and pointer (NControlCursor.cpp) -------------------------------

  // The cursor for the pointer's position in the control's window.
  void UpdateCursor() override;
  // The cursor for point (control coordinates).
  void UpdateCursorAt(NPoint point);
  // The resize edges at point (window coordinates).
  uint8_t HitTestBorder(NPoint point);
  NPoint GetCursorPosInWindow();
  // GetCursorPosInWindow relative to the control.
  NPoint GetCursorPos();
  // Moves the pointer to point (control coordinates) and answers it, or
  // answers fallback: with keepPointer, in tablet mode, or when refused.
  NPoint SetCursorPos(NPoint point, NPoint fallback, bool keepPointer);

  // -- Manual export and screenshot shortcuts ---------------------------------
  // (markup/export writes the manual; these are what it reads of a control.)

  // The documentation hook, run while the documentation mode is on: exports
  // the windows the control can open (NControl::DocumentAsSubWindow). The
  // base opens none.
  virtual void Notify(NManualExporter& exporter) { (void)exporter; }
  // The caption panel filler's callback: Ctrl+Shift saves the window's
  // screenshot, Ctrl+Shift+Alt dumps the structure.
  void OnScreenshotShortcut(NControlEventData& data);

  // A large section (container division, heading, main picture) even when
  // the style element is no container's.
  bool ManualSection : 1 = false;
  // The caption buttons and children are exported after the control.
  bool ManualChildren : 1 = true;
  // The parent's export recurses into the control; else only its Notify runs.
  bool ManualInParent : 1 = true;
  // The manual title is the module's name.
  bool TitleFromModule : 1 = false;
  // Left out of the manual (the caption panel's filler).
  bool Auxiliary : 1 = false;

  // -- Flags, in declaration order (defaults as after InitDefaults) ---------

  bool IsModuleRoot : 1 = false;
  bool enabled : 1 = true;
  bool Showable : 1 = true;
  bool visible : 1 = true;
  bool Aligned : 1 = false;
  bool LayoutActive : 1 = false;
  bool RelayoutBusy : 1 = false;
  bool HasNativeWindow : 1 = false;
  bool TimerRegistered : 1 = false;
  bool tabstop : 1 = true;
  bool Modal : 1 = false;
  bool closeonescape : 1 = true;
  bool collapsable : 1 = false;
  bool CollapseNotifiesStyle : 1 = false;
  bool GrewWindowX : 1 = false;
  bool GrewWindowY : 1 = false;
  bool InLayout : 1 = false;
  bool layoutsaveratiox : 1 = false;
  bool layoutsaveratioy : 1 = false;
  bool Persistent : 1 = false;
  bool StyleResources : 1 = false;
  bool autodetectminimalsizex : 1 = true;
  bool autodetectminimalsizey : 1 = true;
  bool CopyMinSize : 1 = false;
  bool FixedSize : 1 = false;
  bool LayoutValid : 1 = false;
  bool KeepShrinkable : 1 = false;
  bool ExactWidth : 1 = false;
  bool ExactHeight : 1 = false;
  bool AutoSize : 1 = true;
  bool SizeFromChildren : 1 = true;
  bool UseLayouts : 1 = true;
  bool ClientKeepsOrigin : 1 = false;
  bool overlaycontrol : 1 = false;
  bool plastic : 1 = false;
  bool plasticadaptsize : 1 = false;
  bool CaptionPanel : 1 = false;
  bool PartOfParent : 1 = false;
  bool MouseTransparent : 1 = false;
  bool HoverFeedback : 1 = false;
  bool PressFeedback : 1 = true;
  bool RepaintWholeWindow : 1 = false;
  bool HelpKeys : 1 = true;
  bool useparenthelp : 1 = false;
  bool ListedInParentHelp : 1 = true;
  bool HelpRoot : 1 = false;
  bool ShowSubControlHelp : 1 = true;
  bool LeftPressed : 1 = false;
  bool MiddlePressed : 1 = false;
  bool RightPressed : 1 = false;
  bool Clickable : 1 = false;
  bool MouseWhenInactive : 1 = false;
  bool ConfirmClose : 1 = false;
  bool AcceptsInput : 1 = true;
  bool EnabledSubControls : 1 = true;
  bool EnabledAlways : 1 = false;
  bool Hovered : 1 = false;
  bool CaptureStarted : 1 = false;
  bool NoCaptureOnPress : 1 = false;
  bool ModelessModal : 1 = false;
  bool HasHostParent : 1 = false;
  bool WindowDragging : 1 = false;
  bool ShowWithOwner : 1 = false;
  bool ResizableX : 1 = true;
  bool ResizableY : 1 = true;
  bool ResizableFromContent : 1 = true;
  bool DragMovesWindow : 1 = true;
  bool StyleDragArea : 1 = true;
  bool movetoscreencenter : 1 = true;
  bool Popup : 1 = false;
  bool KeepOwnerRelation : 1 = false;
  bool CancelOnDeactivate : 1 = false;
  bool autosavestate : 1 = true;
  bool SaveStateOnOkOnly : 1 = false;
  bool savewindowpos : 1 = true;
  bool savewindowsize : 1 = true;
  bool enablesavestate : 1 = true;
  bool savesubcontrolstate : 1 = true;
  bool StateLoaded : 1 = false;
  bool PositionRestored : 1 = false;

  // -- Painting flags of the standard controls --------------------------------

  // The style's text shadow reaches the control's painting drawer.
  bool TextEffect : 1 = true;
  // "empty" and "nobackground" controls fill their area with a contrasting
  // shape colour.
  bool OpaqueBackground : 1 = false;

  // The product's switch that CancelOnDeactivate starts from.
  static bool& CancelOnDeactivateDefault();

  // -- Fields, in declaration order -----------------------------------------

  int8_t ZOrder = 0;
  NString Name;
  NWindowsModule* GuiModule = nullptr;
  // A window's own style; null: the module's current style.
  NStyleBase* WindowStyle = nullptr;
  std::unique_ptr<NPaintHelper> PaintHelper;
  // In insertion order; owned.
  std::vector<NControl*> Children;
  NControl* Window = nullptr;
  std::vector<NControl*> DefaultButtons;
  NControl* Parent = nullptr;
  NControl* TabNext = nullptr;
  NControl* TabPrev = nullptr;
  NPoint Pos;
  NSize Size;
  NSize MinSize;
  NSize MaxSize = {kUnlimited, kUnlimited};
  NSize MinClientSize;
  NSize CollapsedSize;
  NPoint Offset;
  NPoint TotalPos;
  NRect InnerRect;
  NRect ClientRect;
  NRect FullClientRect;
  NRect VisibleRect;
  float PlasticRatio = 1.0f;
  uint8_t OwnCollapsed = 0;
  // Points at OwnCollapsed or at a state shared with another object.
  uint8_t* CollapsedState = &OwnCollapsed;
  uint8_t CollapsedSet = 1;
  std::atomic<int32_t> FitGuard{0};
  // Next control of the ring sharing the collapsed state; null.
  NControl* CollapseLink = nullptr;
  int32_t space = 0;
  NSize LayoutRatio = {100, 100};
  NSize LayoutBorder;
  NSize EffectiveLayoutBorder;
  NControl* ClientControl = nullptr;
  // Owned, in creation order.
  std::vector<NLayout*> Layouts;
  NLayout* OwnerLayout = nullptr;
  uint8_t layoutplacement = 1;
  NRect PendingDirtyRect;
  NRect PaintRect;
  uint8_t PendingDirty = 0;
  uint8_t PaintDirty = 0;
  // (window) Window coordinates, right and bottom exclusive.
  NRect NativeDirtyRect;
  uint8_t NativeDirty = 0;
  NString Caption;
  std::unique_ptr<NCaptionSource> CaptionSource;
  int32_t Font = 0;
  uint8_t HelpFlags = 0x1f;
  uint32_t Colorize = 0x808080;
  // Owned.
  std::vector<NControlLayer*> Layers;
  NString Help;

  NEvent<NControlEventData> OnLeftClick;
  NEvent<NControlEventData> OnRightClick;
  NEvent<NControlEventData> OnMiddleClick;
  NEvent<NControlEventData> OnLeftPress;
  NEvent<NControlEventData> OnLeftDoubleClick;
  NEvent<NControlEventData> OnRightDoubleClick;
  NEvent<NControlEventData> OnMiddleDoubleClick;
  NEvent<NControlEventData> OnChange;
  NEvent<NControlEventData> OnChangeFinished;
  NEvent<NControlEventData> OnClosed;
  NEvent<NControlEventData> OnDestroy;
  NEvent<NControlEventData> OnInputEvent;
  NKeyEvent OnShortcut;

  NControl* FocusedControl = nullptr;
  NControl* FocusChild = nullptr;
  // Enabled, disabled, shown and hidden with this control; null.
  NControl* Companion = nullptr;
  NControl* HoverChild = nullptr;
  NControl* CaptureChild = nullptr;
  int32_t ModalResult = 0;
  NControl* OwnerWindow = nullptr;
  std::vector<NControl*> OwnedWindows;
  uint8_t ResizeBorderSize = 24;
  struct {
    uint8_t mode = 0;
    int32_t values[4] = {0, 0, 0, 0};
  } WindowSizing;

  // -- Parameter binding (NControlBinding.cpp) --------------------------------

  // What NParameter::AttachControl binds the parameter to.
  NControlBinding Binding{*this};
  // The parameter the control shows: its "PARA" slot, searched from slot 2
  // upward and then 0 and 1; null without one.
  NParameterBase* FindBoundParameter() const { return Binding.FindParameter(); }
  // Runs when a bound parameter's posted change arrives; repaints.
  virtual void Refresh() { Invalidate(); }

private:
  struct RootTag {};
  NControl(NWindowsModule* module, RootTag);

  // Holds the window's updates: LayoutActive cleared until the scope ends.
  class UpdateHold {
  public:
    explicit UpdateHold(NControl& window) : mWindow(window), mWasActive(window.LayoutActive) {
      window.LayoutActive = false;
    }
    ~UpdateHold() { mWindow.LayoutActive = mWasActive; }
    UpdateHold(const UpdateHold&) = delete;
    UpdateHold& operator=(const UpdateHold&) = delete;

  private:
    NControl& mWindow;
    bool mWasActive;
  };

  // Input event types the control sends itself.
  static constexpr int32_t kMouseLeaveEvent = 12;
  static constexpr int32_t kHiddenEvent = 19;

  // Native windows: the steps CreateWindow and CreateEmbeddedWindow share.
  void AttachNativeWindow(NControl* owner, bool appWindow, bool embedded);
  // Owned windows go with the native window, as the window system's owned
  // windows go with their owner's: each is hidden and loses its own, and
  // one in a modal loop ends as cancelled, its window going as the loop ends.
  void DestroyOwnedWindows();

  // Moving and resizing: applies the sizing drag's new rectangle.
  void ApplySizingRect();

  void ReleaseClientAndLayouts();
  void LeaveOwnerLayout();
  void DetachFromParent();
  void DetachFromNeighbours();
  void LeaveCollapseRing();
  bool SubtreeAcceptsFiles() const;
  bool ApplyCollapsedState(NCollapsedState& state);
  bool CaptureRunsInside() const;

  // Routing's own steps (NControlInput.cpp).
  int32_t RouteKeyEvent(NInputEvent& event);
  int32_t RouteMouseEvent(NInputEvent& event);
  int32_t RouteMouseOnward(NInputEvent& event, NControl* child);
  int32_t RouteTail(NInputEvent& event, int32_t result);
  void PreProcessEvent(NInputEvent& event);
  void PostProcessEvent(NInputEvent& event);
  bool IsInside(const NInputEvent& event) const;
  void RepaintWhenHighlighted();
  void PostClick(NEvent<NControlEventData>& click, const NInputEvent& event);
  bool ExecuteInputEvent(const NInputEvent& event);
  int32_t OnKeyDown(NInputEvent& event);
  void FocusAlong(bool forward);
  void ShowHelpUnderPointer(const NInputEvent& event);
  // The stored position and size, fitted into the work area (NControlState.cpp).
  void RestorePlacement(NXmlElement& element);
};

// -- Sort order (NControlSortIndex.cpp) -------------------------------------

// a's sort index (ZOrder) minus b's: the order SortChildren sorts by.
int32_t CompareSortIndex(const NControl* a, const NControl* b);

#pragma once
// The plug-in's editor windows.
//
// NAudioPluginWindow is the base of every plug-in editor window: a control
// base window that the plug-in core sees as its NPluginEditorWindow. It
// reports its size to the host once per change and runs the plug-in's
// per-tick update while it lives.
//
// NAudioPluginEditor is the product's editor: a background picture of one
// design at several resolutions, with image-skinned controls placed at
// rectangles of design pixels. It is made once per plug-in (the first open or
// size query), lives until the plug-in is uninitialised, and zooms with its
// width: every realignment scales the placed controls by the editor width
// divided by the design width, the border drag keeps the design's aspect
// ratio, and the paint stretches the picture to the width with an optional
// stretchable bottom strip.
//
// Where the operations live: the window base, the editor's construction and
// destruction in NAudioPluginEditor.cpp; sizing, placement and the background
// in NAudioPluginEditorSizing.cpp; the builder in NAudioPluginEditorBuild.cpp;
// the menu and actions in NAudioPluginEditorMenu.cpp and
// NAudioPluginEditorActions.cpp. Everything runs on the GUI thread.

#include <cstdint>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "core/events/NEvent.h"
#include "drawer/NRect.h"
#include "editor/NProductGUI.h"
#include "graphics/images/NImageSeries.h"
#include "gui/controls/NControl.h"
#include "plugin/children/NPluginEditorWindow.h"
#include "text/strings/NString.h"

class NAudioPlugin;
class NDrawer;
class NMultiParameter;
class NPluginMultiParameter;
struct NParameterEventData;
class NXmlElement;

// The base of the plug-in's editor windows. Its style element is "window";
// the manual titles it with the name in its window data.
class NAudioPluginWindow : public NControl, public virtual NPluginEditorWindow {
public:
  // Under parent (the GUI module's root makes it a window), named name, for
  // plugin. A host whose name begins with the six characters "Reason" (case
  // ignored) switches the process's plug-in keyboard input off; the window
  // runs the plug-in's ProcessUpdateWithEditor on every GUI timer tick of
  // the thread that made it.
  NAudioPluginWindow(NControl* parent, const NString& name, NAudioPlugin& plugin);
  // Unhooks the tick; raises nothing.
  ~NAudioPluginWindow() override;

  NAudioPlugin& GetPlugin() const { return *Plugin; }

  // The GUI timer's tick: the plug-in's ProcessUpdateWithEditor.
  void OnPluginUpdate(NEventData& data);
  // After the window's size changed: a size that differs from the last
  // reported one goes to the host's ChangeEditorSize (when the plug-in has
  // its host interface); the size is remembered either way.
  virtual void OnSizeChanged(NSize size);
  NPluginSize GetLastReportedSize() const { return LastReportedSize; }

  // Whether a host name (as the outermost plug-in knows it) turns the
  // plug-in keyboard input off: its first six characters, case ignored, are
  // "Reason"; a shorter name never does.
  static bool HostDisablesKeyboardInput(const NString& hostName);

  // -- The control base's share ----------------------------------------------

  void OnResize(NSize oldSize, NSize newSize) override;
  void OnNativeResize(int32_t width, int32_t height) override;
  bool IsTakingOutsideSize() const override { return TakingOutsideSize; }
  void OnHide() override;
  void Invalidate() override;
  void SetSize(int32_t width, int32_t height) override;
  using NControl::RouteEventHere;
  using NControl::SetHostParent;
  using NControl::SetSize;

  // -- The plug-in core's share (NPluginEditorWindow) ----------------------

  bool IsShown() const override;
  void Repaint() override;
  void Relayout() override;
  std::optional<int32_t> ShowPopupMenu(const std::vector<NPopupMenuItem>& items) override;
  void ShowInformation(const NString& content, const NString& title) override;
  double GetDisplayScale() const override;
  void RefreshScale() override;
  int32_t GetMinimalWidth() const override;
  int32_t GetMinimalHeight() const override;
  NPluginRect GetWorkArea() const override;
  void SetRequestedSize(int32_t width, int32_t height) override;
  void ClearSizedMark() override;
  bool ShowMessageWindow(const NString& title, const NPluginCaption& text,
                         const NPluginCaption& button) override;
  void HoldRepaints(bool hold) override;
  uint8_t GetModifierKeys() const override;
  bool HasNativeWindow() const override { return NControl::HasNativeWindow; }
  void CreateNativeWindow(bool show, bool hidden) override;
  void DestroyNativeWindow() override;
  void SetHostParent(void* parent, bool flag) override;
  void ShowWindow() override;
  // The window backend's events (or, without one, the timers), then the
  // window system's pending messages with their paints.
  void RunPendingEvents() override;
  NControlSize GetControlSize() const override;
  NParameterBase* GetBoundParameterAt(NPluginPoint point) const override;
  NControl* GetEditorControl() const override;
  bool RouteEventHere(const NWindowKeyEvent& event) override;
  NPluginPoint GetCursorPosInWindow() const override;

  // The set-up of a newly made editor window for the host, which the
  // plug-in runs under its lock: no centring, no saved state, no Escape
  // close, window options the help flag alone, the keyboard focus; for a
  // top-level plug-in under a GUI module with per-product style settings
  // the module's style-fit state becomes 1 and, with allowFit, its style is
  // shrunk until the window fits the screen; then the tab ring and an update.
  void PrepareForHost(bool topLevel, bool allowFit) override;

protected:
  // Not owned.
  NAudioPlugin* Plugin;
  // The host's GUI thread that serves the window: the one that made it.
  const std::thread::id mThread = std::this_thread::get_id();
  NPluginSize LastReportedSize;
  // The size the next layout applies (SetRequestedSize); 0 none.
  NSize RequestedSize;
  // HoldRepaints: LayoutActive as it was before the hold.
  bool HeldLayoutActive = false;
  // While the native window's size from outside is laid out.
  bool TakingOutsideSize = false;
  int32_t HoldDepth = 0;

private:
  // The screen's clipboard, held while the native window lives.
  std::optional<NScreenClipboardUse> ScreenClipboard;
};

// One placed control of the editor: its rectangle in design pixels
// (inclusive) and, for a control that draws scaled content, the pair of
// doubles (horizontal, vertical) that receives the zoom.
struct NEditorPlacement {
  NControl* control = nullptr;
  double* zoom = nullptr;
  int32_t x1 = 0, y1 = 0, x2 = -1, y2 = -1;
};

// The product's editor.
class NAudioPluginEditor : public NAudioPluginWindow, public NPluginEditor {
public:
  // Caption type 0; the window's right click that no child takes opens the
  // main menu; the GUI-switch event runs OnSwitchGUI.
  NAudioPluginEditor(NControl* parent, const NString& name, NAudioPlugin& plugin);
  // The multiparameters drop their bound controls; the placements, the
  // GUI-switch event and the background go.
  ~NAudioPluginEditor() override;

  // The creators of the plug-in core's table (PluginChildCreators): the
  // plain editor window and the product's editor, under parent (null: the
  // GUI module's root of the plug-in's module).
  static std::unique_ptr<NPluginEditorWindow>
  MakePluginWindow(NAudioPlugin& plugin, NControl* parent, const NString& name);
  static std::unique_ptr<NPluginEditor> MakeEditor(NAudioPlugin& plugin, NControl* parent,
                                                   const NString& name);
  // Fills both creators.
  static void InstallCreators();

  // One control per "control" element of the product definition's GUI
  // description (NAudioPluginEditorBuild.cpp).
  void BuildGUI() override;
  // The window's right click: the main menu (NAudioPluginEditorMenu.cpp).
  void OnMainMenu(NControlEventData& data);
  // The posted switch to another GUI of the description
  // (NAudioPluginEditorActions.cpp).
  void OnSwitchGUI(NEventData& data);

  // -- Sizing, placement and background (NAudioPluginEditorSizing.cpp) -------

  // The plug-in's stored editor size from the current size and display
  // scale; a plug-in that is not resizable snaps to the design size times
  // the scales; then the control base's realignment, the content rectangle,
  // the zoom and every placed control at its design rectangle times the zoom.
  // The width gives the zoom unless the picture would then be taller than
  // the editor: the height gives it, and the content stands centred.
  void Realign() override;
  // The background picture stretched to the content width, its last
  // "BottomStretch" rows or "BottomColor" below it, its edge columns over
  // the margins beside a centred content; opaque black without images.
  void Paint(NDrawer& drawer) override;
  void ReleaseStyleResources() override;
  // A proposed size with the design's aspect ratio: a portrait design keeps
  // the height, any other the width.
  NPluginSize ConstrainSize(NPluginSize proposed) const override;
  // As the plug-in's configuration makes the editor: a fixed editor keeps
  // its design size.
  bool IsResizable() const override;
  NSize ConstrainSizingSize(NSize proposed) override;
  // "ResizingBorderSize" times the zoom, rounded.
  int32_t GetResizingBorderSize() const;
  int32_t GetResizeBorderSize() override { return GetResizingBorderSize(); }

  // The design size: the last background image's; 0, 0 without images.
  NSize GetDesignSize() const;
  double GetZoom() const { return Zoom[0]; }
  const NRect& GetContentRect() const { return ContentRect; }

  // The builder's placements, in the order added.
  void AddPlacement(NControl& control, const NRect& design, double* zoom);
  // Drops control's placement records; the control stays.
  void RemovePlacement(const NControl& control);
  void ClearPlacements() { Placements.clear(); }
  const std::vector<NEditorPlacement>& GetPlacements() const { return Placements; }

  // Filled by the builder.
  NImageSeries Background;
  // Design rows at the bottom that stretch to fill below the picture; 0 none.
  int32_t BottomStretch = 0;
  // Read by the builder; no effect on this editor.
  int32_t Height = 0;
  // BGRA; painted below the picture when its alpha is not 0.
  uint32_t BottomColor = 0;
  // Read by the builder; no effect on this editor.
  uint8_t AllowEnlarging = 1;
  uint8_t AllowCentering = 1;
  // Posted to switch the GUI; its callback is OnSwitchGUI.
  NEvent<NEventData> SwitchGUIEvent;
  // The sizes a plug-in that is not resizable takes: design size times these.
  double ScaleX = 0;
  double ScaleY = 0;
  // Border width in design pixels; the control base's 24 until the GUI
  // description gives one.
  int8_t ResizingBorderSize = 24;

  // -- GUI builder (NAudioPluginEditorBuild.cpp) --
  // The build from description, else from the definition's root: the
  // alternative GUI the stored index names, its background and keys, one
  // control per "control" element (NGuiBuilder). Returns at once while
  // another build of the same plug-in runs. Raises NException on a broken
  // description; what was made so far stays.
  void BuildGUI(NXmlElement* description);
  // Every multiparameter's title cleared, then each "Title enable button"
  // (GUI editor mode 17) becomes the title of its neighbours with the same
  // group caption, walking both ways (multiparameters without a name join
  // whatever their caption).
  static void
  LinkTitleEnableButtons(std::vector<std::unique_ptr<NPluginMultiParameter>>& multiParameters);
  // The builder's handlers. A trigger switch's press: the multiparameter in
  // its tag 0 slot steps its trigger.
  void OnTriggerSwitch(NControlEventData& data);
  // A menu's choice: its bound multiparameter takes the chosen item.
  void OnMenuChoice(NControlEventData& data);
  // An order control's drag: its bound parameter signals the edit.
  void OnOrderChanged(NControlEventData& data);
  // A title multiparameter changed: every multiparameter's controls follow,
  // and the open editor lays out again.
  void OnTitleChanged(NParameterEventData& data);
  // "presetprev", "presetnext", "random": the preset button's action, the
  // preset system read from the control's tag 0 slot.
  void OnPresetButtonClick(NControlEventData& data);
  // -- Menu and actions (NAudioPluginEditorMenu.cpp, NAudioPluginEditorActions.cpp) --

  // The main menu's item identifiers.
  static constexpr int32_t kMenuZoomFirst = 0; // 0 to 4: 50, 75, 100, 150, 200 %
  static constexpr int32_t kMenuZoomCount = 5;
  static constexpr int32_t kMenuWebSite = 200;
  static constexpr int32_t kMenuDocumentation = 201;
  static constexpr int32_t kMenuSupport = 202;
  static constexpr int32_t kMenuPresetsFolder = 203;
  static constexpr int32_t kMenuVersion = 204;
  static constexpr int32_t kMenuScreenshot = 210;
  static constexpr int32_t kMenuCopySettings = 220;
  static constexpr int32_t kMenuPasteSettings = 221;
  static constexpr int32_t kMenuGPU = 300;
  static constexpr int32_t kMenuSleepOnSilence = 301;
  static constexpr int32_t kMenuSleepStatus = 302;
  static constexpr int32_t kMenuTabletMode = 303;
  static constexpr int32_t kMenuSwitchFirst = 1000;     // + k: the k-th "menu" switch
  static constexpr int32_t kMenuOversamplingOff = 2000; // + i: factor 2 to the power i

  // The vendor's web address the menu's links start from, the product's
  // version text, and the support mail address when the definition names
  // none.
  static const char* const kVendorWebAddress;
  static const char* const kVersionText;
  static const char* const kSupportMailAddress;

  // The main menu, built from the current state, shown modally and its
  // choice carried out; a failure is shown in an error box. OnMainMenu (the
  // window's right click, a "menu" control's click) runs it.
  void RunMainMenu();
  // The menu's chosen command; switches holds the multiparameter of each
  // switch item, in item order.
  void RunMenuCommand(int32_t command, const std::vector<NMultiParameter*>& switches);
  // The editor at percent of the design's nominal size (half the design
  // pixels at 100 %), times the display scale.
  void ZoomTo(int32_t percent);
  // The window captured and saved as a PNG file the user names.
  void SaveScreenshot();

  // The named targets' actions, connected by the builder; "presets",
  // "presetprev", "presetnext" and "random" run through RunPresetButton
  // (modular/product/NPresetControls.h). Each lets its NException go back
  // to the event, except OnCopyAB, which shows it.
  // "copyab": with Ctrl SaveSettingsFile, else with Alt LoadSettingsFile,
  // else the current A/B slot copied into the other one.
  void OnCopyAB();
  void OnCopyABClick(NControlEventData& data);
  // "a", "b": the other slot becomes the current one.
  void OnSwitchABClick(NControlEventData& data);
  void OnUndoClick(NControlEventData& data);
  void OnRedoClick(NControlEventData& data);
  void OnWebSiteClick(NControlEventData& data);
  void OnHelpClick(NControlEventData& data);
  void OnEmailClick(NControlEventData& data);
  // "panic": set-up again and the latency reported.
  void OnPanicClick(NControlEventData& data);
  // "bypass" changed: the plug-in's bypass flag to the host.
  void OnBypassChange(NControlEventData& data);
  // "oversampling" changed: the definition's choice applied.
  void OnOversamplingChange(NControlEventData& data);
  // "gui": posts SwitchGUIEvent; the rebuild runs later from the queue.
  void OnSwitchGUIClick(NControlEventData& data);
  void PostSwitchGUI();

  // The definition's "www", "wwwhelp" (else "www") in the web browser; a
  // mail to "email" (else the support address) about the product.
  void OpenWebSite();
  void OpenWebHelp();
  void SendEmail();
  NString GetWebSiteAddress() const;
  NString GetWebHelpAddress() const;
  NString GetSupportMailAddress() const;
  // The menu's "WWW", the product's page at the vendor's address, and its
  // version check, a page that does the check; no request of our own.
  NString GetProductPageAddress() const;
  NString GetVersionCheckAddress() const;

  // The main preset system's settings into a settings file, or read from
  // one, through the file selection window "SaveSettings".
  void SaveSettingsFile();
  void LoadSettingsFile();

  // Asks the user for a file: save or open, title, one filter (name and
  // extension); the chosen path, empty when cancelled. The settings files
  // ask in the file selection window windowId (option set 62), the
  // screenshot in the system's dialog. Tests replace these.
  using FileQuestion = NString (*)(NControl& parent, bool save, const NString& windowId,
                                   const NString& title, const NString& filterName,
                                   const NString& extension);
  static FileQuestion AskSettingsFile;
  static FileQuestion AskScreenshotFile;

protected:
  std::vector<NEditorPlacement> Placements;
  // Editor width / design width, horizontal and vertical (always equal).
  double Zoom[2] = {1.0, 1.0};
  // The whole client area, inclusive.
  NRect ContentRect;
};

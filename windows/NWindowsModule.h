#pragma once
// The module object of a plug-in library with a GUI: it holds the module's
// root control, under which every top-level window of the module is made,
// and the module's current style, and it shares the process's one window
// manager with every other GUI module. GUI thread unless said otherwise.

#include <cstdint>
#include <memory>

#include "core/module/NModule.h"

class NStyleBase;
class NWindowControl;
class NWindows;
class NWindowSystem;
class NXmlElement;

class NWindowsModule : public NModule {
public:
  // Takes a reference of the process's window manager, making it (which
  // reads "GPU.xml" and starts the GUI timer) when there is none. Any
  // thread, under the window-manager lock.
  NWindowsModule();
  // Closes the GUI and drops the window manager's reference; the last one
  // deletes the manager. Any thread.
  ~NWindowsModule() override;

  // InitializeGui(&settings, null, null).
  void InitializeGui(NXmlElement& settings) override;
  // The calling thread gets a GUI timer of its own (NWindows) and keeps
  // what it posts to its own event queue. Any thread.
  void ServeCallingThread() override;
  // Brings the GUI up: the window manager's window system (the given one,
  // owned from then on, when none is current), the root control, then the
  // current style: the given one (registered with the manager and read),
  // else the one the style loader makes from settings (null: none). Does
  // nothing more once the module has a style. On an NException shows "Could
  // not initialize the GUI subsystem." with the error, leaves the module
  // without root control and style, and raises it again.
  void InitializeGui(NXmlElement* settings, NStyleBase* style,
                     std::unique_ptr<NWindowSystem> windowSystem);
  // Deletes the root control, and with it the module's windows, and
  // releases the current style. Never raises.
  void CloseNWindows();

  // Reads the style settings file into document: the product's own when
  // PerProductSettings is set and it exists (origin 1, answers false), else
  // the common one (origin 0; answers true when the product's own was
  // wanted). A missing common file or an unreadable document raises.
  bool LoadStyleSettings(NXmlElement& document);
  // Names element "StyleConfiguration" and has the current style store its
  // settings into it.
  void StoreStyleConfiguration(NXmlElement& element);
  // Writes the style configuration as XML text to the product's own file
  // (perProduct 1), the common one (0) or as PerProductSettings says
  // (negative). Raises the file layer's NException.
  void SaveStyleSettings(int32_t perProduct);
  // "StyleSettingsV13.cfg" in the user data folder, in the module's own
  // sub-folder when perProduct is set.
  NString GetStyleSettingsPath(bool perProduct) const;

  // Shrinks the current style (made the module's own first) in steps of 0.2
  // of "Resize", down to 1.0 (0.6 on displays scaled 1.5 or more), then
  // falls back to the style "Zeza" with its default colours, until window's
  // minimal size plus (dx, dy) fits the primary work area; with save, the
  // style settings are saved once it fits. True when it fits on return;
  // false also when anything raises (the style keeps what was changed).
  bool EnsureWindowFitsTheScreen(NWindowControl* window, bool save, int32_t dx, int32_t dy);

  // -- The module's style from its settings ----------------------------------
  // Makes or remakes the current style: the built-in "nstyle" library with
  // product's settings (null: none) set on its definition, else the style
  // settings file (product's settings added when the shared file stood in
  // for the product's own), else product's settings alone. Raises "No style
  // couldn't be created. ..." when no style results. The module's current
  // style is made its own first.
  void CreateStyle(NXmlElement* product);

  NWindowControl* GetRootControl() const { return mRootControl.get(); }
  NWindows& GetWindows() const { return *mWindows; }

  // Registered with the window manager, one reference held.
  NStyleBase* CurrentStyle = nullptr;
  // The module's modal window, which alone takes input; null when none
  // (and while a modal loop runs).
  NWindowControl* CurrentModalWindow = nullptr;
  bool PerProductSettings = true;
  // 1 once a top-level plug-in's editor fitted the per-product style to the
  // screen; 0 before.
  int32_t StyleFitState = 0;
  // 1 the per-product file, 0 the shared file, -1 none.
  int32_t SettingsOrigin = 0;
  bool SettingsFileMissing = false;

private:
  // The style loader's current style for settings; raises when none results.
  void LoadStyle(NXmlElement* settings);
  bool FitWindow(NWindowControl& window, bool save, int32_t dx, int32_t dy);
  // CreateStyle's steps: the built-in style (false when there is none), and
  // settings applied to the current style or a style for them.
  bool CreateBuiltInStyle(NXmlElement* product);
  void ApplyStyleFor(NXmlElement& settings);
  // Applies document to the current style and re-styles every window.
  void ApplyStyleSettings(NXmlElement& document, NWindowControl& window);

  NWindows* mWindows;
  std::unique_ptr<NWindowControl> mRootControl;
};

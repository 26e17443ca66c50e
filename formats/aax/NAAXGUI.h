#pragma once
// The editor object an AAX host makes for an instance: it builds the
// plug-in's editor window once the host connects it, puts the window into
// each view container the host hands over, tells the host its size and
// destroys the window with itself. The adapter and this object link each
// other; whichever goes first clears the other's link. Each entry reads the
// link under the GUI lock, inside the instance's code (NGuiOwnerScope), and
// does nothing once the instance is ending.
//
// Threads: the host's GUI thread (the main-thread contract).

#include "formats/NFormatPluginCreator.h"
#include "platform/aax/AaxEffectGUI.h"

class NAudioPluginAAXAdapter;
class NModule;

class NAAXGUI : public aax::EffectGUI {
public:
  // Keeps the reference on the plug-in's framework module while it lives.
  explicit NAAXGUI(NModule* module) { mModule.Adopt(module); }
  // Clears the adapter's link and destroys the plug-in's editor window.
  ~NAAXGUI() override;

  // The editor window's size, height as the vertical size; an error before
  // the contents exist.
  aax::Result GetViewSize(aax::ViewSize* size) const override;

  NAudioPluginAAXAdapter* GetAdapter() const { return mAdapter; }
  // The adapter goes first; its effect parameters are not looked at again.
  // Under the GUI lock: an entry on another thread finds the adapter whole
  // or none.
  void DetachAdapter();

protected:
  // Links this object and the instance's adapter (once) and makes the editor.
  void CreateViewContents() override;
  // Shows the editor in a container's window handle or X11 window.
  void CreateViewContainer() override;
  // Hides the editor and detaches it from the host's window; it stays made.
  void DeleteViewContainer() override;

private:
  // The owner of the adapter's code (its plug-in), or null.
  const void* Owner() const;
  // An adapter that is not being ended: one that is, is left at once.
  bool Live() const;

  NFormatModuleReference mModule;
  NAudioPluginAAXAdapter* mAdapter = nullptr;
  bool mAdapterGone = false;
};

// A new GUI object for the plug-in named name, or null. The effect's GUI
// procedure. Host GUI thread.
NAAXGUI* NAAXDispatchCreateGUI(const char* name);

#pragma once
// What the GUI module and the window manager make through the subsystems
// above them: the module's root control (the control base), a new style of
// the default kind and the module's style from its settings (the textured
// style). Those subsystems install their creators at start-up; tests install
// fakes. GUI thread.

#include <memory>

class NStyleBase;
class NWindowControl;
class NWindowsModule;
class NXmlElement;

struct NGuiCreators {
  // A parent-less control marked as the module's root, under which every
  // top-level window of the module is made. Null: a plain NWindowControl.
  std::unique_ptr<NWindowControl> (*rootControl)(NWindowsModule& module) = nullptr;
  // A new, empty style of the default kind, not yet registered.
  std::unique_ptr<NStyleBase> (*style)() = nullptr;
  // Makes or remakes the module's current style from its style settings
  // file and the product's settings (null: none); raises NException when no
  // style results.
  void (*loadStyle)(NWindowsModule& module, NXmlElement* settings) = nullptr;
};

// The process's creators.
NGuiCreators& GuiCreators();

#pragma once
// One run of a plug-in's editor as a Linux host drives it: the host's own X11
// connection to $DISPLAY (where the plug-in opens its own) and parent window, the editor opened in
// it through the format's interface and served by the host's poll() loop, the signal played by an
// audio thread of the host's while the loop runs. The run reads the window's
// pixels back from the server (after silence, then after two seconds of the
// signal), drags a knob with XTEST and reads the parameter back through the
// format, closes the editor with the parent destroyed before or after it,
// unloads the library and closes the display. What it checked comes back as
// a list; a run fails when any check does.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "WavFile.h"
#include "tools/host-kit/Picture.h"

using hostkit::Area;
using hostkit::Picture;

// The share of the window's 8 x 8 cells that must look as the headless
// picture's (LayoutMatch): a layout moved by 3 pixels or more falls below.
inline constexpr double kLayoutShare = 0.95;

struct EditorRunOptions {
  std::string format; // "VST3" or "VST2"
  std::string path;   // the bundle or library
  // Played in a loop after the first second of silence.
  WavAudio signal;
  // Where the picture after two seconds of the signal goes; empty for none.
  std::string picturePath;
  // The headless picture the window must show the layout of, when given.
  const Picture* reference = nullptr;
  // The parent destroyed before the editor is closed (else after).
  bool destroyParentFirst = false;
  // The knob to drag: its parameter's name and its place in the editor,
  // used where the format cannot say where a parameter is.
  std::string knobParameter;
  Area knob;
  // Regions that must change when the signal plays.
  std::vector<std::pair<std::string, Area>> signalRegions;
};

struct EditorCheck {
  std::string what;
  bool passed = false;
};

struct EditorRunResult {
  std::vector<EditorCheck> checks;
  Picture silent;
  Picture playing;

  bool Passed() const;
  // Check lines, "ok" or "FAILED" first.
  std::string Report() const;
};

EditorRunResult RunEditor(const EditorRunOptions& options);

#pragma once
// The four quick-shape icons of the signal generator editor (sine,
// triangle, rectangle, saw): small monochrome NIMG pictures in the library's
// image table, white with the coverage in their alpha, turned into alpha
// masks for the buttons. GUI thread.

#include <cstdint>

class NAlphaMask;

enum NSignalShapeIcon : int32_t {
  kSignalShapeSine,
  kSignalShapeTriangle,
  kSignalShapeRectangle,
  kSignalShapeSaw,
  kSignalShapeIconCount
};

// The icon's name in the image table ("SignalGeneratorSine" ...).
const char* SignalShapeIconName(NSignalShapeIcon icon);
// Enters the four icons into the process's image table, once per process.
void RegisterSignalShapeIcons();
// mask becomes the icon's coverage (registering the icons first).
void LoadSignalShapeIcon(NSignalShapeIcon icon, NAlphaMask& mask);

/*
 * Turns a style's text into a blend mode number by searching a fixed table of names. An entry's
 * position in the table is the mode's value, so a result can be cast to BlendMode without further
 * mapping, once -1 has been ruled out. The search object is built from the table and shared by
 * later calls.
 */
#include "drawer/NBlendMode.h"

#include "text/strings/KeywordSwitch.h"

namespace {

// Order matters: "Copy" stands at position 12 because BlendMode::Copy is 12. A missing entry still
// compiles and leaves a null pointer at the end, so the enum, kBlendModeCount and this list must
// change together.
const char* const kBlendModeNames[kBlendModeCount] = {"None",
                                                      "AlphaBlend",
                                                      "Combine",
                                                      "Modulate",
                                                      "Screen",
                                                      "ModulateScreen",
                                                      "ScreenModulate",
                                                      "Color",
                                                      "ColorWithSaturation",
                                                      "ColorMulSaturation",
                                                      "CopyS",
                                                      "CopyV",
                                                      "Copy",
                                                      "Overlay",
                                                      "Invert",
                                                      "Add",
                                                      "Subtract",
                                                      "Average",
                                                      "Min",
                                                      "Max",
                                                      "Lighten",
                                                      "Darken",
                                                      "Difference",
                                                      "IncContrast",
                                                      "DecContrast",
                                                      "LightenByContrast",
                                                      "DarkenByContrast"};

} // namespace

// The static is built once, on the first call; the language makes other threads arriving meanwhile
// wait for it.
int32_t BlendModeFromName(const NString& text) {
  static const KeywordSwitch<kBlendModeCount> names(kBlendModeNames);
  return names.Find(text);
}

#pragma once
// Where the product's editor, at its default size, shows what the editor
// checks look at: the Dry/wet knob and the displays that follow the audio
// (the band analyzer and the input and output meters). The product lays its
// controls out at twice these coordinates and shows them at half scale.

#include "EditorRun.h"

inline void UseProductLayout(EditorRunOptions& options) {
  options.knobParameter = "Dry/wet";
  options.knob = Area{139, 69, 73, 73};
  options.signalRegions = {
      {"band analyzer", Area{0, 175, 1100, 180}},
      {"input meter", Area{50, 785, 1000, 20}},
      {"output meter", Area{50, 825, 1000, 20}},
  };
}

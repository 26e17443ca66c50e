#pragma once
// The built-in style's element pictures: buttons, edit fields, selector
// items, check and radio boxes, slider and scroll bar parts, tabs, the menu
// bar and the knob film strips, all drawn at double density (the definition
// gives them an Oversampling of 2) in a calm, flat look. Frames, panels and
// list rows are drawn by the definition's frame attributes and need no
// picture.

#include <string>
#include <vector>

#include "ImageCanvas.h"

// How a picture is stored, as the definition's "knobcompression" says.
enum class KnobStorage {
  Plain,       // a 32-bit picture
  FrameDeltas, // a strip of square frames, each after the first as byte
               // differences to the frame above, biased by 128
  AlphaPlane,  // the colours plain; the alpha in the resource named with
               // "alpha" appended, frames after the first as differences to
               // the first, biased by 128
};

struct StyleElementImage {
  std::string resourceName;
  ImageCanvas picture;
  KnobStorage storage = KnobStorage::Plain;
};

// Designed sizes at double density.
constexpr int32_t kKnobFrameSize = 80;
constexpr int32_t kKnobFrameCount = 49;

std::vector<StyleElementImage> DrawStyleElementImages();

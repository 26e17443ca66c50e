#pragma once
// What each stereo channel mode makes of a left and right input, for the
// routing's tests and the host entry's.

#include <cstdint>

namespace channelmodes {

// What each stereo mode makes of left and right, from the DSP's result p()
// of a signal and the plain delay d() the partial channel gets.
struct ModeCase {
  int32_t mode;
  const char* name;
  float (*left)(float l, float r, float g, float dl, float dr);
  float (*right)(float l, float r, float g, float dl, float dr);
};

// l, r: the inputs delayed by the latency; g: the DSP's gain.
inline const ModeCase kModes[] = {
    {0, "Left + Right", [](float l, float, float g, float, float) { return g * l; },
     [](float, float r, float g, float, float) { return g * r; }},
    {1, "Left", [](float l, float, float g, float, float) { return g * l; },
     [](float, float r, float, float, float) { return r; }},
    {2, "Right", [](float l, float, float, float, float) { return l; },
     [](float, float r, float g, float, float) { return g * r; }},
    {3, "Mono",
     [](float l, float r, float g, float, float) { return g * (l + r) / 2 + (l - r) / 2; },
     [](float l, float r, float g, float, float) { return g * (l + r) / 2 - (l - r) / 2; }},
    {4, "Stereo",
     [](float l, float r, float g, float, float) { return (l + r) / 2 + g * (l - r) / 2; },
     [](float l, float r, float g, float, float) { return (l + r) / 2 - g * (l - r) / 2; }},
    {5, "Mono + Stereo", [](float l, float, float g, float, float) { return g * l; },
     [](float, float r, float g, float, float) { return g * r; }},
    {6, "Left + Right (neg)", [](float l, float, float g, float, float) { return g * l; },
     [](float, float r, float g, float, float) { return -g * r; }},
    {7, "Left & zero Right", [](float l, float, float g, float, float) { return g * l; },
     [](float, float, float, float, float) { return 0.0f; }},
    {8, "Right & zero Left", [](float, float, float, float, float) { return 0.0f; },
     [](float, float r, float g, float, float) { return g * r; }},
    {9, "Mono & zero Stereo",
     [](float l, float r, float g, float, float) { return g * (l + r) / 2; },
     [](float l, float r, float g, float, float) { return g * (l + r) / 2; }},
    {10, "Stereo & zero Mono",
     [](float l, float r, float g, float, float) { return g * (l - r) / 2; },
     [](float l, float r, float g, float, float) { return -g * (l - r) / 2; }},
};

} // namespace channelmodes

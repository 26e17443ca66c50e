#pragma once
// An RGB picture (8 bits a channel, rows top down), its PNG file, and the
// comparisons the editor checks make: whether a window shows a reference
// picture's layout, and how much of a region changed between two pictures.

#include <cstdint>
#include <string>
#include <vector>

namespace hostkit {

struct Picture {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint8_t> rgb; // width * height * 3

  const uint8_t* At(int32_t x, int32_t y) const {
    return rgb.data() + (static_cast<size_t>(y) * width + x) * 3;
  }
  uint8_t* At(int32_t x, int32_t y) {
    return rgb.data() + (static_cast<size_t>(y) * width + x) * 3;
  }
};

struct Area {
  int32_t x = 0;
  int32_t y = 0;
  int32_t width = 0;
  int32_t height = 0;
};

bool WritePng(const std::string& path, const Picture& picture, std::string& error);
// Reads any PNG (grey, palette, alpha) as RGB; an alpha channel is dropped.
bool ReadPng(const std::string& path, Picture& picture, std::string& error);

// The share (0..1) of the picture's cells that look as the reference's do,
// over the cells that carry detail in the reference (flat ones look alike
// wherever the layout lies): a cell of 8 x 8 pixels matches when its mean
// and its spread of every channel are within a tolerance of the reference
// cell's. Text drawn with other antialiasing stays within it; a blank, grey
// or stale window, or the layout moved by a few pixels, does not. 0 when the
// sizes differ or the reference has no detail.
double LayoutMatch(const Picture& picture, const Picture& reference);

// The share (0..1) of the region's pixels whose colour differs between the
// two pictures by more than a small step in some channel. 0 when the sizes
// differ or the region lies outside.
double ChangedShare(const Picture& before, const Picture& after, const Area& region);

} // namespace hostkit

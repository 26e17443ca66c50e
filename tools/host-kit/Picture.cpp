/*
 * Stores RGB pictures as PNG files through libpng and compares them in two ways. LayoutMatch cuts
 * both pictures into cells and compares the mean and spread of each, which tolerates small drawing
 * differences, while ChangedShare compares single pixels in a region. Both return 0 for input they
 * cannot compare, so a caller can't tell that from a true 0. The PNG functions report failure
 * through false and a message.
 */
#include "tools/host-kit/Picture.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace hostkit {

namespace {

constexpr int32_t kCell = 8;
// Mean and spread tolerances of a cell, in levels of 255.
constexpr double kMeanTolerance = 14;
constexpr double kSpreadTolerance = 14;
// A cell whose spread stays within this many levels in every channel is
// flat (a plain area or a soft gradient): moved by a few pixels it looks the
// same, so it tells nothing of where the layout lies.
constexpr double kFlatSpread = 4;
// A pixel counts as changed beyond this many levels in a channel.
constexpr int kChangeStep = 24;

struct FileCloser {
  // unique_ptr does not call its deleter for a null pointer, so a failed fopen never reaches
  // fclose.
  void operator()(FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<FILE, FileCloser>;

// The mean and standard deviation of each channel, in levels of 0 to 255.
struct CellStatistics {
  double mean[3] = {0, 0, 0};
  double spread[3] = {0, 0, 0};
};

CellStatistics Statistics(const Picture& picture, int32_t left, int32_t top) {
  CellStatistics cell;
  double squares[3] = {0, 0, 0};
  // Cells at the right and bottom edges are cut short: in a picture 20 wide, the cell at 16 covers
  // 4 columns. The corner must lie inside the picture, or count would not be positive.
  const int32_t right = std::min(left + kCell, picture.width);
  const int32_t bottom = std::min(top + kCell, picture.height);
  const double count = static_cast<double>(right - left) * (bottom - top);
  for (int32_t y = top; y < bottom; ++y)
    for (int32_t x = left; x < right; ++x)
      for (int c = 0; c < 3; ++c) {
        const double level = picture.At(x, y)[c];
        cell.mean[c] += level;
        squares[c] += level * level;
      }
  for (int c = 0; c < 3; ++c) {
    cell.mean[c] /= count;
    // The spread is the root of the mean square less the squared mean: half 0 and half 20 gives
    // 200 - 100, so 10. Rounding can take a flat cell slightly below zero, where sqrt would yield
    // NaN.
    cell.spread[c] = std::sqrt(std::max(0.0, squares[c] / count - cell.mean[c] * cell.mean[c]));
  }
  return cell;
}

bool CellsMatch(const CellStatistics& a, const CellStatistics& b) {
  for (int c = 0; c < 3; ++c)
    if (std::fabs(a.mean[c] - b.mean[c]) > kMeanTolerance ||
        std::fabs(a.spread[c] - b.spread[c]) > kSpreadTolerance)
      return false;
  return true;
}

bool CarriesDetail(const CellStatistics& cell) {
  // Detail in one channel is enough.
  return std::max({cell.spread[0], cell.spread[1], cell.spread[2]}) > kFlatSpread;
}

} // namespace

bool WritePng(const std::string& path, const Picture& picture, std::string& error) {
  File file(std::fopen(path.c_str(), "wb"));
  if (!file) return error = "cannot write " + path, false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // A null info stands for either failed allocation.
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return error = "no memory to write " + path, false;
  }
  // libpng reports errors by jumping back here with a nonzero value, so any later libpng call may
  // end in this branch.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return error = "cannot write " + path, false;
  }
  png_init_io(png, file.get());
  png_set_IHDR(png, info, static_cast<png_uint_32>(picture.width),
               static_cast<png_uint_32>(picture.height), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int32_t y = 0; y < picture.height; ++y)
    png_write_row(png, const_cast<png_bytep>(picture.At(0, y)));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

bool ReadPng(const std::string& path, Picture& picture, std::string& error) {
  File file(std::fopen(path.c_str(), "rb"));
  if (!file) return error = "cannot read " + path, false;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return error = "no memory to read " + path, false;
  }
  // Declared before setjmp so that a jump back does not cross its construction, and filled apart
  // from the caller's picture, which changes only after the last row.
  Picture read;
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return error = path + " is no readable PNG file", false;
  }
  png_init_io(png, file.get());
  png_read_info(png, info);
  // Palettes become RGB, low-depth grey becomes 8 bits and transparency entries become alpha,
  // which the calls below then strip; 16-bit samples drop to 8 and grey is spread over three
  // channels.
  png_set_expand(png);
  png_set_strip_16(png);
  png_set_strip_alpha(png);
  png_set_gray_to_rgb(png);
  png_read_update_info(png, info);
  read.width = static_cast<int32_t>(png_get_image_width(png, info));
  read.height = static_cast<int32_t>(png_get_image_height(png, info));
  // png_read_row writes this many bytes a row, so it must equal the three bytes a pixel that the
  // buffer is sized for.
  if (png_get_rowbytes(png, info) != static_cast<size_t>(read.width) * 3) {
    png_destroy_read_struct(&png, &info, nullptr);
    return error = path + " has a pixel format this reader does not take", false;
  }
  read.rgb.resize(static_cast<size_t>(read.width) * read.height * 3);
  for (int32_t y = 0; y < read.height; ++y)
    png_read_row(png, read.At(0, y), nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  picture = std::move(read);
  return true;
}

double LayoutMatch(const Picture& picture, const Picture& reference) {
  if (picture.width != reference.width || picture.height != reference.height ||
      picture.width <= 0 || picture.height <= 0)
    return 0;
  int64_t cells = 0, matching = 0;
  for (int32_t top = 0; top < picture.height; top += kCell)
    for (int32_t left = 0; left < picture.width; left += kCell) {
      const CellStatistics expected = Statistics(reference, left, top);
      // Only the reference decides which cells count; otherwise a blank window would score on the
      // reference's plain areas.
      if (!CarriesDetail(expected)) continue;
      ++cells;
      if (CellsMatch(Statistics(picture, left, top), expected)) ++matching;
    }
  // With 40 detailed cells of which 30 match, the share is 0.75. The test avoids dividing 0 by 0.
  return cells > 0 ? static_cast<double>(matching) / static_cast<double>(cells) : 0;
}

double ChangedShare(const Picture& before, const Picture& after, const Area& region) {
  if (before.width != after.width || before.height != after.height || region.width <= 0 ||
      region.height <= 0 || region.x < 0 || region.y < 0 ||
      region.x + region.width > before.width || region.y + region.height > before.height)
    return 0;
  int64_t changed = 0;
  for (int32_t y = region.y; y < region.y + region.height; ++y)
    for (int32_t x = region.x; x < region.x + region.width; ++x) {
      const uint8_t* a = before.At(x, y);
      const uint8_t* b = after.At(x, y);
      for (int c = 0; c < 3; ++c)
        if (std::abs(a[c] - b[c]) > kChangeStep) {
          ++changed;
          // A pixel counts once, however many channels differ.
          break;
        }
    }
  return static_cast<double>(changed) / (static_cast<double>(region.width) * region.height);
}

} // namespace hostkit

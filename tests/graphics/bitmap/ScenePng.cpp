/*
 * Moves bitmap pixels to and from PNG files in one libpng call each way, with no conversion code
 * here.
 */
#include "ScenePng.h"

#include <png.h>

#include <cstring>

bool WriteScenePng(const std::string& path, const NBitmap& bitmap, std::string& error) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(bitmap.Width);
  image.height = static_cast<png_uint_32>(bitmap.Height);
  image.format = PNG_FORMAT_BGRA;
  // A row stride of 0 tells libpng that the rows are tightly packed.
  if (!png_image_write_to_file(&image, path.c_str(), 0, bitmap.Pixels.Items(), 0, nullptr)) {
    error = image.message;
    return false;
  }
  return true;
}

bool ReadScenePng(const std::string& path, NBitmap& bitmap, std::string& error) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) {
    error = image.message;
    return false;
  }
  // Set after the header is read, because that step fills in the file's own format.
  image.format = PNG_FORMAT_BGRA;
  // The pixels must be allocated before libpng writes into them.
  bitmap.SetSize(static_cast<int32_t>(image.width), static_cast<int32_t>(image.height));
  if (!png_image_finish_read(&image, nullptr, bitmap.Pixels.Items(), 0, nullptr)) {
    error = image.message;
    png_image_free(&image);
    return false;
  }
  return true;
}

#pragma once
// PNG files of the visual-check scenes, written and read through libpng's
// simplified interface in the bitmap's own blue, green, red, alpha order.

#include <string>

#include "graphics/bitmap/NBitmap.h"

// False, with libpng's message in error, when the file cannot be written.
bool WriteScenePng(const std::string& path, const NBitmap& bitmap, std::string& error);
// False, with the reason in error, when the file cannot be read.
bool ReadScenePng(const std::string& path, NBitmap& bitmap, std::string& error);

#pragma once
// The product's editor images: name, size, encoding and how each is drawn,
// in registration order (names sorted without case).

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class ImageCanvas;

enum class ImageEncoding { kTrueColor, kJpeg, kJpegWithAlpha };

struct ArtworkImage {
  std::string name;
  int32_t width;
  int32_t height;
  ImageEncoding encoding;
  // JPEG with alpha: rows per frame of the frame-coded alpha plane.
  int32_t frameRows;
  std::function<void(ImageCanvas&)> draw;
};

std::vector<ArtworkImage> ProductArtwork();

#pragma once
// The OpenGL texture of a bitmap or an alpha mask: made on first use, kept
// in the picture's texture slot, uploaded again only after the picture's
// Changed flag was set, and shared by every window (all contexts share their
// names). Regions to be tiled, and regions of a bitmap larger than the
// driver's largest texture, get sub-textures of their own, kept sorted under
// the bitmap's main texture. An upload that failed is tried again at the
// next request.
//
// Made, uploaded and drawn on the GUI thread inside a frame; destroyed on any
// thread: the destructor calls no OpenGL, it queues the name for deletion at
// the next frame. The live list and the deletion list share one lock.

#include <cstdint>
#include <memory>
#include <vector>

#include "drawer/NRect.h"
#include "graphics/bitmap/NBitmapBase.h"

class NAlphaMask;
class NBitmap;

// The picture's flag asking to be enlarged without filtering.
inline constexpr uint8_t kNearestFlag = 2;

class NGLTexture : public NOpenGLTexture {
public:
  NGLTexture();
  ~NGLTexture() override;
  NGLTexture(const NGLTexture&) = delete;
  NGLTexture& operator=(const NGLTexture&) = delete;

  // The texture to draw rect of bitmap with; null when there is none to
  // draw. Without repeat it may rewrite rect to address a sub-texture.
  static NGLTexture* Get(const NBitmap& bitmap, NRect& rect, bool repeat);
  // The bitmap's main texture, uploaded when needed.
  static NGLTexture* GetForBitmap(const NBitmap& bitmap, bool repeat);
  static NGLTexture* GetForAlphaMask(const NAlphaMask& mask);

  // Deletes the queued names; needs a current context.
  static void FlushDeletions();
  // Destroys every live texture, through its picture's slot where it has one.
  static void DestroyAll();
  // The live textures, for tests and the final release.
  static size_t LiveCount();

  // Texture coordinates of a pixel column or row edge of the image.
  float U(int32_t column) const;
  float V(int32_t row) const;
  bool Nearest() const { return (Flags & kNearestFlag) != 0; }

  const NBitmap* OwnerBitmap = nullptr;
  const NAlphaMask* OwnerMask = nullptr;
  uint32_t Name = 0;
  // Bit 0 uploaded, bit 1 nearest.
  uint8_t Flags = 0;
  int32_t ImageWidth = 0;
  int32_t ImageHeight = 0;
  int32_t TextureWidth = 0;
  int32_t TextureHeight = 0;
  double ScaleU = 1.0;
  double ScaleV = 1.0;
  NRect Source;
  // Only on a main texture; sorted by (left, top, right, bottom).
  std::vector<std::unique_ptr<NGLTexture>> SubTextures;

private:
  static constexpr uint8_t kUploaded = 1;
  bool Uploaded() const { return (Flags & kUploaded) != 0; }
  NGLTexture* FindSubTexture(const NRect& rect) const;
  NGLTexture* InsertSubTexture(std::unique_ptr<NGLTexture> texture);
  void Upload(const NBitmap& bitmap, bool repeat);
  void UploadAlphaMask(const NAlphaMask& mask);
  void FinishUpload(bool repeat);
  // Makes sure the picture has a main texture; true when it must be uploaded.
  static bool CreateDescriptor(const NBitmapBase& image, NGLTexture*& texture);
};

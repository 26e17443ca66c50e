#pragma once
// What every picture of the GUI shares, the 32-bit bitmap and the one-byte
// coverage mask alike: its size, its inclusive clip rectangle, the flags that
// tell a drawer how to treat it, the data other components attach to it and
// the texture a drawer made of it.

#include <cstdint>
#include <memory>

#include "core/containers/NDataSlots.h"
#include "drawer/NRect.h"

struct NSize {
  int32_t Width = 0;
  int32_t Height = 0;
  bool operator==(const NSize&) const = default;
};

// The texture a drawer keeps for a picture; the picture owns it and deletes
// it through this base, whatever the drawer put behind it.
class NOpenGLTexture {
public:
  virtual ~NOpenGLTexture() = default;
};

class NBitmapBase {
public:
  // The content changed since the texture was made; only the drawer that
  // uploads the texture again clears it.
  static constexpr uint8_t kChanged = 1;
  // The size is in unscaled units: layouts multiply it by the window's
  // display scale. Code that produced the picture at that scale clears it.
  static constexpr uint8_t kScaleWithDisplay = 4;
  static constexpr int32_t kAttachmentCount = 8;

  NBitmapBase() = default;
  NBitmapBase(const NBitmapBase&) = delete;
  NBitmapBase& operator=(const NBitmapBase&) = delete;
  // Owned attached data is deleted with the picture.
  virtual ~NBitmapBase() { FreeAllSlots(Attachments); }

  // Size 0 by 0 and the empty clip rectangle; releases nothing.
  void MakeEmpty();
  // The clip rectangle covering the whole picture.
  void ClipToWhole() { Clip = {0, 0, Width - 1, Height - 1}; }
  // The pixel count, 64-bit: a header may name sizes no memory holds.
  int64_t Area() const { return int64_t{Width} * Height; }

  bool IsChanged() const { return (Flags & kChanged) != 0; }
  void MarkChanged() { Flags |= kChanged; }
  void ClearChanged() { Flags &= ~kChanged; }
  bool ScalesWithDisplay() const { return (Flags & kScaleWithDisplay) != 0; }

  int32_t Width = 0;
  int32_t Height = 0;
  NRect Clip;
  uint8_t Flags = kScaleWithDisplay;
  // Pixels per layout unit: 1, or 2 for a double-density picture.
  uint8_t PixelScale = 1;
  // Tagged data other components keep with the picture (core/containers/NDataSlots.h):
  // free at construction, never copied with the pixels, kept when the
  // picture is freed or resized.
  NDataSlot Attachments[kAttachmentCount];
  std::unique_ptr<NOpenGLTexture> Texture;
};

// Raises std::bad_alloc for sizes whose pixel count reaches 2^31: the
// pictures' memory and their row arithmetic stay in int32 pixel counts.
int64_t CheckedPixelCount(int32_t width, int32_t height);

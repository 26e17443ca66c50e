/*
 * Keeps OpenGL textures in step with the bitmaps and alpha masks they show. A request goes through
 * CreateDescriptor, which finds or makes the main texture and marks it stale when the picture
 * changed; Upload or UploadAlphaMask then sends the pixels, and FinishUpload checks for errors and
 * sets filtering and wrapping. Get chooses between the main texture and a sub-texture for one
 * region. The upload methods set kUploaded before they start, so their callers clear it again when
 * an NException arrives.
 */
#include "drawer/opengl/NGLTexture.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <mutex>
#include <tuple>

#include "core/threads/NEntryGuard.h"
#include "core/containers/NException.h"
#include "drawer/opengl/NDrawerOpenGL.h"
#include "graphics/bitmap/NAlphaMask.h"
#include "graphics/bitmap/NBitmap.h"
#include "platform/gl/NGlApi.h"

namespace {

std::mutex gLock;
// Plain pointers that own nothing: the constructor adds a texture and the destructor removes it.
std::vector<NGLTexture*> gLive;
std::vector<uint32_t> gDeletions;

// Tuples compare left, top, right, bottom in that order. FindSubTexture and InsertSubTexture must
// both sort by this key, or the binary search would miss entries.
auto Key(const NRect& rect) {
  return std::make_tuple(rect.Left, rect.Top, rect.Right, rect.Bottom);
}

// Edges are inclusive, so the whole of a 100 by 50 image is 0, 0, 99, 49.
bool IsWhole(const NBitmapBase& image, const NRect& rect) {
  return rect.Left == 0 && rect.Top == 0 && rect.Right == image.Width - 1 &&
         rect.Bottom == image.Height - 1;
}

// The next power of two at or above side; 1 and 2 stay.
int32_t PowerOfTwo(int32_t side) {
  // Doubles from 1, so 100 gives 128, and 0 or less gives 1. Stopping at 2^30 keeps the shift
  // inside int32_t.
  int32_t padded = 1;
  while (padded < side && padded < (1 << 30)) padded <<= 1;
  return padded;
}

// Rows of width pixels, each padded with copies of its last element up to
// the texture width, the last row repeated down to the texture height.
template <class Element, class RowOf>
std::vector<Element> EdgePadded(int32_t width, int32_t height, int32_t textureWidth,
                                int32_t textureHeight, RowOf rowOf) {
  // Width and height must be at least 1, because the last column and row are read for the padding.
  // A row a b c in a texture four wide becomes a b c c, so linear filtering at the image's edge
  // meets its own colour.
  std::vector<Element> padded(static_cast<size_t>(textureWidth) * textureHeight);
  for (int32_t y = 0; y < textureHeight; ++y) {
    const Element* row = rowOf(std::min(y, height - 1));
    Element* target = padded.data() + static_cast<size_t>(y) * textureWidth;
    std::copy(row, row + width, target);
    std::fill(target + width, target + textureWidth, row[width - 1]);
  }
  return padded;
}

} // namespace

NGLTexture::NGLTexture() : Source{0, 0, -1, -1} {
  // Needs a current context, as the name is created at once.
  Gl().GenTextures(1, &Name);
  const std::lock_guard<std::mutex> hold(gLock);
  gLive.push_back(this);
}

NGLTexture::~NGLTexture() {
  {
    const std::lock_guard<std::mutex> hold(gLock);
    gLive.erase(std::remove(gLive.begin(), gLive.end(), this), gLive.end());
    // Without a global context there is nothing left to delete the name from, so it is not queued.
    if (NDrawerOpenGL::HasGlobalContext()) gDeletions.push_back(Name);
  }
  // Cleared after the lock is released: each sub-texture's destructor takes gLock itself, and a
  // std::mutex locked twice by one thread would deadlock.
  SubTextures.clear();
}

size_t NGLTexture::LiveCount() {
  const std::lock_guard<std::mutex> hold(gLock);
  return gLive.size();
}

void NGLTexture::FlushDeletions() {
  const std::lock_guard<std::mutex> hold(gLock);
  if (gDeletions.empty()) return;
  Gl().DeleteTextures(static_cast<int32_t>(gDeletions.size()), gDeletions.data());
  gDeletions.clear();
}

void NGLTexture::DestroyAll() {
  // Looks up the last entry afresh in each round, since destroying a main texture also removes its
  // sub-textures from gLive. The lock covers only the lookup, because the destructor needs it too.
  for (;;) {
    NGLTexture* last = nullptr;
    {
      const std::lock_guard<std::mutex> hold(gLock);
      if (gLive.empty()) return;
      last = gLive.back();
    }
    const NBitmapBase* owner = last->OwnerBitmap;
    if (!owner) owner = last->OwnerMask;
    // The slot owns the main texture, so resetting it also destroys the sub-textures, including
    // last when it is one of them. Deleting last directly would leave the slot with a dangling
    // pointer.
    if (owner && owner->Texture)
      const_cast<NBitmapBase*>(owner)->Texture.reset();
    else
      delete last;
  }
}

// ScaleU is the part of the texture width that the image fills. An image 100 wide in a texture 128
// wide has 0.78125, so column 50 gives 0.390625. ImageWidth is 0 until an upload has set it.
float NGLTexture::U(int32_t column) const {
  return static_cast<float>(column * ScaleU / ImageWidth);
}

float NGLTexture::V(int32_t row) const {
  return static_cast<float>(row * ScaleV / ImageHeight);
}

// A region gets its own sub-texture in two cases: when it is to be tiled, since GL_REPEAT wraps a
// whole texture and not a part, and when the bitmap exceeds MaxTextureSize.
NGLTexture* NGLTexture::Get(const NBitmap& bitmap, NRect& rect, bool repeat) {
  return NGuardedCall(
      "NOpenGLTexture::Get",
      [&]() -> NGLTexture* {
        if (IsWhole(bitmap, rect)) return GetForBitmap(bitmap, repeat);
        const int32_t maxSize = NDrawerOpenGL::MaxTextureSize;
        if (!repeat && maxSize >= bitmap.Width && maxSize >= bitmap.Height)
          return GetForBitmap(bitmap, false);
        NGLTexture* main = nullptr;
        // Only the descriptor is needed here, and the main texture's pixels are not uploaded. If
        // the bitmap changed, this also drops its old sub-textures, so the search below finds no
        // outdated copy.
        CreateDescriptor(bitmap, main);
        if (!main) return nullptr;
        NGLTexture* sub = main->FindSubTexture(rect);
        if (!sub) {
          auto made = std::make_unique<NGLTexture>();
          made->OwnerBitmap = &bitmap;
          // Set before the insertion, which sorts by Source.
          made->Source = rect;
          sub = main->InsertSubTexture(std::move(made));
        }
        if (!sub->Uploaded()) {
          NBitmap region(rect.Right - rect.Left + 1, rect.Bottom - rect.Top + 1);
          NRect whole{0, 0, region.Width - 1, region.Height - 1};
          NPoint position{rect.Left, rect.Top};
          region.CopyRect(whole, bitmap, position);
          try {
            sub->Upload(region, repeat);
          } catch (NException&) {
            // Clears the bit that Upload set, then passes the exception on so that Get returns
            // null.
            sub->Flags &= ~kUploaded;
            throw;
          }
        }
        // The sub-texture starts at the region's corner, so the caller's rectangle moves to the
        // origin: columns 100 to 149 become 0 to 49.
        if (!repeat) rect = {0, 0, sub->ImageWidth - 1, sub->ImageHeight - 1};
        return sub;
      },
      [](NException&) -> NGLTexture* { return nullptr; }, nullptr);
}

NGLTexture* NGLTexture::GetForBitmap(const NBitmap& bitmap, bool repeat) {
  // Declared outside the guarded call so that the failure handler can reach it. It stays null for
  // an empty image.
  NGLTexture* texture = nullptr;
  NGuardedCall(
      "NOpenGLTexture::Get (create texture)",
      [&] {
        const bool rebuilt = CreateDescriptor(bitmap, texture);
        if (!texture || (!rebuilt && texture->Uploaded())) return;
        texture->OwnerBitmap = &bitmap;
        texture->Upload(bitmap, repeat);
      },
      // Tried again at the next request.
      [&](NException&) {
        if (texture) texture->Flags &= ~kUploaded;
      });
  return texture;
}

// Works as GetForBitmap does, but records OwnerMask, which DestroyAll uses to find the slot.
NGLTexture* NGLTexture::GetForAlphaMask(const NAlphaMask& mask) {
  NGLTexture* texture = nullptr;
  NGuardedCall(
      "NOpenGLTexture::Get (create texture alphamask)",
      [&] {
        const bool rebuilt = CreateDescriptor(mask, texture);
        if (!texture || (!rebuilt && texture->Uploaded())) return;
        texture->OwnerMask = &mask;
        texture->UploadAlphaMask(mask);
      },
      [&](NException&) {
        if (texture) texture->Flags &= ~kUploaded;
      });
  return texture;
}

bool NGLTexture::CreateDescriptor(const NBitmapBase& image, NGLTexture*& texture) {
  // The texture argument is left untouched here, so callers start it at null and test it.
  if (image.Width <= 0 || image.Height <= 0) return false;
  auto& picture = const_cast<NBitmapBase&>(image);
  if (!image.IsChanged() && image.Texture) {
    texture = static_cast<NGLTexture*>(image.Texture.get());
    return false;
  }
  // Cleared before the upload has happened. A failed upload is still repeated, because kUploaded
  // stays off and the callers test that as well.
  picture.ClearChanged();
  // An existing texture is kept and filled again under the same OpenGL name.
  if (!picture.Texture) picture.Texture = std::make_unique<NGLTexture>();
  texture = static_cast<NGLTexture*>(picture.Texture.get());
  texture->Source = {0, 0, image.Width - 1, image.Height - 1};
  texture->Flags &= ~kUploaded;
  texture->SubTextures.clear();
  return true;
}

NGLTexture* NGLTexture::FindSubTexture(const NRect& rect) const {
  const auto found = std::lower_bound(
      SubTextures.begin(), SubTextures.end(), Key(rect),
      [](const std::unique_ptr<NGLTexture>& sub, const auto& key) { return Key(sub->Source) < key; });
  // lower_bound gives the first key not below the wanted one, which may be a different region,
  // hence the test for equality.
  return found != SubTextures.end() && Key((*found)->Source) == Key(rect) ? found->get() : nullptr;
}

NGLTexture* NGLTexture::InsertSubTexture(std::unique_ptr<NGLTexture> texture) {
  const auto place = std::upper_bound(
      SubTextures.begin(), SubTextures.end(), Key(texture->Source),
      [](const auto& key, const std::unique_ptr<NGLTexture>& sub) { return key < Key(sub->Source); });
  // The vector owns the texture through a unique_ptr, so the returned pointer stays valid when
  // later insertions move the elements.
  return SubTextures.insert(place, std::move(texture))->get();
}

void NGLTexture::Upload(const NBitmap& bitmap, bool repeat) {
  NGlApi& gl = Gl();
  Flags = static_cast<uint8_t>(kUploaded | (bitmap.Flags & kNearestFlag));
  gl.BindTexture(GL_TEXTURE_2D, Name);
  const int32_t width = bitmap.Width, height = bitmap.Height;
  ImageWidth = TextureWidth = width;
  ImageHeight = TextureHeight = height;
  ScaleU = ScaleV = 1.0;
  NBitmap trueColor;
  const NBitmap* source = &bitmap;
  // A bitmap without direct pixels is converted in a local copy, leaving the caller's bitmap as it
  // was.
  if (!bitmap.HasPixels()) {
    trueColor.CopyFrom(bitmap);
    trueColor.ConvertToTrueColor();
    source = &trueColor;
  }
  if (!source->HasPixels()) throw NException(NString(), NString("Error loading OpenGL texture: no pixels"), 0);
  if (NDrawerOpenGL::NonPowerOfTwo) {
    gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_BGRA, GL_UNSIGNED_BYTE,
                  source->Pixel(0, 0));
    // An error at the image's own size is not fatal: the upload goes on with sides that are powers
    // of two.
    if (gl.GetError() == GL_NO_ERROR) return FinishUpload(repeat);
  }
  // Static, so later uploads skip the attempt at the image's own size.
  NDrawerOpenGL::NonPowerOfTwo = false;
  TextureWidth = PowerOfTwo(width);
  TextureHeight = PowerOfTwo(height);
  // Padding would show as a seam between tiles, so a repeating image is stretched to fill the
  // texture and its scales stay 1.
  if (repeat) {
    NBitmap resampled;
    resampled.ResizeFrom(*source, TextureWidth, TextureHeight, kFilterBilinear);
    gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, TextureWidth, TextureHeight, 0, GL_BGRA,
                  GL_UNSIGNED_BYTE, resampled.Pixel(0, 0));
    return FinishUpload(true);
  }
  const auto padded = EdgePadded<uint32_t>(width, height, TextureWidth, TextureHeight,
                                           [&](int32_t y) { return source->Pixel(0, y); });
  gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, TextureWidth, TextureHeight, 0, GL_BGRA,
                GL_UNSIGNED_BYTE, padded.data());
  // An image of 100 by 60 in a texture of 128 by 64 gives 0.78125 and 0.9375, which keeps U and V
  // off the padding.
  ScaleU = static_cast<double>(width) / TextureWidth;
  ScaleV = static_cast<double>(height) / TextureHeight;
  FinishUpload(false);
}

void NGLTexture::UploadAlphaMask(const NAlphaMask& mask) {
  NGlApi& gl = Gl();
  Flags = static_cast<uint8_t>(kUploaded | (mask.Flags & kNearestFlag));
  gl.BindTexture(GL_TEXTURE_2D, Name);
  ImageWidth = mask.Width;
  ImageHeight = mask.Height;
  // With one byte per pixel, a side of at least 4 makes each row a multiple of four bytes, as
  // OpenGL's default unpack alignment expects.
  TextureWidth = std::max(PowerOfTwo(mask.Width), 4);
  TextureHeight = std::max(PowerOfTwo(mask.Height), 4);
  if (!mask.HasCoverage()) throw NException(NString(), NString("Error loading OpenGL texture: no coverage"), 0);
  const auto padded = EdgePadded<uint8_t>(mask.Width, mask.Height, TextureWidth, TextureHeight,
                                          [&](int32_t y) { return mask.Row(y); });
  gl.TexImage2D(GL_TEXTURE_2D, 0, GL_ALPHA, TextureWidth, TextureHeight, 0, GL_ALPHA,
                GL_UNSIGNED_BYTE, padded.data());
  ScaleU = static_cast<double>(mask.Width) / TextureWidth;
  ScaleV = static_cast<double>(mask.Height) / TextureHeight;
  FinishUpload(false);
}

// Works on the texture its caller has bound, and unbinds it at the end.
void NGLTexture::FinishUpload(bool repeat) {
  NGlApi& gl = Gl();
  const uint32_t error = gl.GetError();
  if (error != GL_NO_ERROR)
    throw NException(
        NString(),
        NString("Error loading OpenGL texture: ").Append(NString::FromAnsi(gl.ErrorString(error).c_str())), 0);
  gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  // OpenGL's default minifying filter needs mipmaps; only level 0 is loaded, so the texture would
  // count as incomplete without this.
  gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  const int32_t wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
  gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
  gl.BindTexture(GL_TEXTURE_2D, 0);
}

/*
 * Loads a font's bytes into memory, opens them with FreeType and turns characters into alpha masks
 * on demand. Acquire runs the steps in their needed order: open, add missing styles, set the size,
 * and only then publish the face in gFaces. GetGlyph then fills the glyph table or map through
 * LoadGlyph. Where both locks are needed, gFaceListLock is taken before the face's mLock; keep
 * that order to avoid a deadlock.
 */
#include "graphics/fonts/NFontFace.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <memory>

#include "core/containers/NArray.h"
#include "core/containers/NException.h"
#include "core/threads/NScopedLock.h"
#include "graphics/NFontLibrary.h"
#include "io/streams/NFileStream.h"

namespace {

// Has to be re-entrant: Release deletes a face while holding it, the destructor takes it again,
// and so does Close.
NCriticalSection gFaceListLock;
// Under gFaceListLock: the shared faces Acquire hands out, and every face
// holding a FreeType face, which the library's last stop closes.
NArray<NFontFace*> gFaces;
NArray<NFontFace*> gOpenFaces;

// Walks backwards so that a removal doesn't shift items still to be visited. A face that isn't
// listed is no error, so private faces can pass through here too.
void Unlist(NArray<NFontFace*>& list, const NFontFace* face) {
  for (int32_t i = list.Count() - 1; i >= 0; --i)
    if (list[i] == face) list.RemoveAt(i);
}

constexpr FT_Int32 kGlyphLoadFlags = FT_LOAD_RENDER | FT_LOAD_FORCE_AUTOHINT;
// The reduction of a refused height, as the single-precision 0.9 it was made with.
constexpr double kHeightReduction = static_cast<double>(0.9f);

// Truncated toward zero and kept in FreeType's argument range, so a hostile
// size is refused by FreeType instead of overflowing the conversion.
long TruncatedToLong(double value) {
  // The negated test also catches NaN, which becomes 0, as does a hugely negative value. A height
  // of 1e9 points gives 6.4e10 units and is cut to 2147483647.
  if (!(std::fabs(value) < 2147483647.0)) return value > 0 ? 2147483647L : 0;
  return static_cast<long>(value);
}

bool SameSize(double a, double b) {
  // Sizes are computed doubles, so 12 and 12.00005 share a face while 12 and 12.001 don't.
  return std::fabs(a - b) < 1e-4;
}

// The face of the list serving entry at the size, or null.
NFontFace* FindShared(const NFontFile& entry, double height, double width) {
  for (int32_t i = 0; i < gFaces.Count(); ++i) {
    NFontFace* face = gFaces[i];
    if (EqualsNoCase(face->faceName, entry.faceName) && face->italic == entry.italic &&
        face->bold == entry.bold && SameSize(face->GetHeight(), height) &&
        SameSize(face->GetWidth(), width))
      return face;
  }
  return nullptr;
}

} // namespace

// Close runs in the body, while mData still exists; FreeType reads from that memory until the face
// is done.
NFontFace::~NFontFace() {
  for (NGlyph& glyph : mGlyphs) {
    glyph.mask.reset();
    glyph.loaded = false;
  }
  mGlyphMap.Clear(false, true);
  NScopedLock lock(gFaceListLock, true, true);
  Unlist(gFaces, this);
  Close();
}

void NFontFace::Close() {
  NScopedLock lock(gFaceListLock, true, true);
  // Waits for a GetGlyph running in another thread, which would otherwise lose mFace in the middle
  // of a load.
  NScopedLock glyphs(mLock, true, true);
  if (mFace == nullptr) return;
  FT_Done_Face(mFace);
  mFace = nullptr;
  Unlist(gOpenFaces, this);
}

NFontFace* NFontFace::Acquire(const NFontFile& entry, double height, double width) {
  FT_Library library = NFontLibrary::GetHandle();
  // Held across the whole opening, so two threads asking for the same font can't both miss it and
  // open it twice.
  NScopedLock lock(gFaceListLock, true, true);
  if (NFontFace* shared = FindShared(entry, height, width)) {
    shared->mReferenceCount.fetch_add(1);
    return shared;
  }
  // Until release() below, an exception from any step deletes the half-made face, and its
  // destructor takes it off both lists.
  auto face = std::make_unique<NFontFace>();
  face->OpenFile(entry.path, library);
  face->SynthesizeStyle(entry.bold, entry.italic);
  face->SetSize(height, width);
  face->mReferenceCount.fetch_add(1);
  face->mShared = true;
  gFaces.Add(face.get());
  return face.release();
}

void NFontFace::Release(NFontFace* face) {
  if (face == nullptr) return;
  if (!face->mShared) {
    delete face;
    return;
  }
  // Count and list change under one lock; otherwise Acquire could hand out a face between its last
  // release and its deletion. fetch_sub returns the old count: 2 leaves the face alive, 1 deletes
  // it.
  NScopedLock lock(gFaceListLock, true, true);
  if (face->mReferenceCount.fetch_sub(1) > 1) return;
  delete face;
}

// FreeType's faces go before FreeType; a face still held keeps its metrics and
// the glyphs it loaded, and draws no new ones. No face is shared from here on.
void NFontFace::CloseAll() {
  NScopedLock lock(gFaceListLock, true, true);
  gFaces.Clear();
  // Each Close takes its face out of gOpenFaces, which is what ends this loop.
  while (gOpenFaces.Count() > 0)
    gOpenFaces[gOpenFaces.Count() - 1]->Close();
}

void NFontFace::OpenFile(const NString& path, FT_LibraryRec_* library) {
  NFileStream file(path, NFileStream::kRead);
  mData.Clear();
  NStream::CopyTo(file, mData, file.GetSize());
  try {
    OpenFromMemory(mData.GetData(), mData.GetSize(), library);
  } catch (...) {
    mData.Clear();
    throw;
  }
  // Set last, so a failed opening leaves the previous path.
  this->path = path;
}

void NFontFace::OpenFromMemory(const uint8_t* data, int64_t size, FT_LibraryRec_* library) {
  FT_Face face = nullptr;
  const FT_Error error =
      size < 0 || size > 0x7FFFFFFF
          ? FT_Err_Invalid_Argument
          : FT_New_Memory_Face(library, data, static_cast<FT_Long>(size), 0, &face);
  if (FT_ERROR_BASE(error) == FT_Err_Unknown_File_Format)
    NException::Raise("Invalid file contents. Unknown font file format.", kNExceptionData);
  if (error != 0)
    NException::Raise("Invalid file contents. Invalid font file format.", kNExceptionData);
  // The old face is closed only once the new one has opened, so unreadable data leaves the old one
  // in place.
  Close();
  NScopedLock lock(gFaceListLock, true, true);
  // Stored and listed before SetFromFace, which raises when there is no family name; the face then
  // still gets closed by the destructor or CloseAll.
  mFace = face;
  gOpenFaces.Add(this);
  SetFromFace(*mFace);
  // Metrics stay zero until SetSize.
  ascent = descent = lineHeight = 0;
}

// Matrix entries are 16.16 fixed point: 0x14000 is 1.25 and 0x4000 is 0.25. With both styles a
// point at x 100, y 400 moves to x 225 (125 + 100). FreeType applies the matrix when a glyph is
// loaded, advance included, so this must come before the first GetGlyph. The flags are raised as
// well, so that FindShared matches the face by the style it now shows.
void NFontFace::SynthesizeStyle(bool wantBold, bool wantItalic) {
  FT_Matrix matrix{0x10000, 0, 0, 0x10000};
  if (wantItalic && !italic) {
    italic = true;
    if (wantBold && !bold) {
      bold = true;
      matrix.xx = 0x14000;
    }
    matrix.xy = 0x4000;
  } else if (wantBold && !bold) {
    bold = true;
    matrix.xx = 0x14000;
  } else {
    return;
  }
  FT_Set_Transform(mFace, &matrix, nullptr);
}

bool NFontFace::TrySize(double height, double width) {
  FT_Error error;
  // In the first form a height of 12 becomes 768 units, 12 pixels at 72 dpi. In the second, -16
  // asks for 16 pixels, and a dimension that isn't negative is passed as 0, which FreeType takes
  // as equal to the other one.
  if (width >= 0 && height >= 0)
    error =
        FT_Set_Char_Size(mFace, TruncatedToLong(64 * width), TruncatedToLong(64 * height), 0, 0);
  else
    error = FT_Set_Pixel_Sizes(mFace, static_cast<FT_UInt>(TruncatedToLong(std::max(0.0, -width))),
                               static_cast<FT_UInt>(TruncatedToLong(std::max(0.0, -height))));
  return error == 0 && mFace->size->metrics.height > 0;
}

void NFontFace::SetSize(double height, double width) {
  if (mFace == nullptr) NException::Raise("Unable to accept required font size.");
  // Only the height shrinks; the width is tried again unchanged. A refused 1.2 is retried at 1.08
  // and then given up, and a refused negative height raises at once.
  while (!TrySize(height, width)) {
    height *= kHeightReduction;
    if (!(height > 1)) NException::Raise("Unable to accept required font size.");
  }
  const FT_Size_Metrics& metrics = mFace->size->metrics;
  // FreeType's metrics are in 1/64 pixel and its descender is negative. Ascender 704, descender
  // -192 and height 832 give 11, 3 and max(13, 14) = 14, so a line never gets lower than its
  // ascent plus descent.
  ascent = static_cast<int32_t>(metrics.ascender / 64);
  descent = static_cast<int32_t>(-(metrics.descender / 64));
  lineHeight = std::max(static_cast<int32_t>(metrics.height >> 6), ascent + descent);
  // Keeps the height that was accepted, not the one asked for; FindShared compares with this one.
  mHeight = height;
  mWidth = width;
}

const NGlyph& NFontFace::GetGlyph(uint16_t code) {
  NScopedLock lock(mLock, true, true);
  if (code < 256) {
    NGlyph& glyph = mGlyphs[code];
    if (!glyph.loaded) LoadGlyph(code, glyph);
    return glyph;
  }
  // Map glyphs are allocated one by one, so a reference returned earlier stays valid when a
  // bucket's array grows.
  if (NGlyph* glyph = mGlyphMap.Find(code)) return *glyph;
  auto glyph = std::make_unique<NGlyph>();
  LoadGlyph(code, *glyph);
  NGlyph& result = *glyph;
  mGlyphMap.Insert(code, glyph.release());
  return result;
}

void NFontFace::LoadGlyph(uint16_t code, NGlyph& glyph) {
  // Set before any early return, so a missing or failed glyph stays empty with zero advance and
  // isn't tried again at each look-up.
  glyph.loaded = true;
  if (mFace == nullptr) return;
  glyph.glyphIndex = FT_Get_Char_Index(mFace, code);
  if (glyph.glyphIndex == 0) return;
  if (FT_Load_Glyph(mFace, glyph.glyphIndex, kGlyphLoadFlags) != 0) return;
  // FreeType reuses this slot for the next glyph, hence the copy of the pixels and metrics.
  const FT_GlyphSlot slot = mFace->glyph;
  const FT_Bitmap& bitmap = slot->bitmap;
  glyph.mask.reset();
  // Only grey coverage is one byte a pixel; other modes carry no mask.
  if (bitmap.width > 0 && bitmap.rows > 0 && bitmap.pixel_mode == FT_PIXEL_MODE_GRAY) {
    auto mask = std::make_unique<NAlphaMask>();
    mask->Create(static_cast<int32_t>(bitmap.width), static_cast<int32_t>(bitmap.rows));
    // A negative pitch stores the rows bottom-up: the top row is the last one in memory.
    const int64_t pitch = bitmap.pitch;
    // With pitch -8 and 5 rows, top is buffer + 32 and row 4 is read at buffer + 0.
    const uint8_t* top = bitmap.buffer + (pitch < 0 ? -pitch * (bitmap.rows - 1) : 0);
    for (int32_t y = 0; y < mask->Height; ++y)
      std::copy_n(top + y * pitch, bitmap.width, mask->Row(y));
    glyph.mask = std::move(mask);
  }
  // Reached for a blank as well, which has no pixels but still moves the pen.
  glyph.advanceX = static_cast<int32_t>(slot->advance.x);
  glyph.advanceY = static_cast<int32_t>(slot->advance.y / 64);
  glyph.bitmapLeft = slot->bitmap_left;
  glyph.bitmapTop = slot->bitmap_top;
}

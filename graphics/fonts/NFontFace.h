#pragma once
// A font file opened with FreeType at one size, bold or italic added by a
// transform when the file lacks them, with its rendered glyphs. Faces of one
// face name, style and size are shared by every NFont asking for them
// through a process-wide face list; a face set from a stream is private to
// its font. Glyph look-ups take the face's lock, so fonts sharing a face may
// measure and draw from several threads; the list has a lock of its own.

#include <atomic>
#include <cstdint>

#include "core/threads/NCriticalSection.h"
#include "graphics/NFontLibrary.h"
#include "graphics/fonts/NFontFile.h"
#include "graphics/fonts/NGlyphMap.h"
#include "io/streams/NMemoryStream.h"

class NFontFace : public NFontFile {
public:
  NFontFace() = default;
  ~NFontFace() override;
  NFontFace(const NFontFace&) = delete;
  NFontFace& operator=(const NFontFace&) = delete;

  // A shared face for a system font entry, whose italic and bold say what is
  // wanted, at a size (see SetSize); the caller owns one reference. Raises
  // the file's, the format's or the size's error, with nothing left behind.
  static NFontFace* Acquire(const NFontFile& entry, double height, double width);
  // Gives one reference back; the last one deletes the face. A private face
  // is deleted at once.
  static void Release(NFontFace* face);
  // Closes every face's FreeType face and shares none of them again (the font
  // library's last stop). Each face lives on until its last holder releases it.
  static void CloseAll();

  // Reads the whole file into the face's data and opens it from there.
  void OpenFile(const NString& path, FT_LibraryRec_* library = NFontLibrary::GetHandle());
  // Opens the face over data, which must live as long as the face. Raises
  // "Invalid file contents. Unknown font file format." or "... Invalid font
  // file format." (code 256). The library is taken before any font lock, so
  // that the font library's last stop, which takes those locks, cannot wait
  // on a thread that waits for it.
  void OpenFromMemory(const uint8_t* data, int64_t size,
                      FT_LibraryRec_* library = NFontLibrary::GetHandle());
  // Adds by transform the styles wanted that the file lacks: italic slants
  // by a quarter of the height, bold widens by a quarter.
  void SynthesizeStyle(bool wantBold, bool wantItalic);
  // Height and width of zero or more: a character size in 26.6 points at 72
  // dpi (width 0: as the height); either negative: whole pixels. A size
  // FreeType refuses is retried at 0.9 times the height while that stays
  // above 1, then raises "Unable to accept required font size.".
  void SetSize(double height, double width);

  // The glyph of code, loaded on first use; valid while the face lives.
  const NGlyph& GetGlyph(uint16_t code);

  NMemoryStream& GetData() { return mData; }
  bool IsOpen() const { return mFace != nullptr; }
  bool IsShared() const { return mShared; }
  int32_t GetReferenceCount() const { return mReferenceCount.load(); }
  double GetHeight() const { return mHeight; }
  double GetWidth() const { return mWidth; }

  int32_t ascent = 0;     // pixels above the baseline
  int32_t descent = 0;    // pixels below it, positive
  int32_t lineHeight = 0; // pixels from one baseline to the next

private:
  // Closes the FreeType face, if open; the face keeps its loaded glyphs.
  void Close();
  void LoadGlyph(uint16_t code, NGlyph& glyph);
  // The size in the character or the pixel form; true when FreeType took it.
  bool TrySize(double height, double width);

  std::atomic<int32_t> mReferenceCount{0};
  bool mShared = false;
  FT_FaceRec_* mFace = nullptr;
  NCriticalSection mLock; // around every glyph look-up and load
  NMemoryStream mData;    // FreeType reads the face from here
  double mHeight = 0;
  double mWidth = 0;
  NGlyph mGlyphs[256];
  NGlyphMap mGlyphMap;
};

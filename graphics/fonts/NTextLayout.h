#pragma once
// Text placed in a rectangle: NTextSource hands out the units of a text with
// the font of each (or inline objects that report their own size),
// NTextLayout breaks them into lines at blanks and newlines, aligns the
// lines and the block and hands out one NTextItem per unit with where its
// glyph mask goes. A layout is built on the stack for one measurement or
// one drawing pass and read front to back; nothing else may move its source
// meanwhile. Rectangles are inclusive. GUI thread.

#include <cstdint>

#include "graphics/bitmap/NBitmapBase.h"
#include "text/strings/NString.h"

class NAlphaMask;
class NFont;

// Layout flags.
enum : uint8_t {
  TextAlignHCenter = 0x01,
  TextAlignRight = 0x02,
  TextAlignJustify = 0x03,
  TextAlignBottom = 0x04,
  TextAlignVCenter = 0x08, // wins over TextAlignBottom
  TextSingleLine = 0x10,   // the text up to its first newline is one line
};

// The right or bottom edge of a rectangle that bounds nothing.
constexpr int32_t kTextLayoutUnbounded = 0x7ffffffd;

class NTextSource {
public:
  virtual ~NTextSource() = default;
  virtual bool IsEnd() = 0;
  // The next item is a character, not an inline object.
  virtual bool IsCharacter() = 0;
  // The next unit and the font drawing it (null: none); moves past it.
  virtual NFont* GetChar(char16_t& unit) = 0;
  // The next inline object's size; moves past it.
  virtual NSize GetObjectSize() = 0;
  // Moves to the item of that index, 0 the first.
  virtual void SetPosition(int32_t index) = 0;

  // The total height of the source wrapped to width; widest (when not null)
  // takes the widest line.
  static int32_t GetWrappedHeight(NTextSource& source, int32_t width, int32_t* widest,
                                  uint8_t flags);
  // With TextSingleLine the width of the line, else the widest word.
  static int32_t GetWidth(NTextSource& source, uint8_t flags);
  // The widest run of units above 32 and inline objects.
  static int32_t GetWidestWord(NTextSource& source);
  // The narrowest width, between the widest word and the natural width,
  // at which the wrapped text is at most maxHeight high; the natural width
  // when even that is higher.
  static int32_t GetWidthForHeight(NTextSource& source, int32_t maxHeight, uint8_t flags);
};

// A text drawn in one font.
class NStringTextSource : public NTextSource {
public:
  NStringTextSource(const NString& text, NFont* font) : mText(text), mFont(font) {}
  bool IsEnd() override { return mPosition >= mText.Length(); }
  bool IsCharacter() override { return true; }
  NFont* GetChar(char16_t& unit) override;
  NSize GetObjectSize() override { return {}; }
  void SetPosition(int32_t index) override { mPosition = index; }

private:
  NString mText;
  NFont* mFont; // not owned
  int32_t mPosition = 0;
};

struct NTextItem {
  bool isObject = false; // an inline object, else a character
  int32_t maskX = 0;     // where the mask's top-left pixel goes, for a glyph with a mask
  int32_t maskY = 0;
  NAlphaMask* mask = nullptr; // null for objects and glyphs without pixels
  NRect rectangle;            // the item's cell
};

class NTextLayout {
public:
  // Lays the whole text out (lines, total height, widest line) and prepares
  // the first line. A line takes at least one unit, so a unit wider than the
  // rectangle gets a line of its own.
  NTextLayout(const NRect& rectangle, NTextSource& source, uint8_t flags);

  // The next item; false when none is left. Lines starting below the
  // rectangle are not handed out; a line starting inside it is handed out whole.
  bool NextItem(NTextItem& item);

  int32_t GetLineCount() const { return mLineCount; }
  int32_t GetTotalHeight() const { return mTotalHeight; }
  int32_t GetWidestLine() const { return mWidestLine; }

private:
  // The metrics of a line's units so far, kept as maxima.
  struct Metrics {
    int32_t ascent = 0;
    int32_t height = 0;
    int32_t advance = 0;
    int32_t glyphHeight = 0;
  };

  void ResetLine();
  void MeasureLine(int32_t maxWidth);
  void MeasureSingleLine();
  void FinishLine(const Metrics& metrics, int64_t width, int32_t items);
  void NextLine();
  bool ProduceItem(NTextItem& item);

  int32_t mPenX = 0;
  int32_t mPenY = 0;
  int32_t mLineAscent = 0;
  int32_t mLineWidth = 0;
  int32_t mLineHeight = 0;
  int32_t mLineAdvance = 0;
  int32_t mLineGlyphHeight = 0;
  int32_t mItemsToProduce = 0;
  int32_t mItemsConsumed = 0;
  bool mNewlineEnded = false;
  bool mEndOfText = false;
  NTextSource& mSource;
  int32_t mSpaces = 0;    // blanks and tabs still to take a share of the remainder
  int32_t mRemainder = 0; // justification pixels still to hand out at blanks
  int32_t mExtraPerItem = 0;
  NRect mRectangle;
  int32_t mLineTop = 0;
  int32_t mWidth = 0;
  int32_t mHeight = 0;
  int32_t mLineStart = 0;
  int32_t mTotalHeight = 0;
  int32_t mWidestLine = 0;
  int32_t mLineCount = 0;
  int32_t mLineIndex = 0;
  uint8_t mFlags = 0;
};

// Adds every glyph mask of the layout's items into mask, scaled by value
// (the mask's own AddMask rule).
void DrawText(NAlphaMask& mask, NTextLayout& layout, uint8_t value);

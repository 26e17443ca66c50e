/*
 * Breaks a text source into lines, aligns them in a rectangle and hands out positioned items,
 * which DrawText adds to a mask. The constructor measures the text for its line count and height
 * and places the first line; NextItem then produces items and calls NextLine, which measures
 * again, whenever a line is used up. Measuring and producing move the same source position, so
 * nothing else may move the source while a layout is in use. The size queries at the end build
 * layouts just to read their totals.
 */
#include "graphics/fonts/NTextLayout.h"

#include <algorithm>

#include "graphics/bitmap/NAlphaMask.h"
#include "graphics/fonts/NFont.h"
#include "graphics/fonts/NFontFace.h"

namespace {

// Tab is left out because it counts as a blank with a width.
bool IsControlUnit(char16_t unit) {
  return unit < 32 && unit != 9;
}

bool IsBlank(char16_t unit) {
  return unit == 32 || unit == 9;
}

// Sums are made in 64 bits and cut back here, so very large rectangles and long texts don't
// overflow.
int32_t Clamped(int64_t value) {
  return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

} // namespace

NFont* NStringTextSource::GetChar(char16_t& unit) {
  unit = mText.UnitAt(mPosition++);
  return mFont;
}

NTextLayout::NTextLayout(const NRect& rectangle, NTextSource& source, uint8_t flags)
    : mSource(source), mRectangle(rectangle), mFlags(flags) {
  // Right and Bottom belong to the rectangle: 0 to 99 is 100 wide.
  mWidth = Clamped(int64_t{rectangle.Right} - rectangle.Left + 1);
  mHeight = Clamped(int64_t{rectangle.Bottom} - rectangle.Top + 1);
  if ((flags & TextSingleLine) == 0) {
    int64_t total = 0;
    int32_t lastHeight = 0;
    int32_t lastAdvance = 0;
    int32_t position = 0;
    mSource.SetPosition(0);
    for (;;) {
      MeasureLine(mWidth);
      // MeasureLine consumes at least one item unless the source is at its end, so this loop
      // finishes. The text "a" plus a newline makes one line, not two.
      if (mItemsConsumed == 0) break;
      ++mLineCount;
      total += mLineAdvance;
      lastHeight = mLineHeight;
      lastAdvance = mLineAdvance;
      mWidestLine = std::max(mWidestLine, mLineWidth);
      position += mItemsConsumed;
      // Measuring may have read past the break, so the source goes back to where the next line
      // starts.
      mSource.SetPosition(position);
    }
    // Two lines of height 12 and advance 15 total 15 + 12 = 27.
    total += lastHeight - lastAdvance; // the last line counts with its height
    mTotalHeight = Clamped(total);
  } else {
    mLineCount = 1;
    mSource.SetPosition(0);
    MeasureSingleLine();
    mTotalHeight = mLineHeight;
    mWidestLine = mLineWidth;
  }
  int32_t offset = 0;
  // Text taller than the rectangle starts at its top instead of above it.
  if ((flags & TextAlignVCenter) != 0)
    offset = std::max(0, Clamped((int64_t{mHeight} - mTotalHeight) / 2));
  else if ((flags & TextAlignBottom) != 0)
    offset = std::max(0, Clamped(int64_t{mHeight} - mTotalHeight));
  mLineTop = Clamped(int64_t{rectangle.Top} + offset);
  mLineStart = 0;
  mLineIndex = 0;
  NextLine();
}

void NTextLayout::ResetLine() {
  mSpaces = 0;
  mItemsToProduce = mItemsConsumed = 0;
  mNewlineEnded = mEndOfText = false;
  mExtraPerItem = 0;
  mLineAscent = mLineWidth = mLineHeight = mLineAdvance = mLineGlyphHeight = 0;
}

void NTextLayout::FinishLine(const Metrics& metrics, int64_t width, int32_t items) {
  mItemsConsumed = mItemsToProduce = items;
  mLineWidth = Clamped(width);
  mLineAscent = metrics.ascent;
  mLineHeight = metrics.height;
  mLineAdvance = metrics.advance;
  mLineGlyphHeight = metrics.glyphHeight;
  // A line without any font metrics, such as one of objects alone, gets its baseline on its bottom
  // pixel row.
  if (mLineGlyphHeight == 0) mLineAscent = mLineHeight - 1;
}

// Takes a font's face metrics into the line's maxima.
static void TakeFontMetrics(const NFont& font, int32_t& ascent, int32_t& height, int32_t& advance,
                            int32_t& glyphHeight) {
  const NFontFace& face = *font.face;
  ascent = std::max(ascent, face.ascent);
  height = std::max(height, face.lineHeight);
  // Extra line spacing goes into the advance alone, so it moves the next line without making this
  // one taller.
  advance = std::max(advance, face.lineHeight + font.verticalSpace);
  glyphHeight = std::max(glyphHeight, face.lineHeight);
}

// Takes items until one doesn't fit, remembering the state at the last break unit, and falls back
// to it. With width 50 and 10 per unit, "ab cd ef" stops at the second blank: 6 items are
// consumed, 5 handed out, and the width is 50. A word with no break before it is split where it
// stops fitting.
void NTextLayout::MeasureLine(int32_t maxWidth) {
  ResetLine();
  if (mSource.IsEnd()) {
    mNewlineEnded = mEndOfText = true;
    return;
  }
  Metrics now;
  Metrics atBreak;
  int64_t w = 0;
  int64_t widthAtBreak = 0;
  int32_t spacesAtBreak = 0;
  int32_t items = 0;
  int32_t breakAt = 0; // items up to and with the last break unit; 0: none
  for (;;) {
    if (mSource.IsCharacter()) {
      char16_t unit = 0;
      NFont* font = mSource.GetChar(unit);
      if (font != nullptr && font->face != nullptr) {
        TakeFontMetrics(*font, now.ascent, now.height, now.advance, now.glyphHeight);
        if (unit <= 32) {
          // Recorded before the width test, so a blank that doesn't fit can still end the line.
          // The width excludes the break unit itself.
          atBreak = now;
          widthAtBreak = w;
          spacesAtBreak = mSpaces;
          breakAt = items + 1;
          if (unit == 10) {
            mNewlineEnded = true;
            break;
          }
        }
        // Control units take no width but still count as items, which keeps the source positions
        // right.
        if (!IsControlUnit(unit)) {
          if (IsBlank(unit)) ++mSpaces;
          const int32_t advance = font->GetUnitAdvance(unit);
          // A unit wider than the whole line still takes the line's first place.
          if (w + advance > maxWidth && !(items == 0 && breakAt == 0)) break;
          w += advance;
        }
      }
    } else {
      NSize object = mSource.GetObjectSize();
      // An object too wide for the line moves to the next one if something is already on this
      // line; otherwise it counts as exactly the line's width.
      if (w + object.Width > maxWidth) {
        object.Width = maxWidth;
        if (w > 0) break;
      }
      w += object.Width;
      now.height = std::max(now.height, object.Height);
    }
    ++items;
    if (mSource.IsEnd()) {
      mNewlineEnded = mEndOfText = true;
      break;
    }
  }
  const bool newlineEnded = mNewlineEnded;
  // At the end of the text the remainder fits as a whole, so there is no falling back to a break.
  if (!mEndOfText && breakAt > 0) {
    mSpaces = spacesAtBreak;
    FinishLine(atBreak, widthAtBreak, breakAt);
    mItemsToProduce = breakAt - 1; // the break unit is consumed, not handed out
  } else {
    FinishLine(now, w, items);
  }
  mNewlineEnded = newlineEnded;
}

// Ignores the width and stops at the first newline or the end; the newline itself is not counted
// as an item.
void NTextLayout::MeasureSingleLine() {
  ResetLine();
  if (mSource.IsEnd()) {
    mNewlineEnded = mEndOfText = true;
    return;
  }
  Metrics now;
  int64_t w = 0;
  int32_t items = 0;
  char16_t lastUnit = 0;
  bool lastWasCharacter = false;
  while (!mSource.IsEnd()) {
    if (mSource.IsCharacter()) {
      char16_t unit = 0;
      NFont* font = mSource.GetChar(unit);
      lastUnit = unit;
      lastWasCharacter = true;
      if (font != nullptr && font->face != nullptr) {
        TakeFontMetrics(*font, now.ascent, now.height, now.advance, now.glyphHeight);
        if (unit == 10) {
          mNewlineEnded = true;
          break;
        }
        if (!IsControlUnit(unit)) {
          if (IsBlank(unit)) ++mSpaces;
          w += font->GetUnitAdvance(unit);
        }
      }
    } else {
      const NSize object = mSource.GetObjectSize();
      lastWasCharacter = false;
      w += object.Width;
      now.height = std::max(now.height, object.Height);
      now.advance = std::max(now.advance, object.Height);
    }
    ++items;
  }
  if (!mNewlineEnded) {
    mNewlineEnded = mEndOfText = true;
    // A trailing blank, tab or control unit is measured but not handed out.
    if (lastWasCharacter && lastUnit >= 1 && lastUnit <= 32) --items;
  }
  const bool newlineEnded = mNewlineEnded;
  FinishLine(now, w, items);
  mNewlineEnded = newlineEnded;
}

// Measures from mLineStart, then returns the source there, so that ProduceItem reads the same
// items again.
void NTextLayout::NextLine() {
  mSource.SetPosition(mLineStart);
  bool lastLine = true;
  if ((mFlags & TextSingleLine) == 0) {
    MeasureLine(mWidth);
    lastLine = mEndOfText;
  } else {
    MeasureSingleLine();
  }
  if (mItemsConsumed == 0) return;
  const int32_t oldLineStart = mLineStart;
  mLineStart += mItemsConsumed;
  // The justify value also serves as the mask for the horizontal alignment bits.
  const int32_t align = mFlags & TextAlignJustify;
  const int64_t room = int64_t{mWidth} - mLineWidth;
  int64_t penX = mRectangle.Left;
  if (align == TextAlignJustify) {
    // The last line and lines ended by a newline keep their natural width.
    if (!lastLine && !mNewlineEnded) {
      // With 7 pixels of room and 5 items consumed, each item gets 1 extra and 3 are left over for
      // the blanks.
      mExtraPerItem = mItemsConsumed < 2 ? 0 : Clamped(room / (mItemsConsumed - 1));
      mRemainder = Clamped(room - int64_t{mExtraPerItem} * (mItemsConsumed - 1));
    }
  } else if (align == TextAlignHCenter) {
    // An odd room puts the extra pixel on the left: 5 gives 3 left and 2 right.
    penX += (room + 1) >> 1;
  } else if (align == TextAlignRight) {
    penX += room;
  }
  mPenX = Clamped(penX);
  mPenY = mLineTop;
  mSource.SetPosition(oldLineStart);
  // From here on mLineTop is the top of the following line, while mPenY holds this line's.
  mLineTop = Clamped(int64_t{mLineTop} + mLineAdvance);
}

bool NTextLayout::ProduceItem(NTextItem& item) {
  if (mSource.IsEnd()) return false;
  int32_t advance = 0;
  int32_t verticalStep = 0;
  for (;;) {
    if (mItemsToProduce <= 0) return false;
    --mItemsToProduce;
    if (!mSource.IsCharacter()) {
      item = NTextItem{};
      item.isObject = true;
      advance = mSource.GetObjectSize().Width;
      break;
    }
    char16_t unit = 0;
    NFont* font = mSource.GetChar(unit);
    // Control units were counted in measuring, so they use up an item here without producing one.
    if (IsControlUnit(unit)) {
      if (mSource.IsEnd()) return false;
      continue;
    }
    item = NTextItem{};
    if (font != nullptr && font->face != nullptr) {
      // Upper case covers a to z alone, 32 below: 98 becomes 66.
      const NGlyph& glyph =
          font->face->GetGlyph(font->upperCase && unit >= u'a' && unit <= u'z' ? unit - 32 : unit);
      if (glyph.mask) {
        item.maskX = Clamped(int64_t{mPenX} + glyph.bitmapLeft);
        // The baseline is mLineAscent below the pen: pen 10, ascent 11 and bitmapTop 9 put the
        // mask's top at 12. A positive verticalShift raises it.
        item.maskY = Clamped(int64_t{mPenY} + mLineAscent - glyph.bitmapTop - font->verticalShift);
        // Borrowed from the face, so the item's mask is valid only while that face lives.
        item.mask = glyph.mask.get();
      }
      advance = font->GetUnitAdvance(unit);
      if (IsBlank(unit) && mSpaces > 0) {
        // Dividing by the blanks still to come spends the remainder exactly: 5 over 3 blanks gives
        // 1, 2 and 2.
        const int32_t share = mRemainder / mSpaces;
        advance += share;
        mRemainder -= share;
        --mSpaces;
      }
      verticalStep = glyph.advanceY;
    }
    break;
  }
  item.rectangle = {mPenX, mPenY, Clamped(int64_t{mPenX} + advance - 1),
                    Clamped(int64_t{mPenY} + mLineHeight - 1)};
  // The per-item extra falls between rectangles, whereas a blank's share widens its own rectangle.
  mPenX = Clamped(int64_t{mPenX} + advance + mExtraPerItem);
  mPenY = Clamped(int64_t{mPenY} + verticalStep);
  return true;
}

bool NTextLayout::NextItem(NTextItem& item) {
  while (mLineIndex < mLineCount) {
    if (ProduceItem(item)) return true;
    // A line that starts on or above the bottom edge is still produced, even if it reaches below
    // it.
    if (mLineTop > mRectangle.Bottom) return false;
    NextLine();
    ++mLineIndex;
  }
  return false;
}

int32_t NTextSource::GetWrappedHeight(NTextSource& source, int32_t width, int32_t* widest,
                                      uint8_t flags) {
  const NTextLayout layout({0, 0, width - 1, kTextLayoutUnbounded + 1}, source, flags);
  if (widest != nullptr) *widest = layout.GetWidestLine();
  return layout.GetTotalHeight();
}

int32_t NTextSource::GetWidth(NTextSource& source, uint8_t flags) {
  // Wrapped text needs at least its widest word, so that no word is split.
  if ((flags & TextSingleLine) == 0) return GetWidestWord(source);
  return NTextLayout({0, 0, kTextLayoutUnbounded, kTextLayoutUnbounded}, source, flags)
      .GetWidestLine();
}

int32_t NTextSource::GetWidestWord(NTextSource& source) {
  source.SetPosition(0);
  int64_t run = 0;
  int64_t widest = 0;
  while (!source.IsEnd()) {
    if (!source.IsCharacter()) {
      // GetObjectSize has to move the source past the object, as GetChar does for a unit, or this
      // loop would not end. An object joins the word it touches.
      run += source.GetObjectSize().Width;
      widest = std::max(widest, run);
      continue;
    }
    char16_t unit = 0;
    NFont* font = source.GetChar(unit);
    if (unit <= 32)
      run = 0;
    else if (font != nullptr && font->face != nullptr)
      widest = std::max(widest, run += font->GetUnitAdvance(unit));
  }
  return Clamped(widest);
}

int32_t NTextSource::GetWidthForHeight(NTextSource& source, int32_t maxHeight, uint8_t flags) {
  if ((flags & TextSingleLine) != 0)
    return NTextLayout({0, 0, kTextLayoutUnbounded, kTextLayoutUnbounded}, source, 0)
        .GetWidestLine();
  // Halves the range between the widest word and the unwrapped width, relying on text not getting
  // taller as it gets wider. From 30 and 100 it tries 65; if that fits with a widest line of 60,
  // hi becomes 60 and 45 is next. If no tried width fits, the unwrapped width is returned.
  int32_t lo = GetWidestWord(source);
  int32_t hi = NTextLayout({0, 0, kTextLayoutUnbounded, kTextLayoutUnbounded + 1}, source, 0)
                   .GetWidestLine();
  while (int64_t{hi} - lo >= 2) {
    const int32_t mid = Clamped((int64_t{lo} + hi) / 2);
    const NTextLayout layout({0, 0, mid - 1, kTextLayoutUnbounded + 1}, source, 0);
    if (layout.GetTotalHeight() > maxHeight)
      lo = mid;
    else
      hi = std::min(layout.GetWidestLine(), mid); // at most mid, so the search always narrows
  }
  return hi;
}

void DrawText(NAlphaMask& mask, NTextLayout& layout, uint8_t value) {
  NTextItem item;
  // Uses the layout up: a second call with the same one draws nothing. Blanks and objects carry no
  // mask and are passed over.
  while (layout.NextItem(item)) {
    if (item.mask == nullptr) continue;
    mask.AddMask({item.maskX, item.maskY, item.maskX + item.mask->Width - 1,
                  item.maskY + item.mask->Height - 1},
                 *item.mask, value);
  }
}

/*
 * Reads a list of runs as one sequence of characters and inline objects, and works out the font
 * and colour of a run. IsEnd moves on to the next run with text, so it has to come before
 * IsCharacter, which then tells whether GetChar or GetObjectSize is the one to call. Positions
 * count text units over all runs.
 */
#include "markup/NMarkupTextSource.h"

#include <algorithm>

#include "drawer/NDrawer.h"
#include "graphics/fonts/NFont.h"
#include "graphics/fonts/NFontFace.h"
#include "markup/NMarkupBox.h"
#include "markup/NMarkupParagraph.h"
#include "markup/NMarkupRow.h"
#include "markup/NMarkupText.h"

namespace {

uint32_t Brightest(uint32_t color) {
  return std::max({color & 0xffu, (color >> 8) & 0xffu, (color >> 16) & 0xffu});
}

uint32_t WithAlpha(uint32_t color, uint8_t alpha) {
  // The + 1 keeps full opacity: 255 with 255 gives 256 * 255 / 256 = 255, and 255 with 128 gives
  // 128.
  const uint32_t a = ((color >> 24) + 1) * alpha / 256;
  return (color & 0x00ffffffu) | a << 24;
}

// Every channel of hue scaled so that its brightest equals brightness.
uint32_t AtBrightness(uint32_t hue, uint32_t brightness) {
  const uint32_t m = Brightest(hue);
  uint32_t result = hue & 0xff000000u;
  for (int32_t shift = 0; shift < 24; shift += 8) {
    const uint32_t c = (hue >> shift) & 0xffu;
    // Black has no hue to scale and becomes a grey. Otherwise c is at most m, so no channel
    // exceeds brightness: 128, 64, 32 at 255 becomes 255, 127, 63.
    result |= (m == 0 ? brightness : c * brightness / m) << shift;
  }
  return result;
}

} // namespace

NFont* MarkupRunFont(const NMarkupContext& context, const NMarkupRun& run) {
  return context.drawer->GetFont(run.font == -1 ? context.font : run.font);
}

uint32_t MarkupRunColor(const NMarkupContext& context, const NMarkupRun& run) {
  const uint32_t style =
      WithAlpha(run.colour == -1 ? context.colour.Value() : context.drawer->GetColor(run.colour), run.alpha);
  if (run.explicitColour.Alpha == 0) return style;
  const uint32_t adjusted = context.drawer->AdjustColor(WithAlpha(run.explicitColour.Value(), run.alpha));
  return AtBrightness(adjusted, Brightest(style));
}

int32_t MarkupLineHeight(const NFont* font) {
  if (font == nullptr || font->face == nullptr) return 0;
  return font->face->lineHeight + font->verticalSpace;
}

NMarkupTextSource::NMarkupTextSource(const NMarkupContext& context,
                                     const std::vector<NMarkupRun>& runs)
    : mContext(context), mRuns(runs) {
  SetPosition(0);
}

void NMarkupTextSource::TakeStyle(int32_t run) {
  mRun = run;
  if (run >= static_cast<int32_t>(mRuns.size())) return;
  mFont = MarkupRunFont(mContext, mRuns[run]);
  mColor = MarkupRunColor(mContext, mRuns[run]);
}

// Kept apart from mColor because the next IsEnd may already switch to another run's style.
void NMarkupTextSource::TakeLast() {
  mLastRun = &mRuns[mRun];
  mLastColor = mColor;
}

bool NMarkupTextSource::IsEnd() {
  const int32_t count = static_cast<int32_t>(mRuns.size());
  if (mRun < count && mIndex < mRuns[mRun].text.Length()) return false;
  int32_t next = mRun + 1;
  while (next < count && mRuns[next].text.IsEmpty())
    ++next;
  if (next >= count) return true;
  mIndex = 0;
  TakeStyle(next);
  return false;
}

bool NMarkupTextSource::IsCharacter() {
  return mRun >= static_cast<int32_t>(mRuns.size()) || !mRuns[mRun].inlineElement;
}

NFont* NMarkupTextSource::GetChar(char16_t& unit) {
  if (IsEnd()) {
    unit = 0;
    return nullptr;
  }
  TakeLast();
  unit = mRuns[mRun].text.UnitAt(mIndex++);
  return mFont;
}

// The current run must have an inline element, which is used without a test.
NSize NMarkupTextSource::GetObjectSize() {
  if (IsEnd()) return {};
  TakeLast();
  ++mIndex;
  auto& box = static_cast<NMarkupBox&>(*mRuns[mRun].inlineElement);
  const NPoint size = box.GetNaturalSize(mContext);
  return {size.X, size.Y};
}

void NMarkupTextSource::SetPosition(int32_t index) {
  const int32_t count = static_cast<int32_t>(mRuns.size());
  int32_t run = 0;
  // A position on a border stays at the end of the earlier run: with "ab" and "cd", 2 is run 0,
  // index 2, and 3 is run 1, index 1. One past the end stays in the last run, where IsEnd is true.
  while (run + 1 < count && index > mRuns[run].text.Length()) {
    index -= mRuns[run].text.Length();
    ++run;
  }
  mIndex = std::max(0, index);
  TakeStyle(run);
}

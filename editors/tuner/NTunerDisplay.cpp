/*
 * Turns the two engines' latest readings into one of three pictures. ChooseView decides from the
 * enable switch, DisplayFlags and the strings found, and Paint draws the result. NTunerReading and
 * NTunerRowBar hold the arithmetic for texts, colours and bar ends, apart from the drawing. A tick
 * applies the engines' pending changes, calls OnSettingsChanged and then asks for a repaint.
 * Clicks write the same settings object that IsEnabled reads.
 */
#include "editors/tuner/NTunerDisplay.h"

#include <algorithm>
#include <cmath>

#include "analysis/tuner/NPolyTuner.h"
#include "analysis/tuner/NTuner.h"
#include "core/containers/NException.h"
#include "drawer/NDrawer.h"
#include "editors/tuner/NTunerSettingsWindow.h"
#include "text/format/NColour.h"
#include "text/format/NUnits.h"
#include "windows/NInputEvent.h"
#include "windows/NWindows.h"

namespace {

constexpr int32_t kStyleDisplay = 5;
constexpr int32_t kFontNormal = 0;
constexpr int32_t kFontLarge1 = 4;
constexpr int32_t kFontLarge2 = 5;
constexpr int32_t kFontLarge3 = 6;
constexpr int32_t kFontLarge4 = 7;
constexpr int32_t kShapeColour = 1;
// Single line, centred both ways.
constexpr uint8_t kCentred = 0x19;
// Centred both ways, wrapping.
constexpr uint8_t kCentredWrapping = 9;
constexpr uint32_t kGreen = 0xFF3F7F4Bu;
constexpr uint32_t kBlue = 0xFF3F647Fu;
constexpr uint32_t kRed = 0xFF7F4040u;

int32_t Round(double value) {
  return static_cast<int32_t>(std::nearbyint(value));
}

// Corners in order, as the drawer expects them.
NRect Ordered(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  return {std::min(left, right), std::min(top, bottom), std::max(left, right),
          std::max(top, bottom)};
}

uint32_t WithAlpha(uint32_t colour, int32_t alpha) {
  return (colour & 0xFFFFFFu) | static_cast<uint32_t>(std::clamp(alpha, 0, 255)) << 24;
}

// Each channel (g (255 - w) + b w) >> 8.
uint32_t Blend(uint32_t g, uint32_t b, int32_t w) {
  // The weights add up to 255 but the shift divides by 256, so even two equal nonzero channels
  // drop by one: 255 and 255 give 65025 >> 8 = 254. Alpha is blended the same way.
  uint32_t result = 0;
  for (int32_t shift = 0; shift < 32; shift += 8) {
    const uint32_t gc = g >> shift & 0xFF, bc = b >> shift & 0xFF;
    result |= ((gc * (255 - w) + bc * w) >> 8 & 0xFF) << shift;
  }
  return result;
}

void Text(NDrawer& drawer, const NFont& font, const NRect& rect, const NString& text,
          uint32_t colour, uint8_t flags = kCentred) {
  drawer.AlignedTextOut(font, rect, text, flags, NColor(colour), BlendMode::AlphaBlend);
}

void Fill(NDrawer& drawer, const NRect& rect, uint32_t colour) {
  drawer.FillRectangle(rect, NColor(colour), BlendMode::AlphaBlend);
}

// "Roboto" at the given sizes (negative: pixels), else DejaVu Sans.
void SetOwnFont(NFont& font, double height, double width) {
  NFontDescription description;
  description.faceName = NString("Roboto");
  description.acceptOtherStyle = true;
  description.height = height;
  description.width = width;
  try {
    font.Set(description);
  } catch (const NException&) {
    description.faceName = NString("DejaVu Sans");
    font.Set(description);
  }
}

} // namespace

NTunerReading NTunerReading::For(double d, double frequency) {
  NTunerReading reading;
  // Whole cents, so less than half a cent either way reads "ok"; -0.123 semitone gives c = -12 and
  // the text "-12".
  const int32_t c = Round(d * 100);
  if (c == 0) {
    reading.cents = NString("ok");
  } else {
    reading.cents = NString::FromAnsi(c > 0 ? "+" : "-");
    reading.cents.Append(NString::FromInt(std::abs(c), 10, 0, 0));
  }
  reading.frequency = NString::FromDouble(frequency, 1);
  reading.frequency.Append(NString(" Hz"));
  reading.backdrop = std::clamp(Round(d * 1000), -255, 255);
  reading.barColour = d < -0.02 ? 0xF07F4040u : d > 0.02 ? 0xF03F647Fu : 0xF03F7F4Bu;
  // Full red or blue from 1/8 semitone on.
  const uint32_t base = d >= 0 ? kBlue : kRed;
  // d = 0.05 gives 0.4 x 255, so w = 102 and a mix of green and blue.
  const int32_t w = static_cast<int32_t>(
      std::nearbyint(std::min(std::fabs(static_cast<float>(d)) * 8.0f, 1.0f) * 255.0f));
  // The two ends skip Blend, which would lower their channels and alpha by one.
  reading.noteColour = w == 255 ? base : w == 0 ? kGreen : Blend(kGreen, base, w);
  return reading;
}

NTunerRowBar NTunerRowBar::For(double deviation, int32_t x1, int32_t x2, int32_t textWidth) {
  NTunerRowBar bar;
  // The negated test also catches NaN, which leaves the bar at its empty defaults 1 and 0.
  if (!(std::fabs(deviation) >= 0.01)) return bar;
  // For x1 = 0, x2 = 99 and a text 20 wide, the text edges are 39 and 59. A deviation of 0.125
  // gives d = 0.5 and a bar from 59 to 79 (20.5 rounds to even); -0.125 gives 19 to 39.
  const double d = std::clamp(4 * deviation, -1.0, 1.0); // a quarter semitone fills it
  const int32_t left = (x1 + x2 - textWidth) / 2;
  const int32_t right = (x1 + x2 + textWidth) / 2;
  if (d >= 0) {
    bar.from = right;
    bar.to = right + Round(d * (x2 - right + 1));
  } else {
    bar.from = left + Round(d * (left - x1 + 1));
    bar.to = left;
  }
  return bar;
}

NTunerDisplay::NTunerDisplay(NControl* parent, const NString& name, NPolyTuner* polyTuner,
                             NTuner* tuner)
    : NControl(parent, name), mTuner(tuner), mPolyTuner(polyTuner) {
  StyleElement = kStyleDisplay;
  MinClientSize = {300, 100};
  SetFont(kFontLarge1);
  if (NWindows* windows = NWindows::GetManager())
    windows->GetTickEvent().Connect(*this, &NTunerDisplay::OnTick);
}

// The window reads the settings: it goes first.
NTunerDisplay::~NTunerDisplay() {
  mWindow.reset();
}

bool NTunerDisplay::IsEnabled() const {
  return mTuner ? mSettings->TunerEnabled : mSettings->PolyTunerEnabled;
}

NTunerDisplay::View NTunerDisplay::ChooseView() const {
  if (!IsEnabled()) return kViewDisabled;
  if (mPolyTuner && !(DisplayFlags & kMultiStringOff)) {
    // Without a single-note engine the automatic choice has no alternative, so the strings are
    // shown however few are found.
    if (!(DisplayFlags & kAutomaticView) || !mTuner) return kViewMulti;
    // Slots with a negative note are unused and do not count. With fewer than five notes set, the
    // count cannot reach five and the automatic view stays on the single note.
    const NTunerSettings& s = mPolyTuner->GetSettings();
    int32_t found = 0;
    for (int32_t i = 0; i < NTunerSettings::kSlots; ++i)
      found += s.Note[i] >= 0 && mPolyTuner->IsFound(i);
    return found >= 5 ? kViewMulti : kViewSingle;
  }
  return kViewSingle;
}

void NTunerDisplay::Paint(NDrawer& drawer) {
  const NRect rect = ClientRect;
  switch (ChooseView()) {
  case kViewDisabled:
    PaintDisabled(drawer, rect);
    break;
  case kViewMulti:
    PaintStrings(drawer, rect);
    break;
  case kViewSingle:
    // The single view is also chosen with only the multi-string engine when its view is off; there
    // is then nothing to draw.
    if (mTuner) PaintSingle(drawer, rect);
    break;
  }
}

void NTunerDisplay::PaintDisabled(NDrawer& drawer, const NRect& rect) {
  const uint32_t shape = drawer.GetColor(kShapeColour);
  // An opaque shape colour gives (255 x 80 + 80) >> 8 = 80, so the text looks faded.
  const int32_t alpha = static_cast<int32_t>(((shape >> 24) * 80 + 80) >> 8);
  const char* text = mTuner && mPolyTuner ? "Disabled"
                     : mPolyTuner         ? "PolyTuner Disabled"
                                          : "Tuner Disabled";
  if (NFont* font = drawer.GetFont(kFontNormal))
    Text(drawer, *font, rect, NString::FromAnsi(text), WithAlpha(shape, alpha));
}

void NTunerDisplay::PaintSingle(NDrawer& drawer, const NRect& rect) {
  double f = 0, d = 0;
  NString note;
  if (!mTuner->GetNote(f, d, note)) return;
  const int32_t x1 = rect.Left, y1 = rect.Top, x2 = rect.Right, y2 = rect.Bottom;
  const int32_t w = x2 - x1 + 1;
  NFont* noteFont = &mNoteFont;
  NFont* smallFont = &mSmallFont;
  if (DisplayFlags & kOwnFonts) {
    SetOwnFont(mNoteFont, 0, -(w / 4));
    SetOwnFont(mSmallFont, 0, -(w / 8));
  } else {
    const bool large = DisplayFlags & kLargeStyleFonts;
    noteFont = drawer.GetFont(large ? kFontLarge2 : kFontLarge4);
    smallFont = drawer.GetFont(large ? kFontLarge1 : kFontLarge3);
    if (!noteFont || !smallFont) return;
  }
  const uint32_t shape = drawer.GetColor(kShapeColour);
  const int32_t t = (x1 + x2) / 2, h = (y1 + y2) / 2;
  // k is the half-width of the centre mark, which spans t - k + 1 to t + k - 1; the deviation bar
  // starts k pixels from the middle, just outside it.
  int32_t k = drawer.ScaleX(5);
  if (k < 2) k = 1;
  drawer.Rectangle({x1, h, x2, y2}, NColor(0x64000000u), BlendMode::AlphaBlend);
  const NTunerReading reading = NTunerReading::For(d, f);
  // Half a semitone reaches the edge of the area.
  const int32_t o = Round((w - 2 * k) * d);
  if (o != 0) {
    const int32_t s = o > 0 ? t + k : t - k;
    Fill(drawer, Ordered(s, h, s + o, y2), reading.barColour);
  }
  Fill(drawer, {t - k + 1, h, t + k - 1, y2}, 0xFF000000u);

  // Three texts side by side need room: at w = 300, a note wider than 120 or a frequency of 120 or
  // more switches to two halves, note and cents, and drops the frequency.
  const int32_t x = (2 * w) / 5;
  if (noteFont->GetTextWidth(note) > x || smallFont->GetTextWidth(reading.frequency) >= x) {
    Text(drawer, *noteFont, {x1, y1, t, h}, note, reading.noteColour);
    Text(drawer, *noteFont, {t, y1, x2, h}, reading.cents, reading.noteColour);
    return;
  }
  const NRect leftThird = {x1, y1, x1 + w / 3, h};
  const NRect rightThird = {x2 - w / 3, y1, x2, h};
  Text(drawer, *noteFont, {x1, y1, x2, h}, note, reading.noteColour);
  // Rounded as in NTunerReading::For, so a reading of "ok" gets no backdrop. Each backdrop is
  // filled before its text, which it would otherwise cover.
  const int32_t c = Round(d * 100);
  // The backdrops are opaque from 0.255 semitone on.
  if (c < 0) Fill(drawer, leftThird, WithAlpha(0x7F4040u, -reading.backdrop));
  Text(drawer, *smallFont, leftThird, reading.cents, shape);
  if (c > 0) Fill(drawer, rightThird, WithAlpha(0x3F647Fu, reading.backdrop));
  Text(drawer, *smallFont, rightThird, reading.frequency, shape, kCentredWrapping);
}

// Own fonts are sized from one string's share, so count must not be zero. Six rows in 240 pixels
// get 40 each and a font height of 32. The result may be mStringFont, which the next call can
// change.
NFont& NTunerDisplay::StringFont(NDrawer& drawer, const NRect& rect, int32_t count) {
  if (!(DisplayFlags & kOwnFonts)) {
    if (NFont* own = GetFont()) return *own;
    NFont* style = drawer.GetFont(-1);
    return style ? *style : mStringFont;
  }
  if (DisplayFlags & kColumns)
    SetOwnFont(mStringFont, 0, -((rect.Right - rect.Left + 1) / count));
  else
    SetOwnFont(mStringFont, -Round(((rect.Bottom - rect.Top + 1) / count) * 0.8), 0);
  mStringFont.verticalShift = 2;
  return mStringFont;
}

void NTunerDisplay::PaintStrings(NDrawer& drawer, const NRect& rect) {
  const NTunerSettings& s = mPolyTuner->GetSettings();
  int32_t n = 0;
  for (int32_t i = 0; i < NTunerSettings::kSlots; ++i)
    n += s.Note[i] >= 0;
  if (n == 0) return;
  const bool columns = DisplayFlags & kColumns;
  const NFont& font = StringFont(drawer, rect, n);
  // The space kept free for the text along the bar's axis. Rows measure "XX" instead of their own
  // names so that their bars start at the same columns.
  const int32_t extent = columns ? static_cast<int32_t>(std::ceil(font.description.height)) * 3 / 2
                                 : font.GetTextWidth(NString("XX"));
  const int32_t g = drawer.ScaleX(2);
  const uint32_t shape = drawer.GetColor(kShapeColour);
  int32_t remaining = columns ? rect.Right - rect.Left + 1 : rect.Bottom - rect.Top + 1;
  int32_t count = n;
  int32_t p = columns ? rect.Left : rect.Bottom;
  for (int32_t i = 0; i < NTunerSettings::kSlots; ++i) {
    if (s.Note[i] < 0) continue;
    // Dividing what is left by the cells left spreads the rounding: 100 pixels for six strings
    // become 16, 16, 17, 17, 17 and 17, with no gap at the end.
    const int32_t step = remaining / count;
    NRect cell;
    if (columns) {
      cell = {p + g, rect.Top, p + step - g, rect.Bottom};
      p += step;
    } else {
      cell = {rect.Left, p - step + g, rect.Right, p - g};
      p -= step;
    }
    remaining -= step;
    --count;
    const NString text = FormatNoteName(s.Note[i]);
    // The position has already moved on, so a string that is not found keeps its cell and the
    // others do not shift.
    if (!mPolyTuner->IsFound(i)) {
      Text(drawer, font, cell, text, WithAlpha(shape, ((shape >> 24) * 30 + 30) >> 8));
      continue;
    }
    uint32_t hue = 0;
    // The colour follows the slot index, not the cell's place, so a string keeps it when other
    // slots are switched off.
    IndexColor(hue, i, 128, 128);
    const uint32_t colour = drawer.AdjustColor(hue) | 0xFF000000u;
    const double v = mPolyTuner->GetDeviation(i);
    if (std::fabs(v) >= 0.01) {
      if (columns) {
        // Sharp bars rise from above the text and flat ones drop from below it; a negative d turns
        // the subtraction into an addition. A quarter semitone fills the space, as in the rows.
        const double d = std::clamp(4 * v, -1.0, 1.0);
        const int32_t up = (rect.Top + rect.Bottom - extent) / 2;
        const int32_t down = (rect.Top + rect.Bottom + extent) / 2;
        if (d >= 0)
          Fill(drawer, Ordered(cell.Left, up - Round(d * (up - rect.Top + 1)), cell.Right, up),
               colour);
        else
          Fill(drawer,
               Ordered(cell.Left, down, cell.Right, down - Round(d * (rect.Bottom - down + 1))),
               colour);
      } else {
        const NTunerRowBar bar = NTunerRowBar::For(v, rect.Left, rect.Right, extent);
        Fill(drawer, Ordered(bar.from, cell.Top, bar.to, cell.Bottom), colour);
      }
    }
    Text(drawer, font, cell, text, colour);
  }
}

int32_t NTunerDisplay::OnMouse(NInputEvent& event) {
  switch (event.type) {
  case NInputEvent::kLeftDown:
  case NInputEvent::kLeftDoubleClick: {
    // Must pick the same switch as IsEnabled, or a click would not change the view.
    bool& enabled = mTuner ? mSettings->TunerEnabled : mSettings->PolyTunerEnabled;
    enabled = !enabled;
    OnSettingsChanged();
    Invalidate();
    return 1;
  }
  case NInputEvent::kRightDown:
    if (!mWindow) mWindow = std::make_unique<NTunerSettingsWindow>(*this);
    mWindow->ShowWindow();
    return 1;
  default:
    return NControl::OnMouse(event);
  }
}

void NTunerDisplay::Refresh() {
  if (IsEnabled()) Invalidate();
}

void NTunerDisplay::OnTick(NEventData&) {
  // Ticks raised on a thread other than the one that built the display are dropped.
  if (std::this_thread::get_id() != mThread) return;
  // Pending engine changes go in first, so that OnSettingsChanged and the repaint follow them.
  if (mTuner) mTuner->ApplyPending();
  if (mPolyTuner) mPolyTuner->ApplyPending();
  OnSettingsChanged();
  Refresh();
}

// The harmonics layer: its label cache, the octaves' texts and colours and
// the bars' paint. The input is in NHarmonicsGraphLayerInput.cpp.

#include "editors/signal/NHarmonicsGraphLayer.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>

#include "drawer/NDrawerClipScope.h"
#include "editors/graph/NGraphLayerInput.h"
#include "graphics/fonts/NFont.h"
#include "text/format/NFormat.h"

namespace {

constexpr uint32_t kWhite = 0x00FFFFFFu;

// Replaces the top byte and keeps the colour: 0x80112233 with alpha 0xFF gives 0xFF112233. Only
// the low eight bits of alpha count, so 256 would turn into 0.
uint32_t WithAlpha(uint32_t colour, uint32_t alpha) {
  return (colour & 0x00FFFFFFu) | (alpha & 0xFF) << 24;
}

// A height or edge in pixels, truncated toward zero and held to int32 (not
// a number gives the lowest).
int64_t Pixels(double value) {
  return NGraphLayerInput::PixelOf(value);
}

// Sums of such pixels back in the int32 range.
int32_t Edge(int64_t pixel) {
  // Pixels yields values within int32, so adding an area edge in 64 bits cannot overflow; only the
  // sum has to be clamped.
  return static_cast<int32_t>(std::clamp<int64_t>(pixel, INT32_MIN, INT32_MAX));
}

} // namespace

// -- NHarmonicLabelCache ----------------------------------------------------------

std::vector<NHarmonicLabelCache::Entry>& NHarmonicLabelCache::BucketOf(int32_t key) {
  // The mask works as a modulo only while the bucket count is a power of two, and the table must
  // not be empty. Keys 31, 63, 127 and 255 all land in bucket 31 of 32, which is why a bucket is
  // searched by key.
  return mBuckets[static_cast<uint32_t>(key) & (mBuckets.size() - 1)];
}

// lower_bound gives the first entry not below the key, so equality still has to be tested before
// the label is returned.
NHarmonicLabelCache::Label* NHarmonicLabelCache::Find(int32_t key) {
  if (mBuckets.empty()) return nullptr;
  std::vector<Entry>& bucket = BucketOf(key);
  const auto at = std::lower_bound(bucket.begin(), bucket.end(), key,
                                   [](const Entry& e, int32_t k) { return e.key < k; });
  return at != bucket.end() && at->key == key ? at->label.get() : nullptr;
}

// The reference stays valid when more labels are added: entries may move within a bucket, but the
// label itself lives on the heap behind its unique_ptr.
NHarmonicLabelCache::Label& NHarmonicLabelCache::FindOrAdd(int32_t key) {
  if (Label* found = Find(key)) return *found;
  if (mBuckets.empty()) mBuckets.resize(kFirstBuckets);
  std::vector<Entry>& bucket = BucketOf(key);
  const auto at = std::lower_bound(bucket.begin(), bucket.end(), key,
                                   [](const Entry& e, int32_t k) { return e.key < k; });
  // Inserting at the lower bound keeps the bucket sorted, which the binary search in Find depends
  // on.
  Label& label = *bucket.insert(at, Entry{key, std::make_unique<Label>()})->label;
  ++mCount;
  return label;
}

// -- NHarmonicsGraphLayer -----------------------------------------------------------

NHarmonicsGraphLayer::NHarmonicsGraphLayer() = default;

// The labels and OnValueChanged go with the layer, then it leaves its control.
NHarmonicsGraphLayer::~NHarmonicsGraphLayer() = default;

// The one source of valid indexes: ColumnValue and WriteColumn index the array unchecked, so
// callers must stay below this count.
int32_t NHarmonicsGraphLayer::HarmonicCount() const {
  if (values == nullptr || count == nullptr) return 0;
  return std::clamp(*count, 0, kGeneratorHarmonics);
}

// Index 7 is number 8, binary 1000, and passes; index 6 is number 7, binary 111, and fails.
// Negative indexes are rejected before the unsigned cast.
bool NHarmonicsGraphLayer::IsOctave(int32_t index) {
  return index >= 0 && std::has_single_bit(static_cast<uint32_t>(index) + 1);
}

NString NHarmonicsGraphLayer::LabelText(int32_t index) {
  if (index == 0) return NString("Fundamental");
  if (!IsOctave(index)) return NString();
  // The trailing zeros of a power of two are its exponent: index 3 gives number 4 and so octave 2,
  // "+2 oct".
  const int32_t octave = std::countr_zero(static_cast<uint32_t>(index) + 1);
  return NFormat("{0+} oct").ArgInt(octave).GetText();
}

uint32_t NHarmonicsGraphLayer::LabelColor(uint32_t barColor) {
  const NColor c(barColor);
  // The weights add up to 65535, so the shift leaves 0 or 1. Grey 128 gives 8388480, just under
  // 2^23, and a white label; grey 129 gives 8454015 and a black one.
  const uint32_t bright = (c.Red * 19595u + c.Green * 38469u + c.Blue * 7471u) >> 23;
  return WithAlpha(bright == 0 ? kWhite : 0, c.Alpha);
}

uint32_t NHarmonicsGraphLayer::OctaveBarColor(uint32_t barColor, uint32_t highlightColor) {
  const NColor bar(barColor), highlight(highlightColor);
  // Up to alpha 2 the share below would be 0, as (3 * 70) >> 8 is 0; alpha 3 gives 280 >> 8 = 1,
  // and alpha 255 gives 70.
  if (highlight.Alpha <= 2) return barColor;
  const uint32_t g = ((highlight.Alpha + 1u) * 70u) >> 8;
  const auto mix = [g](uint8_t h, uint8_t b) {
    return static_cast<uint8_t>((h * g + b * (255u - g)) >> 8);
  };
  // Starting from the bar keeps its alpha; only the three colour channels are mixed.
  NColor mixed = bar;
  mixed.Red = mix(highlight.Red, bar.Red);
  mixed.Green = mix(highlight.Green, bar.Green);
  mixed.Blue = mix(highlight.Blue, bar.Blue);
  return mixed.Value();
}

void NHarmonicsGraphLayer::Paint(NGraphControl& control, NDrawer& drawer) {
  const int32_t n = HarmonicCount();
  if (n <= 0) return;
  const NRect area = control.GetGraphArea();
  const NGraphView view = control.GetView();
  // Width of the full range at the current zoom, not of the visible part: 400 visible pixels
  // showing half the range give 800.
  const double px = (area.Right - (area.Left + 1)) / (view.xEnd - view.xStart);
  const double w = px / n;
  // Bars narrower than one pixel are not drawn at all. Written as a negation, the test also stops
  // on a width that is not a number.
  if (!(w >= 1)) return;
  const int32_t margin = drawer.ScaleX(kLabelMargin);
  NDrawerClipScope clip(drawer, {area.Left + 1, area.Top + 1, area.Right - 1, area.Bottom - 1},
                        true);
  if (clip.IsEmpty()) return;

  const uint32_t styleBar = drawer.GetColor(barColorIndex);
  const uint32_t bar = WithAlpha(styleBar, ((styleBar >> 24) + 1) * barOpacity >> 8);
  const uint32_t highlight = drawer.GetColor(octaveColorIndex);
  // The column keeps about 100/256 of the highlight's alpha: 255 becomes 256 * 100 >> 8 = 100.
  const uint32_t column = WithAlpha(highlight, ((highlight >> 24) + 1) * 100 >> 8);
  const uint32_t octaveBar = OctaveBarColor(bar, highlight);

  const double py = (area.Bottom - (area.Top + 1)) / (view.yEnd - view.yStart);
  const double span = maximum - minimum;
  const auto height = [&](double v) {
    return Pixels((v - minimum) / span * py - view.yStart * py);
  };
  // Bars grow from the default value, not from the bottom. With a range of -1 to 1 and default 0,
  // the base is half way up and negative values hang below it.
  const int64_t base = height(defaultValue);
  for (int32_t i = 0; i < n; ++i) {
    int32_t x0 = Edge(area.Left + 1 + Pixels(i * w - px * view.xStart));
    // Edges are inclusive, so a bar ends one pixel before the next begins: with Left 0, no scroll
    // and w = 10, bar 0 covers 1 to 10 and bar 1 covers 11 to 20.
    int32_t x1 = Edge(area.Left + Pixels((i + 1) * w - px * view.xStart));
    const int64_t h = height(values[i]);
    // Y grows downwards, so the larger height gives the top edge. With Bottom 100, base 0 and
    // height 40 the bar runs from 59 to 99.
    const int32_t y0 = Edge(std::max<int64_t>(area.Bottom - 1 - std::max(h, base), area.Top + 1));
    const int32_t y1 =
        Edge(std::min<int64_t>(area.Bottom - 1 - std::min(h, base), area.Bottom - 1));
    const bool octave = IsOctave(i);
    const NRect columnRect{x0, area.Top + 1, x1, area.Bottom - 1};
    if (octave) drawer.FillRectangle(columnRect, NColor(column), BlendMode::AlphaBlend);
    const uint32_t colour = octave ? octaveBar : bar;
    // Leaves a gap between bars once they are three pixels wide: 1 to 10 becomes 2 to 9.
    // columnRect was taken before, so the column and the label keep the full width.
    if (int64_t{x1} - x0 + 1 >= 3) ++x0, --x1;
    drawer.FillRectangle({x0, y0, x1, y1}, NColor(colour), BlendMode::AlphaBlend);
    if (octave)
      PaintLabel(
          drawer, i,
          {columnRect.Left, area.Top + 1 + margin, columnRect.Right, area.Bottom - 1 - margin},
          colour);
  }
  clip.Restore();
}

void NHarmonicsGraphLayer::PaintLabel(NDrawer& drawer, int32_t index, const NRect& rect,
                                      uint32_t barColor) {
  const NString text = LabelText(index);
  if (text.IsEmpty() || rect.IsEmpty()) return;
  NHarmonicLabelCache::Label* label = labels.Find(index);
  // A new label, or one whose stored text differs, is rendered; otherwise painting reuses the
  // mask.
  if (label == nullptr || label->text != text) {
    NFont* font = drawer.GetFont(0);
    // Returns before an entry is added, so the cache gets no blank label and a later paint tries
    // again.
    if (font == nullptr) return;
    if (label == nullptr) label = &labels.FindOrAdd(index);
    font->RenderTextToAlphaMask(text, label->mask, true);
    label->text = text;
  }
  if (label->mask.Width <= 0 || label->mask.Height <= 0) return;
  // The mask holds coverage only and the colour is applied here, so a changed bar colour needs no
  // new rendering.
  drawer.AlphaMaskFitToRect(
      rect, label->mask, {0, 0, label->mask.Width - 1, label->mask.Height - 1}, NDrawer::kFitBottom,
      NColor(LabelColor(barColor)), BlendMode::AlphaBlend);
}

// The waveform layer: the cached render, its blit and the length label.

#include "editors/graph/NWaveformGraphLayer.h"

#include <algorithm>
#include <cmath>

#include "graphics/fonts/NFont.h"
#include "graphics/fonts/NTextLayout.h"
#include "signal/samples/NAudioSamples.h"
#include "signal/samples/NWaveformRender.h"
#include "text/format/NColour.h"
#include "text/format/NFormat.h"

namespace {

constexpr uint32_t kTransparentWhite = 0x00FFFFFFu;
constexpr uint8_t kOddHueTurn = 40;
constexpr uint8_t kEvenHue = 0; // red
constexpr uint8_t kOddHue = 96; // green
constexpr uint8_t kLowestValue = 64;
// Above this many milliseconds the whole seconds leave int64.
constexpr double kLongestLabel = 9.0e15;

bool HasFrames(const NAudioSamples* samples) {
  return samples && samples->GetFrameCount() > 0 && samples->GetChannelCount() > 0;
}

} // namespace

NWaveformGraphLayer::NWaveformGraphLayer() {
  alphaFactor = 0.75f;
  spectrogram.LevelFloor = levelRange[0];
  spectrogram.LevelCeiling = levelRange[1];
}

NWaveformGraphLayer::~NWaveformGraphLayer() = default;

void NWaveformGraphLayer::SetSource(NAudioSamples* source) {
  samples = source;
  shownBitmap = &bitmap;
  bitmap.Free();
  renderFlags |= kDirty;
  // Without an owner there is nothing to repaint; the dirty flag makes the first paint render.
  if (owner) owner->RepaintLayer(*this);
}

void NWaveformGraphLayer::Update(NGraphControl& control) {
  (void)control;
  renderFlags |= kDirty;
}

// Rounding to whole milliseconds comes before the split, so a carry reaches the seconds: 66150
// frames at 44100 give 1500 and "1.500", and 1999.6 ms becomes 2000 and "2.000".
NString NWaveformGraphLayer::LengthText(int32_t frames, double rate) {
  if (!(rate > 0)) return NString();
  const double milliseconds = std::round(double(frames) * 1000.0 / rate);
  // Written as a negated comparison so that it also catches an infinite result, which a tiny rate
  // can produce; the cast below would be undefined for it.
  if (!(milliseconds < kLongestLabel)) return NString();
  const int64_t whole = static_cast<int64_t>(milliseconds);
  return NFormat("{0}.{1;03}").ArgInt(whole / 1000).ArgInt(whole % 1000).GetText();
}

// Both results are inclusive indices. With 1000 frames, the view 0.25 .. 0.5 gives 250 and 500,
// while a fraction of 1 would give 1000 and is held at 999. Start and end are not put in order.
void NWaveformGraphLayer::VisibleFrames(double start, double end, int32_t count, int32_t& first,
                                        int32_t& last) {
  const auto frameAt = [count](double fraction) {
    const double frame = std::floor(fraction * count);
    // Not a number counts as the first frame.
    if (!(frame >= 0)) return 0;
    // The comparison is made in double, before the cast, so a huge fraction cannot overflow
    // int32_t.
    return frame >= count - 1 ? count - 1 : static_cast<int32_t>(frame);
  };
  first = frameAt(start);
  last = frameAt(end);
}

void NWaveformGraphLayer::Paint(NGraphControl& control, NDrawer& drawer) {
  if (!HasFrames(samples)) return;
  Render(control, drawer);
  const NBitmap& shown = *shownBitmap;
  // Tested after Render, which may just have freed the bitmap, and on the shown bitmap, which need
  // not be the layer's own.
  if (shown.Width <= 0 || shown.Height <= 0) return;
  const NRect plot = control.GetGraphArea();
  // ChannelColours gives the waveform opaque colours, so the layer's transparency is applied once,
  // here in the blit, and not a second time in the pixels.
  const uint8_t alpha = static_cast<uint8_t>(GetColor(drawer) >> 24);
  drawer.StretchBlt(plot, shown, NRect{0, 0, shown.Width - 1, shown.Height - 1}, alpha,
                    BlendMode::AlphaBlend);
  if (IsLate()) PaintLengthLabel(plot, drawer);
}

void NWaveformGraphLayer::PaintLengthLabel(const NRect& plot, NDrawer& drawer) const {
  const NString text = LengthText(samples->GetFrameCount(), samples->SampleRate);
  const NFont* font = drawer.GetFont(labelFont);
  if (text.IsEmpty() || !font) return;
  // The colour index read as red, green and blue bytes, lowest first.
  const uint32_t index = static_cast<uint32_t>(styleColorIndex);
  // The red and blue bytes change places and the alpha is set to opaque: index 0x00332211 becomes
  // 0xFF112233.
  const NColor colour(0xFF000000u | (index & 0xFFu) << 16 | (index & 0xFF00u) |
                      (index >> 16 & 0xFFu));
  drawer.AlignedTextOut(*font, plot, text, TextAlignRight, colour, BlendMode::AlphaBlend);
}

void NWaveformGraphLayer::Render(NGraphControl& control, NDrawer& drawer) {
  const NRect plot = control.GetGraphArea();
  // The plot's edges are inclusive, hence the 1: from 10 to 109 is 100 pixels. The sum is made in
  // 64 bits because extreme edges would overflow int32_t before the range check below.
  const int64_t width = int64_t{plot.Right} - plot.Left + 1;
  const int64_t height = int64_t{plot.Bottom} - plot.Top + 1;
  // The renderers refuse a bitmap without pixels, so an empty plot shows
  // nothing rather than reaching them.
  if (width <= 0 || height <= 0 || width > INT32_MAX || height > INT32_MAX || !HasFrames(samples)) {
    bitmap.Free();
    return;
  }
  if (!(renderFlags & kDirty) && bitmap.Width == width && bitmap.Height == height) return;
  // Cleared only past the return for an empty plot, so a layer that turned dirty while the plot
  // had no size still renders once it gets one.
  renderFlags &= ~kDirty;
  bitmap.SetSize(static_cast<int32_t>(width), static_cast<int32_t>(height));
  bitmap.Fill(kTransparentWhite);

  const NGraphView view = control.GetView();
  if (channel < 0) {
    RenderInto(*samples, view, drawer);
  } else if (channel >= samples->GetChannelCount()) {
    bitmap.Free();
    return;
  } else {
    // Presenting the chosen channel as a buffer of its own lets RenderInto treat both cases alike.
    // The buffer ends with this block, so RenderInto must be done with it when it returns.
    NAudioSamples one;
    float* const channels[1] = {samples->GetChannel(channel)};
    one.AttachExternal(channels, 1, samples->GetFrameCount(), 0);
    // AttachExternal is given no rate, so it is carried over separately for the renderers.
    one.SampleRate = samples->SampleRate;
    RenderInto(one, view, drawer);
  }
  bitmap.MarkChanged();
}

void NWaveformGraphLayer::RenderInto(const NAudioSamples& source, const NGraphView& view,
                                     const NDrawer& drawer) {
  const bool vertical = (renderFlags & kVertical) != 0;
  // The view's two axes trade roles when time runs vertically; from here on the code speaks only
  // of time and amplitude.
  const double timeStart = vertical ? view.yStart : view.xStart;
  const double timeEnd = vertical ? view.yEnd : view.xEnd;
  const double amplitudeStart = vertical ? view.xStart : view.yStart;
  const double amplitudeEnd = vertical ? view.xEnd : view.yEnd;
  int32_t first = 0, last = 0;
  VisibleFrames(timeStart, timeEnd, source.GetFrameCount(), first, last);

  // The job's settings are written anew at each render, so a changed levelRange takes effect with
  // the next one. The amplitude axis serves as the frequency range here, and amplitudeMode and the
  // channel colours play no part.
  if (renderFlags & kSpectrogram) {
    spectrogram.Vertical = vertical;
    spectrogram.FirstFrame = first;
    spectrogram.LastFrame = last;
    spectrogram.FrequencyLow = amplitudeStart;
    spectrogram.FrequencyHigh = amplitudeEnd;
    spectrogram.LevelFloor = levelRange[0];
    spectrogram.LevelCeiling = levelRange[1];
    spectrogram.RenderSpectrogram(source, bitmap);
    return;
  }
  // Signed samples show the view's 0 .. 1 as -1 .. +1.
  const bool signedSamples = amplitudeMode == kWaveformScaleLinear;
  // A view of 0.25 .. 0.75 becomes -0.5 .. +0.5 for signed samples and stays 0.25 .. 0.75 in the
  // other modes.
  const float low = static_cast<float>(signedSamples ? amplitudeStart * 2 - 1 : amplitudeStart);
  const float high = static_cast<float>(signedSamples ? amplitudeEnd * 2 - 1 : amplitudeEnd);
  uint32_t even = 0, odd = 0;
  ChannelColours(drawer, even, odd);
  RenderWaveform(source, bitmap, vertical, first, last, low, high, even, odd, amplitudeMode);
}

void NWaveformGraphLayer::ChannelColours(const NDrawer& drawer, uint32_t& even,
                                         uint32_t& odd) const {
  const uint32_t colour = GetColor(drawer) | 0xFF000000u;
  uint8_t hue = 0, saturation = 0, value = 0;
  RgbToHsv(colour, hue, saturation, value);
  // A colour with any alpha of its own counts as set by the owner; with zero alpha the style
  // colour lends only its brightness.
  if ((color >> 24) != 0) {
    even = odd = colour;
    // The cast lets the hue wrap around its 8-bit circle: 230 turned by 40 is 270, which becomes
    // 14.
    HsvToRgb(odd, static_cast<uint8_t>(hue + kOddHueTurn), saturation, value);
    return;
  }
  // Keeps the channels visible under a dark style colour: a value of 20 is raised to 64, one of
  // 200 stays.
  const uint8_t brightness = std::max(value, kLowestValue);
  even = odd = 0xFF000000u;
  HsvToRgb(even, kEvenHue, 255, brightness);
  HsvToRgb(odd, kOddHue, 255, brightness);
}

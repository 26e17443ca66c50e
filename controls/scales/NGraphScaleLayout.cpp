// The layout of a graph scale: which captions fit a pixel extent without
// overlapping, finest levels last, and which marks are drawn as ticks only.
// The first and the last mark always keep their captions, anchored at their
// ticks; middle captions are centred on theirs.

#include <algorithm>
#include <cmath>
#include <vector>

#include "controls/scales/NGraphScale.h"
#include "core/threads/NScopedLock.h"

namespace {

constexpr double kTolerance = 1e-10;
// Pixels stay far inside int32_t, whatever the zoom window; a mark without
// a position (NaN) sits at 0.
constexpr double kPixelLimit = 1e9;

// The finest level whose captions a view of span may show.
int32_t LevelLimit(double span) {
  if (span > 0.5) return 0;
  if (span > 0.25) return 1;
  return span > 0.1 ? 2 : 3;
}

int32_t TruncatedPixel(double pixel) {
  return std::isnan(pixel) ? 0 : int32_t(std::clamp(pixel, -kPixelLimit, kPixelLimit));
}

// A placed caption: its tick pixel, its inclusive extent along the axis and
// its mark.
struct Placed {
  double pixel;
  int32_t start;
  int32_t end;
  const NGraphScale::Mark* mark;
};

// Where a mark at pixel joins the placed list (sorted by pixel); a pixel
// within the tolerance of a placed one lies before it.
size_t InsertionIndex(const std::vector<Placed>& placed, double pixel) {
  size_t index = 0;
  while (index < placed.size() && pixel >= placed[index].pixel + kTolerance)
    ++index;
  return index;
}

// Whether [start, end] keeps spacing to its neighbours around index: the
// two placed captions around it, or the first or last two at either end.
bool Fits(const std::vector<Placed>& placed, size_t index, int32_t start, int32_t end,
          int32_t spacing) {
  if (placed.size() < 2) return true;
  const size_t next = std::clamp(index, size_t(1), placed.size() - 1);
  return start >= placed[next - 1].end + spacing && end <= placed[next].start - spacing;
}

// Lays one scale out; holds the geometry of the axis and the marks'
// results while the steps run.
class ScaleLayout {
public:
  ScaleLayout(const NRect& rect, bool horizontal, NGraphScaleLayout& result, bool zoomed)
      : mRect(rect), mHorizontal(horizontal), mResult(result), mZoomed(zoomed),
        mFrom(horizontal ? rect.Left : 0), mTo(horizontal ? rect.Right : rect.Bottom - rect.Top) {}

  // Room for every mark, so placing allocates nothing more.
  void Reserve(size_t marks) {
    mPlaced.reserve(marks);
    mResult.ticks.reserve(mResult.ticks.size() + marks);
  }

  double From() const { return mFrom; }
  double To() const { return mTo; }

  bool IsVisible(int32_t start, int32_t end) const { return end >= mFrom && start <= mTo; }

  // Places mark with that extent at index of the placed list.
  void Place(NGraphScale::Mark& mark, int32_t start, int32_t end, size_t index) {
    mPlaced.insert(mPlaced.begin() + ptrdiff_t(index), {mark.pixel, start, end, &mark});
    mark.rect = CaptionRect(start, end);
  }

  // Places a middle mark centred on its tick when it fits; else makes it a
  // tick. Returns whether the mark lies in the axis extent.
  bool PlaceMiddle(NGraphScale::Mark& mark, int32_t spacing) {
    const int32_t start = TruncatedPixel(mark.pixel) - mark.size / 2;
    const int32_t end = start + mark.size - 1;
    if (!IsVisible(start, end)) return false;
    const size_t index = InsertionIndex(mPlaced, mark.pixel);
    if (Fits(mPlaced, index, start, end, spacing))
      Place(mark, start, end, index);
    else
      AddTick(mark);
    return true;
  }

  // In a zoomed view only marks inside the window become ticks.
  void AddTick(const NGraphScale::Mark& mark) {
    if (mZoomed && !(mark.viewPosition >= 0 && mark.viewPosition < 1)) return;
    mResult.ticks.push_back({mHorizontal ? mark.pixel : mRect.Bottom - mark.pixel, mark.position});
  }

  // Appends a copy of every placed mark in pixel order, then makes every
  // caption of the result span the rect across the axis.
  void Finish() {
    mResult.captions.reserve(mResult.captions.size() + mPlaced.size());
    for (const Placed& placed : mPlaced) {
      const NGraphScale::Mark& mark = *placed.mark;
      mResult.captions.push_back({mark.caption,
                                  mHorizontal ? mark.pixel : mRect.Bottom - mark.pixel,
                                  mark.position, mark.viewPosition, mark.size, mark.rect});
    }
    for (NGraphScaleCaption& caption : mResult.captions)
      if (mHorizontal) {
        caption.rect.Top = mRect.Top;
        caption.rect.Bottom = mRect.Bottom;
      } else {
        caption.rect.Left = mRect.Left;
        caption.rect.Right = mRect.Right;
      }
  }

private:
  // A vertical extent runs up from the rect's bottom edge.
  NRect CaptionRect(int32_t start, int32_t end) const {
    if (mHorizontal) return {start, mRect.Top, end, mRect.Bottom};
    return {mRect.Left, mRect.Bottom - end, mRect.Right, mRect.Bottom - start};
  }

  const NRect mRect;
  const bool mHorizontal;
  NGraphScaleLayout& mResult;
  const bool mZoomed;
  const double mFrom;
  const double mTo;
  std::vector<Placed> mPlaced;
};

void MeasureCaption(NGraphScale::Mark& mark, NDrawer& drawer, bool horizontal,
                    const NGraphScaleLayoutOptions& options, int32_t captionFont) {
  if (!options.measureCaptions || !mark.caption.Get()) {
    mark.size = 0;
    return;
  }
  if (captionFont != -1) mark.caption.Edit().FontIndex = captionFont;
  int32_t width = 0, height = 0;
  mark.caption.Get()->GetSize(mark.caption, drawer, width, height);
  mark.size = std::max(horizontal ? width : height, 0);
}

} // namespace

void NGraphScaleLayout::Clear() {
  captions.clear();
  captions.shrink_to_fit();
  ticks.clear();
  ticks.shrink_to_fit();
}

bool NGraphScale::Layout(NDrawer& drawer, const NRect& rect, int32_t orientation,
                         NGraphScaleLayout& result, const NGraphScaleLayoutOptions& options,
                         double viewStart, double viewEnd, int32_t captionFont) {
  NScopedLock lock(mLock, true, true);
  if (mMarks.empty()) return false;
  const bool zoomed = !(std::fabs(viewStart) < kTolerance && std::fabs(viewEnd - 1) < kTolerance);
  const double span = zoomed ? viewEnd - viewStart : 1;
  // An empty or reversed window shows nothing.
  if (!(span > 0) || !std::isfinite(span) || !std::isfinite(viewStart)) return false;
  const int32_t limit = zoomed ? LevelLimit(span) : 0;
  const bool horizontal = orientation == kHorizontal;
  ScaleLayout layout(rect, horizontal, result, zoomed);
  layout.Reserve(mMarks.size());

  for (Mark& mark : mMarks) {
    mark.viewPosition = zoomed ? (mark.position - viewStart) / span : mark.position;
    mark.pixel = mark.viewPosition * (layout.To() - layout.From()) + layout.From();
    if (mark.level <= limit) MeasureCaption(mark, drawer, horizontal, options, captionFont);
  }

  int32_t visible = 0;
  Mark& first = mMarks.front();
  const int32_t firstStart = TruncatedPixel(first.pixel);
  layout.Place(first, firstStart, firstStart + first.size - 1, 0);
  visible += layout.IsVisible(firstStart, firstStart + first.size - 1);
  if (mMarks.size() >= 2) {
    Mark& last = mMarks.back();
    const int32_t lastEnd = TruncatedPixel(last.pixel);
    layout.Place(last, lastEnd - last.size + 1, lastEnd, 1);
    visible += layout.IsVisible(lastEnd - last.size + 1, lastEnd);
  }

  const size_t lastMiddle = mMarks.size() - 1;
  for (int32_t level = 0; level <= limit; ++level)
    for (size_t i = 1; i < lastMiddle; ++i)
      if (mMarks[i].level == level) visible += layout.PlaceMiddle(mMarks[i], options.spacing);
  for (size_t i = 1; i < lastMiddle; ++i)
    if (mMarks[i].level == limit + 1) layout.AddTick(mMarks[i]);

  layout.Finish();
  return span >= 0.2 || visible >= 4;
}

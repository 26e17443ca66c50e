/*
 * Turns curves into a scrolling picture in three stages. PushLine, on the feeding thread, renders
 * a curve into mPending under mLock; the next Paint moves the waiting curves into mRing through
 * TakePending; CreateBitmap then turns single ring rows into pixels of the 64-row strips, which
 * BlitRows draws. The ring keeps curves as they were before prefilter and processor, so a changed
 * slope, gain, smoothing, zoom or colour can be rendered again from the history. mWriteIndex is
 * the row to be overwritten next. mAcceptRows, set by Paint and Resize, tells PushLine whether to
 * render at all.
 */
#include "editors/analyzer/Sonogram.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/threads/NScopedLock.h"
#include "dsp/kernels/table/NSimdKernelTable.h"
#include "multiband/analyzer/NSmoothingBank.h"
#include "multiband/analyzer/NSpectrumCurveLayer.h"
#include "platform/ipp/NIppVector.h"

namespace {

constexpr double kSameView = 1e-10;

// One channel of a and b mixed by f of 255 towards b.
uint32_t MixChannel(uint32_t a, uint32_t b, int32_t shift, uint32_t f) {
  const uint32_t x = (a >> shift) & 0xFF, y = (b >> shift) & 0xFF;
  return ((y * f + x * (255 - f)) >> 8) << shift;
}

} // namespace

bool Sonogram::View::operator==(const View& other) const {
  const auto same = [](double a, double b) { return std::fabs(a - b) < kSameView; };
  return same(slope, other.slope) && same(gain, other.gain) && same(narrow, other.narrow) &&
         same(wide, other.wide) && same(xStart, other.xStart) && same(xEnd, other.xEnd) &&
         same(floor, other.floor) && columns == other.columns &&
         std::equal(colours, colours + kRampColours, other.colours);
}

Sonogram::Sonogram(NSpectrumAnalyzer& analyzer, int32_t graph, int32_t kind)
    : mAnalyzer(analyzer), mGraphIndex(std::clamp(graph, 0, NSpectrumAnalyzer::kGraphs - 1)),
      mKind(std::clamp(kind, 0, kAnalyzerKinds - 1)) {
  mAnalyzer.BindProcessor(processor);
  mGraph = &mAnalyzer.GetGraph(mGraphIndex);
  mGraph->AddListener(*this);
}

Sonogram::~Sonogram() {
  if (mGraph) mGraph->RemoveListener(*this);
  NScopedLock hold(mLock, true, true);
  mPending.Free();
  mPendingCount = 0;
}

void Sonogram::OnGraphUpdated(NSpectrumGraph& graph) noexcept {
  (void)graph;
  PushLine();
}

void Sonogram::OnGraphDestroyed(NSpectrumGraph& graph) {
  // Forgets the dying graph, so the destructor does not call RemoveListener on it.
  if (&graph == mGraph) mGraph = nullptr;
}

void Sonogram::Refresh() {
  if (!owner) return;
  // Only new rows change the picture; a paint also switches the feed on or
  // off when the setting changed since the last one.
  const bool accepting = mAcceptRows.load(std::memory_order_relaxed) > 0;
  const bool due = mAnalyzer.SonogramEnabled ? !accepting || GetPendingCount() > 0 : accepting;
  if (due) owner->RepaintLayer(*this);
}

void Sonogram::PushLine() noexcept {
  if (mAcceptRows.load(std::memory_order_relaxed) <= 0) return;
  if (!mLock.Acquire(false, true, false)) {
    mDropped.fetch_add(1, std::memory_order_relaxed);
    return;
  }
  bool kept = false;
  if (mPendingCount < kMaxPending && mPending.Count() == int64_t{kMaxPending} * kPoints) {
    float* buffer = mPending.Items() + int64_t{mPendingCount} * kPoints;
    const double deharmonize = mDeharmonize.load(std::memory_order_relaxed);
    // The curve is rendered straight into its slot and the count rises only on success, so a
    // failed render leaves a slot that the next frame overwrites.
    kept = mAnalyzer.TryRenderSpectrum(mGraphIndex, buffer, mKind, deharmonize);
    if (kept) ++mPendingCount;
  }
  mLock.Release(true);
  if (!kept) mDropped.fetch_add(1, std::memory_order_relaxed);
}

int32_t Sonogram::GetPendingCount() {
  NScopedLock hold(mLock, true, true);
  return mPendingCount;
}

// Moves the pending curves, oldest first, into the ring; the lock is held
// only for the copies.
int32_t Sonogram::TakePending() {
  NScopedLock hold(mLock, true, true);
  const int32_t count = mPendingCount;
  mPendingCount = 0;
  if (mRows <= 0) return 0;
  for (int32_t k = 0; k < count; ++k) {
    ippsCopy_32f(mPending.Items() + int64_t{k} * kPoints,
                 mRing.Items() + int64_t{mWriteIndex} * kPoints, kPoints);
    // More curves than rows wrap around: 200 curves into 100 rows overwrite the first 100, and
    // Paint cuts the returned 200 down to the row count.
    mWriteIndex = (mWriteIndex + 1) % mRows;
  }
  return count;
}

// A new height: the ring keeps the rows that fit (new ones silent), the
// picture restarts at row 0, and the pending buffers exist from the first
// height on.
void Sonogram::Resize(int32_t rows) {
  // Allocation and zeroing come before the lock, so this method keeps it busy for PushLine only
  // during the few assignments at the end.
  NAlignedArray<float> ring;
  ring.SetCount(int64_t{rows} * kPoints);
  if (rows > 0) ippsZero_32f(ring.Items(), rows * kPoints);
  const int32_t kept = std::min(rows, mRows);
  if (kept > 0) ippsCopy_32f(mRing.Items(), ring.Items(), kept * kPoints);
  NAlignedArray<float> pending;
  const bool makePending = rows > 0 && mPending.Count() == 0;
  if (makePending) {
    pending.SetCount(int64_t{kMaxPending} * kPoints);
    ippsZero_32f(pending.Items(), kMaxPending * kPoints);
  }
  mStrips.resize((rows + kStripRows - 1) / kStripRows);
  for (std::unique_ptr<NBitmap>& strip : mStrips)
    if (!strip) strip = std::make_unique<NBitmap>();
  NScopedLock hold(mLock, true, true);
  mRing = std::move(ring);
  if (makePending) mPending = std::move(pending);
  mRows = rows;
  mWriteIndex = mRenderIndex = 0;
  mAcceptRows.store(rows, std::memory_order_relaxed);
}

Sonogram::View Sonogram::TakeView(NGraphControl& control, NDrawer& drawer) const {
  View view;
  const NDrawRect area = control.GetRect();
  const NGraphView zoom = control.GetView();
  view.slope = processor.GetSlope();
  view.gain = processor.GetGain();
  if (processor.smoothing) {
    view.narrow = processor.smoothing->GetMinimumWidth();
    view.wide = processor.smoothing->GetMaximumWidth();
  }
  view.xStart = zoom.xStart;
  view.xEnd = zoom.xEnd;
  view.floor = mAnalyzer.ResolutiondB;
  view.columns = std::max(area.Width(), 0);
  if (singleColor) {
    view.colours[0] = (color >> 24) != 0 ? color : drawer.GetColor(1);
    std::fill(view.colours + 1, view.colours + kRampColours, 0u);
  } else {
    std::copy(mAnalyzer.SonogramRamp, mAnalyzer.SonogramRamp + kRampColours, view.colours);
  }
  return view;
}

void Sonogram::Paint(NGraphControl& control, NDrawer& drawer) {
  // The feeding thread uses this value while it renders a frame, so a change reaches new rows
  // only; rows already in the ring keep theirs.
  mDeharmonize.store(processor.GetDeharmonize(), std::memory_order_relaxed);
  if (!mAnalyzer.SonogramEnabled) {
    // Off: the feed stops rendering frames for it, and nothing shows.
    mAcceptRows.store(0, std::memory_order_relaxed);
    TakePending();
    return;
  }
  const NDrawRect area = control.GetRect();
  const int32_t height = std::max(area.bottom - area.top, 0);
  const int32_t moved = TakePending();
  const View view = TakeView(control, drawer);
  // mView starts with -1 columns, which TakeView never returns, so the first paint with the
  // sonogram on renders every row.
  if (height != mRows || !(view == mView)) {
    // Stored before any row is rendered, because WriteRow reads zoom and colours from mView.
    // Resize also comes first, because CreateBitmap ignores rows from mRows up.
    mView = view;
    if (height != mRows) Resize(height);
    for (int32_t row = 0; row < mRows; ++row)
      CreateBitmap(control, row);
  } else if (mRows > 0) {
    const int32_t fresh = std::min(moved, mRows);
    // Walks the rows just written, oldest first: with 100 rows, write index 2 and 5 fresh rows it
    // renders 97, 98, 99, 0 and 1. Adding mRows keeps the remainder from going negative.
    for (int32_t k = fresh; k > 0; --k)
      CreateBitmap(control, (mWriteIndex - k + mRows) % mRows);
  }
  mRenderIndex = mWriteIndex;
  mAcceptRows.store(mRows, std::memory_order_relaxed);
  BlitRows(control, drawer);
}

void Sonogram::CreateBitmap(NGraphControl& control, int32_t row) {
  if (row < 0 || row >= mRows) return;
  const int32_t columns = std::max(control.GetRect().Width(), 0);
  NBitmap& strip = *mStrips[row / kStripRows];
  strip.SetSize(columns, kStripRows);
  strip.MarkChanged();
  if (columns <= 0) return;
  // Works on a copy, since the steps below change the curve in place and the ring must keep it for
  // later renderings.
  ippsCopy_32f(GetRow(row), mWork, kPoints);
  mAnalyzer.ApplyPrefilter(mWork);
  processor.Process(mWork);
  ToLevels(mWork, mAnalyzer.ResolutiondB);
  WriteRow(strip.Pixel(0, row % kStripRows), mWork, columns);
  ++mRendered;
}

void Sonogram::ToLevels(float* curve, double resolutionDb) {
  // The bound at -1 keeps the division below from meeting zero. With a floor of -60, a value of
  // -15 dB becomes (-15 + 60) / 60 = 0.75.
  const auto floor = static_cast<float>(std::min(resolutionDb, -1.0));
  NSpectrumCurveLayer::ToDecibels(curve);
  gSimdKernels.VecAddMulClamp(curve, curve, kPoints, -floor, -1.0f / floor, 0.0f, 1.0f);
}

// One pixel per column over the zoomed part of the curve, sampled by the
// points that fall on a pixel.
void Sonogram::WriteRow(uint32_t* pixels, const float* levels, int32_t columns) const {
  const double start = mView.xStart, width = mView.xEnd - mView.xStart;
  const double pointsPerPixel = width * kPoints / columns;
  const double power = contrast ? 1 + 8 * *contrast : 1;
  for (int32_t j = 0; j < columns; ++j) {
    // Dividing by columns - 1 puts the first pixel at xStart and the last at xEnd; the max covers
    // a single column, which would divide by zero.
    const double x = start + width * j / std::max(columns - 1, 1);
    float v = NSpectrumCurveLayer::ReadPixel(levels, x, pointsPerPixel);
    // A negative base with a fractional exponent would give not a number, hence the bound at 0. A
    // contrast of 0.5 means power 5, which turns level 0.8 into about 0.33.
    if (contrast) v = static_cast<float>(std::pow(std::max(v, 0.0f), power));
    pixels[j] = singleColor ? SinglePixel(mView.colours[0], v) : RampPixel(mView.colours, v);
  }
}

uint32_t Sonogram::RampPixel(const uint32_t* ramp, float level) {
  float t = level * 5; // 5, not 4: levels from 0.8 up show the last colour
  t = t >= 0 ? std::min(t, 4.0f) : 0.0f;
  // At most 3, so that k + 1 stays inside the five colours: t = 4 gives k = 3 and f = 255, the
  // last colour. Level 0.5 gives t = 2.5, k = 2 and f = 128, about halfway between the third and
  // fourth.
  const int32_t k = std::min(static_cast<int32_t>(t), 3);
  const auto f = static_cast<uint32_t>(std::nearbyint((t - k) * 255.0f));
  if (f >= 255) return ramp[k + 1];
  if (f == 0) return ramp[k];
  uint32_t pixel = 0;
  for (const int32_t shift : {0, 8, 16, 24})
    pixel |= MixChannel(ramp[k], ramp[k + 1], shift, f);
  return pixel;
}

uint32_t Sonogram::SinglePixel(uint32_t c, float level) {
  const float scaled = level * 255;
  const auto a = static_cast<uint32_t>(scaled >= 0 ? std::min(scaled, 255.0f) : 0.0f);
  // The + 1 lets full values pass undiminished: alpha 255 at level 1 gives 256 * 255 >> 8 = 255,
  // and alpha 128 gives 129 * 255 >> 8 = 128.
  return (c & 0xFFFFFFu) | ((((c >> 24) + 1) * a >> 8) << 24);
}

// The ring from the write index down to the row before it, oldest at the
// top, one blit per run of rows inside a strip.
void Sonogram::BlitRows(NGraphControl& control, NDrawer& drawer) {
  const NDrawRect area = control.GetRect();
  const int32_t columns = std::max(area.Width(), 0);
  if (mRows <= 0 || columns <= 0) return;
  const auto opacity = static_cast<uint32_t>(static_cast<int32_t>(alphaFactor * 255) & 0xFF);
  const auto alpha = static_cast<uint8_t>(((opacity + 1) * (drawer.GetColor(1) >> 24)) >> 8);
  int32_t y = area.top;
  const auto blit = [&](int32_t from, int32_t end) {
    for (int32_t row = from; row < end;) {
      // A run ends at the strip's border: rows 50 to 199 are drawn as runs of 14, 64, 64 and 8.
      const int32_t run = std::min(end - row, kStripRows - row % kStripRows);
      const NRect target{area.left, y, area.left + columns - 1, y + run - 1};
      drawer.BitBlt(target, *mStrips[row / kStripRows], NPoint{0, row % kStripRows}, alpha,
                    BlendMode::AlphaBlend);
      row += run;
      y += run;
    }
  };
  blit(mWriteIndex, mRows);
  blit(0, mWriteIndex);
}

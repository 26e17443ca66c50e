// The textured style: reading the built-in style at display scales 1.0 and
// 2.0 beside loading its resource library alone (what reading adds: the
// element definitions, their pictures decoded and rescaled, the fonts), and
// one window's PaintControl pass beside the same drawing operations issued
// to the drawer directly (what the style adds to the blits: state choice,
// geometry, colorized copies).

#include <benchmark/benchmark.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "bench/BenchPair.h"
#include "drawer/software/NDrawerToNBitmap.h"
#include "graphics/bitmap/NBitmap.h"
#include "graphics/fonts/NFont.h"
#include "io/streams/NMemoryStream.h"
#include "io/resources/NResourceLibrary.h"
#include "windows/NWindowControl.h"
#include "windows/styles/NStyleAssets.h"
#include "windows/textured/NTexturedStyle.h"

namespace {

// The bytes of the built-in "nstyle" library.
const std::vector<uint8_t>& StyleLibraryBytes() {
  // Filled on the first call only. Later calls return the same vector, so the pointer LoadLibrary
  // attaches stays valid for the rest of the run.
  static const std::vector<uint8_t> bytes = [] {
    NResourceLibrary builtIn;
    builtIn.LoadFromMemory(kBuiltInStyleAssets.builtInLibrary.data,
                           kBuiltInStyleAssets.builtInLibrary.size);
    // The resource is itself a whole library, nested in the built-in one. Its content is copied
    // out because builtIn, which the stream comes from, is gone when the lambda returns.
    NStream& stream = builtIn.FindResource(NString("nstyle")).GetStream();
    std::vector<uint8_t> content;
    uint8_t chunk[65536];
    // A read may return less than a full chunk: only the bytes received are appended, and zero or
    // a negative result ends the loop.
    for (int64_t got; (got = stream.Read(chunk, sizeof chunk)) > 0;)
      content.insert(content.end(), chunk, chunk + got);
    return content;
  }();
  return bytes;
}

// Stops short of ReadStyle, so callers can time the loading alone or set attributes before the
// style is read.
void LoadLibrary(NStyle& style) {
  const std::vector<uint8_t>& bytes = StyleLibraryBytes();
  NMemoryStream stream;
  // The cast is there because the shared bytes are const. Every later load reads the same vector,
  // so nothing may write through this stream.
  stream.Attach(const_cast<uint8_t*>(bytes.data()), static_cast<int64_t>(bytes.size()));
  style.LoadResources(stream);
}

// Turns the font set-up into a constructor, so that a function-local static runs it once per
// benchmark function even though the library may call that function several times to settle the
// iteration count.
struct FontLibrary {
  FontLibrary() { NFont::InitializeLibrary(); }
};

void BM_LoadStyleLibrary(benchmark::State& state) {
  static const FontLibrary fonts;
  for (auto _ : state) {
    // A new style each iteration, so no state carries over; its construction and destruction are
    // part of the measured time.
    NTexturedStyle style;
    LoadLibrary(style);
    benchmark::DoNotOptimize(&style);
  }
}
BENCHMARK(BM_LoadStyleLibrary)->Unit(benchmark::kMillisecond);

// Arg: the scale in tenths, as the definition's Resize over a display of 1.0.
void BM_ReadTexturedStyle(benchmark::State& state) {
  static const FontLibrary fonts;
  // Benchmark arguments are integers, hence tenths: 20 becomes a scale of 2.0.
  const double scale = static_cast<double>(state.range(0)) / 10;
  for (auto _ : state) {
    NTexturedStyle style;
    LoadLibrary(style);
    // Has to come after the library is loaded and before ReadStyle, which does the rescaling.
    style.GetResources().SetAttribute("Resize", NVariant(scale));
    style.ReadStyle(nullptr);
    benchmark::DoNotOptimize(&style);
  }
}
BENCHMARK(BM_ReadTexturedStyle)->Arg(10)->Arg(20)->Unit(benchmark::kMillisecond);

// -- One window's paint pass ------------------------------------------------------

// Paints into the picture and keeps every outermost drawing operation as a
// call that can be issued again.
class CapturingDrawer : public NDrawerToNBitmap {
public:
  using NDrawerToNBitmap::NDrawerToNBitmap;
  using Call = std::function<void(NDrawer&)>;

  // Clip changes are recorded as well, since a replay without them would draw different areas. The
  // recorded lambda copies its arguments because it outlives this call; the drawing lambda may use
  // references because it runs at once.
  void SetClipRect(const NRect& r) override {
    Keep([=](NDrawer& d) { d.SetClipRect(r); }, [&] { NDrawerToNBitmap::SetClipRect(r); });
  }
  // The source bitmap is captured by reference, here and in the other blits, so a replay reads the
  // original object. It must still exist at the same address whenever the recorded calls are
  // issued.
  void PatBlt(const NRect& r, const NBitmap& s, const NRect& sr, uint8_t a, BlendMode m) override {
    Keep([=, &s](NDrawer& d) { d.PatBlt(r, s, sr, a, m); },
         [&] { NDrawerToNBitmap::PatBlt(r, s, sr, a, m); });
  }
  void BitBlt(const NRect& r, const NBitmap& s, NPoint p, uint8_t a, BlendMode m) override {
    Keep([=, &s](NDrawer& d) { d.BitBlt(r, s, p, a, m); },
         [&] { NDrawerToNBitmap::BitBlt(r, s, p, a, m); });
  }
  // The mask is held by reference under the same lifetime rule as the bitmaps; the colour and
  // position are copied.
  void AlphaMask(const NRect& r, const NAlphaMask& s, NPoint p, NColor c, BlendMode m) override {
    Keep([=, &s](NDrawer& d) { d.AlphaMask(r, s, p, c, m); },
         [&] { NDrawerToNBitmap::AlphaMask(r, s, p, c, m); });
  }
  void StretchBlt(const NRect& r, const NBitmap& s, const NRect& sr, uint8_t a,
                  BlendMode m) override {
    Keep([=, &s](NDrawer& d) { d.StretchBlt(r, s, sr, a, m); },
         [&] { NDrawerToNBitmap::StretchBlt(r, s, sr, a, m); });
  }
  void StretchBltH(const NRect& r, const NBitmap& s, const NRect& sr, uint8_t a,
                   BlendMode m) override {
    Keep([=, &s](NDrawer& d) { d.StretchBltH(r, s, sr, a, m); },
         [&] { NDrawerToNBitmap::StretchBltH(r, s, sr, a, m); });
  }
  void StretchBltV(const NRect& r, const NBitmap& s, const NRect& sr, uint8_t a,
                   BlendMode m) override {
    Keep([=, &s](NDrawer& d) { d.StretchBltV(r, s, sr, a, m); },
         [&] { NDrawerToNBitmap::StretchBltV(r, s, sr, a, m); });
  }
  void RotatedBlt(const NRect& r, const NBitmap& s, const NRect& sr, float angle, uint8_t a,
                  BlendMode m) override {
    Keep([=, &s](NDrawer& d) { d.RotatedBlt(r, s, sr, angle, a, m); },
         [&] { NDrawerToNBitmap::RotatedBlt(r, s, sr, angle, a, m); });
  }
  void StretchBltArc(const NRect& r, const NBitmap& s, const NRect& sr, double a0, double a1,
                     uint8_t a, BlendMode m) override {
    Keep([=, &s](NDrawer& d) { d.StretchBltArc(r, s, sr, a0, a1, a, m); },
         [&] { NDrawerToNBitmap::StretchBltArc(r, s, sr, a0, a1, a, m); });
  }
  // From here on the operations take plain values only, so their recorded calls depend on no
  // outside object.
  void Rectangle(const NRect& r, NColor c, BlendMode m) override {
    Keep([=](NDrawer& d) { d.Rectangle(r, c, m); }, [&] { NDrawerToNBitmap::Rectangle(r, c, m); });
  }
  void FillRectangle(const NRect& r, NColor c, BlendMode m) override {
    Keep([=](NDrawer& d) { d.FillRectangle(r, c, m); },
         [&] { NDrawerToNBitmap::FillRectangle(r, c, m); });
  }
  void FillRectangleGradient(const NRect& r, NColor c0, NColor c1, int32_t direction,
                             BlendMode m) override {
    Keep([=](NDrawer& d) { d.FillRectangleGradient(r, c0, c1, direction, m); },
         [&] { NDrawerToNBitmap::FillRectangleGradient(r, c0, c1, direction, m); });
  }
  void RoundRectangle(const NRect& r, int32_t radius, NColor c, BlendMode m) override {
    Keep([=](NDrawer& d) { d.RoundRectangle(r, radius, c, m); },
         [&] { NDrawerToNBitmap::RoundRectangle(r, radius, c, m); });
  }
  void FillRoundRectangle(const NRect& r, int32_t radius, NColor c, BlendMode m) override {
    Keep([=](NDrawer& d) { d.FillRoundRectangle(r, radius, c, m); },
         [&] { NDrawerToNBitmap::FillRoundRectangle(r, radius, c, m); });
  }
  void FillTriangle(NPoint a, NPoint b, NPoint c, NColor colour, BlendMode m) override {
    Keep([=](NDrawer& d) { d.FillTriangle(a, b, c, colour, m); },
         [&] { NDrawerToNBitmap::FillTriangle(a, b, c, colour, m); });
  }

  std::vector<Call> calls;
  // When false, operations still draw but are no longer added to calls.
  bool capturing = true;

private:
  // Only the outermost operation is kept: composite ones call others.
  template <class Again, class Draw>
  void Keep(Again&& again, Draw&& draw) {
    // Depth 0 means the style issued the operation itself. If a base StretchBlt calls the virtual
    // BitBlt, that call arrives here at depth 1 and is drawn but not kept; keeping it would make a
    // replay draw it twice, once alone and once inside StretchBlt.
    if (capturing && mDepth == 0) calls.emplace_back(std::forward<Again>(again));
    ++mDepth;
    // The lambdas name the NDrawerToNBitmap version explicitly; a plain virtual call would come
    // back to the override and recurse without end.
    draw();
    --mDepth;
  }

  int32_t mDepth = 0;
};

// A control reduced to what is set here: an element, a size and a fixed state.
struct Control : NWindowControl {
  Control(int32_t element, NSize size, uint8_t flags) : mFlags(flags) {
    StyleElement = element;
    WindowSize = size;
  }
  // Answers with the constructor's value, so the style's choice of state is the same on every pass
  // and needs no input or focus.
  uint8_t GetStateFlags() const override { return mFlags; }
  uint8_t mFlags;
};

// A settings window's worth of controls: its frame, two panels, edits,
// buttons in their states, check boxes, trackers, knobs, a scroll bar, tabs
// and a menu bar.
std::vector<std::unique_ptr<Control>> WindowControls() {
  using S = NTexturedStyle;
  // Held by pointer, so a control keeps its address while the vector grows.
  std::vector<std::unique_ptr<Control>> controls;
  const auto add = [&](int32_t element, NSize size, uint8_t flags = 1) {
    controls.push_back(std::make_unique<Control>(element, size, flags));
  };
  add(S::kWindow, {480, 360});
  add(S::kPanel, {220, 300});
  add(S::kPanel, {220, 300});
  add(S::kMenuBar, {470, 22});
  add(S::kTabSet, {460, 26});
  for (int32_t i = 0; i < 4; ++i)
    add(S::kEdit, {140, 22}, i == 0 ? 3 : 1);
  // Six buttons but five different flag values, as 1 occurs twice.
  for (uint8_t flags : {1, 3, 5, 9, 0, 1})
    add(S::kButton, {80, 24}, flags);
  for (int32_t i = 0; i < 3; ++i)
    add(S::kCheckBox, {120, 18});
  add(S::kTracker, {160, 20});
  add(S::kVTracker, {20, 120});
  add(S::kProgressBar, {160, 14});
  add(S::kKnob, {48, 48});
  add(S::kKnob, {48, 48}, 5);
  add(S::kHScrollBar, {200, 12});
  add(S::kVScrollBar, {12, 200});
  add(S::kValue, {60, 20});
  add(S::kSelector, {60, 20});
  return controls;
}

// Paints the controls once through the capturing drawer to collect the operations, then times
// PaintControl against a replay of that list. Both timed passes draw to the same picture.
void BM_PaintWindowControls(benchmark::State& state) {
  static const FontLibrary fonts;
  NTexturedStyle style;
  LoadLibrary(style);
  style.ReadStyle(nullptr);
  const auto controls = WindowControls();
  NBitmap picture;
  picture.Create(480, 360);
  CapturingDrawer drawer(&picture);
  // Corners are the last column and row of the 480 x 360 picture, hence 479 and 359.
  const NRect all{0, 0, 479, 359};
  drawer.SetClipRect(all);
  // Drops the clip call just recorded, because the replay sets the full clip itself before it
  // starts.
  drawer.calls.clear();
  // This untimed pass also takes in any work the style does only when it first paints an element.
  for (const auto& control : controls)
    style.PaintControl(control.get(), drawer);
  drawer.capturing = false;
  const std::vector<CapturingDrawer::Call> calls = std::move(drawer.calls);
  // A plain drawer for both sides, so the recording overhead is in neither timing.
  NDrawerToNBitmap direct(&picture);
  BenchPair pair;
  for (auto _ : state) {
    pair.Run(
        [&] {
          // Painting can leave a narrower clip behind, so each side starts by restoring the full
          // one.
          direct.SetClipRect(all);
          for (const auto& control : controls)
            style.PaintControl(control.get(), direct);
        },
        [&] {
          direct.SetClipRect(all);
          // Replays in the recorded order, which matters because later operations draw over
          // earlier ones and clips apply to what follows. The indirect call through std::function
          // counts toward the reference.
          for (const auto& call : calls)
            call(direct);
        });
    benchmark::ClobberMemory();
  }
  // One item is a whole window pass, and a goal of 0 sets no limit on the ratio.
  pair.Report(state, 1, 0);
  state.counters["controls"] = static_cast<double>(controls.size());
  // Counts outermost operations only, the clip changes among them, not the nested calls they make.
  state.counters["operations"] = static_cast<double>(calls.size());
}
// The framework's form paints through PaintControl; the reference issues the
// same drawing operations to the drawer directly.
BENCHMARK(BM_PaintWindowControls)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();

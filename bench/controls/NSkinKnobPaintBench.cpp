// A software repaint of an editor page of 60 skinned arc knobs with their
// value texts inside, at zoom 1.5 (48-pixel designs drawn 72 pixels wide):
// each knob paints its background, bends its arc from the origin to its
// value and draws its text through an offset drawer at its place, as the
// window's painter does. Beside it, the references: a copy of the whole
// frame and 60 plain unscaled blits of a 72-pixel bitmap. Goals: the
// repaint under 25 ms, and at most 10 times the plain blits.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchRatioReporter.h"
#include "controls/skin/NSkinKnob.h"
#include "drawer/NDrawerOffset.h"
#include "drawer/software/NDrawerToNBitmap.h"
#include "graphics/fonts/NFont.h"
#include "graphics/images/NImageCache.h"
#include "graphics/images/NImageSource.h"
#include "io/streams/NMemoryStream.h"
#include "io/xml/NXmlElement.h"
#include "params/values/NValueDouble.h"

namespace {

constexpr int32_t kColumns = 10;
constexpr int32_t kRows = 6;
// These three belong together: the design times the zoom is the drawn size, 48 * 1.5 = 72.
// Changing one alone would leave the knobs' scale out of step with their cells, and the plain
// blits with a different area to fill.
constexpr double kZoom = 1.5;
constexpr int32_t kDesign = 48;
constexpr int32_t kDrawn = 72;
constexpr NSize kFrame = {kColumns * kDrawn, kRows* kDrawn};

// A ring of the colour between two radii, with a soft outer edge.
void PaintRing(NBitmap& image, uint32_t colour, double inner, double outer) {
  const double centre = image.Width / 2.0;
  for (int32_t y = 0; y < image.Height; ++y) {
    for (int32_t x = 0; x < image.Width; ++x) {
      // Half a pixel is added because distances are taken from pixel centres.
      const double r = std::hypot(x + 0.5 - centre, y + 0.5 - centre);
      // Full between the radii, falling to zero over one pixel beyond either. For radii 16 and 20,
      // a distance of 15.5 gives 0.5, 18 gives 1 and 20.25 gives 0.75, stored as alpha 191. An
      // inner radius of 0 makes a filled disc, as the first term is then at least 1. The colour's
      // own alpha is dropped.
      const double coverage = std::clamp(std::min(r - inner + 1, outer + 1 - r), 0.0, 1.0);
      *image.Pixel(x, y) =
          (colour & 0x00FFFFFFu) | static_cast<uint32_t>(std::lround(coverage * 255)) << 24;
    }
  }
}

NBitmap& AddImage(NImageCache& cache, const char* name, int32_t size) {
  auto source = std::make_unique<NImageSource>();
  source->Bitmap.SetSize(size, size);
  source->Loaded = true;
  NBitmap& bitmap = source->Bitmap;
  // The cache gets the bare pointer, so the returned reference is good only while the cache keeps
  // the source. Callers paint through it after this call.
  cache.Add(NString::FromAnsi(name), source.release());
  return bitmap;
}

std::unique_ptr<NXmlElement> Parse(const char* text) {
  auto root = std::make_unique<NXmlElement>();
  NMemoryStream stream;
  stream.Write(text, static_cast<int64_t>(std::strlen(text)));
  // Writing leaves the position at the end, so the parser needs the stream rewound.
  stream.Seek(0, 0);
  root->ParseXML(stream);
  return root;
}

struct KnobPage {
  KnobPage() : root(NControl::CreateModuleRoot(nullptr)) {
    // Both shapes fade out inside the design's half-width of 24: the disc at 23, the arc ring at
    // 21.
    PaintRing(AddImage(images, "knobbg", kDesign), 0xFF383C44u, 0, 22);
    PaintRing(AddImage(images, "knobarc", kDesign), 0xFFF09030u, 16, 20);
    document = Parse("<gui><control image='knobbg' imagearc='knobarc' unitsinside='1' "
                     "fontheight='11' fontbold='1' unitsinsidecolor='F0F0F0'/></gui>");
    NXmlElement& element = *document->GetSubItems().First();
    window = std::make_unique<NControl>(root.get(), NString("Window"));
    for (int32_t i = 0; i < kColumns * kRows; ++i) {
      // Values run evenly from 0 for the first knob to 1 for the sixtieth, so the page mixes short
      // and long arcs. The divisor is the knob count less one and must follow the grid.
      values.push_back(std::make_unique<NValueDouble>(NValueRef<double>(i / 59.0), 0.0, 1.0,
                                                      NValueDouble::DecibelFormat()));
      auto* knob = new NSkinKnob(window.get(), NString("Knob"), values.back().get());
      knob->ReadSkin(element, &images);
      // Row by row: knob 23 sits in column 3 of row 2, at 216, 144.
      knob->Pos = {i % kColumns * kDrawn, i / kColumns * kDrawn};
      knob->Size = {kDrawn, kDrawn};
      knob->Scale = {kZoom, kZoom};
      knobs.push_back(knob);
    }
    frame.Create(kFrame.Width, kFrame.Height);
    frame.Fill(0xFF202428u);
  }

  NImageCache images;
  std::unique_ptr<NXmlElement> document;
  std::unique_ptr<NControl> root;
  std::unique_ptr<NControl> window;
  std::vector<std::unique_ptr<NValueDouble>> values;
  // Plain pointers that this struct never deletes; each knob was constructed with the window as
  // its parent.
  std::vector<NSkinKnob*> knobs;
  NBitmap frame;
};

void BM_RepaintKnobs(benchmark::State& state) {
  // The page is built before the loop, so its setup is not timed. The frame is not refilled
  // between iterations: each repaint goes over the last.
  KnobPage page;
  NDrawerToNBitmap target(&page.frame);
  for (auto _ : state) {
    for (NSkinKnob* knob : page.knobs) {
      NDrawerOffset drawer(&target, knob->Pos, kDrawn, kDrawn);
      // Relative to the knob's place, with inclusive edges: 0 to 71 covers 72 pixels.
      drawer.SetClipRect(NRect{0, 0, kDrawn - 1, kDrawn - 1});
      knob->Paint(drawer);
    }
    benchmark::ClobberMemory();
  }
  state.counters["knobs"] = static_cast<double>(page.knobs.size());
}
BENCHMARK(BM_RepaintKnobs)->Unit(benchmark::kMillisecond);

void BM_CopyFrame(benchmark::State& state) {
  NBitmap from;
  from.Create(kFrame.Width, kFrame.Height);
  from.Fill(0xFF303438u);
  NBitmap to;
  to.Create(kFrame.Width, kFrame.Height);
  // Four bytes a pixel, 4 * 720 * 432 = 1,244,160. The single copy relies on rows following each
  // other without padding.
  const size_t bytes = size_t{4} * kFrame.Width * kFrame.Height;
  for (auto _ : state) {
    std::memcpy(to.Pixel(0, 0), from.Pixel(0, 0), bytes);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_CopyFrame)->Unit(benchmark::kMillisecond);

void BM_PlainBlits(benchmark::State& state) {
  NBitmap source;
  source.Create(kDrawn, kDrawn);
  // Painted at the drawn size, so the blit has nothing to scale.
  PaintRing(source, 0xFF383C44u, 0, 34);
  NBitmap frame;
  frame.Create(kFrame.Width, kFrame.Height);
  frame.Fill(0xFF202428u);
  NDrawerToNBitmap target(&frame);
  for (auto _ : state) {
    for (int32_t i = 0; i < kColumns * kRows; ++i) {
      const int32_t left = i % kColumns * kDrawn;
      const int32_t top = i / kColumns * kDrawn;
      // The last blit, number 59, covers 648, 360 to 719, 431 and so ends on the frame's last
      // pixel.
      target.BitBlt({left, top, left + kDrawn - 1, top + kDrawn - 1}, source, {0, 0}, 255,
                    BlendMode::AlphaBlend);
    }
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_PlainBlits)->Unit(benchmark::kMillisecond);

// The run's real time per iteration: the median when repeated.
double TimeOf(BenchRatioReporter& reporter, const std::string& name) {
  // Repeated runs add an aggregate under this suffix. Looking it up with find leaves the map
  // unchanged when there is none.
  const auto median = reporter.times.find(name + "_median");
  return median != reporter.times.end() ? median->second : reporter.times[name];
}

} // namespace

int main(int argc, char** argv) {
  BenchRatioReporter reporter;
  // The library must outlive the knobs' text drawing. Each page is local to its benchmark
  // function, so it is gone before the shutdown below.
  NFont::InitializeLibrary();
  RunBenchmarks(argc, argv, reporter);
  NFont::ShutdownLibrary();
  // All three benchmarks are registered in milliseconds, which the 25 ms goal depends on.
  const double repaint = TimeOf(reporter, "BM_RepaintKnobs");
  const double blits = TimeOf(reporter, "BM_PlainBlits");
  const double copy = TimeOf(reporter, "BM_CopyFrame");
  std::printf("Repaint of 60 arc knobs at zoom 1.5: %.2f ms (goal: under 25 ms) %s\n", repaint,
              repaint > 0 ? (repaint < 25.0 ? "meets goal" : "misses goal") : "not measured");
  // Zero stands for a missing time, for instance when a filter left a benchmark out, and avoids
  // dividing by it. A repaint of 12 ms over blits of 1.5 ms gives 8.
  const double ratio = repaint > 0 && blits > 0 ? repaint / blits : 0;
  std::printf("Repaint / 60 plain blits (%.3f ms): %.2fx (goal: at most 10x) %s\n", blits, ratio,
              GoalVerdict(ratio, 10.0));
  std::printf("Repaint / frame copy (%.3f ms): %.1fx\n", copy,
              repaint > 0 && copy > 0 ? repaint / copy : 0);
  return 0;
}

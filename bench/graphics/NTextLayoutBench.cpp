// The text layout with a warm glyph cache beside FreeType rendering the
// same units with FT_Load_Glyph, as a layout without the cache would: the
// cache must make a laid-out paragraph a small fraction of its rendering.

#include <benchmark/benchmark.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdio>

#include "bench/BenchRatioReporter.h"
#include "graphics/fonts/NFont.h"
#include "graphics/fonts/NTextLayout.h"
#include "io/streams/NFileStream.h"

namespace {

// Compares laying out one fixed paragraph from already loaded glyphs with rendering a glyph for
// each of its units anew. Both sides use the same text, font file and nominal height, and the
// setup of font and library stays outside the timed loops. The ratio is printed after the run,
// with the goal that a layout takes at most a tenth of the rendering time.
constexpr double kGoal = 0.1;
constexpr const char* kFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr double kHeight = 13;

const NString& Paragraph() {
  static const NString text(
      "The quick brown fox jumps over the lazy dog. Pack my box with five dozen liquor jugs! "
      "How vexingly quick daft zebras jump; sphinx of black quartz, judge my vow. 0123456789");
  return text;
}

void BM_WarmLayout(benchmark::State& state) {
  NFont::InitializeLibrary();
  NFont font;
  NFileStream file(NString::FromAnsi(kFontPath), NFileStream::kRead);
  font.SetFromStream(file, false, false, kHeight, 0);
  NStringTextSource source(Paragraph(), &font);
  NTextSource::GetWidestWord(source); // loads every glyph of the text
  int64_t items = 0;
  for (auto _ : state) {
    // A new layout in every iteration, so its setup is timed too; the loop below draws items until
    // none is left, which makes the whole paragraph count.
    NTextLayout layout({0, 0, 299, 999}, source, TextAlignJustify);
    NTextItem item;
    while (layout.NextItem(item))
      ++items;
    benchmark::DoNotOptimize(item);
  }
  benchmark::DoNotOptimize(items);
  // The font is cleared while the library is still up, since a FreeType face cannot outlive its
  // library.
  font.Clear();
  NFont::ShutdownLibrary();
}

void BM_RawFTLoadGlyph(benchmark::State& state) {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  if (FT_Init_FreeType(&library) != 0 || FT_New_Face(library, kFontPath, 0, &face) != 0) {
    state.SkipWithError("FreeType could not open the font");
    return;
  }
  // FreeType takes sizes in 1/64 point: 13 becomes 832. Zero width means the same as the height,
  // and zero resolutions mean 72 dpi, where a point is one pixel.
  FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(64 * kHeight), 0, 0);
  const NString& text = Paragraph();
  int64_t advance = 0;
  for (auto _ : state) {
    for (int32_t i = 0; i < text.Length(); ++i) {
      const FT_UInt index = FT_Get_Char_Index(face, text.UnitAt(i));
      // Repeated letters are rendered again each time, which is the cost a cache saves. The
      // advances are summed only to give the loop a used result.
      if (FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_FORCE_AUTOHINT) == 0)
        advance += face->glyph->advance.x;
    }
  }
  benchmark::DoNotOptimize(advance);
  FT_Done_Face(face);
  FT_Done_FreeType(library);
}

} // namespace

BENCHMARK(BM_WarmLayout)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RawFTLoadGlyph)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
  BenchRatioReporter reporter;
  RunBenchmarks(argc, argv, reporter);
  const double ratio = reporter.Ratio("BM_WarmLayout", "BM_RawFTLoadGlyph");
  if (ratio > 0)
    std::printf("warm layout / FT_Load_Glyph of its units: %.3fx (goal: within %.1fx) %s\n", ratio,
                kGoal, GoalVerdict(ratio, kGoal));
  return 0;
}

// Image series: the numbered variants in order, the variant picked for a
// size, its half-size copies, and the adjusted copies shared per cache.

#include <gtest/gtest.h>

#include <memory>

#include "../../io/TestFolder.h"
#include "ImageFiles.h"
#include "graphics/images/NImageCache.h"
#include "graphics/images/NImageSeries.h"
#include "graphics/images/NImageSource.h"

namespace {

NString Text(const std::string& text) {
  return NString::FromAnsi(text.c_str());
}

// The widths of the series' images, in order.
std::vector<int32_t> Widths(const NImageSeries& series) {
  // Reads Bitmap directly and not through GetBitmap, so asking for the widths does not start a
  // decoding.
  std::vector<int32_t> widths;
  for (int32_t i = 0; i < series.Count(); ++i)
    widths.push_back(series.Images[i]->Bitmap.Width);
  return widths;
}

// Loads series from files on disk by base name, then picks from the "knob" series by size.
TEST(NImageSeriesTest, NumberedVariantsAreGatheredSmallestFirstAndPickedBySize) {
  TestFolder folder;
  // The width tells the variant.
  const std::pair<const char*, int32_t> files[] = {
      {"knob", 10},    {"knob2", 20},   {"knob3", 30}, {"knob12", 120},
      {"knob13", 130}, {"knob63", 630}, {"7", 70},     {"72", 720}};
  // Each file is ten times as wide as its variant number, "knob" counting as 1, so a list of
  // widths reads as a list of the files found.
  for (const auto& [name, width] : files)
    WriteBytes(folder / (std::string(name) + ".png"), PngOf(width, 2, 0xFFFFFFFF));
  folder.Write("broken.png", "not a picture");
  struct Case {
    const char* name;
    std::vector<int32_t> widths;
  };
  // "knob" stops at knob3 and does not take in knob12. A name that itself ends in a number goes on
  // from there: knob12 is followed by knob13. The bare "7" is followed by "72", its name with a 2
  // behind it. An unreadable file or an empty name gives an empty series and no exception.
  const Case cases[] = {
      {"knob", {10, 20, 30}}, {"knob12", {120, 130}}, {"knob63", {630}},
      {"7", {70, 720}},       {"broken", {}},         {"", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A cache for each case keeps images found under one name from answering for the next.
    NImageCache cache;
    NImageSeries series;
    LoadImageSeries(series, Text(c.name), &cache, NColorAdjustment(), Text(folder / ""));
    EXPECT_EQ(Widths(series), c.widths);
  }
  NImageCache cache;
  NImageSeries loaded;
  LoadImageSeries(loaded, Text("knob"), &cache, NColorAdjustment(), Text(folder / ""));
  EXPECT_EQ(PickImageForSize(loaded, 20, false).Width, 20);
  // 10 is picked for 12 although 20 is there, so a variant that falls short by 2 still counts as
  // wide enough.
  EXPECT_EQ(PickImageForSize(loaded, 12, false).Width, 10);
  EXPECT_EQ(PickImageForSize(loaded, 90, false).Width, 30) << "the largest";
  NImageSeries withoutCache;
  // The same name and folder gave three images above, so the null cache alone accounts for the
  // empty series.
  LoadImageSeries(withoutCache, Text("knob"), nullptr, NColorAdjustment(), Text(folder / ""));
  EXPECT_EQ(withoutCache.Count(), 0) << "not in the global cache";
}

// Makes a source with a size but no file or data behind it. Loaded is set so that GetBitmap takes
// the bitmap as it is and has nothing to decode.
std::unique_ptr<NImageSource> Loaded(int32_t width, int32_t height) {
  auto source = std::make_unique<NImageSource>();
  source->Bitmap.SetSize(width, height);
  source->Loaded = true;
  return source;
}

TEST(NImageSeriesTest, TheFirstWideEnoughVariantIsPickedAndHalvedWhenFarTooLarge) {
  // The unique_ptrs own the sources and are declared before the series, so they outlive it; the
  // series holds plain pointers to them.
  auto w16 = Loaded(16, 16), w32 = Loaded(32, 32), w64 = Loaded(64, 64);
  NImageSeries series;
  // Inserting at 0 from the largest to the smallest leaves the list as 16, 32, 64, the ascending
  // order that picking relies on.
  for (NImageSource* s : {w64.get(), w32.get(), w16.get()})
    series.Insert(0, s, false);
  EXPECT_EQ(&PickImageForSize(series, 30, false), &w32->Bitmap);
  EXPECT_EQ(&PickImageForSize(series, 100, false), &w64->Bitmap) << "the last";
  // With halving allowed, 16 is far too large for 10, as 16 / 2 + 2 still reaches 10. The 8 wide
  // copy joins the series as a fourth image, and OwnedCopies holds it because no unique_ptr here
  // does.
  NBitmap& half = PickImageForSize(series, 10, true);
  EXPECT_EQ(half.Width, 8);
  EXPECT_EQ(series.Count(), 4);
  EXPECT_EQ(series.OwnedCopies.Count(), 1);
  EXPECT_EQ(&PickImageForSize(series, 10, true), &half) << "8 / 2 + 2 < 10: no further half";

  // By the same sum a size of 1 would call for a half, since 6 / 2 + 2 is 5, yet this one small
  // picture is handed out unchanged for sizes below, at and above its width.
  auto narrow = Loaded(6, 6);
  NImageSeries single;
  single.Insert(0, narrow.get(), false);
  for (int32_t size : {1, 6, 50})
    EXPECT_EQ(&PickImageForSize(single, size, true), &narrow->Bitmap);
}

// Three series share one cache and one file; two ask for the same adjustment and the third for
// another.
TEST(NImageSeriesTest, AdjustedCopiesAreSharedPerAdjustment) {
  TestFolder folder;
  WriteBytes(folder / "knob.png", PngOf(4, 4, 0xFF804020));
  NImageCache cache;
  // The two adjustments differ in brightness alone, so a copy shared between them would mean that
  // this value was left out of the comparison.
  NColorAdjustment darker;
  darker.ColorizeEnable = true;
  darker.AdjustBrightness = -0.2;
  NColorAdjustment lighter = darker;
  lighter.AdjustBrightness = 0.2;
  NImageSeries a, b, c;
  ASSERT_TRUE(a.AddNamed(Text("knob"), &cache, darker, Text(folder / "")));
  ASSERT_TRUE(b.AddNamed(Text("knob"), &cache, darker, Text(folder / "")));
  ASSERT_TRUE(c.AddNamed(Text("knob"), &cache, lighter, Text(folder / "")));
  // Pointer equality across two series shows that the adjusted copy belongs to the cache and not
  // to the series that asked first.
  EXPECT_EQ(a.Images[0], b.Images[0]);
  EXPECT_NE(a.Images[0], c.Images[0]);
  EXPECT_EQ(a.Images[0]->CopyOf, c.Images[0]->CopyOf) << "one decoded base";
  EXPECT_EQ(a.Images[0]->Bitmap.Width, 4) << "the base's size before decoding";
  // GetBitmap decodes here for the first time. The lowest byte is blue, 0x20 in the file, and it
  // has to come out lower at -0.2 than at 0.2.
  EXPECT_LT(a.Images[0]->GetBitmap().Pixels[0] & 0xFF, c.Images[0]->GetBitmap().Pixels[0] & 0xFF);
}

// Takes the list up to 16, back to 4 and down to 0, checking what survives.
TEST(NImageSeriesTest, ReserveMovesTheListBetweenInlineAndHeap) {
  NImageSeries series;
  // One source is inserted three times, since the list does not refuse duplicates and only the
  // count matters here.
  auto source = Loaded(8, 8);
  for (int32_t i = 0; i < 3; ++i)
    series.Insert(0, source.get(), false);
  NImageSeries::Reserve(series.Images, 16);
  EXPECT_EQ(series.Images.Capacity(), 16);
  // Shrinking to 4 still has room for the three entries, so they have to be carried over.
  NImageSeries::Reserve(series.Images, 4);
  EXPECT_EQ(series.Images.Capacity(), 4);
  EXPECT_EQ(series.Count(), 3);
  // A capacity below the count drops entries: with room for none, the series is empty.
  NImageSeries::Reserve(series.Images, 0);
  EXPECT_EQ(series.Count(), 0);
}

} // namespace

/*
 * Checks the span index of an alpha mask, a list of covered stretches that AddMask may use in
 * place of scanning each pixel, and the data that travels with a picture. The index is built on
 * request and must vanish as soon as coverage is written, or later additions would use stale
 * stretches. The helpers give a sparse source and a varied target, so that indexed and plain
 * additions can be compared byte by byte. The last two tests follow the lifetime of ExtraData and
 * of the attachment slots.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "core/containers/NDataSlots.h"
#include "graphics/bitmap/NAlphaMask.h"
#include "graphics/bitmap/NBitmap.h"
#include "graphics/bitmap/NMaskSpans.h"

#include "MaskStream.h"

namespace {

// A sparse source: rows 0 and 4 empty, gaps inside rows, covered edges.
void MakeSparseSpanSource(NAlphaMask& mask) {
  // Nine columns by six rows. The rows are copied straight into the coverage, so an index has to
  // be built after this helper has run, not before.
  mask.Create(9, 6);
  mask.Fill(0);
  const uint8_t rows[6][9] = {{0, 0, 0, 0, 0, 0, 0, 0, 0},   {200, 90, 0, 0, 7, 0, 0, 0, 255},
                              {0, 0, 0, 0, 0, 0, 0, 0, 1},   {30, 30, 30, 30, 30, 30, 30, 30, 30},
                              {0, 0, 0, 0, 0, 0, 0, 0, 0},   {0, 0, 128, 0, 64, 64, 0, 0, 0}};
  for (int32_t y = 0; y < 6; ++y) std::memcpy(mask.Row(y), rows[y], 9);
}

// Values run from 0 to 179, so some sums stay below 255 and others hit the limit: 37 + 200 gives
// 237, while 148 + 200 has to stop at 255.
void MakeSpanTarget(NAlphaMask& mask) {
  mask.Create(12, 10);
  for (int32_t y = 0; y < 10; ++y)
    for (int32_t x = 0; x < 12; ++x) mask.Row(y)[x] = uint8_t((x * 37 + y * 11) % 180);
}

std::vector<uint8_t> SpanCoverageOf(const NAlphaMask& mask) {
  return std::vector<uint8_t>(mask.Coverage.Items(), mask.Coverage.Items() + mask.Area());
}

struct SpanAddCase {
  NRect rectangle;
  NRect clip;
  uint8_t value;
};

// Counts its own destructions. The counter is borrowed, so it must outlive every holder of the
// object.
class CountedSlotData : public NSlotData {
public:
  explicit CountedSlotData(int* deletions) : mDeletions(deletions) {}
  ~CountedSlotData() override { ++*mDeletions; }

private:
  int* mDeletions;
};

TEST(NMaskSpansTest, TheIndexHoldsEachRowsCoveredStretchesInOrder) {
  NAlphaMask mask;
  MakeSparseSpanSource(mask);
  mask.BuildSpanIndex();
  ASSERT_NE(mask.SpanIndex(), nullptr);
  // A span is row, first column, last column, with both ends included. Row 1 holds 200 and 90 at
  // columns 0 and 1, a lone 7 at 4 and 255 at 8, hence three spans; any value above 0 counts as
  // covered.
  const std::vector<NMaskSpan> expected = {{1, 0, 1}, {1, 4, 4}, {1, 8, 8}, {2, 8, 8},
                                           {3, 0, 8}, {5, 2, 2}, {5, 4, 5}};
  const auto all = mask.SpanIndex()->All();
  EXPECT_EQ(std::vector<NMaskSpan>(all.begin(), all.end()), expected);
  // Row 4 has no coverage and the spans of row 5 stay out, which leaves one span each from rows 2
  // and 3.
  const auto middle = mask.SpanIndex()->Rows(2, 4);
  EXPECT_EQ(std::vector<NMaskSpan>(middle.begin(), middle.end()),
            (std::vector<NMaskSpan>{{2, 8, 8}, {3, 0, 8}}));
  EXPECT_TRUE(mask.SpanIndex()->Rows(4, 4).empty());

  // Growing past the first block keeps every span.
  NAlphaMask stripes;
  stripes.Create(40, 3);
  // Only even columns are covered, so no two pixels join: 20 spans in each of 3 rows give 60, and
  // the last one is column 38 of row 2.
  for (int32_t y = 0; y < 3; ++y)
    for (int32_t x = 0; x < 40; ++x) stripes.Row(y)[x] = x % 2 ? 0 : 5;
  stripes.BuildSpanIndex();
  ASSERT_EQ(stripes.SpanIndex()->Count(), 60);
  EXPECT_GE(stripes.SpanIndex()->Capacity(), 60);
  EXPECT_EQ(stripes.SpanIndex()->All()[59], (NMaskSpan{2, 38, 38}));
}

TEST(NMaskSpansTest, AddMaskGivesTheSameResultWithAndWithoutTheSourcesIndex) {
  // Rectangles include their right and bottom edges: {1, 2, 9, 7} is 9 by 6, the exact size of the
  // source. A right edge left of the left edge, as in {5, 5, 4, 9}, makes the rectangle empty.
  const SpanAddCase cases[] = {
      {{1, 2, 9, 7}, {0, 0, 11, 9}, 255},     // the whole source inside
      {{-3, -2, 5, 3}, {0, 0, 11, 9}, 200},   // cut at the left and the top
      {{6, 6, 14, 11}, {0, 0, 11, 9}, 255},   // cut by the mask's right and bottom
      {{0, 0, 8, 5}, {3, 2, 6, 4}, 128},      // cut by the clip rectangle
      {{2, 1, 4, 9}, {0, 0, 11, 9}, 255},     // narrower and taller than the source
      {{0, 0, 8, 5}, {0, 0, 11, 9}, 0},       // the smallest value
      {{5, 5, 4, 9}, {0, 0, 11, 9}, 255},     // an empty rectangle
      {{20, 20, 28, 25}, {0, 0, 11, 9}, 255}, // outside the mask
  };
  for (const SpanAddCase& c : cases) {
    NAlphaMask plain, indexed, source;
    MakeSpanTarget(plain);
    MakeSpanTarget(indexed);
    plain.Clip = indexed.Clip = c.clip;
    MakeSparseSpanSource(source);
    // The plain addition has to run before BuildSpanIndex, because both use the same source and
    // the index would otherwise serve them both.
    plain.AddMask(c.rectangle, source, c.value);
    source.BuildSpanIndex();
    indexed.AddMask(c.rectangle, source, c.value);
    EXPECT_EQ(SpanCoverageOf(indexed), SpanCoverageOf(plain))
        << c.rectangle.Left << "," << c.rectangle.Top << " value " << int(c.value);
    // Being the source of an addition only reads the mask, so its index survives.
    EXPECT_NE(source.SpanIndex(), nullptr);
  }
}

TEST(NMaskSpansTest, EveryOperationThatWritesCoverageDropsTheIndex) {
  NAlphaMask source;
  // The unary plus turns each lambda into a plain function pointer. Without it every lambda has
  // its own type and the list could not be deduced.
  const auto drawers = {
      +[](NAlphaMask& m) { m.Fill(3); },
      +[](NAlphaMask& m) { m.DrawLine({0, 0}, {8, 5}, 255); },
      +[](NAlphaMask& m) { m.FillCircle({4, 3}, 2, 255); },
      +[](NAlphaMask& m) { m.FillRoundRectangle({0, 0, 8, 5}, 2, 40); },
      +[](NAlphaMask& m) {
        NAlphaMask other;
        MakeSparseSpanSource(other);
        m.AddMask({0, 0, 8, 5}, other, 255);
      },
      +[](NAlphaMask& m) {
        NAlphaMask other;
        MakeSpanTarget(other);
        NRect whole = {0, 0, 8, 5};
        m.StretchCopy(whole, other, 0, 0, 11, 9, 255, 1);
      },
      +[](NAlphaMask& m) { m.Resize(4, 4, 1); },
  };
  for (auto draw : drawers) {
    // Each operation starts from the same coverage with a fresh index, so a null index afterwards
    // is the work of that one operation.
    MakeSparseSpanSource(source);
    source.BuildSpanIndex();
    draw(source);
    EXPECT_EQ(source.SpanIndex(), nullptr);
    // What is added is what the coverage now holds, not what the index knew.
    NAlphaMask plain, added;
    MakeSpanTarget(plain);
    MakeSpanTarget(added);
    // Taken from the current size, since Resize changes it.
    const NRect at = {0, 0, source.Width - 1, source.Height - 1};
    added.AddMask(at, source, 255);
    for (int32_t y = 0; y < source.Height; ++y)
      for (int32_t x = 0; x < source.Width; ++x)
        plain.Row(y)[x] = uint8_t(std::min(255, plain.Row(y)[x] + source.Row(y)[x]));
    EXPECT_EQ(SpanCoverageOf(added), SpanCoverageOf(plain));
  }
}

TEST(NMaskSpansTest, ExtraDataStaysWithTheCoverageUntilItIsReleasedOrRefilled) {
  NAlphaMask mask;
  // Restores coverage and extra bytes before each step. The allocation comes last because Create
  // and Fill inside the helper release ExtraData.
  const auto keep = [&mask] {
    MakeSparseSpanSource(mask);
    mask.ExtraData.Allocate(3);
    std::memcpy(mask.ExtraData.Items(), "abc", 3);
  };
  keep();
  NAlphaMask target;
  MakeSpanTarget(target);
  // These calls only read the mask or build its index, so the three bytes must still be there
  // afterwards.
  target.AddMask({0, 0, 8, 5}, mask, 255);
  mask.GetColoredBitmap(0xFF102030u);
  mask.BuildSpanIndex();
  NAlphaMask turned;
  mask.CopyRotatedLeft(turned);
  ASSERT_EQ(mask.ExtraData.Count(), 3);
  EXPECT_EQ(std::memcmp(mask.ExtraData.Items(), "abc", 3), 0);

  // From here each step replaces or frees the coverage, and the bytes that described the old
  // coverage must go with it.
  mask.Fill(0);
  EXPECT_EQ(mask.ExtraData.Items(), nullptr);
  keep();
  mask.Free();
  EXPECT_EQ(mask.ExtraData.Items(), nullptr);
  keep();
  mask.Create(2, 2);
  EXPECT_EQ(mask.ExtraData.Items(), nullptr);
  keep();
  const std::vector<uint8_t> stream = MaskStream(1, 1, {9});
  mask.LoadFromMemory(stream.data(), int32_t(stream.size()), false);
  EXPECT_EQ(mask.ExtraData.Items(), nullptr);
}

TEST(NMaskSpansTest, PicturesKeepEightAttachmentsOfTheirOwn) {
  // Declared outside the inner block so that it is still alive when the destructors of both
  // pictures count into it.
  int deletions = 0;
  const uint32_t valueTag = MakeSlotTag("Valu"), objectTag = MakeSlotTag("Objc");
  {
    NBitmap bitmap(4, 4);
    NAlphaMask mask;
    for (NBitmapBase* picture : {static_cast<NBitmapBase*>(&bitmap),
                                 static_cast<NBitmapBase*>(&mask)}) {
      for (const NDataSlot& slot : picture->Attachments) EXPECT_EQ(slot.tag, NDataSlot::kFree);
      // A number dressed up as a pointer. It is stored as kPlain, so the slot must hand it back
      // unchanged and never delete it.
      auto* value = reinterpret_cast<NSlotData*>(intptr_t{0x123456789});
      EXPECT_GE(StoreSlot(picture->Attachments, valueTag, NDataSlot::kPlain, value), 0);
      auto* object = new CountedSlotData(&deletions);
      EXPECT_GE(StoreSlot(picture->Attachments, objectTag, NDataSlot::kOwned, object), 0);
      EXPECT_EQ(FindSlotData(picture->Attachments, valueTag), value);
      EXPECT_EQ(FindSlotData(picture->Attachments, objectTag), object);
    }
    // A copy starts with free slots; freeing and resizing keep them.
    const NBitmap copy(bitmap);
    // A copied owned pointer would be deleted once by each bitmap.
    for (const NDataSlot& slot : copy.Attachments) EXPECT_EQ(slot.tag, NDataSlot::kFree);
    bitmap.Free();
    MakeSparseSpanSource(mask);
    mask.Resize(3, 3, 1);
    mask.Free();
    EXPECT_NE(FindSlotData(bitmap.Attachments, objectTag), nullptr);
    EXPECT_NE(FindSlotData(mask.Attachments, objectTag), nullptr);

    // Freeing the slot deletes the owned object, the first of three deletions. The plain value
    // keeps its slot, so the seven tags below bring the count to exactly eight.
    EXPECT_TRUE(FreeSlot(mask.Attachments, objectTag));
    EXPECT_EQ(deletions, 1);
    EXPECT_EQ(FindSlotData(mask.Attachments, objectTag), nullptr);
    // Eight and no more: a ninth owned object is refused and deleted.
    for (uint32_t tag = 1; tag <= 7; ++tag)
      EXPECT_GE(StoreSlot(mask.Attachments, tag, NDataSlot::kPlain, nullptr), 0);
    // StoreSlot takes ownership even when it fails, so the caller must not delete the object after
    // a result of -1.
    EXPECT_EQ(StoreSlot(mask.Attachments, 8, NDataSlot::kOwned, new CountedSlotData(&deletions)),
              -1);
    EXPECT_EQ(deletions, 2);
  }
  // The bitmap's owned object went with it.
  EXPECT_EQ(deletions, 3);
}

} // namespace

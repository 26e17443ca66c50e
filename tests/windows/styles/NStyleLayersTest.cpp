#include "windows/styles/NStyleLayers.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// An image under key 100 + number, 1 x 1, coloured by the number.
NStyleImageEntry* MakeEntry(int32_t number) {
  auto* entry = new NStyleImageEntry;
  entry->Key = 100 + number;
  entry->Bitmap.Create(1, 1);
  entry->Bitmap.Fill(0x80000000u | static_cast<uint32_t>(number));
  return entry;
}

// A layer whose pictures are coloured by its number: its bitmap 2 x 1 and
// one image.
NStyleLayer* MakeLayer(int32_t number) {
  auto* layer = new NStyleLayer;
  layer->Flags[0] = static_cast<uint8_t>(number);
  layer->Flags[3] = 0xA5;
  layer->Drawing.BlendMode = number;
  layer->Bitmap.Create(2, 1);
  layer->Bitmap.Fill(0xFF000000u | static_cast<uint32_t>(number));
  layer->Images.Add(MakeEntry(number));
  return layer;
}

void Fill(NStyleLayerList& list, int32_t count) {
  for (int32_t i = 0; i < count; ++i)
    list.Add(MakeLayer(i + 1));
}

TEST(NStyleLayersTest, AssignmentTakesTheSourceCountAtTheArraysCapacity) {
  struct Case {
    int32_t count, capacity;
  } const cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 4}, {5, 8}};
  for (const Case& test : cases) {
    SCOPED_TRACE(test.count);
    NStyleLayerList source, target;
    Fill(source, test.count);
    Fill(target, 3);
    target = source;
    EXPECT_EQ(target.Count(), test.count);
    EXPECT_EQ(target.Capacity(), test.capacity);
    if (test.count == 0) {
      EXPECT_EQ(target.Items(), nullptr);
    }
  }
}

TEST(NStyleLayersTest, CopiesAreDeepAndKeepEveryField) {
  NStyleLayerList source;
  Fill(source, 3);
  source[1]->Images.Add(MakeEntry(9)); // a second image, key 109
  NStyleLayerList copy;
  copy = source;
  ASSERT_EQ(copy.Count(), 3);
  for (int32_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const NStyleLayer& from = *source[i];
    const NStyleLayer& to = *copy[i];
    EXPECT_NE(&to, &from);
    EXPECT_EQ(to.Flags[0], from.Flags[0]);
    EXPECT_EQ(to.Flags[3], 0xA5);
    EXPECT_EQ(to.Drawing.BlendMode, i + 1);
    ASSERT_TRUE(to.Bitmap.HasPixels());
    EXPECT_NE(to.Bitmap.Pixels.Items(), from.Bitmap.Pixels.Items());
    EXPECT_EQ(*to.Bitmap.Pixel(1, 0), *from.Bitmap.Pixel(1, 0));
    ASSERT_EQ(to.Images.Count(), from.Images.Count());
    EXPECT_EQ(to.Images.Capacity(), from.Images.Count());
    for (int32_t k = 0; k < to.Images.Count(); ++k) {
      EXPECT_NE(to.Images[k], from.Images[k]);
      EXPECT_EQ(to.Images[k]->Key, from.Images[k]->Key);
      EXPECT_EQ(*to.Images[k]->Bitmap.Pixel(0, 0), *from.Images[k]->Bitmap.Pixel(0, 0));
    }
  }
  // Painting into the copy leaves the source as it was.
  copy[0]->Bitmap.Fill(0xFFFFFFFF);
  copy[1]->Images[1]->Bitmap.Fill(0xFFFFFFFF);
  EXPECT_EQ(*source[0]->Bitmap.Pixel(0, 0), 0xFF000001u);
  EXPECT_EQ(*source[1]->Images[1]->Bitmap.Pixel(0, 0), 0x80000009u);
  EXPECT_EQ(source[1]->Images[1]->Key, 109);
  // A list assigned to itself keeps its layers.
  copy = *&copy;
  ASSERT_EQ(copy.Count(), 3);
  EXPECT_EQ(*copy[2]->Bitmap.Pixel(0, 0), 0xFF000003u);
}

} // namespace

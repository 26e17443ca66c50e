#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

#include "drawer/software/NBlendDispatch.h"
#include "drawer/software/NBlitKernels.h"

namespace {

constexpr uint32_t kWhite = 0xFFFFFFFFu;

// Opaque, red x and green y + 1: every source pixel tells where it came from.
uint32_t Numbered(int32_t x, int32_t y) {
  return 0xFF000000u | uint32_t(x) << 16 | uint32_t(y + 1) << 8 | 0x5Au;
}

NBitmap NumberedBitmap(int32_t width, int32_t height) {
  NBitmap bitmap(width, height);
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x)
      *bitmap.Pixel(x, y) = Numbered(x, y);
  return bitmap;
}

// Coverage 1 + x + 10 y: an opaque colour copied through it has that alpha.
void Number(NAlphaMask& mask, int32_t width, int32_t height) {
  mask.Create(width, height);
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x)
      mask.Row(y)[x] = uint8_t(1 + x + 10 * y);
}

struct Block {
  NRect rect;
  NPoint position;
  NRect clip;
};

// The source pixel a block transfer puts at (x, y): inside the rectangle
// and the clip, position + (x, y) - corner, when that lies in the source.
std::optional<NPoint> SourceOf(const Block& block, int32_t x, int32_t y, int32_t width,
                               int32_t height) {
  const NRect& r = block.rect;
  const NRect& c = block.clip;
  if (x < r.Left || x > r.Right || y < r.Top || y > r.Bottom) return {};
  if (x < c.Left || x > c.Right || y < c.Top || y > c.Bottom) return {};
  const NPoint from{block.position.X + x - r.Left, block.position.Y + y - r.Top};
  if (from.X < 0 || from.Y < 0 || from.X >= width || from.Y >= height) return {};
  return from;
}

std::string Describe(const Block& block) {
  return "rect (" + std::to_string(block.rect.Left) + ", " + std::to_string(block.rect.Top) + ", " +
         std::to_string(block.rect.Right) + ", " + std::to_string(block.rect.Bottom) + ") from (" +
         std::to_string(block.position.X) + ", " + std::to_string(block.position.Y) + ")";
}

const Block kBlocks[] = {
    {{5, 5, 100, 100}, {0, 0}, {0, 0, 39, 29}}, // larger than the source
    {{0, 0, 9, 9}, {-3, 0}, {0, 0, 39, 29}},    // negative source x
    {{0, 0, 9, 9}, {2, -4}, {0, 0, 39, 29}},    // negative source y
    {{-2, 0, 9, 9}, {0, 0}, {0, 0, 39, 29}},    // left of the target
    {{-2, -3, 9, 9}, {-1, -1}, {2, 1, 8, 6}},   // both, under a clip
    {{3, 3, 20, 20}, {5, 2}, {6, 4, 30, 20}},   // the clip moves the source point
    {{0, 0, 9, 9}, {20, 0}, {0, 0, 39, 29}},    // past the source's width
    {{0, 0, 9, 9}, {0, -10}, {0, 0, 39, 29}},   // wholly above the source
    {{4, 4, 3, 9}, {0, 0}, {0, 0, 39, 29}},     // empty rectangle
    {{0, 0, 9, 9}, {0, 0}, {10, 10, 5, 20}},    // reversed clip
    {{-100, -100, 200, 200}, {-120, -95}, {0, 0, 39, 29}},
};

TEST(BitBltKernel, DrawsTheBlockWhereSourceAndClipMeet) {
  const NBitmap source = NumberedBitmap(20, 10);
  for (const Block& block : kBlocks) {
    NBitmap target(40, 30);
    target.SetClipRect(block.clip);
    target.ClearChanged();
    NRect rect = block.rect;
    BitBltKernel<BlendMode::AlphaBlend>(target, rect, source, block.position, kWhite);
    for (int32_t y = 0; y < target.Height; ++y)
      for (int32_t x = 0; x < target.Width; ++x) {
        const auto from = SourceOf(block, x, y, source.Width, source.Height);
        const uint32_t expected = from ? Numbered(from->X, from->Y) : kWhite;
        ASSERT_EQ(*target.Pixel(x, y), expected) << Describe(block) << " at " << x << ", " << y;
      }
    EXPECT_FALSE(target.IsChanged()) << "only Copy marks the target";
  }
}

TEST(AlphaMaskKernel, PaintsTheColourWhereMaskAndClipMeet) {
  NAlphaMask mask;
  Number(mask, 10, 10);
  const uint32_t colour = 0xFF102030u;
  for (const Block& block : kBlocks) {
    NBitmap target(40, 30);
    target.SetClipRect(block.clip);
    NRect rect = block.rect;
    // Copy writes the colour with the coverage as alpha, so each pixel
    // shows the mask byte it took.
    AlphaMaskKernel<BlendMode::Copy>(target, rect, mask, block.position, colour);
    for (int32_t y = 0; y < target.Height; ++y)
      for (int32_t x = 0; x < target.Width; ++x) {
        const auto from = SourceOf(block, x, y, mask.Width, mask.Height);
        const uint32_t expected =
            from ? (0x102030u | uint32_t(1 + from->X + 10 * from->Y) << 24) : kWhite;
        ASSERT_EQ(*target.Pixel(x, y), expected) << Describe(block) << " at " << x << ", " << y;
      }
  }
}

TEST(BitBltKernel, CopyTakesTheAlphaAndIgnoresTheGlobalAlpha) {
  NBitmap source(2, 1);
  *source.Pixel(0, 0) = 0x00112233u;
  *source.Pixel(1, 0) = 0x80445566u;
  NBitmap target(2, 1);
  target.ClearChanged();
  NRect rect{0, 0, 1, 0};
  BitBltKernel<BlendMode::Copy>(target, rect, source, {0, 0}, 0x00FFFFFFu);
  EXPECT_EQ(*target.Pixel(0, 0), 0x00112233u);
  EXPECT_EQ(*target.Pixel(1, 0), 0x80445566u);
  EXPECT_TRUE(target.IsChanged());

  NBitmap untouched(2, 1);
  rect = {0, 0, 1, 0};
  BitBltKernel<BlendMode::AlphaBlend>(untouched, rect, source, {0, 0}, 0x00FFFFFFu);
  EXPECT_EQ(*untouched.Pixel(1, 0), kWhite) << "AlphaBlend under global alpha 0";
}

TEST(BlitKernels, SourcesWithoutPixelsDrawNothing) {
  NBitmap target(4, 4);
  NBitmap empty;
  NBitmap headerOnly;
  headerOnly.Width = headerOnly.Height = 4; // a size, no pixels
  NAlphaMask noMask;
  for (const NBitmap* source : {&empty, &headerOnly}) {
    NRect rect{0, 0, 3, 3};
    BitBltKernel<BlendMode::AlphaBlend>(target, rect, *source, {0, 0}, kWhite);
    rect = {0, 0, 3, 3};
    BitBltKernel<BlendMode::Copy>(target, rect, *source, {0, 0}, kWhite);
    rect = {0, 0, 3, 3};
    PatBltKernel<BlendMode::Copy>(target, rect, *source, {0, 0, 3, 3}, kWhite, 0, 0);
  }
  NRect rect{0, 0, 3, 3};
  AlphaMaskKernel<BlendMode::Copy>(target, rect, noMask, {0, 0}, 0);
  for (int32_t y = 0; y < 4; ++y)
    for (int32_t x = 0; x < 4; ++x)
      ASSERT_EQ(*target.Pixel(x, y), kWhite) << x << ", " << y;
}

TEST(BlitKernels, AClipStoredPastThePixelsIsHeldToThem) {
  // Only SetClipRect keeps the clip inside; the field itself is open.
  const NBitmap source = NumberedBitmap(20, 20);
  NAlphaMask mask;
  Number(mask, 10, 10);
  NBitmap target(6, 5);
  target.Clip = {-50, -50, 100, 100};
  NRect rect{-10, -10, 30, 30};
  BitBltKernel<BlendMode::AlphaBlend>(target, rect, source, {0, 0}, kWhite);
  EXPECT_EQ(rect, (NRect{0, 0, 5, 4}));
  EXPECT_EQ(*target.Pixel(5, 4), Numbered(15, 14));
  rect = {-10, -10, 30, 30};
  PatBltKernel<BlendMode::AlphaBlend>(target, rect, source, {0, 0, 3, 3}, kWhite, -10, -10);
  EXPECT_EQ(rect, (NRect{0, 0, 5, 4}));
  EXPECT_EQ(*target.Pixel(5, 4), Numbered(3, 2));
  rect = {-3, -3, 30, 30};
  AlphaMaskKernel<BlendMode::Copy>(target, rect, mask, {0, 0}, 0xFF000000u);
  EXPECT_EQ(rect, (NRect{0, 0, 5, 4}));
  EXPECT_EQ(*target.Pixel(5, 4), uint32_t(1 + 8 + 70) << 24);
}

TEST(BlendRow, AlphaBlendOfEveryAlphaPairInRowsOfEveryLength) {
  // The four-at-a-time row against the operator, with every source alpha
  // under every global alpha and runs that end between groups of four.
  uint32_t source[256], destination[256], expected[256];
  for (uint32_t alpha = 0; alpha < 256; ++alpha)
    for (int32_t count : {256, 255, 7, 5, 3, 1, 0}) {
      for (uint32_t i = 0; i < 256; ++i) {
        source[i] = i << 24 | (i * 2654435761u & 0xFFFFFFu);
        destination[i] = expected[i] = (i * 40503u + alpha * 977u) * 2246822519u;
      }
      for (int32_t i = 0; i < count; ++i)
        BlendPixel<BlendMode::AlphaBlend>(source[i], expected[i], alpha);
      BlendRow<BlendMode::AlphaBlend>(destination, source, count, alpha);
      for (int32_t i = 0; i < 256; ++i)
        ASSERT_EQ(destination[i], expected[i]) << alpha << " " << count << " " << i;
    }
}

struct Tiling {
  NRect rect;
  NRect tile;
  NRect clip;
  const char* what;
};

// PatBlt tiles: target pixel (x, y) of the rectangle and the clip takes tile
// pixel ((x - x0) mod w, (y - y0) mod h) of the tile cut to the source.
TEST(PatBltKernel, TilesFromTheRectanglesOwnCorner) {
  const NBitmap source = NumberedBitmap(8, 6);
  const Tiling cases[] = {
      {{2, 1, 30, 20}, {1, 2, 4, 4}, {0, 0, 39, 29}, "larger than the tile"},
      {{10, 3, 30, 20}, {1, 1, 4, 3}, {13, 5, 39, 29}, "left and top clipped away"},
      {{-7, -5, 30, 20}, {0, 0, 2, 1}, {0, 0, 39, 29}, "corner outside the target"},
      {{3, 3, 5, 4}, {1, 1, 6, 5}, {0, 0, 39, 29}, "smaller than the tile"},
      {{3, 3, 12, 7}, {5, 4, 5, 4}, {0, 0, 39, 29}, "one-pixel tile"},
      {{0, 0, 20, 10}, {-2, -1, 2, 3}, {0, 0, 39, 29}, "tile reaching left of the source"},
      {{0, 0, 20, 10}, {6, 4, 12, 9}, {0, 0, 39, 29}, "tile reaching past the source"},
      {{0, 0, 20, 10}, {-10, 0, 9, 9}, {0, 0, 39, 29}, "tile larger than the source"},
  };
  for (const Tiling& c : cases) {
    NBitmap target(40, 30);
    target.SetClipRect(c.clip);
    NRect rect = c.rect;
    PatBltKernel<BlendMode::AlphaBlend>(target, rect, source, c.tile, kWhite, c.rect.Left,
                                        c.rect.Top);
    const NRect tile{std::max(c.tile.Left, 0), std::max(c.tile.Top, 0), std::min(c.tile.Right, 7),
                     std::min(c.tile.Bottom, 5)};
    const int32_t w = tile.Right - tile.Left + 1, h = tile.Bottom - tile.Top + 1;
    for (int32_t y = 0; y < target.Height; ++y)
      for (int32_t x = 0; x < target.Width; ++x) {
        const bool inside =
            x >= std::max(c.rect.Left, c.clip.Left) && x <= std::min(c.rect.Right, c.clip.Right) &&
            y >= std::max(c.rect.Top, c.clip.Top) && y <= std::min(c.rect.Bottom, c.clip.Bottom);
        const uint32_t expected =
            inside ? Numbered(tile.Left + (x - c.rect.Left) % w, tile.Top + (y - c.rect.Top) % h)
                   : kWhite;
        ASSERT_EQ(*target.Pixel(x, y), expected) << c.what << " at " << x << ", " << y;
      }
  }
}

TEST(PatBltKernel, PhaseUnderAClipStartsInsideTheTile) {
  // Origin x 10, tile width 4, clip from x 13: x 13 shows tile column 3.
  const NBitmap source = NumberedBitmap(8, 6);
  NBitmap target(40, 30);
  target.SetClipRect({13, 0, 39, 29});
  NRect rect{10, 0, 20, 0};
  PatBltKernel<BlendMode::AlphaBlend>(target, rect, source, {2, 0, 5, 0}, kWhite, 10, 0);
  EXPECT_EQ(*target.Pixel(12, 0), kWhite);
  EXPECT_EQ(*target.Pixel(13, 0), Numbered(5, 0));
  EXPECT_EQ(*target.Pixel(14, 0), Numbered(2, 0));
  EXPECT_EQ(rect, (NRect{13, 0, 20, 0}));
}

TEST(PatBltKernel, EmptyTilesDrawNothing) {
  const NBitmap source = NumberedBitmap(8, 6);
  for (const NRect& tile : {NRect{2, 2, 1, 4}, NRect{2, 2, 4, 1}, NRect{8, 0, 12, 5},
                            NRect{-5, 0, -1, 5}, NRect{0, 6, 7, 9}}) {
    NBitmap target(10, 10);
    NRect rect{0, 0, 9, 9};
    PatBltKernel<BlendMode::Copy>(target, rect, source, tile, kWhite, 0, 0);
    for (int32_t y = 0; y < 10; ++y)
      for (int32_t x = 0; x < 10; ++x)
        ASSERT_EQ(*target.Pixel(x, y), kWhite) << tile.Left << " " << tile.Right;
  }
}

// Each mode's kernels blend every pixel as the mode's operator does, Copy
// replacing it; the destination row holds transparent, faint and opaque
// pixels and the sources every kind of alpha.
TEST(BlitKernels, EveryModeBlendsAsItsOperator) {
  const uint32_t destinations[8] = {0x00000000u, 0x01FFFFFFu, 0x80406080u, 0xFF102030u,
                                    0xFFF0E0D0u, 0x00808080u, 0xC0FF0000u, 0xFF7F7F7Fu};
  const uint32_t sources[8] = {0xFF000000u, 0x00FFFFFFu, 0x80C08040u, 0xFF30FF10u,
                               0x01203040u, 0xFEFEFEFEu, 0x40000080u, 0xFF7F8081u};
  const uint8_t coverage[8] = {0, 255, 128, 1, 254, 77, 200, 255};
  for (int32_t value = 1; value < kBlendModeCount; ++value)
    for (uint32_t alpha : {0u, 128u, 255u}) {
      NBitmap source(8, 1), target(8, 1), tiled(16, 1), masked(8, 1);
      NAlphaMask mask;
      mask.Create(8, 1);
      for (int32_t x = 0; x < 8; ++x) {
        *source.Pixel(x, 0) = sources[x];
        *target.Pixel(x, 0) = *masked.Pixel(x, 0) = destinations[x];
        *tiled.Pixel(x, 0) = *tiled.Pixel(x + 8, 0) = destinations[x];
        mask.Row(0)[x] = coverage[x];
      }
      const uint32_t colour = alpha << 24 | 0x3060C0u;
      uint32_t blitted[8], tiledExpected[16], maskedExpected[8];
      DispatchBlendMode("kernels", BlendMode(value), [&]<BlendMode Mode>() {
        NRect rect{0, 0, 7, 0};
        BitBltKernel<Mode>(target, rect, source, {0, 0}, alpha << 24 | 0xFFFFFFu);
        rect = {0, 0, 15, 0};
        PatBltKernel<Mode>(tiled, rect, source, {0, 0, 7, 0}, alpha << 24 | 0xFFFFFFu, 0, 0);
        rect = {0, 0, 7, 0};
        AlphaMaskKernel<Mode>(masked, rect, mask, {0, 0}, colour);
        for (int32_t x = 0; x < 16; ++x) {
          uint32_t& pixel = tiledExpected[x];
          const uint32_t s = sources[x % 8];
          pixel = destinations[x % 8];
          if constexpr (Mode == BlendMode::Copy)
            pixel = (s & 0xFFFFFFu) | ((s >> 24) + 1) * alpha >> 8 << 24;
          else
            BlendPixel<Mode>(s, pixel, alpha);
          if (x < 8) blitted[x] = Mode == BlendMode::Copy ? s : pixel;
        }
        for (int32_t x = 0; x < 8; ++x) {
          uint32_t& pixel = maskedExpected[x];
          pixel = destinations[x];
          if constexpr (Mode == BlendMode::Copy)
            pixel = 0x3060C0u | ((alpha + 1) * coverage[x]) >> 8 << 24;
          else
            BlendPixel<Mode>(colour, pixel, coverage[x]);
        }
      });
      for (int32_t x = 0; x < 16; ++x) {
        if (x < 8) {
          EXPECT_EQ(*target.Pixel(x, 0), blitted[x]) << "BitBlt " << value << " " << alpha;
          EXPECT_EQ(*masked.Pixel(x, 0), maskedExpected[x]) << "mask " << value << " " << alpha;
        }
        EXPECT_EQ(*tiled.Pixel(x, 0), tiledExpected[x]) << "PatBlt " << value << " " << alpha;
      }
    }
}

// A sparse mask: empty rows at the top, in the middle and at the bottom,
// stretches of faint to full coverage of one to several pixels, some at the
// mask's edges.
void Sparse(NAlphaMask& mask) {
  mask.Create(12, 9);
  mask.Fill(0);
  const NMaskSpan stretches[] = {{1, 0, 2}, {1, 5, 5},   {1, 9, 11}, {2, 3, 8},
                                 {5, 0, 0}, {5, 11, 11}, {6, 1, 10}, {7, 4, 6}};
  for (const NMaskSpan& span : stretches)
    for (int32_t x = span.First; x <= span.Last; ++x)
      mask.Row(span.Row)[x] = uint8_t(1 + (x * 53 + span.Row * 31) % 255);
}

// Transparent, faint and opaque pixels of a hash, so that every mode's rule
// at coverage 0 shows.
NBitmap Backdrop() {
  NBitmap bitmap(40, 30);
  const uint32_t alphas[4] = {0x00u, 0x01u, 0x80u, 0xFFu};
  for (int32_t y = 0; y < bitmap.Height; ++y)
    for (int32_t x = 0; x < bitmap.Width; ++x)
      *bitmap.Pixel(x, y) =
          alphas[(x + y) % 4] << 24 | (uint32_t(x * 2654435761u + y * 40503u) & 0xFFFFFFu);
  return bitmap;
}

// Painting along a mask's span index gives the picture of the full walk, in
// every mode, for every cut of the block.
TEST(AlphaMaskKernel, AMaskWithItsSpanIndexPaintsAsOneWithout) {
  NAlphaMask plain, indexed;
  Sparse(plain);
  Sparse(indexed);
  indexed.BuildSpanIndex();
  ASSERT_NE(indexed.SpanIndex(), nullptr);
  const Block blocks[] = {{{3, 4, 30, 20}, {0, 0}, {0, 0, 39, 29}},
                          {{3, 4, 30, 20}, {4, 2}, {0, 0, 39, 29}}, // cuts spans at the left
                          {{3, 4, 9, 8}, {2, 1}, {0, 0, 39, 29}},   // and at the right
                          {{3, 4, 30, 20}, {0, 0}, {6, 6, 10, 9}}}; // the clip cuts rows
  for (int32_t value = 1; value < kBlendModeCount; ++value)
    for (uint32_t colour : {0xFF3060C0u, 0x7FC08040u})
      for (const Block& block : blocks) {
        NBitmap full = Backdrop(), spans = Backdrop();
        full.SetClipRect(block.clip);
        spans.SetClipRect(block.clip);
        NRect fullRect = block.rect, spansRect = block.rect;
        DispatchBlendMode("kernels", BlendMode(value), [&]<BlendMode Mode>() {
          AlphaMaskKernel<Mode>(full, fullRect, plain, block.position, colour);
          AlphaMaskKernel<Mode>(spans, spansRect, indexed, block.position, colour);
        });
        EXPECT_EQ(spansRect, fullRect);
        for (int32_t y = 0; y < full.Height; ++y)
          for (int32_t x = 0; x < full.Width; ++x)
            ASSERT_EQ(*spans.Pixel(x, y), *full.Pixel(x, y))
                << "mode " << value << " " << Describe(block) << " at " << x << ", " << y;
      }
}

// An index left stale by writing through Row shows which pixels a kernel
// visits: the modes that keep uncovered pixels only the indexed stretches,
// Copy, Overlay and Average the whole block.
TEST(AlphaMaskKernel, OnlyTheModesThatKeepUncoveredPixelsFollowTheIndex) {
  NAlphaMask mask;
  Sparse(mask);
  mask.BuildSpanIndex();
  for (int32_t y = 0; y < mask.Height; ++y)
    std::fill_n(mask.Row(y), mask.Width, uint8_t{255});
  const struct {
    BlendMode mode;
    bool wholeBlock;
  } cases[] = {{BlendMode::AlphaBlend, false}, {BlendMode::Max, false},
               {BlendMode::Invert, false},     {BlendMode::Copy, true},
               {BlendMode::Overlay, true},     {BlendMode::Average, true}};
  const NRect block{2, 3, 2 + 11, 3 + 8};
  for (const auto& c : cases) {
    NBitmap target(20, 16);
    target.Fill(0);
    NRect rect = block;
    DispatchBlendMode("kernels", c.mode, [&]<BlendMode Mode>() {
      AlphaMaskKernel<Mode>(target, rect, mask, {0, 0}, 0xFF336699u);
    });
    for (int32_t y = 0; y < target.Height; ++y)
      for (int32_t x = 0; x < target.Width; ++x) {
        const bool inBlock =
            x >= block.Left && x <= block.Right && y >= block.Top && y <= block.Bottom;
        bool indexed = false;
        if (inBlock)
          for (const NMaskSpan& span : mask.SpanIndex()->All())
            indexed |= span.Row == y - block.Top && x - block.Left >= span.First &&
                       x - block.Left <= span.Last;
        const bool painted = (*target.Pixel(x, y) & 0xFFFFFFu) != 0;
        ASSERT_EQ(painted, c.wholeBlock ? inBlock : indexed)
            << "mode " << int32_t(c.mode) << " at " << x << ", " << y;
      }
  }
}

} // namespace

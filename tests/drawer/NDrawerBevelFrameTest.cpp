// Styled rectangles: the calls a bevel frame makes for each corner type,
// and, drawn into a character grid, the shapes its strips make.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "drawer/NDrawer.h"
#include "drawer/RecordingDrawer.h"

namespace {

using Calls = std::vector<std::string>;

// The border and fill colours' blue bytes are the characters they paint.
const NColor kBorder(0xff000042u); // 'B'
const NColor kFill(0xff000066u);   // 'f'
// Alpha zero switches a part off: used as the border or fill colour, it makes the frame draw
// nothing for that part.
const NColor kNone(0x00000000u);

// Border and fill get different blend modes, so the end of a recorded call tells which part made
// it: m15 is the border and m12 the fill.
NRectangleStyle Style(NRect rect, int32_t width, int32_t corner, CornerType type,
                      NColor border = kBorder, NColor fill = kFill) {
  NRectangleStyle style;
  style.Rect = rect;
  style.BorderMode = BlendMode::Add;
  style.FillMode = BlendMode::Copy;
  style.BorderWidth = width;
  style.CornerSize = corner;
  style.BorderColor = border;
  style.FillColor = fill;
  // With both fill colours equal the tests expect plain fills. The gradient test replaces this
  // colour and names a gradient type as well.
  style.SecondFillColor = fill;
  style.Corner = type;
  return style;
}

// Records every call and paints the rectangles' pixels into a grid of
// characters, the colour's blue byte at each pixel.
class GridDrawer : public RecordingDrawer {
public:
  // The grid is indexed row first, then column, although the arguments come the other way round. A
  // '.' is a pixel that no call has painted.
  GridDrawer(int32_t columns, int32_t rows) : grid(rows, std::string(columns, '.')) {}
  // The call is recorded by the base first, then its pixels are painted, with all four edges
  // included. The mode is not applied: a later call simply overwrites an earlier one, so the grid
  // shows what lies on top.
  void FillRectangle(const NRect& r, NColor c, BlendMode m) override {
    RecordingDrawer::FillRectangle(r, c, m);
    for (int32_t y = r.Top; y <= r.Bottom; ++y)
      for (int32_t x = r.Left; x <= r.Right; ++x)
        Paint(x, y, c);
  }
  // Paints the outline alone, one pixel thick, and leaves the inside as earlier calls left it.
  void Rectangle(const NRect& r, NColor c, BlendMode m) override {
    RecordingDrawer::Rectangle(r, c, m);
    for (int32_t y = r.Top; y <= r.Bottom; ++y)
      for (int32_t x = r.Left; x <= r.Right; ++x)
        if (x == r.Left || x == r.Right || y == r.Top || y == r.Bottom) Paint(x, y, c);
  }
  // Pixels outside the grid are dropped, so a frame may reach past it. The row is tested before
  // grid[y] is read for its length.
  void Paint(int32_t x, int32_t y, NColor c) {
    if (y >= 0 && y < int32_t(grid.size()) && x >= 0 && x < int32_t(grid[y].size()))
      grid[y][x] = char(c.Blue);
  }
  std::vector<std::string> grid;
};

TEST(NDrawerBevelFrameTest, NothingOnDrawsNothingAndAFillAloneIsNotShrunk) {
  RecordingDrawer drawer;
  drawer.PaintBevelFrame(Style({0, 0, 19, 9}, 3, 4, CornerType::Triangle, kNone, kNone));
  EXPECT_EQ(drawer.calls, Calls{});
  // The border width is 3 but its colour has no alpha, so the fill keeps (0,0,19,9) instead of
  // shrinking to (3,3,16,6).
  drawer.PaintBevelFrame(Style({0, 0, 19, 9}, 3, 0, CornerType::Normal, kNone));
  EXPECT_EQ(drawer.calls, Calls{"FillRectangle (0,0,19,9) ff000066 m12"});
}

TEST(NDrawerBevelFrameTest, ANormalFrameIsAnOutlineOrStripsAroundTheShrunkFill) {
  GridDrawer thin(8, 5);
  // A border of one pixel shrinks the fill by one on each side and is then a single Rectangle
  // call, not four strips.
  thin.PaintBevelFrame(Style({0, 0, 7, 4}, 1, 0, CornerType::Normal));
  EXPECT_EQ(thin.calls,
            (Calls{"FillRectangle (1,1,6,3) ff000066 m12", "Rectangle (0,0,7,4) ff000042 m15"}));
  GridDrawer wide(10, 8);
  // Three pixels off each side of a 10 x 8 frame leave a fill of 4 x 2, at columns 3..6 and rows
  // 3..4. The five calls are that fill and four strips.
  wide.PaintBevelFrame(Style({0, 0, 9, 7}, 3, 0, CornerType::Normal));
  EXPECT_EQ(wide.calls.size(), 5u);
  EXPECT_EQ(wide.grid, (std::vector<std::string>{
                           "BBBBBBBBBB",
                           "BBBBBBBBBB",
                           "BBBBBBBBBB",
                           "BBBffffBBB",
                           "BBBffffBBB",
                           "BBBBBBBBBB",
                           "BBBBBBBBBB",
                           "BBBBBBBBBB",
                       }));
  // The side strips run the full height, the top and bottom ones between them.
  EXPECT_EQ(wide.calls[1], "FillRectangle (0,0,2,7) ff000042 m15");
  // The top strip covers columns 3..6, between the side strips at 0..2 and 7..9. No corner pixel
  // is painted twice, which would show with a mode such as Add.
  EXPECT_EQ(wide.calls[3], "FillRectangle (3,0,6,2) ff000042 m15");
}

TEST(NDrawerBevelFrameTest, AGradientFillGoesThroughTheNamedGradient) {
  RecordingDrawer drawer;
  NRectangleStyle style = Style({0, 0, 19, 9}, 2, 0, CornerType::Normal, kNone);
  style.SecondFillColor = NColor(0xff0000ffu);
  // The inverted type hands over the second colour first, and the 1 after the colours is the
  // direction that runs along the columns. The border is off, so its width of 2 does not shrink
  // the rectangle.
  style.Gradient = GradientType::HorizontalInverted;
  drawer.PaintBevelFrame(style);
  EXPECT_EQ(drawer.calls, Calls{"FillRectangleGradient (0,0,19,9) ff0000ff ff000066 1 m12"});
}

TEST(NDrawerBevelFrameTest, RoundCornersOfNoSizeDrawAsNormal) {
  RecordingDrawer normal, round;
  normal.PaintBevelFrame(Style({0, 0, 19, 9}, 1, 0, CornerType::Normal));
  round.PaintBevelFrame(Style({0, 0, 19, 9}, 1, 0, CornerType::Round));
  EXPECT_EQ(round.calls, normal.calls);
  round.calls.clear();
  // With a real corner size both round calls take the whole rectangle. The fill is not shrunk by
  // the border width of 3, unlike that of a normal frame.
  round.PaintBevelFrame(Style({0, 0, 19, 9}, 3, 4, CornerType::Round));
  EXPECT_EQ(round.calls, (Calls{"FillRoundRectangle (0,0,19,9) 4 ff000066 m12",
                                "RoundRectangle (0,0,19,9) 4 ff000042 m15"}));
}

TEST(NDrawerBevelFrameTest, TriangleExteriorRowsLengthenInward) {
  GridDrawer drawer(20, 10);
  // Step k draws a row from column 2 - k to 16 + k, once from the top and once from the bottom:
  // 2..16, then 1..17, then 0..18. The side strips fill the rows between, 3..6.
  drawer.PaintBevelFrame(Style({0, 0, 19, 9}, 3, 0, CornerType::TriangleExterior));
  EXPECT_EQ(drawer.grid, (std::vector<std::string>{
                             "..BBBBBBBBBBBBBBB...",
                             ".BBBBBBBBBBBBBBBBB..",
                             "BBBBBBBBBBBBBBBBBBB.",
                             "BBBffffffffffffffBBB",
                             "BBBffffffffffffffBBB",
                             "BBBffffffffffffffBBB",
                             "BBBffffffffffffffBBB",
                             "BBBBBBBBBBBBBBBBBBB.",
                             ".BBBBBBBBBBBBBBBBB..",
                             "..BBBBBBBBBBBBBBB...",
                         }));
  // The fill and the reading of the clip take the first two places, so the outermost pair of rows
  // comes at 2 and 3.
  EXPECT_EQ(drawer.calls[2], "FillRectangle (2,0,16,0) ff000042 m15");
  EXPECT_EQ(drawer.calls[3], "FillRectangle (2,9,16,9) ff000042 m15");
}

TEST(NDrawerBevelFrameTest, TriangleExteriorRowsOutsideTheClipAreNotAskedFor) {
  // Rows 1..8 visible: steps 1 and 2, top and bottom in turn.
  GridDrawer drawer(20, 10);
  drawer.clip = {0, 1, 19, 8};
  // Step 0 would draw rows 0 and 9, which the clip hides, so the first call is for row 1. The side
  // strips are asked for after the rows.
  drawer.PaintBevelFrame(Style({0, 0, 19, 9}, 3, 0, CornerType::TriangleExterior, kBorder, kNone));
  EXPECT_EQ(drawer.calls,
            (Calls{"GetClipRect", "FillRectangle (1,1,17,1) ff000042 m15",
                   "FillRectangle (1,8,17,8) ff000042 m15", "FillRectangle (0,2,18,2) ff000042 m15",
                   "FillRectangle (0,7,18,7) ff000042 m15", "FillRectangle (0,3,2,6) ff000042 m15",
                   "FillRectangle (17,3,19,6) ff000042 m15"}));
  // A width of a billion costs the clip's rows, not a billion calls.
  RecordingDrawer huge;
  huge.clip = {0, 0, 99, 1};
  // The bottom row of step k is 999999999 - k, which is row 1 at k = 999999998 and row 0 at k =
  // 999999999. Both visible rows are therefore drawn from each end.
  huge.PaintBevelFrame(
      Style({0, 0, 199, 999999999}, 1000000000, 0, CornerType::TriangleExterior, kBorder, kNone));
  // Rows 0 and 1 from the top; the bottom rows reach the clip at k near 1e9.
  EXPECT_EQ(huge.calls.size(), 1u + 2 + 2 + 2);
}

TEST(NDrawerBevelFrameTest, LineTypesDrawTheirStripsOnly) {
  // The strips of a 20 x 10 frame with a border of 3. Each stops short of the 3 x 3 corner
  // squares, which the line types leave unpainted.
  const std::string left = "FillRectangle (0,3,2,6) ff000042 m15";
  const std::string right = "FillRectangle (17,3,19,6) ff000042 m15";
  const std::string top = "FillRectangle (3,0,16,2) ff000042 m15";
  const std::string bottom = "FillRectangle (3,7,16,9) ff000042 m15";
  const struct {
    CornerType type;
    int32_t width;
    Calls strips;
  } cases[] = {
      {CornerType::RoundLeftLine, 3, {left}},
      {CornerType::RoundRightLine, 3, {right}},
      {CornerType::RoundLeftRightLine, 3, {left, right}},
      {CornerType::RoundTopLine, 3, {top}},
      {CornerType::RoundBottomLine, 3, {bottom}},
      {CornerType::RoundTopBottomLine, 3, {top, bottom}},
      // One pixel wide takes the plain path, with the same strips.
      {CornerType::RoundLeftRightLine,
       1,
       {"FillRectangle (0,1,0,8) ff000042 m15", "FillRectangle (19,1,19,8) ff000042 m15"}},
      // Triangle corners no larger than the border, and types past the
      // list, draw no border.
      {CornerType::Triangle, 3, {}},
      {CornerType(11), 3, {}},
      {CornerType(11), 1, {"Rectangle (0,0,19,9) ff000042 m15"}},
  };
  for (const auto& c : cases) {
    RecordingDrawer drawer;
    // The corner size is 3 in every case. At width 1 the side strips still run over rows 1..8, so
    // their ends are set in by the border's width and not by the corner size.
    drawer.PaintBevelFrame(Style({0, 0, 19, 9}, c.width, 3, c.type));
    // The slice below starts at begin() + 1, which is only valid when there is at least one call.
    // A failure here ends the whole test.
    ASSERT_FALSE(drawer.calls.empty());
    // A result of 0 from rfind with start 0 means the text begins with that name. The fill's
    // rectangle is not compared.
    EXPECT_EQ(drawer.calls[0].rfind("FillRectangle", 0), 0u) << "the fill comes first";
    EXPECT_EQ(Calls(drawer.calls.begin() + 1, drawer.calls.end()), c.strips)
        << int(c.type) << ' ' << c.width;
  }
}

TEST(NDrawerBevelFrameTest, CutCornersUnderAWideBorderArePolygonsBetweenStrips) {
  RecordingDrawer drawer;
  // The strips start one pixel past the corner size, at 3 + 1 = 4, and end at 19 - 4 = 15 across
  // and 9 - 4 = 5 down. The corner polygons go round from the top left by way of the bottom left,
  // and the fill is an octagon of its own inside the border.
  drawer.PaintBevelFrame(Style({0, 0, 19, 9}, 2, 3, CornerType::Triangle));
  EXPECT_EQ(
      drawer.calls,
      (Calls{"FillPolygon [(2,3)(2,6)(3,7)(16,7)(18,6)(18,3)(16,1)(3,1)] ff000066 m12 (0,0)",
             "FillPolygon [(0,3)(2,3)(4,2)(4,0)] ff000042 m15 (0,0)",
             "FillPolygon [(0,5)(2,5)(4,7)(4,9)] ff000042 m15 (0,0)",
             "FillPolygon [(19,5)(17,5)(16,7)(16,9)] ff000042 m15 (0,0)",
             "FillPolygon [(19,3)(17,3)(16,2)(16,0)] ff000042 m15 (0,0)",
             "FillRectangle (0,4,1,5) ff000042 m15", "FillRectangle (18,4,19,5) ff000042 m15",
             "FillRectangle (4,0,15,1) ff000042 m15", "FillRectangle (4,8,15,9) ff000042 m15"}));
}

TEST(NDrawerBevelFrameTest, CutCornersUnderAThinBorderAreAnOutlinedOctagon) {
  RecordingDrawer drawer;
  drawer.PaintBevelFrame(Style({0, 0, 19, 9}, 1, 3, CornerType::Triangle));
  // Each corner is cut 3 pixels along both sides, as from (0,3) to (3,0). Fill and outline share
  // these points; the line repeats the first one at its end to close the shape, while the polygon
  // does not need it.
  const std::string octagon = "(0,3)(0,6)(3,9)(16,9)(19,6)(19,3)(16,0)(3,0)";
  EXPECT_EQ(drawer.calls, (Calls{"FillPolygon [" + octagon + "] ff000066 m12 (0,0)",
                                 "PolyLine [" + octagon + "(0,3)] pen ff000042 1 m15 (0,0)"}));
}

TEST(NDrawerBevelFrameTest, RoundExteriorCornersAreDiscsClippedToTheirSquares) {
  // The clip leaves the right-hand corners out: their discs are not drawn
  // and the clip is not changed for them. The clip in force comes back.
  RecordingDrawer drawer;
  // The right-hand corner squares start at column 17, past the clip's last column 15. Only discs
  // are left out for that: the right side strip at 17..19 is still asked for. The discs have
  // radius 3 and centres 3 pixels in from the edges, so (3,3) and (3,9 - 3).
  drawer.clip = {0, 0, 15, 49};
  drawer.PaintBevelFrame(Style({0, 0, 19, 9}, 3, 0, CornerType::RoundExterior, kBorder, kNone));
  EXPECT_EQ(
      drawer.calls,
      (Calls{"GetClipRect", "SetClipRect (0,0,2,2)", "FillCircle (3,3) 3 ff000042 m15",
             "SetClipRect (0,7,2,9)", "FillCircle (3,6) 3 ff000042 m15", "SetClipRect (0,0,15,49)",
             "FillRectangle (0,3,2,6) ff000042 m15", "FillRectangle (17,3,19,6) ff000042 m15",
             "FillRectangle (3,0,16,2) ff000042 m15", "FillRectangle (3,7,16,9) ff000042 m15"}));
}

// Its FillCircle throws, as a drawer's primitive may.
class ThrowingCircleDrawer : public RecordingDrawer {
public:
  void FillCircle(NPoint, int32_t, NColor, BlendMode) override { throw std::runtime_error("disc"); }
};

TEST(NDrawerBevelFrameTest, AFailingCornerDiscStillGivesTheClipBack) {
  ThrowingCircleDrawer drawer;
  EXPECT_THROW(
      drawer.PaintBevelFrame(Style({0, 0, 19, 9}, 3, 0, CornerType::RoundExterior, kBorder, kNone)),
      std::runtime_error);
  // The throw comes after the clip was narrowed to the first corner's square, so getting the
  // drawer's starting clip back shows that it is restored on the way out.
  EXPECT_EQ(drawer.clip, (NRect{0, 0, 99, 49}));
}

} // namespace

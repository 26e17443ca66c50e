/*
 * Checks how a table row divides its width among cells, what padding, borders and spaces add to
 * it, and where a cell's content lands when painted. Most tests build a row by hand through the
 * fixture, run a measuring or painting pass and then read the widths stored in the cells or the
 * calls recorded by the drawer. The last two parse markup instead, to feed in sizes far outside
 * the usual ranges.
 */
#include <gtest/gtest.h>

#include "MarkupDrawer.h"
#include "markup/NMarkupBox.h"
#include "markup/NMarkupMeasure.h"
#include "markup/NMarkupRow.h"

namespace {

// Members are initialised in the order they are declared: context is made from text and drawer,
// and row refers to the element appended to text, so both must stay below them. text owns the row;
// the fixture only holds a reference.
struct TableFixture : ::testing::Test {
  MarkupDrawer drawer;
  NMarkupText text;
  NMarkupContext context = MakeMarkupContext(text, drawer, -1, 0);
  NMarkupRow& row = static_cast<NMarkupRow&>(*text.Append(std::make_unique<NMarkupRow>()));

  // A cell of width percent holding a rectangle box as its content.
  NMarkupCell& AddCell(NMarkupSize width, int32_t contentHeight = 4, int16_t padding = 0) {
    NMarkupCell& cell = *row.AppendCell(std::make_unique<NMarkupCell>());
    cell.width = width;
    cell.padding = padding;
    // CellBands picks out the bands by this colour, printed as ff0000ff, so the two must change
    // together.
    cell.fillColour = NColor(0xff0000ffu);
    auto box = std::make_unique<NMarkupRectangle>();
    box->boxHeight = {NMarkupSize::kPixels, contentHeight, 0};
    box->valign = NMarkupBox::kTop;
    cell.Append(std::move(box));
    return cell;
  }

  // The rectangles of the cells' background bands.
  std::vector<std::string> CellBands() const {
    std::vector<std::string> bands;
    // The call's name is 21 characters, so the rectangle's opening bracket is at 22. With
    // "(0,0,59,1)" the closing bracket is at 31, and 31 - 21 = 10 characters include both
    // brackets.
    for (const std::string& call : drawer.Drawn())
      if (call.rfind("FillRectangleGradient", 0) == 0 && call.find(" ff0000ff ") != std::string::npos)
        bands.push_back(call.substr(22, call.find(')') - 21));
    return bands;
  }
};

} // namespace

// The rectangle is inclusive, so 0 to 209 is 210 pixels; less one space of 10 that leaves 200,
// shared as 60 and 140. The second cell starts at 60 + 10 = 70. Each background is painted as two
// bands of 2 rows over the content's 4.
TEST_F(TableFixture, PercentCellsShareTheFreeWidthAfterTheSpaces) {
  row.cellSpaces = 10;
  AddCell({NMarkupSize::kPercent, 30, 0});
  AddCell({NMarkupSize::kPercent, 70, 0});
  PaintMarkup(context, {0, 0, 209, 9});
  EXPECT_EQ(row.GetCell(0)->resolvedWidth, 60);
  EXPECT_EQ(row.GetCell(1)->resolvedWidth, 140);
  EXPECT_EQ(CellBands(), (std::vector<std::string>{"(0,0,59,1)", "(0,2,59,3)", "(70,0,209,1)",
                                                   "(70,2,209,3)"}));
}

TEST_F(TableFixture, CellsWithoutWidthShareTheRestOnce) {
  struct Case {
    std::vector<int32_t> given;
    std::vector<int32_t> shares;
  };
  // What the given percentages leave of 100 is split among the zero cells, and the last one takes
  // the remainder: 33, 33 and 34. With 50 and 50 given nothing is left, so the third stays at 0.
  const Case cases[] = {
      {{0, 0, 0}, {33, 33, 34}},
      {{50, 50, 0}, {50, 50, 0}},
      {{20, 0, 0}, {20, 40, 40}},
  };
  for (const Case& c : cases) {
    NMarkupRow fresh;
    for (const int32_t percent : c.given)
      fresh.AppendCell(std::make_unique<NMarkupCell>())->width = {NMarkupSize::kPercent, percent, 0};
    // The shares are written back into the cells' width, so the second pass starts from them and
    // must not share out anything again. The result is 0 because no cell here has a fixed width.
    for (int pass = 0; pass < 2; ++pass) {
      EXPECT_EQ(fresh.ResolveCellWidths(context), 0);
      for (size_t i = 0; i < c.shares.size(); ++i)
        EXPECT_EQ(fresh.GetCell(static_cast<int32_t>(i))->width.value, c.shares[i]) << i;
    }
  }
}

TEST_F(TableFixture, ZeroShareCellAddsNothingToTheWidthNeeded) {
  AddCell({NMarkupSize::kPercent, 50, 0});
  AddCell({NMarkupSize::kPercent, 50, 0});
  // The first two cells use up the 100 percent. A need of 1 pixel at 50 percent asks for 2 pixels
  // of free width, but at a share of 0 no free width would satisfy the 500-pixel box, so it is
  // left out.
  NMarkupCell& third = AddCell({NMarkupSize::kPercent, 0, 0});
  static_cast<NMarkupBox&>(*third.GetChild(0)).width = {NMarkupSize::kPixels, 500, 0};
  int32_t used = 0;
  row.GetHeightForWidth(context, 100, used);
  EXPECT_EQ(third.width.value, 0);
  EXPECT_EQ(third.resolvedWidth, 0);
  EXPECT_EQ(used, 2); // each 50 % cell needs its 1-pixel box: 2 pixels of free width
}

TEST_F(TableFixture, FixedCellsCountTheirPaddingAndBorder) {
  drawer.metric = 16;
  NMarkupCell& icon = AddCell({NMarkupSize::kMetric, 0, 5}, 4, 3);
  icon.border = 1;
  NMarkupCell& label = AddCell({NMarkupSize::kPercent, 0, 0}, 4, 3);
  label.autosize = true;
  label.border = 1;
  static_cast<NMarkupBox&>(*label.GetChild(0)).width = {NMarkupSize::kPixels, 0, 0};
  // Both cells count as fixed: 24 for the icon and 17 for the label, 41 in all. The label's box
  // asks for 0 pixels but counts as 1.
  EXPECT_EQ(row.ResolveCellWidths(context), (16 + 8) + (1 + 16));
  EXPECT_EQ(icon.resolvedWidth, 16 + 2 * 3 + 2 * 1);
  // The autosize cell's own used width already holds its inset, counted again.
  EXPECT_EQ(label.resolvedWidth, 1 + 4 * 3 + 4 * 1);
}

TEST_F(TableFixture, VerticalAlignmentOfACellsContent) {
  struct Case {
    uint8_t valign;
    int32_t top;
  };
  // The cell leaves 2 pixels free on each side, so 36 of the 40 remain for a box of 20: the middle
  // is 2 + 16 / 2 = 10 and the bottom 2 + 16 = 18.
  const Case cases[] = {{NMarkupCell::kTop, 2}, {NMarkupCell::kMiddle, 10}, {NMarkupCell::kBottom, 18}};
  for (const Case& c : cases) {
    NMarkupText one;
    NMarkupContext local = MakeMarkupContext(one, drawer, -1, 0);
    auto& r = static_cast<NMarkupRow&>(*one.Append(std::make_unique<NMarkupRow>()));
    r.rowHeight = {NMarkupSize::kPercent, 100, 0}; // the row takes all 40 pixels
    NMarkupCell& cell = *r.AppendCell(std::make_unique<NMarkupCell>());
    cell.valign = c.valign;
    auto box = std::make_unique<NMarkupRectangle>();
    box->boxHeight = {NMarkupSize::kPixels, 20, 0};
    box->width = {NMarkupSize::kPercent, 100, 0};
    box->valign = NMarkupBox::kTop;
    cell.Append(std::move(box));
    // The drawer is shared by the cases; without this the second one would find two calls.
    drawer.calls.clear();
    PaintMarkup(local, {0, 0, 49, 39});
    ASSERT_EQ(drawer.Drawn().size(), 1u);
    EXPECT_EQ(drawer.Drawn()[0], "FillRectangle (2," + std::to_string(c.top) + ",47," +
                                     std::to_string(c.top + 19) + ") ffff0000 m1")
        << int{c.valign};
  }
}

TEST_F(TableFixture, PercentageRowHeightFillsTheHeightOffered) {
  row.rowHeight = {NMarkupSize::kPercent, 100, 0};
  AddCell({NMarkupSize::kPercent, 100, 0});
  EXPECT_EQ(row.Layout(context, 100, 37), 37);
  // A height in pixels wins over the 4 pixels of content, in both measuring calls.
  row.rowHeight = {NMarkupSize::kPixels, 12, 0};
  int32_t used = 0;
  EXPECT_EQ(row.GetHeightForWidth(context, 100, used), 12);
  EXPECT_EQ(row.GetNaturalHeight(context), 12);
}

// A free cell beside one far wider than any length is left no room, not a
// negative width: it measures and paints as an empty column at any width.
TEST_F(TableFixture, AFreeCellBesideAHugeOneGetsNoRoomRatherThanANegativeWidth) {
  NMarkupText hostile;
  hostile.SetText(NString::FromAnsi("<tr cellspaces=\"10\"><td>a b</td>"
                                    "<td width=\"22222222222222222222222222222222\">c</td></tr>"));
  NMarkupContext measured = MakeMarkupContext(hostile, drawer, -1, 0);
  // 1 is less than the space of 10 between the cells, so nothing is left to share even before the
  // huge cell is counted.
  for (const int32_t width : {1, 640, kMarkupUnlimitedWidth}) {
    int32_t used = 0;
    EXPECT_GE(GetMarkupHeightForWidth(measured, width, used), 0) << width;
    EXPECT_GE(used, 0) << width;
  }
  PaintMarkup(measured, {0, 0, 99, 19});
}

// Sizes at the ends of their ranges (huge spaces, a width held at the largest
// length, negative paddings) are added without wrapping: each row needs at
// least the width its largest part asks for, at any width offered.
TEST_F(TableFixture, SizesAtTheEndsOfTheirRangesAddWithoutWrapping) {
  struct Case {
    const char* markup;
    int32_t leastWidth;
  };
  // The bounds follow from the parts: three cells have two spaces, two cells one. In the last row
  // the padding counts eight times: twice for the row, twice for the second cell and four times
  // for the autosize cell, whose inset is counted again.
  const Case cases[] = {
      {"<tr cellspaces=\"32767\"><td width=\"30%\">a</td><td width=\"70%\">b</td>"
       "<td>c</td></tr>",
       2 * 32767},
      {"<tr cellspaces=\"-32768\"><td width=\"99999999999\">a</td><td>b</td></tr>",
       kMarkupUnlimitedWidth - 32768},
      {"<tr padding=\"-32768\"><td padding=\"-32768\" autosize=\"1\">a</td>"
       "<td width=\"99999999999\" padding=\"-32768\">b</td></tr>",
       kMarkupUnlimitedWidth - 8 * 32768},
  };
  for (const Case& c : cases) {
    NMarkupText hostile;
    hostile.SetText(NString::FromAnsi(c.markup));
    NMarkupContext measured = MakeMarkupContext(hostile, drawer, -1, 0);
    const int32_t natural = GetMarkupNaturalWidth(measured);
    EXPECT_GE(natural, c.leastWidth) << c.markup;
    // The used width is what the row needs, not what it is offered, so it has to equal the natural
    // width at both ends.
    for (const int32_t width : {1, 640, kMarkupUnlimitedWidth}) {
      int32_t used = 0;
      GetMarkupHeightForWidth(measured, width, used);
      EXPECT_EQ(used, natural) << c.markup << " at " << width;
    }
    PaintMarkup(measured, {0, 0, 99, 19});
  }
}

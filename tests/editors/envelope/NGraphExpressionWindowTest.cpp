// The expression evaluator: points sampled from a formula of x across the
// X range within the Y range, what a formula that does not parse leaves,
// and the window's text and count driving it.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "EnvelopeEditFixture.h"
#include "controls/editing/NEdit.h"
#include "editors/envelope/NGraphExpressionWindow.h"

namespace {

class GraphExpressionTest : public EnvelopeEditTest {
protected:
  // Calls the static generator directly, so these tests need no window; the result tells whether
  // the text parsed.
  bool Generate(const char* text, int32_t count) {
    return NGraphExpressionWindow::Generate(Envelope(), NString::FromAnsi(text), count);
  }
};

// Both ends of the range are sampled, so n points lie 1 / (n - 1) apart: 0.25 for five. The second
// call shows that the former points are replaced, not added to.
TEST_F(GraphExpressionTest, XWithFivePointsGivesTheDiagonal) {
  ASSERT_TRUE(Generate("x", 5));
  EXPECT_EQ(Xs(), (std::vector<double>{0, 0.25, 0.5, 0.75, 1}));
  EXPECT_EQ(Ys(), (std::vector<double>{0, 0.25, 0.5, 0.75, 1}));
  for (int32_t i = 0; i < 5; ++i) {
    EXPECT_EQ(Envelope().Point(i).Type, kPointMode2);
    EXPECT_EQ(Envelope().Point(i).PointFlags, kDefaultPointFlags);
  }
  ASSERT_TRUE(Generate("x", 2));
  EXPECT_EQ(Xs(), (std::vector<double>{0, 1}));
}

TEST_F(GraphExpressionTest, ValuesOutsideTheRangeAndNotANumberEndOnTheBorders) {
  Envelope().MinX = -1;
  Envelope().MinY = -0.5;
  // Sampled at -1, 0 and 1 the formula gives -3, 0 and 3, which are held to -0.5, 0 and 1.
  ASSERT_TRUE(Generate("x*3", 3));
  EXPECT_EQ(Xs(), (std::vector<double>{-1, 0, 1}));
  EXPECT_EQ(Ys(), (std::vector<double>{-0.5, 0, 1}));
  // The middle sample, ln(0), is left unchecked; ln(1) gives the 0 at the end.
  ASSERT_TRUE(Generate("ln(x)", 3));
  EXPECT_EQ(Ys()[0], -0.5) << "no number at x = -1: MinY";
  EXPECT_EQ(Ys()[2], 0);
}

TEST_F(GraphExpressionTest, AFormulaThatDoesNotParseChangesNothing) {
  SetPoints({{0, 0.2}, {1, 0.8}});
  // An unchanged version shows that the envelope was not even rewritten with equal points.
  const int32_t version = Envelope().Version;
  for (const char* text : {"", "x*", "nofunction(x)", "(x"}) {
    EXPECT_FALSE(Generate(text, 16)) << text;
    EXPECT_EQ(Ys(), (std::vector<double>{0.2, 0.8})) << text;
  }
  EXPECT_EQ(Envelope().Version, version);
}

TEST_F(GraphExpressionTest, TheWindowFollowsItsTextAndCount) {
  SetPoints({{0, 0.2}, {1, 0.8}});
  NGraphExpressionWindow window(*editor, *graph);
  EXPECT_EQ(window.Name, NString("GraphExpression"));
  EXPECT_EQ(window.Count, 16);
  EXPECT_EQ(window.CountValue->GetMin(), 2);
  EXPECT_EQ(window.CountValue->GetMax(), 256);
  window.Evaluate();
  EXPECT_EQ(Envelope().PointCount(), 2) << "an empty text keeps the points";
  // Typed character by character: the envelope keeps the last text that parsed.
  for (const char* text : {"1", "1-", "1-x", "1-x*"}) {
    // "1-" and "1-x*" do not parse, so after the loop the points are those of "1-x", falling from
    // 1 to 0.
    window.GetMainEdit().SetText(NString::FromAnsi(text));
    window.Evaluate();
  }
  ASSERT_EQ(Envelope().PointCount(), 16);
  EXPECT_EQ(Ys().front(), 1);
  EXPECT_EQ(Ys().back(), 0);
  window.GetMainEdit().SetText(NString("1-x"));
  window.Count = 3;
  window.Evaluate();
  EXPECT_EQ(Ys(), (std::vector<double>{1, 0.5, 0}));
  // Announcing is left to the menu command that opened the window.
  EXPECT_TRUE(changeLog.changes.empty()) << "the window announces nothing itself";
}

} // namespace

#include "markup/NMarkupCaption.h"

#include <gtest/gtest.h>

#include "MarkupDrawer.h"
#include "gui/captions/NCaptionLayout.h"
#include "io/xml/NXmlElement.h"
#include "markup/NMarkupBox.h"
#include "markup/NMarkupRow.h"
#include "markup/NMarkupText.h"

namespace {

struct MarkupCaptionTest : ::testing::Test {
  MarkupCaptionTest() {
    NCaptionLayout::Install();
    InstallMarkupCaptions();
    drawer.metric = 0; // no content borders
    drawer.clip = {0, 0, 999, 999};
  }

  // Two boxes, the second in an autosize cell of padding 2. Boxes measure by
  // their natural size (1 by 1); their pixel sizes count when laid out.
  static std::unique_ptr<NMarkupCaption> TwoBlocks() {
    auto text = std::make_unique<NMarkupText>();
    auto first = std::make_unique<NMarkupRectangle>();
    first->width = {NMarkupSize::kPixels, 30, 0};
    first->boxHeight = {NMarkupSize::kPixels, 12, 0};
    text->Append(std::move(first));
    auto row = std::make_unique<NMarkupRow>();
    NMarkupCell& cell = *row->AppendCell(std::make_unique<NMarkupCell>());
    cell.autosize = true;
    auto second = std::make_unique<NMarkupIndicator>();
    second->width = {NMarkupSize::kPixels, 10, 0};
    second->boxHeight = {NMarkupSize::kPixels, 5, 0};
    cell.Append(std::move(second));
    text->Append(std::move(row));
    return std::make_unique<NMarkupCaption>(std::move(text));
  }

  std::vector<std::string> Painted(const NCaptionHandle& handle) {
    drawer.calls.clear();
    handle.Get()->Paint(handle, drawer, {10, 20, 109, 69}, 0, 255);
    std::vector<std::string> drawn;
    for (const std::string& call : drawer.Drawn())
      if (call.rfind("SetClipRect", 0) != 0) drawn.push_back(call);
    return drawn;
  }

  MarkupDrawer drawer;
};

} // namespace

TEST_F(MarkupCaptionTest, StmlCaptionsAreMadeByTheMarkup) {
  NXmlElement element(NString::FromAnsi("caption"));
  element.SetAttribute("stml", NVariant(NString::FromAnsi("<b>x</b>")));
  NCaption caption;
  caption.ReadAttributes(element);
  EXPECT_NE(dynamic_cast<const NMarkupCaption*>(caption.Markup.get()), nullptr);
}

TEST_F(MarkupCaptionTest, MarkupTextCaptionsShowTheirMarkupAndKeepTheTextAsSource) {
  struct Case {
    const char* text;
    bool parsed;
  } cases[] = {{"<tr><td><b>Row</b></td></tr>", true}, {"<b>broken</i", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const NCaptionHandle caption = NCaptionHandle::Markup(NString::FromAnsi(c.text), 8);
    EXPECT_TRUE(caption.IsMarkup());
    EXPECT_EQ(dynamic_cast<const NMarkupCaption*>(caption.Get()->Markup.get()) != nullptr,
              c.parsed);
    EXPECT_EQ(Printable(caption.GetText()), c.text);
  }
}

TEST_F(MarkupCaptionTest, CaptionsMeasureAndPaintThroughTheMarkup) {
  const NCaptionHandle handle = NCaptionHandle::FromMarkup(TwoBlocks());
  int32_t width = 0;
  int32_t height = 0;
  handle.Get()->GetSize(handle, drawer, width, height);
  // The cell is 1 wide plus its padding counted twice (autosize), 1 + 4 high.
  EXPECT_EQ(width, 1 + 2 * 4);
  EXPECT_EQ(height, 1 + 5);
  const std::vector<std::string> original = Painted(handle);
  ASSERT_FALSE(original.empty());
  // The 9 by 6 content centred in 100 by 50; the first box laid out 12 high.
  EXPECT_EQ(original.front(), "FillRectangle (55,42,63,53) ffff0000 m1");

  NCaptionHandle copy = handle;
  copy.Edit(); // the copy clones the markup
  ASSERT_NE(copy.Get(), handle.Get());
  EXPECT_EQ(Painted(copy), original);
}

TEST_F(MarkupCaptionTest, AParsedCloneWithImagesAndNestedRowsPaintsAsTheOriginal) {
  NCaptionHandle handle(NString("x"), 0);
  handle.Edit().SetMarkup(NString::FromAnsi(
      "<tr fillalpha=\"80\"><td invert=\"1\"><img icon=\"1\"/> a <rectangle width=\"4\"/></td>"
      "<td><tr border=\"1\"><td width=\"40%\">b</td><td>c</td></tr></td></tr><hline/>"));
  const std::vector<std::string> original = Painted(handle);
  EXPECT_GE(original.size(), 4u); // backgrounds, borders, boxes and the line; no font here
  NCaptionHandle copy = handle;
  copy.Edit();
  ASSERT_NE(copy.Get()->Markup.get(), handle.Get()->Markup.get());
  EXPECT_EQ(Painted(copy), original);
}

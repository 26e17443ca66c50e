/*
 * Exercises the static text family, colour boxes and panels: their defaults, measuring, caption
 * changes, rotated text, painting, cursors and change events. Sizes are compared with what the
 * fixture's style font measures, so the expected numbers follow the font that is loaded. Painting
 * goes to a recording drawer that answers from the same style, and the recorded calls are compared
 * as text. Captions may be replaced while another thread measures them, so two tests cover the
 * caption lock. Style colours and metrics are set before the call that reads them.
 */
#include "controls/standard/NStaticText.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "tests/controls/PaintedWindowFixture.h"
#include "WaitUntil.h"
#include "controls/standard/NColorBox.h"
#include "controls/standard/NPanel.h"
#include "controls/standard/NWindowPainter.h"
#include "core/events/NEventQueue.h"
#include "drawer/RecordingDrawer.h"
#include "graphics/bitmap/NAlphaMask.h"
#include "graphics/fonts/NFontFace.h"
#include "gui/layouts/NLineLayout.h"
#include "io/xml/NXmlElement.h"

namespace {

// Makes a new caption on every call, so controls share one only where a test passes the same
// handle twice.
NCaptionHandle TextCaption(const char* text, int32_t flags = NCaptionHandle::kCentred) {
  return NCaptionHandle(NString::FromAnsi(text), flags);
}

// Notes each caption it is given and whether its lock was held meanwhile.
class NotingText : public NStaticText {
public:
  using NStaticText::NStaticText;
  // The lock is tried from a second thread, because a lock that its owner may take again would let
  // the calling thread in and prove nothing. The join keeps the caller inside this method until
  // the try has ended, so the result belongs to this moment.
  void PrepareCaption(NCaptionHandle* caption) override {
    prepared.push_back(caption);
    std::thread other([this] { lockFree = CaptionLock.Acquire(false, true, false); });
    other.join();
  }
  std::vector<NCaptionHandle*> prepared;
  // Starts as true, so a false afterwards proves both that PrepareCaption ran and that the second
  // thread could not get the lock.
  bool lockFree = true;
};

// A recording drawer that answers the style queries as the scene style.
class StyledRecordingDrawer : public RecordingDrawer {
public:
  explicit StyledRecordingDrawer(SceneStyle& style) : style(style) {}
  NFont* GetFont(int32_t index) const override { return &style.GetFont(index, nullptr); }
  // Asks the style's own GetColor instead of reading the colour table, so the colour passes
  // through the style's lookup as well.
  uint32_t GetColor(int32_t index) const override {
    uint32_t colour = 0;
    style.GetColor(colour, index, nullptr, 1);
    return colour;
  }
  int32_t GetMetric(int32_t index) const override { return style.GetMetric(index); }

  // Picks the calls that begin with "Fill", which covers plain and rounded rectangles alike, and
  // keeps them in painting order.
  std::vector<std::string> Fills() const {
    std::vector<std::string> fills;
    for (const std::string& call : calls)
      if (call.rfind("Fill", 0) == 0) fills.push_back(call);
    return fills;
  }

  // Only a reference is held, so the style must outlive the drawer, and a colour changed in the
  // style shows at the next query.
  SceneStyle& style;
};

using NStaticTextTest = PaintedWindowTest;

TEST_F(NStaticTextTest, EachKindSetsItsLookAndLayout) {
  NControl& window = MakeWindow();
  struct Case {
    const char* name;
    NStaticText* text;
    int32_t element;
    uint8_t alpha;
    NSize ratio;
    // One flag covers three settings that go together in these cases: the tab stop and the text
    // effect are its opposite, and PartOfParent equals it.
    bool plain; // not a tab stop, no text effect, passive
  };
  NStaticText& multiLine = *new NStaticText(&window, NString("Multi"), TextCaption("a"));
  // The multi-line static is no class of its own: an ordinary static text is changed by this call,
  // which must come before the expectations, as it also replaces the look and the alignment.
  MakeMultiLineStatic(multiLine);
  const Case cases[] = {
      {"static text", new NStaticText(&window, NString("Text"), TextCaption("a")), 4, 255,
       {100, 100}, false},
      {"static", new NStatic(&window, NString("Static"), TextCaption("a"), false), 7, 180,
       {0, 100}, true},
      {"expanding static", new NStatic(&window, NString("Wide"), TextCaption("a"), true), 7, 180,
       {100, 100}, true},
      {"label", new NLabel(&window, NString("Label"), TextCaption("a")), 7, 180, {0, 0}, true},
      {"multi-line static", &multiLine, 7, 180, {100, 100}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.text->StyleElement, c.element);
    EXPECT_EQ(c.text->CaptionAlpha, c.alpha);
    EXPECT_EQ(c.text->LayoutRatio, c.ratio);
    EXPECT_EQ(c.text->tabstop, !c.plain);
    EXPECT_EQ(c.text->TextEffect, !c.plain);
    EXPECT_EQ(c.text->PartOfParent, c.plain);
    EXPECT_EQ(c.text->ExtraSizeFlags, 3);
    EXPECT_EQ(c.text->MaskRotation, 1);
    EXPECT_EQ(c.text->layoutplacement, 1);
  }
  EXPECT_EQ(multiLine.CaptionHandle.GetAlignment(), 8);
}

TEST_F(NStaticTextTest, ReportsTheCaptionsSizeInTheDirectionsItsFlagsName) {
  NControl& window = MakeWindow();
  // The spacing is set for all cases, but only the label adds it, as the last case shows with
  // whole + 6.
  style->metrics[7] = 6;
  const NCaptionHandle caption = TextCaption("Two Longest", 8);
  const int32_t whole = style->normal.GetTextWidth(NString("Two Longest"));
  // Wrapped text can be no narrower than its longest word, so this is the width expected of the
  // plastic case.
  const int32_t word = style->normal.GetTextWidth(NString("Longest"));
  const int32_t line = style->normal.GetTextSize(NString("Two Longest")).Height;
  struct Case {
    const char* name;
    bool label;
    uint8_t flags;
    bool plastic;
    int32_t x, y;
  };
  const Case cases[] = {
      {"no flags", false, 0, false, -5, -7},
      {"width only", false, 1, false, whole, -7},
      {"height only", false, 2, false, -5, line},
      {"both", false, 3, false, whole, line},
      {"plastic: the narrowest width", false, 3, true, word, line},
      {"label: and the spacing", true, 3, false, whole + 6, line},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NStaticText* text = c.label ? new NLabel(&window, NString("Label"), caption)
                                : new NStaticText(&window, NString("Text"), caption);
    text->ExtraSizeFlags = c.flags;
    text->plastic = c.plastic;
    // The odd start values show which results are written: a direction that the flags do not name
    // must still hold -5 or -7 afterwards, not 0.
    int32_t x = -5, y = -7;
    text->GetExtraSize(x, y);
    EXPECT_EQ(x, c.x);
    EXPECT_EQ(y, c.y);
  }
  NStaticText& wrapped = *new NStaticText(&window, NString("Wrapped"),
                                          TextCaption("one two three", 8));
  // Direction 0 takes a width and gives the height. At the width of "Longest" each of the three
  // words stands on its own line, which makes three line heights. Direction 1 takes a height and
  // gives the width, and one line's height leaves no room to wrap.
  EXPECT_EQ(wrapped.ComputePlasticSize(0, word), 3 * style->normal.face->lineHeight);
  EXPECT_GE(wrapped.ComputePlasticSize(1, line), style->normal.GetTextWidth(NString("one two three")));
}

TEST_F(NStaticTextTest, ANewCaptionIsPreparedUnderTheLockAndRepaintsWithoutMovingNeighbours) {
  NControl& window = MakeWindow({300, 40});
  new NLineLayout(window, NLineLayout::Horizontal);
  NotingText& text = *new NotingText(&window, NString("Text"), TextCaption("ab"));
  NStatic& neighbour = *new NStatic(&window, NString("Next"), TextCaption("next"), false);
  // With a ratio of 0 the text takes no share of the free width, so the neighbour's place depends
  // on the caption's own width. A new layout after the longer caption would therefore move it,
  // which is what the last expectation looks for.
  text.LayoutRatio.Width = 0;
  window.Layouts.front()->AddChild(text);
  window.Layouts.front()->AddChild(neighbour);
  Layout(window);
  const NPoint before = neighbour.Pos;
  ASSERT_GT(before.X, 0);
  // Creating the controls and laying them out may leave dirty marks, so they are cleared here and
  // any mark found later comes from SetCaption.
  window.PendingDirty = text.PendingDirty = 0;
  window.PendingDirtyRect = text.PendingDirtyRect = NRect{};

  const NCaptionHandle longer = TextCaption("a much longer caption");
  text.SetCaption(longer);
  // The method is given the control's own handle and not the caller's, so what it prepares is what
  // the control shows. One entry means that it ran once.
  EXPECT_EQ(text.prepared, (std::vector<NCaptionHandle*>{&text.CaptionHandle}));
  EXPECT_FALSE(text.lockFree);
  EXPECT_EQ(text.CaptionHandle.Get(), longer.Get());
  EXPECT_EQ(text.PendingDirty, 1);
  EXPECT_EQ(neighbour.Pos, before);
}

// One thread swaps two captions without pause while this one measures. Each result must be exactly
// the size of one of them; a mix, such as the width of one with the height of the other, counts as
// torn.
TEST_F(NStaticTextTest, ACaptionReplacedFromAnotherThreadIsMeasuredWholeOrNotAtAll) {
  NControl& window = MakeWindow();
  NStaticText& text = *new NStaticText(&window, NString("Text"), TextCaption("short"));
  const NCaptionHandle captions[] = {TextCaption("short"), TextCaption("a longer caption")};
  const NSize sizes[] = {style->normal.GetTextSize(NString("short")),
                         style->normal.GetTextSize(NString("a longer caption"))};
  // Both variables are shared between the threads and therefore atomic; a plain bool might never
  // be seen to change by the writer's loop.
  std::atomic<bool> done{false};
  std::atomic<int32_t> written{0};
  std::thread writer([&] {
    // The count goes up only after SetCaption has returned, so it never runs ahead of the captions
    // really set.
    for (int32_t i = 0; !done; ++i, ++written)
      text.SetCaption(captions[i % 2]);
  });
  int32_t torn = 0;
  const auto measure = [&] {
    int32_t x = 0, y = 0;
    text.GetExtraSize(x, y);
    torn += NSize{x, y} != sizes[0] && NSize{x, y} != sizes[1];
  };
  // 500 measures, then measures until 100 captions were set beside them.
  const int32_t writtenBefore = written.load();
  for (int32_t i = 0; i < 500; ++i)
    measure();
  // The fixed number of measures could finish before the writer gets going, so measuring goes on
  // until at least 100 captions were set meanwhile.
  WaitUntil([&] {
    measure();
    return written.load() >= writtenBefore + 100;
  });
  // The flag has to be set before the join, because the writer's loop ends only when it sees it.
  // The torn count is written by this thread alone and needs no atomic.
  done = true;
  writer.join();
  EXPECT_EQ(torn, 0);
}

TEST_F(NStaticTextTest, ReadsTheCaptionsAttributesIntoACaptionOfItsOwn) {
  NControl& window = MakeWindow();
  const NCaptionHandle shared = TextCaption("shared");
  // The control starts on the shared caption. Reading attributes must first give it a copy, or
  // every other holder of the handle would change too, which the last expectation on the shared
  // text rules out.
  NStaticText& text = *new NStaticText(&window, NString("Text"), shared);
  NXmlElement element;
  element.SetAttribute("text", NVariant(NString("read")));
  element.SetAttribute("alignment", NVariant(NString("right,bottom")));
  element.SetAttribute("tabstop", NVariant(false));
  text.ReadAttributes(element);
  EXPECT_FALSE(text.tabstop);
  EXPECT_EQ(Text(text.CaptionHandle.GetText()), "read");
  // Both words of the alignment attribute are combined into one set of flags, which replaces the
  // shared caption's.
  EXPECT_EQ(text.CaptionHandle.Get()->Alignment, 10);
  EXPECT_EQ(Text(shared.GetText()), "shared");

  // An empty handle has no caption to copy, so reading the text must create one. No alignment is
  // given here, and the new caption's own default of 5 remains.
  NStaticText& bare = *new NStaticText(&window, NString("Bare"), NCaptionHandle());
  NXmlElement plain;
  plain.SetAttribute("text", NVariant(NString("made")));
  bare.ReadAttributes(plain);
  ASSERT_NE(bare.CaptionHandle.Get(), nullptr);
  EXPECT_EQ(Text(bare.CaptionHandle.GetText()), "made");
  EXPECT_EQ(bare.CaptionHandle.Get()->Alignment, 5);
}

TEST_F(NStaticTextTest, CentringGivesTheControlACaptionOfItsOwnOnOneLine) {
  NControl& window = MakeWindow();
  const NCaptionHandle shared = TextCaption("Gain", 8);
  NLabel& label = *new NLabel(&window, NString("Label"), shared);
  // The label turns from a fixed size, with a width ratio of 0, into one that stretches to the
  // full width, so that there is room to centre in. The shared caption keeps its alignment of 8.
  label.CenterCaption();
  EXPECT_EQ(label.CaptionHandle.GetAlignment(), 25);
  EXPECT_EQ(shared.GetAlignment(), 8);
  EXPECT_EQ(label.LayoutRatio.Width, 100);
  EXPECT_EQ(label.layoutplacement, 0);
}

TEST_F(NStaticTextTest, ARotatedTextShowsAsAMaskRenderedAgainAfterAStyleChange) {
  NControl& window = MakeWindow();
  NStaticText& text = *new NStaticText(&window, NString("Side"), TextCaption("old"));
  const NCaption* old = text.CaptionHandle.Get();
  // An empty rotated text is ignored, and the control goes on showing its old caption even after
  // it was measured.
  text.SetRotatedText(NString(), true);
  int32_t x = 0, y = 0;
  text.GetExtraSize(x, y);
  EXPECT_EQ(text.CaptionHandle.Get(), old);

  text.SetRotatedText(NString("Rotated"), true);
  EXPECT_EQ(text.CaptionHandle.Get(), old); // until the next use
  // Measuring is the use that renders the text, so the handle is read again only after this call.
  text.GetExtraSize(x, y);
  const NCaption* shown = text.CaptionHandle.Get();
  ASSERT_NE(shown, old);
  EXPECT_EQ(shown->ImageKind, NCaption::kImageAlphaMask);
  const NSize upright = style->normal.GetTextSize(NString("Rotated"));
  // The mask is the upright text turned on its side, so width and height change places.
  EXPECT_EQ((NSize{x, y}), (NSize{upright.Height, upright.Width}));

  // The larger font makes an old mask recognisable by its size. Releasing the style resources
  // drops the mask, and the next measure renders it again with the new font.
  style->OpenFonts(-22);
  text.StyleResources = true;
  text.ReleaseStyleResources();
  int32_t x2 = 0, y2 = 0;
  text.GetExtraSize(x2, y2);
  EXPECT_EQ((NSize{x2, y2}), (NSize{style->normal.GetTextSize(NString("Rotated")).Height,
                                   style->normal.GetTextSize(NString("Rotated")).Width}));
  // Guards the comparison above: had the font stayed the same, the sizes would match even with a
  // stale mask.
  EXPECT_GT(y2, y);

  // Without rotation the same call goes back to plain text, and the width and height are no longer
  // swapped.
  text.SetRotatedText(NString("Flat"), false);
  text.GetExtraSize(x, y);
  EXPECT_EQ((NSize{x, y}), style->normal.GetTextSize(NString("Flat")));
}

TEST_F(NStaticTextTest, AnEmptyOrNoBackgroundElementFillsOnlyWhenOpaque) {
  NControl& window = MakeWindow();
  struct Case {
    int32_t element;
    bool opaque;
    uint32_t shape;
    std::vector<std::string> fills;
  };
  // The fill keeps the shape colour's alpha, while its colour contrasts: the light 80c0ff gives
  // black and black gives white. The dark 203040 keeps its proportions and is scaled until its
  // largest part is 255: 0x20 * 255 / 0x40 = 127, or 7f. Without the opaque flag nothing is
  // filled.
  const Case cases[] = {
      {0, false, 0xFF203040u, {}},
      {1, false, 0xFF203040u, {}},
      {0, true, 0x80203040u, {"FillRectangle (0,0,29,9) 807fbfff m1"}},
      {1, true, 0xFF80C0FFu, {"FillRectangle (0,0,29,9) ff000000 m1"}},
      {1, true, 0x40000000u, {"FillRectangle (0,0,29,9) 40ffffff m1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.element);
    NStaticText& text = *new NStaticText(&window, NString("Text"), TextCaption(""));
    // Rectangles include their last pixel, so 30 by 10 pixels becomes (0,0,29,9) in the expected
    // calls.
    text.Size = {30, 10};
    text.StyleElement = c.element;
    text.OpaqueBackground = c.opaque;
    style->colours[1] = c.shape;
    StyledRecordingDrawer drawer(*style);
    // The result is true in every case, even where nothing was filled, so it does not tell whether
    // anything was drawn.
    EXPECT_TRUE(text.PaintStyleElement(drawer));
    EXPECT_EQ(drawer.Fills(), c.fills);
  }
}

TEST_F(NStaticTextTest, PaintsItsCaptionClippedToTheClientRectangleAtItsAlpha) {
  NControl& window = MakeWindow();
  NStaticText& text = *new NStaticText(&window, NString("Text"), TextCaption("ab"));
  text.Size = {40, 20};
  text.ClientRect = {2, 3, 37, 16};
  text.CaptionAlpha = 128;
  StyledRecordingDrawer drawer(*style);
  // The clip overlaps the client rectangle only in part: (2,3,37,16) cut by (0,0,20,10) leaves
  // (2,3,20,10). That is the clip set for the text, and the old one must come back as the last
  // call.
  drawer.clip = {0, 0, 20, 10};
  text.Paint(drawer);
  ASSERT_GE(drawer.calls.size(), 3u);
  EXPECT_EQ(drawer.calls[1], "SetClipRect (2,3,20,10)");
  EXPECT_EQ(drawer.calls.back(), "SetClipRect (0,0,20,10)");
  bool texted = false;
  for (const std::string& call : drawer.calls)
    if (call.rfind("Text ", 0) == 0) {
      texted = true;
      // The leading 80 is the caption alpha of 128 on an opaque text colour: (255 + 1) * 128 >> 8
      // = 128.
      EXPECT_NE(call.find(" 80202830 "), std::string::npos) << call;
    }
  EXPECT_TRUE(texted);

  // Outside the clip nothing is painted.
  StyledRecordingDrawer outside(*style);
  // This clip starts at row 18, below the client rectangle's last row 16, so painting stops after
  // the clip was asked for.
  outside.clip = {30, 18, 39, 19};
  text.Paint(outside);
  EXPECT_EQ(outside.calls, (std::vector<std::string>{"GetClipRect"}));
}

TEST_F(NStaticTextTest, AColorBoxFillsWithItsColourAndMeasuresOnePixelWithoutCaption) {
  NControl& window = MakeWindow();
  struct Case {
    const char* name;
    uint32_t explicitColour;
    uint8_t boxAlpha;
    int32_t radius;
    std::string fill;
  };
  // Style colour 2 is 0xFFC03020 and the shape colour's alpha 0x80:
  // (((255 + 1) * 255 >> 8) + 1) * 128 >> 8 = 128.
  const Case cases[] = {
      {"style colour", 0x00FFFFFFu, 255, 0, "FillRectangle (3,3,36,16) 80c03020 m1"},
      {"explicit colour", 0xC0102030u, 255, 0, "FillRectangle (3,3,36,16) 60102030 m1"},
      {"box alpha", 0x00FFFFFFu, 128, 4, "FillRoundRectangle (3,3,36,16) 4 40c03020 m1"},
  };
  // The shape colour's alpha of 0x80 also scales an explicit colour: (192 + 1) * 128 >> 8 = 96, or
  // 60. A box alpha of 128 gives ((128 + 1) * 255 >> 8) = 128 and then (128 + 1) * 128 >> 8 = 64,
  // or 40. An explicit colour with alpha 0 counts as none, and the style colour is used.
  style->colours[1] = 0x80102030u;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NColorBox& box = *new NColorBox(&window, NString("ColorBox"));
    box.Size = {40, 20};
    box.ClientRect = {0, 0, 39, 19};
    box.ColorIndex = 2;
    // The inset moves all four edges inwards, so (0,0,39,19) becomes (3,3,36,16).
    box.Inset = 3;
    box.ExplicitColor = c.explicitColour;
    box.BoxAlpha = c.boxAlpha;
    box.CornerRadius = c.radius;
    StyledRecordingDrawer drawer(*style);
    drawer.clip = {0, 0, 39, 19};
    box.Paint(drawer);
    // The whole list is compared, so a box without caption text must make this one call and
    // nothing else. The style queries do not show up, because the overriding methods do not record
    // them.
    EXPECT_EQ(drawer.calls, (std::vector<std::string>{c.fill}));
  }

  NColorBox& box = *new NColorBox(&window, NString("ColorBox"));
  EXPECT_EQ(box.StyleElement, 1);
  EXPECT_EQ(box.CaptionHandle.GetAlignment(), 24);
  // Without text the box still asks for one pixel each way instead of nothing; with a caption it
  // takes the caption's size.
  int32_t x = 0, y = 0;
  box.GetExtraSize(x, y);
  EXPECT_EQ((NSize{x, y}), (NSize{1, 1}));
  box.SetCaption(TextCaption("ab"));
  box.GetExtraSize(x, y);
  EXPECT_EQ((NSize{x, y}), style->normal.GetTextSize(NString("ab")));
}

// Answers its own cursor shape everywhere.
class CursorParent : public NControl {
public:
  using NControl::NControl;
  // The 7 differs from the 4 expected of a clickable box, so the test can tell whose answer came
  // back.
  int32_t GetCursorShape(NPoint, NCursor*&) override { return 7; }
};

TEST_F(NStaticTextTest, AClickableColorBoxShowsTheHandAnyOtherTheParentsCursor) {
  NControl& window = MakeWindow();
  CursorParent& parent = *new CursorParent(&window, NString("Parent"));
  NColorBox& box = *new NColorBox(&parent, NString("ColorBox"));
  NCursor* custom = nullptr;
  EXPECT_EQ(box.GetCursorShape({1, 1}, custom), 7);
  box.Clickable = true;
  EXPECT_EQ(box.GetCursorShape({1, 1}, custom), 4);
}

TEST_F(NStaticTextTest, APanelIsFramedOrInvisibleAndPostsItsChangeWhenCollapsed) {
  NControl& window = MakeWindow();
  NPanel& framed = *new NPanel(&window, NString("Framed"), true);
  NPanel& invisible = *new NPanel(&window, NString("Invisible"), false);
  EXPECT_EQ(framed.StyleElement, 3);
  EXPECT_EQ(invisible.StyleElement, 0);
  for (NPanel* panel : {&framed, &invisible}) {
    EXPECT_FALSE(panel->tabstop);
    EXPECT_TRUE(panel->PartOfParent);
  }
  EXPECT_TRUE(invisible.useparenthelp);

  // Keeps every sender in order, so the list shows both who posted and how often.
  struct Changes : NEventTarget {
    void OnChange(NControlEventData& data) { senders.push_back(data.control); }
    std::vector<NControl*> senders;
  } changes;
  framed.OnChange.Connect(changes, &Changes::OnChange);
  framed.SetCollapsed(true);
  // Setting the same state again must not add a second event, so one sender is expected in the
  // end. The list stays empty until the queue runs, because the change is posted and not delivered
  // inside the call.
  framed.SetCollapsed(true);
  EXPECT_TRUE(changes.senders.empty());
  NEventQueue::ProcessQueue().ExecutePending();
  EXPECT_EQ(changes.senders, (std::vector<NControl*>{&framed}));
}

} // namespace

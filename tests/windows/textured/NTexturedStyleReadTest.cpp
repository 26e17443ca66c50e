// Reading the textured style: which definition serves each element when
// the document leaves one out, the vertical tracker made from the
// horizontal one, and the element table's borders at high display scales.

#include <gtest/gtest.h>

#include <string>

#include "TexturedStyleFixture.h"
#include "windows/styles/StyleImageFixture.h"

namespace {

using Style = NTexturedStyle;

// The shared library gives the control a border of 5 and the edit a border of 6, so a width alone
// tells which definition served an element. The pointer checks go further and prove that a
// fallback shares the frame itself instead of holding an equal copy.
TEST_F(TexturedStyleTest, DisplayEditorValueAndSelectorFallBackWhenAbsent) {
  const std::string shared = "<control>" + ImageSet("", "borderx=\"5\"") + "</control><edit>" +
                             ImageSet("", "borderx=\"6\"") + "</edit>";
  {
    Style style;
    Read(style, TexturedLibrary(shared));
    EXPECT_EQ(style.Display, &style.ControlFrame);
    EXPECT_EQ(style.Editor, &style.ControlFrame);
    EXPECT_EQ(style.Value, &style.EditFrame.Body);
    EXPECT_EQ(style.Selector, &style.EditFrame.Body);
    for (int32_t element : {Style::kDisplay, Style::kEditor})
      EXPECT_EQ(style.GetElementBorder(element, 0).Width, 5) << element;
    // The switcher has no definition in this library either, and it too takes its border from the
    // edit: 6, not the control's 5.
    for (int32_t element : {Style::kSwitcher, Style::kValue, Style::kSelector})
      EXPECT_EQ(style.GetElementBorder(element, 0).Width, 6) << element;
  }
  Style style;
  // Presence alone ends the fallback: the empty editor element gets a frame of its own with the
  // default border 2, although the control still offers 5. Value and selector carry the border on
  // the element itself, without a nested image.
  Read(style,
       TexturedLibrary(shared + "<display>" + ImageSet("", "borderx=\"7\"") +
                       "</display><editor/><value borderx=\"8\"/><selector borderx=\"9\"/>"));
  EXPECT_EQ(style.Display, &style.OwnDisplayFrame);
  EXPECT_EQ(style.Editor, &style.OwnEditorFrame);
  EXPECT_EQ(style.Value, &style.OwnValue);
  EXPECT_EQ(style.Selector, &style.OwnSelector);
  EXPECT_EQ(style.GetElementBorder(Style::kDisplay, 0).Width, 7);
  EXPECT_EQ(style.GetElementBorder(Style::kEditor, 0).Width, 2); // its own, at the default
  EXPECT_EQ(style.GetElementBorder(Style::kValue, 0).Width, 8);
  EXPECT_EQ(style.GetElementBorder(Style::kSelector, 0).Width, 9);
}

// Turning swaps the axes of borders and bitmap alike: borders 3 and 6 become 6 and 3, and the 10
// by 4 strip becomes 4 by 10. An empty vtracker element counts as left out here, unlike the empty
// editor element in the test above.
TEST_F(TexturedStyleTest, VerticalTrackerIsTheTrackerTurnedUnlessItHasContent) {
  const std::string tracker =
      "<tracker>" + ImageSet("strip", "borderx=\"3\" bordery=\"6\"") + "</tracker>";
  struct Case {
    const char* vtracker;
    bool turned;
  };
  const Case cases[] = {{"", true},
                        {"<vtracker/>", true},
                        {"<vtracker><image borderx=\"9\" bordery=\"1\"/></vtracker>", false}};
  for (const Case& c : cases) {
    Style style;
    Read(style, TexturedLibrary(tracker + c.vtracker, {{"strip", TgaImage(10, 4, ~0u)}}));
    // The flag holds in all three cases, so a vertical tracker with content of its own is marked
    // vertical as well.
    EXPECT_TRUE(style.VTracker.Vertical) << c.vtracker;
    const NStyleStateImages& image = style.VTracker.Image;
    if (c.turned) {
      EXPECT_EQ(image.BorderX, 6) << c.vtracker;
      EXPECT_EQ(image.BorderY, 3) << c.vtracker;
      EXPECT_EQ(NormalBitmap(image).Width, 4) << c.vtracker;
      EXPECT_EQ(NormalBitmap(image).Height, 10) << c.vtracker;
      // The turned bitmap has to be a separate one. Turning the shared strip in place would leave
      // the horizontal tracker 4 wide.
      EXPECT_EQ(NormalBitmap(style.Tracker.Image).Width, 10) << "the tracker stays";
    } else {
      // Borders given by the vertical tracker's own image are taken as written. Turning them would
      // give 1 and 9.
      EXPECT_EQ(image.BorderX, 9) << c.vtracker;
      EXPECT_EQ(image.BorderY, 1) << c.vtracker;
    }
  }
}

// Runs one image set through a window and an edit frame, so that any difference between the two
// comes from the element kind. At 192 dpi the window's borders become 2 + 8 = 10 and 3 + 8 = 11,
// but stay 2 and 3 once the bitmap declares an oversampling of 2.
TEST_F(TexturedStyleTest, SingleResolutionFramesGetThickerBordersAtHighScales) {
  struct Case {
    UINT dpi;
    int32_t oversampling;
    NSize window, edit;
  };
  // Borders 2 and 3; at scale 2 an oversampled bitmap's borders are
  // scaled and divided back, a single-resolution frame grows by 8. The edit
  // frame never grows.
  const Case cases[] = {
      {96, 1, {2, 3}, {2, 3}}, {192, 1, {10, 11}, {2, 3}}, {192, 2, {2, 3}, {2, 3}}};
  for (const Case& c : cases) {
    // The display must be replaced before the style is made and read, since the borders under test
    // depend on its scale.
    UseDisplay(c.dpi);
    const std::string set = "<image borderx=\"2\" bordery=\"3\"><normal><image id=\"body\" "
                            "Oversampling=\"" +
                            std::to_string(c.oversampling) + "\"/></normal></image>";
    Style style;
    Read(style, TexturedLibrary("<window>" + set + "</window><edit>" + set + "</edit>",
                                {{"body", TgaImage(16, 16, ~0u)}}));
    const NSize window = style.GetElementBorder(Style::kWindow, 0);
    const NSize edit = style.GetElementBorder(Style::kEdit, 1);
    EXPECT_EQ(window.Width, c.window.Width) << c.dpi << ' ' << c.oversampling;
    EXPECT_EQ(window.Height, c.window.Height) << c.dpi << ' ' << c.oversampling;
    EXPECT_EQ(edit.Width, c.edit.Width) << c.dpi << ' ' << c.oversampling;
    EXPECT_EQ(edit.Height, c.edit.Height) << c.dpi << ' ' << c.oversampling;
  }
  // A frame without any bitmap counts as single-resolution.
  UseDisplay(192);
  Style style;
  Read(style, TexturedLibrary("<panel><image borderx=\"1\" bordery=\"1\"/></panel>"));
  // Both frames get the extra 8 at scale 2: the panel has 1 + 8 = 9, and the menu, which the
  // library leaves out, starts from its default and reaches 2 + 8 = 10.
  EXPECT_EQ(style.GetElementBorder(Style::kPanel, 0).Width, 9);
  EXPECT_EQ(style.GetElementBorder(Style::kMenu, 0).Width, 10); // default border 2
}

// The room is half of box width plus content space, rounded up: (12 + 3 + 1) / 2 = 8, where 15 / 2
// would give 7. Border and content offset each grow by it, to 10 and 9.
TEST_F(TexturedStyleTest, CheckBoxBorderAndOffsetMakeRoomForHalfTheBox) {
  Style style;
  Read(style, TexturedLibrary("<checkbox contentspace=\"3\">" +
                                  ImageSet("", "borderx=\"2\" contentoffsetx=\"1\"") +
                                  "<on><normal><image id=\"box\"/></normal></on></checkbox>",
                              {{"box", TgaImage(12, 12, ~0u)}}));
  const Style::ElementEntry& entry = style.GetElementEntry(Style::kCheckBox);
  EXPECT_EQ(entry.BorderX, 2 + (12 + 3 + 1) / 2);
  EXPECT_EQ(entry.ContentOffsetX, 1 + (12 + 3 + 1) / 2);
  // Only the horizontal border makes room for the box. The vertical one keeps the default 2, as
  // the image sets no bordery.
  EXPECT_EQ(entry.BorderY, 2);
}

TEST_F(TexturedStyleTest, ElementTableNamesTheSetThatDecidesInversion) {
  Style style;
  Read(style, TexturedLibrary("<tracker enablevaluebutton=\"1\"/><knob/><tabset/>"
                              "<button><image invertclicked=\"1\"/></button>"));
  // With its value button enabled, the tracker is judged by that button's set and not by its own
  // image. The entries hold addresses of the style's members, so they are valid only as long as
  // the style lives.
  EXPECT_EQ(style.GetElementEntry(Style::kTracker).Inversion, &style.Tracker.ValueButton);
  // The library has no progress bar element, yet its entry still points at the style's own image
  // set instead of being null.
  EXPECT_EQ(style.GetElementEntry(Style::kProgressBar).Inversion, &style.ProgressBar.Image);
  EXPECT_EQ(style.GetElementEntry(Style::kKnob).Inversion, &style.Knob.Image);
  EXPECT_EQ(style.GetElementEntry(Style::kTabSet).Inversion, &style.TabSet.SelectedItem);
  for (int32_t element : {Style::kEmpty, Style::kNoBackground, Style::kStatic})
    EXPECT_EQ(style.GetElementEntry(element).Inversion, nullptr) << element;
  // A click toggles the inversion of an element whose set says so.
  EXPECT_TRUE(style.GetElementEntry(Style::kButton).InvertClicked);
  StyledControl button;
  button.StyleElement = Style::kButton;
  EXPECT_FALSE(style.IsInverted(&button, NStyleStateImages::kEnabled));
  EXPECT_TRUE(
      style.IsInverted(&button, NStyleStateImages::kEnabled | NStyleStateImages::kClickedFlag));
  // The same flags on a panel, whose set does not ask for inversion, change nothing. So the click
  // flag alone does not invert; the element's set must agree.
  button.StyleElement = Style::kPanel;
  EXPECT_FALSE(
      style.IsInverted(&button, NStyleStateImages::kEnabled | NStyleStateImages::kClickedFlag));
}

// Caption type 2 selects a frame's Normal strip and type 3 its Large one. The last argument, when
// true, leaves the top border out of the height.
TEST_F(TexturedStyleTest, CaptionHeightIsTheStripWithItsTopBorderUnlessNative) {
  Style style;
  Read(style,
       TexturedLibrary("<control><normalcaption captionheight=\"20\" topborder=\"3\"/></control>"
                       "<menu><largecaption captionheight=\"30\" topborder=\"4\"/></menu>"));
  const NStyleCaption& strip = style.ControlFrame.Normal;
  const int32_t height = strip.CaptionHeight, top = strip.TopBorder;
  // Without this check a strip that was never read would pass unnoticed, because the sums below
  // would compare 0 with 0. The expectations use the values read back, so they do not rely on the
  // literals 20 and 3.
  ASSERT_GT(height, 0);
  EXPECT_EQ(style.GetCaptionHeight(Style::kControl, 2, false), height + top);
  EXPECT_EQ(style.GetCaptionHeight(Style::kControl, 2, true), height);
  EXPECT_EQ(style.GetCaptionHeight(Style::kDisplay, 2, false),
            height + top); // through the fallback
  EXPECT_EQ(style.GetCaptionStrip(Style::kDisplay, 2), &strip);
  EXPECT_EQ(style.GetCaptionHeight(Style::kMenu, 3, false),
            style.MenuFrame.Large.CaptionHeight + style.MenuFrame.Large.TopBorder);
  // Types 0 and 4 lie on either side of the three strips and give no height, even for an element
  // that has captions.
  EXPECT_EQ(style.GetCaptionHeight(Style::kControl, 0, false), 0);
  EXPECT_EQ(style.GetCaptionHeight(Style::kControl, 4, false), 0);
  // A valid type does not help an element without caption strips: the height is 0 and the strip is
  // null, so callers of GetCaptionStrip must check for null.
  EXPECT_EQ(style.GetCaptionHeight(Style::kButton, 2, false), 0);
  EXPECT_EQ(style.GetCaptionStrip(Style::kButton, 2), nullptr);
}

// The fixture's library names all three icons, so each round cuts out one attribute and expects
// the error to name exactly that one.
TEST_F(TexturedStyleTest, ControlCheckBoxNeedsItsThreeIcons) {
  for (const char* missing : {"iconon", "iconoff", "icongrayed"}) {
    StyleLibrary library = TexturedLibrary("");
    const std::string attribute = std::string(missing) + "=\"";
    const size_t at = library.items.find(attribute);
    // Erases from the attribute's name through its closing quote. For iconon="on" the search for
    // the quote starts 8 characters in and finds it at 10, so 11 characters go and the rest of the
    // element stays well formed.
    library.items.erase(at, library.items.find('"', at + attribute.size()) + 1 - at);
    Style style;
    // Loading stands outside the checked call, so the expected error can come only from ReadStyle.
    library.LoadInto(style);
    EXPECT_EQ(ErrorOf([&] { style.ReadStyle(nullptr); }),
              "Could not find required attribute (" + std::string(missing) + ").");
  }
}

// An absent variant and one with enabled 0 both leave the place to the main knob or rotator. The
// value 2 enables a variant just as 1 does.
TEST_F(TexturedStyleTest, KnobVariantsServeOnlyWhenEnabled) {
  Style style;
  Read(style, TexturedLibrary("<knobindisplay enabled=\"1\"/><knobineditor enabled=\"0\"/>"
                              "<rotatorincontrol enabled=\"2\"/>"));
  EXPECT_EQ(style.KnobIn[Style::kInControl], &style.Knob);
  EXPECT_EQ(style.KnobIn[Style::kInDisplay], &style.KnobVariants[Style::kInDisplay]);
  EXPECT_EQ(style.KnobIn[Style::kInEditor], &style.Knob);
  EXPECT_EQ(style.RotatorIn[Style::kInControl], &style.RotatorVariants[Style::kInControl]);
  EXPECT_EQ(style.RotatorIn[Style::kInDisplay], &style.Rotator);
}

} // namespace

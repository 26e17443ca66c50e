/*
 * Checks how the manual export cuts pictures of controls and caption buttons out of a window's
 * screenshot. A test builds a small tree of controls, has Photograph supply the screenshot, then
 * asks for a picture. The call returns the src and width attributes for the image tag and, as a
 * side effect, writes a PNG into the images folder. ReadPicture loads that PNG again, so text and
 * pixels are checked separately. The cases cover scaling, cropping, file naming, missing
 * screenshots, failed writes and captions painted with a real font.
 */
#include <filesystem>
#include <fstream>
#include <string>

#include "ManualFixture.h"
#include "core/containers/NException.h"
#include "graphics/images/NPngCodec.h"
#include "graphics/fonts/NFont.h"
#include "gui/captions/NCaptionButton.h"
#include "gui/captions/NCaptionLayout.h"
#include "io/streams/NFileStream.h"
#include "markup/export/NManualPicture.h"

namespace {

namespace fs = std::filesystem;

class ManualPictureTest : public ManualTest {
protected:
  // Each call writes a file as well as returning the attributes, so asking twice for one control
  // leaves two pictures with different names.
  std::string Picture(NControl& control, const char* prefix = "") {
    return Text(MakeManualPicture(control, *exporter, ToText(prefix)));
  }
  // The picture file of that name in the images folder.
  void ReadPicture(const std::string& name, NBitmap& bitmap) {
    NFileStream file;
    file.Open(ToText(ImagesPath() + "/" + name), NFileStream::kRead);
    ReadPNG(bitmap, file);
  }
};

TEST_F(ManualPictureTest, WidthsAreThreeQuartersHalvesToEvenAtMost800) {
  NControl& window = MakeWindow("Window", {1300, 60});
  Photograph(window);
  const struct {
    int32_t width;
    const char* attributes;
  } cases[] = {
      {200, " src=\"images/Window_W.png\" width=\"150\" "},
      {1200, " src=\"images/Window_W0.png\" width=\"800\" "},
      {2, " src=\"images/Window_W1.png\" width=\"2\" "},
      {1, " src=\"images/Window_W2.png\" width=\"1\" "},
      {5, " src=\"images/Window_W3.png\" width=\"4\" "},
      {6, " src=\"images/Window_W4.png\" width=\"4\" "}, // 4.5 to the even 4
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.width);
    EXPECT_EQ(Picture(MakeChild(window, "W", {0, 0}, {test.width, 4})), test.attributes);
  }
  // The limit of 800 applies to the attribute alone; the stored picture keeps all 1200 pixels.
  NBitmap saved;
  ReadPicture("Window_W0.png", saved);
  EXPECT_EQ(saved.Width, 1200);
  EXPECT_EQ(saved.Height, 4);
}

TEST_F(ManualPictureTest, PicturesShowTheControlsPartOfTheScreenshot) {
  NControl& window = MakeWindow("Window", {200, 100});
  // The group's own rectangle would reach to 49, 59. The expected picture spans just its children:
  // A covers 10 to 19 by 20 to 29, B covers 30 to 44 by 25 to 34, together 10, 20, 44, 34.
  NControl& hidden = MakeChild(window, "Group", {10, 20}, {40, 40}, 0);
  MakeChild(hidden, "A", {0, 0}, {10, 10});
  MakeChild(hidden, "B", {20, 5}, {15, 10});
  NControl& knob = MakeChild(window, "Knob", {100, 50}, {20, 20});
  // A companion widens the picture to the union of both controls: the knob covers 100 to 119 by 50
  // to 69, the label 90 to 139 by 72 to 79.
  knob.Companion = &MakeChild(window, "Label", {90, 72}, {50, 8});
  NControl& plain = MakeChild(window, "Plain", {190, 90}, {20, 20});
  Photograph(window);

  const struct {
    NControl* control;
    const char* file;
    NRect rect; // in the window
  } cases[] = {
      {&hidden, "Window_Group.png", {10, 20, 44, 34}},    // the children's upper half
      {&knob, "Window_Knob.png", {90, 50, 139, 79}},      // with its label
      {&plain, "Window_Plain.png", {190, 90, 209, 109}}}; // partly outside
  for (const auto& test : cases) {
    SCOPED_TRACE(test.file);
    Picture(*test.control);
    NBitmap saved;
    ReadPicture(test.file, saved);
    // Right and Bottom are the last pixels inside the rectangle, hence the added one: 10 to 44 is
    // 35 pixels wide.
    ASSERT_EQ(saved.Width, test.rect.Right - test.rect.Left + 1);
    ASSERT_EQ(saved.Height, test.rect.Bottom - test.rect.Top + 1);
    for (int32_t y = 0; y < saved.Height; ++y)
      for (int32_t x = 0; x < saved.Width; ++x) {
        const int32_t wx = test.rect.Left + x, wy = test.rect.Top + y;
        // Pixels beyond the 200 by 100 window have no screenshot behind them and must come out
        // opaque white. For the plain control that is all but its upper left 10 by 10.
        const uint32_t expected = wx < 200 && wy < 100 ? PatternAt(wx, wy) : 0xFFFFFFFFu;
        ASSERT_EQ(*saved.Pixel(x, y), expected) << x << "," << y;
      }
  }
}

TEST_F(ManualPictureTest, FileNamesNeverReplaceAnEarlierPicture) {
  NControl& window = MakeWindow("Window");
  // The slash must vanish from the file name, or it would point into a subfolder.
  NControl& knob = MakeChild(window, "Kno/b");
  Photograph(window);
  EXPECT_EQ(Picture(knob), " src=\"images/Window_Knob.png\" width=\"8\" ");
  EXPECT_EQ(Picture(knob), " src=\"images/Window_Knob0.png\" width=\"8\" ");
  EXPECT_EQ(Picture(knob), " src=\"images/Window_Knob1.png\" width=\"8\" ");
  // The prefix is part of the name that has to be free, so this picture starts again without a
  // number.
  EXPECT_EQ(Picture(knob, "CONTROLS_"), " src=\"images/CONTROLS_Window_Knob.png\" width=\"8\" ");

  // Nothing named on the way: the bare ".png", then numbers.
  NControl& unnamed = MakeWindow("");
  NControl& child = MakeChild(unnamed, "");
  Photograph(unnamed);
  EXPECT_EQ(Picture(child), " src=\"images/.png\" width=\"8\" ");
  EXPECT_EQ(Picture(child), " src=\"images/0.png\" width=\"8\" ");

  // Past 999 the numbers get more digits.
  std::ofstream(ImagesPath() + "/Many.png");
  // Empty files are enough to occupy the names. With Many.png and Many0 to Many999 taken, the
  // first free number is 1000.
  for (int i = 0; i < 1000; ++i) std::ofstream(ImagesPath() + "/Many" + std::to_string(i) + ".png");
  EXPECT_EQ(Text(FindFreePictureName(ToText(ImagesPath()), NString("Many"))), "Many1000.png");
}

TEST_F(ManualPictureTest, ALongImagesFolderShortensTheBaseName) {
  std::string deep = ImagesPath() + "/";
  // Pads the folder's full path to exactly 240 characters. ImagesPath and its slash must not be
  // longer than that, since the subtraction is unsigned.
  deep += std::string(240 - deep.size(), 'd');
  fs::create_directory(deep);
  exporter->ImagesFolder = ToText(deep);
  NControl& window = MakeWindow("Window");
  NControl& knob = MakeChild(window, "Knob");
  Photograph(window);
  // Folder, slash, ten letters and extension make 240 + 1 + 10 + 4 = 255 characters, so the b of
  // Knob is dropped. The numbered name keeps the same shortened base. The src attribute still says
  // images, whatever folder the exporter writes to.
  EXPECT_EQ(Picture(knob), " src=\"images/Window_Kno.png\" width=\"8\" ");
  EXPECT_EQ(Picture(knob), " src=\"images/Window_Kno0.png\" width=\"8\" ");
  EXPECT_TRUE(fs::exists(deep + "/Window_Kno0.png"));
}

TEST_F(ManualPictureTest, NoScreenshotNoPictureAndAWriteFailureEndsTheExport) {
  NControl& window = MakeWindow("Window");
  NControl& knob = MakeChild(window, "Knob");
  NCaptionButton button(NString("Bar"), NCaptionHandle(), false, NSwitchState());
  EXPECT_EQ(Picture(knob), "");
  NBitmap empty;
  exporter->Screenshot = &empty;
  EXPECT_EQ(Picture(knob), "");
  // An empty bitmap counts as no screenshot here too, and no file may be left behind by any of
  // these calls.
  EXPECT_EQ(Text(MakeCaptionButtonPicture(window, button, *exporter, NString())), "");
  EXPECT_TRUE(fs::is_empty(ImagesPath()));

  Photograph(window);
  // The folder does not exist, so the PNG cannot be created. This has to surface as an exception,
  // not as the empty text that stands for no picture.
  exporter->ImagesFolder = ToText(ImagesPath() + "/missing");
  EXPECT_THROW(Picture(knob), NException);
}

TEST_F(ManualPictureTest, ACaptionButtonShownByABarButtonIsThatButtonsPicture) {
  NControl& window = MakeWindow("Window");
  NCaptionButton button(NString("Presets"), NCaptionHandle(), false, NSwitchState());
  // With a bar button set, neither the caption's name nor the prefix reaches the file name; the
  // result is the button's own picture, 12 pixels wide and so 9 in the attribute.
  button.Button = &MakeChild(window, "Bar", {150, 0}, {12, 12});
  Photograph(window);
  EXPECT_EQ(Text(MakeCaptionButtonPicture(window, button, *exporter, NString("CONTROLS_"))),
            " src=\"images/Window_Bar.png\" width=\"9\" ");
}

// A style whose fonts are DejaVu Sans at 12 pixels.
class FontStyle : public FakeStyle {
public:
  explicit FontStyle(std::vector<std::string>& log) : FakeStyle(log) {
    const std::string path = std::string(FONT_SOURCE_FOLDER) + "/DejaVuSans.ttf";
    NFileStream stream(ToText(path), NFileStream::kRead);
    font.SetFromStream(stream, false, false, 12, 0);
  }
  NFont& GetFont(int32_t, const NWindowControl*) override { return font; }
  // Opaque black for every colour asked for, so that the painted text stands out from the white
  // background counted below.
  void GetColor(uint32_t& colour, int32_t, const NWindowControl*, uint8_t) override {
    colour = 0xFF000000u;
  }
  NFont font;
};

TEST_F(ManualPictureTest, ACaptionButtonWithoutBarButtonIsItsCaptionPainted) {
  NFont::InitializeLibrary();
  NCaptionLayout::Install();
  {
    // The inner block ends the style, and with it the font, before the font library is shut down.
    FontStyle style(log);
    NControl& window = MakeWindow("Window");
    Photograph(window);
    window.SetStyle(&style); // (empties the window's size, not the screenshot)
    NCaptionButton button(NString("Pre/sets"), NCaptionHandle(NString("Presets"), 24), false,
                          NSwitchState());
    EXPECT_EQ(Text(MakeCaptionButtonPicture(window, button, *exporter, NString("CONTROLS_"))),
              " src=\"images/CONTROLS_Window_Presets.png\" ");
    NBitmap saved;
    ReadPicture("CONTROLS_Window_Presets.png", saved);
    EXPECT_GT(saved.Width, 20);
    EXPECT_GT(saved.Height, 5);
    // Counts the pixels that are not plain white. The exact glyph shapes are left open; the test
    // asks for an opaque picture with more than 20 inked pixels.
    int64_t inked = 0;
    for (int64_t i = 0; i < saved.Area(); ++i) {
      const uint32_t pixel = saved.Pixels.Items()[i];
      ASSERT_EQ(pixel >> 24, 0xFFu);
      inked += pixel != 0xFFFFFFFFu;
    }
    EXPECT_GT(inked, 20);
    // The window holds a pointer to the style, which dies at the end of this block, so it is
    // detached and the windows are destroyed first.
    window.SetStyle(nullptr);
    windows.clear();
  }
  NFont::ShutdownLibrary();
}

} // namespace

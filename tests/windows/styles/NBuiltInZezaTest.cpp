// The built-in style "Zeza" as the asset tool packs it: its definition names
// every element the textured style reads, every picture it names is in its
// library (and nothing else is), and every state set of every element reads
// through the state set and bitmap readers at scale 1.0, 1.5 and 2.0, with the
// double-density pictures brought to the scale and the knob strips
// decoded. A contact sheet paints every set in its states at both scales.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <numbers>
#include <set>
#include <string>
#include <vector>

#include "StyleFixture.h"
#include "StyleSheet.h"
#include "drawer/software/NDrawerToNBitmap.h"
#include "graphics/bitmap/NAlphaMask.h"
#include "graphics/bitmap/NBitmap.h"
#include "graphics/images/NTgaReader.h"
#include "io/resources/NResourceLibrary.h"
#include "io/xml/NXmlElement.h"
#include "windows/styles/NStyleBitmap.h"
#include "windows/styles/NStyleStateImages.h"

namespace {

std::string Narrow(const NString& text) {
  std::string out;
  for (int32_t i = 0; i < text.Length(); ++i)
    out.push_back(static_cast<char>(text.UnitAt(i)));
  return out;
}

NString Wide(const std::string& text) {
  return NString::FromAnsi(text.c_str());
}

const char* const kStateNames[] = {"normal",  "focused",   "hl",      "focusedhl",
                                   "clicked", "clickedhl", "disabled"};

// What a set's pictures are for the sheet: plain, a knob's film strip (a
// frame by the value) or its value ring (an arc up to the value).
enum class Kind { Plain, Strip, Ring };

struct SetCase {
  const char* path; // element/sub-element of the definition
  int32_t mode;     // as the element's reader reads it
  int32_t width, height;
  bool dark = false; // drawn over a dark ground
  Kind kind = Kind::Plain;
};

// Every state set of the definition, by the reader mode of its element.
const SetCase kSets[] = {
    {"window/image", 0, 64, 32},
    {"window/smallcaption", 0, 64, 20},
    {"window/normalcaption", 0, 64, 26},
    {"window/largecaption", 0, 64, 34},
    {"panel/image", 0, 64, 32},
    {"panel/smallcaption", 0, 64, 18},
    {"panel/normalcaption", 0, 64, 22},
    {"panel/largecaption", 0, 64, 28},
    {"control/image", 0, 64, 32},
    {"control/smallcaption", 0, 64, 16},
    {"control/normalcaption", 0, 64, 20},
    {"control/largecaption", 0, 64, 26},
    {"display/image", 0, 64, 32},
    {"display/smallcaption", 0, 64, 16},
    {"display/normalcaption", 0, 64, 20},
    {"display/largecaption", 0, 64, 26},
    {"editor/image", 0, 64, 32},
    {"editor/smallcaption", 0, 64, 16},
    {"editor/normalcaption", 0, 64, 20},
    {"editor/largecaption", 0, 64, 26},
    {"edit/image", 0, 64, 22},
    {"value", 0, 64, 22},
    {"selector", 0, 64, 22},
    {"menu/image", 0, 64, 32},
    {"menu/selector", 0, 64, 18},
    {"menu/selecteditem", 0, 64, 18},
    {"button/image", 0, 64, 24},
    {"captionbutton/image", 0, 18, 18},
    {"radiobutton/image", 0, 64, 18},
    {"radiobutton/off", 1, 16, 16},
    {"radiobutton/on", 1, 16, 16},
    {"checkbox/image", 0, 64, 18},
    {"checkbox/off", 1, 16, 16},
    {"checkbox/on", 1, 16, 16},
    {"checkbox/grayed", 1, 16, 16},
    {"tracker/image", 0, 64, 7},
    {"tracker/selector", 0, 64, 7},
    {"tracker/pointer", 0, 16, 16},
    {"vtracker/image", 0, 7, 60},
    {"vtracker/selector", 0, 7, 60},
    {"vtracker/pointer", 0, 16, 16},
    {"progressbar/image", 0, 64, 10},
    {"progressbar/selector", 0, 64, 10},
    {"knob/image", -1, 40, 40, false, Kind::Strip},
    {"knob/imagebackground", 1, 40, 40},
    {"knob/imagearc", 1, 40, 40, false, Kind::Ring},
    {"knobineditor/image", -1, 40, 40, false, Kind::Strip},
    {"knobineditor/imagebackground", 1, 40, 40},
    {"knobineditor/imagearc", 1, 40, 40, false, Kind::Ring},
    {"knobineditor/valuebutton", 0, 60, 20},
    {"rotator/image", -1, 40, 40, false, Kind::Strip},
    {"rotator/imagebackground", 1, 40, 40},
    {"rotator/imagearc", 1, 40, 40, false, Kind::Ring},
    {"rotatorineditor/image", -1, 40, 40, false, Kind::Strip},
    {"rotatorineditor/imagebackground", 1, 40, 40},
    {"rotatorineditor/imagearc", 1, 40, 40, false, Kind::Ring},
    {"rotatorineditor/valuebutton", 0, 60, 20},
    {"hscrollbar/image", 1, 64, 12},
    {"hscrollbar/locator", 1, 40, 12},
    {"hscrollbar/imagedark", 1, 64, 12, true},
    {"hscrollbar/locatordark", 1, 40, 12, true},
    {"vscrollbar/image", 1, 12, 60},
    {"vscrollbar/locator", 1, 12, 30},
    {"vscrollbar/imagedark", 1, 12, 60, true},
    {"vscrollbar/locatordark", 1, 12, 30, true},
    {"tabset/image", 0, 64, 24},
    {"tabset/item", 0, 60, 24},
    {"tabset/selecteditem", 0, 60, 24},
    {"menubar/image", 0, 64, 22},
    {"menubar/item", 0, 50, 20},
    {"menubar/selecteditem", 0, 50, 20},
    {"listcontrol/selector", 0, 64, 16},
    {"listcontrol/selecteditem", 0, 64, 16},
    {"splitter/vimage", 0, 6, 40},
    {"splitter/himage", 0, 40, 6},
};

// The elements the textured style reads, as their names in the definition.
const char* const kElements[] = {
    // Frames and the sets that fall back to them.
    "window", "panel", "control", "display", "editor", "edit", "value", "selector", "menu",
    // Buttons, boxes, sliders and knobs.
    "button", "captionbutton", "radiobutton", "checkbox", "tracker", "vtracker", "progressbar",
    "knob", "knobincontrol", "knobindisplay", "knobineditor", "rotator", "rotatorincontrol",
    "rotatorindisplay", "rotatorineditor",
    // Bars, rows and the rest.
    "hscrollbar", "vscrollbar", "tabset", "menubar", "controlcheckbox", "listcontrol",
    "treecontrol", "splitter"};

const char* const kCheckIcons[] = {"iconon", "iconoff", "icongrayed"};

// The built-in style library loaded into a style whose scale the test sets.
class BuiltInZeza : public testing::Test {
protected:
  void SetUp() override {
    mBuiltIn.LoadFromMemory(kBuiltInStyleAssets.builtInLibrary.data,
                            kBuiltInStyleAssets.builtInLibrary.size);
    mStyle.LoadResources(mBuiltIn.FindResource("nstyle").GetStream());
  }

  NResourceLibrary& Library() { return mStyle.GetResources(); }

  NXmlElement& Element(const std::string& path) {
    NXmlElement* element = &Library();
    for (size_t from = 0; from <= path.size();) {
      const size_t slash = std::min(path.find('/', from), path.size());
      element = &element->GetRequiredSubItem(Wide(path.substr(from, slash - from)));
      from = slash + 1;
    }
    return *element;
  }

  // The width of the picture a resource holds, as stored.
  int32_t StoredWidth(const NString& id) {
    NBitmap stored;
    ReadTGAResource(stored, Library().FindResource(id));
    return stored.Width;
  }

  NResourceLibrary mBuiltIn;
  TestStyle mStyle;
};

// Calls visit(element) for element and everything below it.
template <class Visit>
void Walk(NXmlElement& element, Visit visit) {
  visit(element);
  for (NXmlElement* item = element.GetSubItems().First(); item; item = item->Next())
    Walk(*item, visit);
}

bool IsPicture(NXmlElement& element) {
  return Narrow(element.GetName()) == "image" && element.HasAttribute(NString("id"));
}

NString IdOf(NXmlElement& element) {
  return element.GetAttributeText(NString("id"), NString());
}

TEST_F(BuiltInZeza, TheDefinitionNamesEveryElementTheTexturedStyleReads) {
  for (const char* name : kElements)
    EXPECT_TRUE(Library().HasSubItem(Wide(name))) << name;
  for (const char* path : {"menu/selector", "menu/selecteditem", "listcontrol/selector",
                           "listcontrol/selecteditem", "splitter/vimage", "splitter/himage"})
    EXPECT_NO_THROW(Element(path)) << path;
  // Read for itself, not turned from the horizontal tracker.
  EXPECT_FALSE(Element("vtracker").IsEmpty());
  for (const char* icon : kCheckIcons)
    EXPECT_TRUE(Element("controlcheckbox").HasAttribute(Wide(icon))) << icon;
}

TEST_F(BuiltInZeza, EveryNamedPictureIsInTheLibraryAndEveryPictureIsNamed) {
  std::set<std::string> named;
  Walk(Library(), [&](NXmlElement& element) {
    if (!IsPicture(element)) return;
    const NString id = IdOf(element);
    named.insert(Narrow(id));
    EXPECT_TRUE(Library().HasResource(id)) << Narrow(id);
    if (element.GetAttributeText(NString("knobcompression"), NString()) == NString("2")) {
      named.insert(Narrow(id) + "alpha");
      EXPECT_TRUE(Library().HasResource(Wide(Narrow(id) + "alpha"))) << Narrow(id);
    }
  });
  for (const char* icon : kCheckIcons) {
    const NString id = Element("controlcheckbox").GetAttributeText(Wide(icon), NString());
    named.insert(Narrow(id));
    NAlphaMask mask;
    mStyle.ReadResourceIcon(mask, id, true);
    EXPECT_EQ(mask.Width, 16) << icon;
  }
  NXmlElement& fonts = Element("fonts");
  for (NXmlElement* font = fonts.GetSubItems().First(); font; font = font->Next())
    named.insert(Narrow(font->GetAttributeText(NString("id"), NString())));
  for (int32_t i = 0; i < Library().GetResourceCount(); ++i) {
    const std::string resource = Narrow(Library().GetResource(i).GetName());
    if (resource.rfind("bitmap", 0) == 0) continue; // the standard bitmaps
    EXPECT_TRUE(named.count(resource)) << resource << " is named by nothing";
  }
}

TEST_F(BuiltInZeza, TheSetsCoverEveryPictureOfTheDefinition) {
  std::set<std::string> all, covered;
  Walk(Library(), [&](NXmlElement& element) {
    if (IsPicture(element)) all.insert(Narrow(IdOf(element)));
  });
  for (const SetCase& set : kSets)
    for (const char* state : kStateNames)
      if (NXmlElement* image = Element(set.path).FindSubItem(Wide(state)))
        Walk(*image, [&](NXmlElement& element) {
          if (IsPicture(element)) covered.insert(Narrow(IdOf(element)));
        });
  EXPECT_EQ(covered, all);
}

// Double-density pictures come out at the style's scale (half their stored
// width at 1.0, three quarters at 1.5, all of it at 2.0); knob bodies keep
// theirs for the knob to bring down.
TEST_F(BuiltInZeza, EveryStateSetReadsAtEachScaleWithItsPicturesAtTheScale) {
  for (const double scale : {1.0, 1.5, 2.0}) {
    mStyle.SetScale(scale);
    for (const SetCase& set : kSets) {
      SCOPED_TRACE(testing::Message() << set.path << " at " << scale);
      NXmlElement& element = Element(set.path);
      NStyleStateImages images;
      ASSERT_NO_THROW(images.Read(element, mStyle, set.mode));
      EXPECT_TRUE(images.Images[NStyleStateImages::kNormal].Present);
      for (int32_t state = 0; state < NStyleStateImages::kStateCount; ++state) {
        NXmlElement* item = element.FindSubItem(Wide(kStateNames[state]));
        if (!item) continue;
        std::vector<NString> ids;
        for (NXmlElement* sub = item->GetSubItems().First(); sub; sub = sub->Next())
          if (IsPicture(*sub)) ids.push_back(IdOf(*sub));
        const NStyleImage& image = images.Images[state];
        ASSERT_EQ(image.Bitmaps.size(), ids.size()) << kStateNames[state];
        for (size_t i = 0; i < ids.size(); ++i) {
          const NStyleBitmap& bitmap = *image.Bitmaps[i];
          EXPECT_EQ(bitmap.Oversampling, 2) << Narrow(ids[i]);
          const int32_t stored = StoredWidth(ids[i]);
          const int32_t expected = set.mode < 0 ? stored : mStyle.ScaleX(stored / 2);
          EXPECT_EQ(bitmap.Bitmap.Width, expected) << Narrow(ids[i]);
        }
      }
    }
  }
}

// What one frame of a strip shows, to compare frames: its opaque pixels,
// and the pixels of its mark (those far from the colour of the frame's
// middle).
struct FrameCounts {
  int32_t opaque = 0, marked = 0;
};

FrameCounts CountFrame(const NBitmap& strip, int32_t frame) {
  const int32_t side = strip.Width;
  const uint32_t middle = *strip.Pixel(side / 2, frame * side + side / 2);
  FrameCounts counts;
  for (int32_t y = 0; y < side; ++y)
    for (int32_t x = 0; x < side; ++x) {
      const uint32_t pixel = *strip.Pixel(x, frame * side + y);
      counts.opaque += pixel >> 24 >= 128;
      bool far = false;
      for (int shift = 0; shift < 24; shift += 8)
        far |= std::abs(int32_t(pixel >> shift & 255) - int32_t(middle >> shift & 255)) > 80;
      counts.marked += far && pixel >> 24 >= 200;
    }
  return counts;
}

// Both knob strips decode to 49 square frames: transparent corners, an
// opaque middle of one colour, and the same picture turned by the value, so
// every frame has as many opaque and marked pixels as the first (a frame
// decoded against the wrong one keeps ghosts of the marks before it).
TEST_F(BuiltInZeza, TheKnobStripsOfBothCompressionsDecodeFrameByFrame) {
  for (const char* path : {"knob/image", "rotator/image"}) {
    SCOPED_TRACE(path);
    NStyleImage image;
    image.Read(Element(path).GetRequiredSubItem("normal"), mStyle, NStyleImage(), -1);
    ASSERT_EQ(image.Bitmaps.size(), 1u);
    const NBitmap& strip = image.Bitmaps[0]->Bitmap;
    const int32_t side = strip.Width;
    ASSERT_EQ(strip.Height, 49 * side);
    const auto pixel = [&](int32_t frame, int32_t x, int32_t y) {
      return *strip.Pixel(x, frame * side + y);
    };
    const uint32_t middle = pixel(0, side / 2, side / 2);
    EXPECT_EQ(middle >> 24, 255u);
    const FrameCounts first = CountFrame(strip, 0);
    EXPECT_GT(first.marked, side / 2);
    for (int32_t frame = 0; frame < 49; ++frame) {
      SCOPED_TRACE(frame);
      EXPECT_EQ(pixel(frame, 0, 0) >> 24, 0u);
      EXPECT_EQ(pixel(frame, side - 1, side - 1) >> 24, 0u);
      EXPECT_EQ(pixel(frame, side / 2, side / 2), middle);
      const FrameCounts counts = CountFrame(strip, frame);
      EXPECT_NEAR(counts.opaque, first.opaque, 8); // the edges round a little
      EXPECT_NEAR(counts.marked, first.marked, first.marked / 4);
    }
    int32_t moved = 0;
    for (int32_t y = 0; y < side; ++y)
      for (int32_t x = 0; x < side; ++x)
        moved += pixel(0, x, y) != pixel(48, x, y);
    EXPECT_GT(moved, side);
  }
}

// --- Contact sheet -------------------------------------------------------

constexpr int32_t kGap = 6;
constexpr uint32_t kGround = 0xFFF3F4F6u, kDarkGround = 0xFF2B2F36u;

// Normal, highlighted, focused, pressed (and highlighted), disabled.
constexpr uint8_t kColumns[] = {1, 1 | 4, 1 | 2, 1 | 4 | 8, 0};
constexpr int32_t kColumnCount = 5;
constexpr double kBaseAngle = std::numbers::pi / 4;

// Knob sets follow a value as the knob element binds them: each column
// shows the next quarter.
void BindValue(NStyleStateImages& images, Kind kind, const double* value, const double* origin) {
  if (kind == Kind::Plain) return;
  for (NStyleImage& image : images.Images) {
    image.Value = value;
    image.StartValue = origin;
    image.Arc = kind == Kind::Ring;
    image.BaseAngle = kBaseAngle;
  }
}

// Sets without pictures or colours (captions that only hold texts, boxes
// around check marks) leave no row.
bool PaintsNothing(const NStyleStateImages& images) {
  for (const NStyleImage& image : images.Images)
    if (image.Present && (!image.Bitmaps.empty() || image.Color >> 24 || image.RectColor >> 24))
      return false;
  return true;
}

// Every set in its five states, one row each, at scale 1.0 on the left and
// 2.0 on the right.
TEST_F(BuiltInZeza, ElementSheet) {
  int32_t height = kGap, widest = 0;
  for (const SetCase& set : kSets) {
    NStyleStateImages images;
    images.Read(Element(set.path), mStyle, set.mode);
    if (PaintsNothing(images)) continue;
    height += 2 * set.height + kGap;
    widest = std::max(widest, set.width);
  }
  NBitmap sheet = Page(kGap + kColumnCount * (3 * widest + 2 * kGap), height, kGround);
  NDrawerToNBitmap drawer(&sheet);
  int32_t left = kGap;
  for (const int32_t factor : {1, 2}) {
    mStyle.SetScale(factor);
    int32_t top = kGap;
    for (const SetCase& set : kSets) {
      NStyleStateImages images;
      images.Read(Element(set.path), mStyle, set.mode);
      if (PaintsNothing(images)) continue;
      double value = 0, origin = 0;
      BindValue(images, set.kind, &value, &origin);
      const int32_t w = set.width * factor, h = set.height * factor;
      for (int32_t column = 0; column < kColumnCount; ++column) {
        const int32_t x = left + column * (widest * factor + kGap);
        const NRect rect = {x, top, x + w - 1, top + h - 1};
        if (set.dark) drawer.FillRectangle(rect, NColor(kDarkGround), BlendMode::Copy);
        value = column / 4.0;
        images.Paint(nullptr, drawer, rect, kColumns[column], true);
      }
      top += 2 * set.height + kGap;
    }
    left += kColumnCount * (widest + kGap);
  }
  ExpectMatchesReference("zezaelements", sheet);
}

} // namespace

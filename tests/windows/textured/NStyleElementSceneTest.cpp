// Knob and tracker elements painted through the software drawer from small
// pictures of their own, written as a PNG under the build folder and
// compared with the committed reference.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "controls/standard/NKnob.h"
#include "controls/PaintedWindowFixture.h"
#include "drawer/NDrawerOffset.h"
#include "drawer/software/NDrawerToNBitmap.h"
#include "io/xml/NXmlElement.h"
#include "params/values/NValueDouble.h"
#include "windows/styles/StyleImageFixture.h"
#include "windows/textured/elements/NStyleKnobElement.h"
#include "windows/textured/elements/NStyleTrackerElement.h"

// A macro reaches only the text after it, so both definitions have to stay above the include of
// SceneReference.h.
#define DRAWER_SCENE_OUTPUT CONTROLS_SCENE_OUTPUT
#define DRAWER_TEST_DATA CONTROLS_TEST_DATA
#include "drawer/SceneReference.h"

namespace {

// A picture of w x h whose pixel (x, y) is paint(x, y), 0xAARRGGBB.
template <class Paint>
Bytes Picture(int32_t w, int32_t h, Paint paint) {
  // The callback gets the offset of the pixel's centre from the picture's middle, with y growing
  // downward. For w = 40, columns 0 and 39 give -19.5 and 19.5, so shapes can be written around
  // (0, 0).
  std::vector<uint32_t> pixels;
  // Rows run in the outer loop, so the pixels are stored row by row from the top.
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x)
      pixels.push_back(paint(x + 0.5 - w / 2.0, y + 0.5 - h / 2.0));
  return TgaPixels(w, h, pixels);
}

// The knob body: a grey disc with a dark notch toward the lower left, where
// the value 0 points.
Bytes Body() {
  return Picture(40, 40, [](double x, double y) -> uint32_t {
    const double r = std::hypot(x, y);
    // Alpha 0 outside the disc lets the background and the ring around it show.
    if (r > 18) return 0;
    // The axes are turned by 45 degrees: along grows toward the lower left, off runs across it.
    // The point (-10, 10) gives along = 14.1 and off = 0 and lies in the notch; its opposite (10,
    // -10) gives along = -14.1 and does not.
    const double along = (-x + y) / std::numbers::sqrt2, off = (x + y) / std::numbers::sqrt2;
    if (along > 6 && along < 17 && std::abs(off) < 1.5) return 0xFF303030u;
    // The outer two pixels of the radius form a darker rim.
    return r > 16 ? 0xFF707070u : 0xFFC8C8C8u;
  });
}

Bytes Ring() {
  return Picture(40, 40, [](double x, double y) -> uint32_t {
    // The ring begins at radius 18, where the disc of the body ends, so the two pictures do not
    // cover each other.
    const double r = std::hypot(x, y);
    return r >= 18 && r <= 20 ? 0xFFE08020u : 0;
  });
}

Bytes Dot() {
  return Picture(
      6, 6, [](double x, double y) -> uint32_t { return std::hypot(x, y) <= 3 ? 0xFF2060E0u : 0; });
}

Bytes Solid(int32_t w, int32_t h, uint32_t colour) {
  // Capturing by reference is fine because Picture calls the lambda before it returns.
  return Picture(w, h, [&](double, double) { return colour; });
}

// Supplies fonts and one fixed text colour, so the scene depends on no loaded theme. It keeps a
// reference to the font holder, which must outlive it.
class KnobSceneStyle : public ImageStyle {
public:
  explicit KnobSceneStyle(SceneStyle& fonts) : mFonts(fonts) {}
  // Font indexes other than kBold share the normal font.
  NFont& GetFont(int32_t index, const NWindowControl*) override {
    return index == kBold ? mFonts.bold : mFonts.normal;
  }
  void GetColor(uint32_t& colour, int32_t, const NWindowControl*, uint8_t) override {
    colour = 0xFF202830u;
  }

private:
  SceneStyle& mFonts;
};

using NStyleElementSceneTest = PaintedWindowTest;

TEST_F(NStyleElementSceneTest, KnobsAndTrackersPaintAsTheReferenceShows) {
  KnobSceneStyle elementStyle(*style);
  elementStyle.Load({{"body", Body()},
                     {"ring", Ring()},
                     {"dot", Dot()},
                     {"button", Solid(60, 16, 0xFFE0E4EAu)},
                     {"track", Solid(40, 6, 0xFFA0A4A8u)},
                     {"fill", Solid(40, 6, 0xFF3070C0u)},
                     {"thumb", Solid(10, 20, 0xFF404850u)}});
  NXmlElement knobXml;
  ParseElement(knobXml, R"(<knob enablerotation="1" enablepointer="1" selectorratio="1.3" hasarc="1"
                            enablevaluebutton="1" valuebuttonoffsetx="4" centertext="0">
                        <image><normal><image id="body"/></normal></image>
                        <imagearc><normal><image id="ring"/></normal></imagearc>
                        <selector><normal><image id="dot"/></normal></selector>
                        <valuebutton><normal><image id="button"/></normal></valuebutton>
                      </knob>)");
  NStyleKnobElement knob;
  knob.Read(knobXml, elementStyle, NStyleKnobElement::kKnob);

  NXmlElement trackerXml;
  ParseElement(trackerXml, R"(<tracker enablepointer="1" bordersize="2">
                           <image><normal><image id="track"/></normal></image>
                           <selector><normal><image id="fill"/></normal></selector>
                           <pointer><normal><image id="thumb"/></normal></pointer>
                         </tracker>)");
  NStyleTrackerElement tracker;
  tracker.Read(trackerXml, elementStyle);
  NStyleTrackerElement vertical;
  // The element's own direction is set before reading, whereas the three picture sets are turned
  // after it, since Read is what fills them.
  vertical.Vertical = true;
  vertical.Read(trackerXml, elementStyle);
  vertical.Image.MakeVertical();
  vertical.Selector.MakeVertical();
  vertical.Pointer.MakeVertical();

  const NSize size{420, 190};
  NBitmap scene;
  scene.Create(size.Width, size.Height);
  // An opaque background first, because several pictures have transparent pixels and their
  // blending must not depend on leftover memory.
  scene.Fill(0xFFF4F4F0u);
  NDrawerToNBitmap drawer(&scene);
  NControl& window = MakeWindow(size);
  const double values[] = {0.0, 0.5, 1.0};
  for (int32_t i = 0; i < 3; ++i) {
    // Declared inside the loop, so it outlives the control that refers to it: the control is
    // deleted at the end of the pass.
    NValueDouble gain{NValueRef<double>(values[i]), 0.0, 1.0};
    // The third knob's value starts in the middle, so its arc begins at 0.5 instead of at the
    // lower end.
    gain.SetOrigin(i == 2 ? 0.5 : 0.0);
    auto* control = new NKnob(&window, NString("knob"), &gain);
    control->Size = {130, 60};
    // The left edge of 44 leaves room for the 40 pixel body, which a value button pushes to the
    // left side.
    control->ClientRect = {44, 6, 125, 53};
    control->SetLabel(NCaptionHandle(NString("Gain"), NCaptionHandle::kCentred));
    // Three cells of 130 at a pitch of 135 start at 10, 145 and 280; the last ends before 410 in
    // the 420 wide scene.
    NDrawerOffset at(&drawer, {10 + 135 * i, 10}, 130, 60);
    knob.Paint(elementStyle, at, control, 1);
    delete control;
  }
  // kNoValue paints a tracker with a single value, while the middle one shows the span from 0.2 to
  // 0.7. The last one takes the vertical element and a tall rectangle.
  const struct {
    NPoint at;
    NRect rect;
    double value, second;
    NStyleTrackerElement* element;
  } trackers[] = {
      {{10, 90}, {0, 0, 299, 29}, 0.3, NStyleTrackerElement::kNoValue, &tracker},
      {{10, 130}, {0, 0, 299, 29}, 0.2, 0.7, &tracker},
      {{330, 80}, {0, 0, 29, 99}, 0.6, NStyleTrackerElement::kNoValue, &vertical},
  };
  for (const auto& t : trackers) {
    // Right and bottom are inclusive, so one is added for the size: 299 gives a width of 300.
    NDrawerOffset at(&drawer, t.at, t.rect.Right + 1, t.rect.Bottom + 1);
    t.element->Paint(nullptr, at, elementStyle, t.value, t.second, t.rect, 1, false);
  }
  ExpectSceneMatchesReference("style-knob-tracker-elements", scene, 8, 40);
}

} // namespace

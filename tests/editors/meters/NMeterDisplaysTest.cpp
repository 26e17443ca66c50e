/*
 * Drives the meter creator that InstallMeterDisplays puts into EditorDisplayCreators(), and
 * CreateParameterMeter, by painting the resulting control into a recording drawer and comparing
 * its fill calls as text. The drawer supplies fixed style colours and zero metrics, so the
 * expected strings follow from the parameter's value, the request and the painted rectangle.
 */
#include "editors/meters/NMeterDisplays.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/PaintedWindowFixture.h"
#include "drawer/RecordingDrawer.h"
#include "editor/NEditorDisplayCreators.h"
#include "editors/meters/NMeterControl.h"
#include "io/xml/NXmlElement.h"
#include "multiparams/NMultiParameter.h"
#include "plugin/object/NAudioPlugin.h"

namespace {

struct ColourDrawer : RecordingDrawer {
  uint32_t GetColor(int32_t index) const override { return index == 1 ? 0xFF808080u : 0xFF102030u; }
  int32_t GetMetric(int32_t) const override { return 0; }
};

class NMeterDisplaysTest : public PaintedWindowTest {
protected:
  void TearDown() override {
    // The creator table outlives the test, so a meter maker left in it would carry over into the
    // next one.
    EditorDisplayCreators().meter = nullptr;
    PaintedWindowTest::TearDown();
  }

  // The bar's fills after the background.
  std::vector<std::string> BarFills(NControl& meter) {
    // The client rectangle ends at x = 100, so a value maps to its percentage in pixels: 0.75 ends
    // at 75.
    meter.Size = {101, 11};
    meter.ClientRect = meter.VisibleRect = {0, 0, 100, 10};
    ColourDrawer drawer;
    meter.Paint(drawer);
    std::vector<std::string> fills;
    for (const std::string& call : drawer.calls)
      if (call.rfind("Fill", 0) == 0) fills.push_back(call);
    // Drops the background's fill. Paint must have recorded at least one fill, because erasing
    // begin() of an empty vector is undefined.
    fills.erase(fills.begin());
    return fills;
  }

  NAudioPlugin plugin{NString("Meters")};
};

TEST_F(NMeterDisplaysTest, TheMeterMakerShowsTheMultiparametersValueInTheRequestedColours) {
  InstallMeterDisplays();
  ASSERT_TRUE(EditorDisplayCreators().meter);
  NControl& editor = MakeWindow({200, 100});
  NMultiParameter multi(plugin);
  multi.LoadValue(0.75);
  NMeterRequest request;
  request.colour1 = 0xFFFF0000u; // opaque red
  request.colour2 = 0x800000FFu; // half-transparent blue
  request.lineSize = 1;
  NXmlElement element;
  NControl* made = EditorDisplayCreators().meter(editor, element, multi, request);
  ASSERT_NE(made, nullptr);
  auto& meter = dynamic_cast<NMeterControl&>(*made);
  EXPECT_EQ(meter.Label, nullptr);
  EXPECT_EQ(meter.Parent, &editor);
  EXPECT_EQ(meter.SegmentPitch, 1);
  // Up to the threshold in the first colour, above it in the second, whose
  // alpha scales the style colour's: (255 * 129) / 256 = 128, then 200/256.
  EXPECT_EQ(BarFills(meter), (std::vector<std::string>{"FillRectangle (0,0,50,10) c8ff0000 m1",
                                                       "FillRectangle (50,0,75,10) 640000ff m1"}));
  // Nothing is called on the meter in between; the next paint picks up the new value. At 0.25 the
  // bar ends before the threshold at 50, so no fill in the second colour remains.
  multi.LoadValue(0.25);
  EXPECT_EQ(BarFills(meter), (std::vector<std::string>{"FillRectangle (0,0,25,10) c8ff0000 m1"}));
}

TEST_F(NMeterDisplaysTest, ADownwardMeterHangsFromTheTopOfTheRange) {
  NControl& editor = MakeWindow({200, 100});
  NMultiParameter multi(plugin);
  multi.LoadValue(0.25);
  NMeterRequest request;
  request.downward = true;
  // A downward bar covers the top share of the range: 0.25 runs from 1 - 0.25 = 0.75 up to 1,
  // pixels 75 to 100.
  NControl& meter = *CreateParameterMeter(editor, multi, request);
  // The default colours are opaque black.
  EXPECT_EQ(BarFills(meter), (std::vector<std::string>{"FillRectangle (75,0,100,10) c8000000 m1"}));
}

} // namespace

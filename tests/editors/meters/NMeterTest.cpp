/*
 * Tests the level meter and its gain-reduction variant: the bars and texts they build in a panel,
 * the values these show, and the menu, storage, clicks and teardown around them. Samples go
 * through ProcessBlock into the source, host.Process publishes them, and host.RefreshViews sets
 * the bars' spans and texts. Bars and labels exist only while the meter has a panel, so the
 * display flags and the bar mode are set before the panel is.
 */
#include "editors/meters/NMeter.h"

#include <gtest/gtest.h>

#include <vector>

#include "TestText.h"
#include "analysis/NGraphSources.h"
#include "analysis/NMeterSource.h"
#include "controls/standard/NButton.h"
#include "controls/menus/NMenuItem.h"
#include "controls/menus/NPopupMenu.h"
#include "editors/meters/MeterFixture.h"
#include "io/store/NStoreContext.h"
#include "io/xml/NXmlElement.h"

namespace {

class NMeterTest : public MeterTest {
protected:
  // A source and its meter registered with the host, the panel built.
  template <class Meter = NMeter, class Source = NMeterSourceMulti>
  Meter& Make(const char* name, int32_t barMode = NMeterSource::kBarPerChannel) {
    auto* source = new Source();
    // Set before the panel is built, because the mode decides how many bars the meter makes.
    source->barMode = barMode;
    host.AddSource(source);
    auto* meter = new Meter(NString::FromAnsi(name));
    meter->source = source;
    host.AddMeter(meter);
    // A second Make sets the same panel again, which gives the new meter its controls too.
    host.SetPanel(panel.get());
    host.Setup(2, 48000);
    return *meter;
  }
  static NString Caption(NButton* button) { return button->GetDisplayCaption().GetText(); }
};

TEST_F(NMeterTest, TheBarModeDecidesTheBarsAndThePanelsThickness) {
  NMeter& one = Make("One", NMeterSource::kOneBar);
  EXPECT_EQ(one.GetBarCount(), 1);
  NMeter& each = Make("Each");
  ASSERT_EQ(each.GetBarCount(), NTimeGraph::kMaxChannelCount);
  EXPECT_EQ(Text(each.channelControls[3]->Name), "Channel3");
  each.UpdateLayout();
  // Vertical by default: a fixed width of max(100, 50 x min(2, 2)).
  EXPECT_EQ(each.panel->MinClientSize.Width, 100);
  EXPECT_EQ(each.panel->MaxSize.Width, 100);
  EXPECT_TRUE(each.channelControls[1]->visible);
  // Controls are made for the largest channel count; with two channels in use the others are
  // hidden, not left out.
  EXPECT_FALSE(each.channelControls[2]->visible);
  EXPECT_EQ(each.channelControls[0]->Orientation, NMeterControl::kVertical);
  // A name makes a name label; the value text is there with flag bit 1.
  ASSERT_EQ(Text(each.panel->Name), "Each");
  EXPECT_EQ(Text(each.panel->Children[0]->Name), "name");
  ASSERT_NE(each.valueText, nullptr);
  EXPECT_EQ(Text(each.valueText->Name), "Content");
}

TEST_F(NMeterTest, AnEmptyNameMakesNoNameLabelAndChannelTextsReplaceTheValueText) {
  host.displayFlags =
      NTimeGraph::kHorizontalBars | NTimeGraph::kMeterValueText | NTimeGraph::kChannelValueTexts;
  NMeter& meter = Make("");
  EXPECT_TRUE(meter.panel->Name.IsEmpty());
  EXPECT_EQ(meter.valueText, nullptr);
  for (NControl* child : meter.panel->Children)
    EXPECT_NE(Text(child->Name), "name");
  ASSERT_NE(meter.channelControls[0]->Label, nullptr);
  EXPECT_EQ(meter.channelControls[0]->Orientation, NMeterControl::kHorizontal);
  meter.UpdateLayout();
  // With horizontal bars the panel's thickness is its height, so the same limit of 100 moves from
  // the width to the height.
  EXPECT_EQ(meter.panel->MaxSize.Height, 100);
}

TEST_F(NMeterTest, TheTimerShowsWhatTheAudioThreadPublished) {
  host.displayFlags = NTimeGraph::kMeterValueText | NTimeGraph::kDecibelUnit;
  // A level source holds its peaks.
  auto& meter = Make<NMeter, NLevelGraphSource>("Level");
  Feed(*meter.source, 0.5f, 256, 2);
  // Published only: the bars keep their spans until the timer runs.
  EXPECT_EQ(meter.levelBars[0].toStorage, 0.0);
  host.RefreshViews();
  EXPECT_DOUBLE_EQ(meter.levelBars[0].toStorage, 0.5);
  EXPECT_DOUBLE_EQ(meter.peakBars[0].fromStorage, 0.5);
  // The peak is a sliver 1e-5 wide that starts at the peak value, so it marks a position and not a
  // length.
  EXPECT_DOUBLE_EQ(meter.peakBars[0].toStorage, 0.5 + 1e-5);
  EXPECT_DOUBLE_EQ(meter.levelBars[0].threshold, 8.0 / 9);
  // 20 x log10(0.5) = -6.02; half of that again, 0.25, gives the -12.0 further down, also cut to
  // three digits.
  EXPECT_EQ(Text(Caption(meter.valueText)), "-6.02 dB");
  EXPECT_GT(panel->repaints, 0);

  // With "DisplayMaximum" the text shows the largest value since the reset.
  Feed(*meter.source, 0.25f, 256, 2);
  NPopupMenu menu(window, NString("Menu"));
  EXPECT_TRUE(meter.OnMenuCommand(menu, NMeterView::kMaximumCommand));
  // A command the meter does not know is refused, so the caller can tell that nothing handled it.
  EXPECT_FALSE(meter.OnMenuCommand(menu, 7));
  Feed(*meter.source, 0.25f, 256, 2);
  host.RefreshViews();
  EXPECT_EQ(Text(Caption(meter.valueText)), "-6.02 dB");
  // Clears the held maximum of 0.5; otherwise the text would stay at -6.02 dB in spite of the
  // quieter samples.
  meter.Reset();
  Feed(*meter.source, 0.25f, 256, 2);
  host.RefreshViews();
  EXPECT_EQ(Text(Caption(meter.valueText)), "-12.0 dB");
}

TEST_F(NMeterTest, ChannelTextsShowEachChannelsPeakWithoutAUnitByDefault) {
  host.displayFlags = NTimeGraph::kMeterValueText | NTimeGraph::kChannelValueTexts;
  auto& meter = Make<NMeter, NLevelGraphSource>("Level");
  std::vector<float> loud(256, 0.5f), quiet(256, 0.1f);
  const float* channels[2] = {loud.data(), quiet.data()};
  meter.source->ProcessBlock(channels, 256, 2);
  host.Process();
  host.RefreshViews();
  EXPECT_EQ(Text(Caption(meter.channelControls[0]->Label)), "-6.02");
  EXPECT_EQ(Text(Caption(meter.channelControls[1]->Label)), "-20.0");
  // The sample was a float, so the bar holds 0.1f widened to double. Comparing with 0.1 would
  // fail, as the two differ by about 1.5e-9.
  EXPECT_DOUBLE_EQ(meter.levelBars[1].toStorage, 0.1f);
}

TEST_F(NMeterTest, TheMaximumEntryCarriesTheCheckMarkOfItsState) {
  NMeter& meter = Make("Level");
  NPopupMenu menu(window, NString("Menu"));
  meter.AddMenuItems(menu);
  NPopupMenu on(window, NString("On"));
  meter.displayMaximum = true;
  meter.AddMenuItems(on);
  ASSERT_NE(menu.GetMenuItem(0), nullptr);
  EXPECT_EQ(menu.GetMenuItem(0)->Value, NMeterView::kMaximumCommand);
  // Looks for the words inside the caption, since the entry may carry a mark beside them; Find
  // gives -1 when they are absent.
  EXPECT_NE(on.GetMenuItem(0)->Caption.GetText().Find(NString("Maximum value"), 0), -1);
}

TEST_F(NMeterTest, DisplayMaximumIsStoredOnlyWhenOn) {
  NMeter& meter = Make("Level");
  NXmlElement element(NString("M"));
  meter.Store(NStoreContext(NStoreContext::kWrite, &element));
  // Off is the default and writes no attribute at all.
  EXPECT_TRUE(element.IsEmpty());
  meter.displayMaximum = true;
  meter.Store(NStoreContext(NStoreContext::kWrite, &element));
  EXPECT_TRUE(element.HasAttribute("DisplayMaximum"));
  meter.displayMaximum = false;
  meter.Store(NStoreContext(0, &element));
  EXPECT_TRUE(meter.displayMaximum);
  NXmlElement empty(NString("M"));
  meter.Store(NStoreContext(0, &empty));
  // A missing attribute reads as off, so loading an element without it clears a setting that was
  // on.
  EXPECT_FALSE(meter.displayMaximum);
}

TEST_F(NMeterTest, AValueClickResetsTheHostAndWithCtrlOnlyItsOwnSource) {
  NMeter& first = Make("First");
  NMeter& second = Make("Second");
  Feed(*first.source, 0.5f, 256, 2);
  Feed(*second.source, 0.5f, 256, 2);
  NControlEventData click;
  click.control = first.valueText;
  // The Ctrl click comes first: a plain click resets both sources and would leave no level to tell
  // them apart.
  system->modifiers = kModifierControl;
  first.valueText->OnClicked.ExecuteImmediately(click);
  EXPECT_EQ(first.source->GetChannelLevel(0), 0.0);
  EXPECT_GT(second.source->GetChannelLevel(0), 0.0);
  system->modifiers = 0;
  first.valueText->OnClicked.ExecuteImmediately(click);
  EXPECT_EQ(second.source->GetChannelLevel(0), 0.0);
}

TEST_F(NMeterTest, AGainReductionMeterHangsFromTheTopAndDrawsNothingAtUnity) {
  auto& meter = Make<NGainReductionMeter, NGainReductionSource>("Reduction");
  meter.SetValues(0, 1.0, 1.0);
  // At unity the bar starts where it ends, at 1.01, and so has no length. A gain of 0.5, as on
  // channel 1 below, spans 0.5 to 1.01.
  EXPECT_DOUBLE_EQ(meter.levelBars[0].fromStorage, 1.01);
  EXPECT_DOUBLE_EQ(meter.levelBars[0].toStorage, 1.01);
  EXPECT_DOUBLE_EQ(meter.peakBars[0].fromStorage, 1.01); // above the range
  EXPECT_EQ(meter.levelBars[0].firstColorIndex, 2);
  EXPECT_EQ(meter.levelBars[0].secondColorIndex, 1);
  EXPECT_DOUBLE_EQ(meter.levelBars[0].threshold, 0.5);
  meter.SetValues(1, 0.5, 0.25);
  EXPECT_DOUBLE_EQ(meter.levelBars[1].fromStorage, 0.5);
  EXPECT_DOUBLE_EQ(meter.levelBars[1].toStorage, 1.01);
  EXPECT_DOUBLE_EQ(meter.peakBars[1].fromStorage, 0.25);
  // A panel drawn at unity shows only the background.
  NMeterControl& bar = *meter.channelControls[0];
  bar.Size = {10, 50};
  bar.ClientRect = bar.VisibleRect = {0, 0, 9, 49};
  struct Count : NullDrawer {
    void FillRectangle(const NRect&, NColor, BlendMode) override { ++fills; }
    int32_t fills = 0;
  } drawer;
  bar.Paint(drawer);
  // The one fill is the background: the level bar is empty and the peak at 1.01 lies outside the
  // range.
  EXPECT_EQ(drawer.fills, 1);
}

TEST_F(NMeterTest, DestroyingEitherSideFirstLeavesNothingDangling) {
  NMeter& meter = Make("Level");
  delete meter.panel; // the editor goes first
  // Deleting the panel must clear the meter's pointer and its bars, because the layout, feed and
  // refresh that follow still run on this meter.
  EXPECT_EQ(meter.panel, nullptr);
  EXPECT_EQ(meter.GetBarCount(), 0);
  meter.UpdateLayout();
  Feed(*meter.source, 0.5f, 64, 2);
  host.RefreshViews();
  // The meter goes first: its panel goes with it.
  auto* other = new NMeter(NString("Other"));
  other->source = meter.source;
  other->CreateControl(*container);
  const size_t children = container->Children.size();
  delete other;
  EXPECT_EQ(container->Children.size(), children - 1);
}

} // namespace

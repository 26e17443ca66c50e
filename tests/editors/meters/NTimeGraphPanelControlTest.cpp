// The editor side of a time-graph host: its panes, meter panels, guides,
// sweep cursor, a limiter's gain reduction in the graph, and either side
// going first.

#include "editors/meters/NTimeGraphPanelControl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "analysis/NMeterSource.h"
#include "controls/PaintedWindowFixture.h"
#include "drawer/RecordingDrawer.h"
#include "drawer/software/NDrawerToNBitmap.h"
#include "editor/NEditorDisplayCreators.h"
#include "editors/meters/MeteredLimiter.h"
#include "editors/meters/NGainReductionMeters.h"
#include "editors/meters/NMeter.h"
#include "editors/meters/NMeterDisplays.h"
#include "editors/meters/NMeterGroup.h"
#include "editors/meters/NMeterLayer.h"
#include "editors/meters/NTimeGraphPanelCreators.h"
#include "graphics/bitmap/NBitmap.h"
#include "gui/controls/NLayout.h"
#include "io/store/NStoreContext.h"
#include "io/xml/NXmlElement.h"
#include "modules/FakeModularParent.h"
#include "modules/frame/NModulePlugin.h"
#include "modules/limiter/NDynamicsPlugin.h"
#include "windows/NInputEvent.h"

// Drives an NTimeGraph host and the panel controls built over it from both sides, then reads back
// which pane shows, which layers are attached and what was drawn. Settings written to the host
// take effect through ApplySettings, followed by Layout where a plot rectangle is needed. Gain
// blocks travel from FeedBlock through Process to RefreshViews, which brings them into the curve
// layer. The fixture owns the host while the window is the parent of the panels, so a test can end
// either side first and check that the other lets go of its pointers.
#define DRAWER_SCENE_OUTPUT CONTROLS_SCENE_OUTPUT
// Both macros stand ahead of the include below, because a header sees just the macros defined
// before it.
#define DRAWER_TEST_DATA EDITORS_TEST_DATA
#include "drawer/SceneReference.h"

namespace {

constexpr NSize kPanelSize = {320, 160};

class NTimeGraphPanelTest : public PaintedWindowTest {
protected:
  // The base runs first because the style and the window come from it. The host is built unmoved
  // by any panel: each test decides when a panel joins it.
  void SetUp() override {
    PaintedWindowTest::SetUp();
    style->metrics[8] = 4; // pick distance of the guides
    window = &MakeWindow(kPanelSize);
    host = std::make_unique<NTimeGraph>(NString("Meters"));
    host->attached = true;
    host->graphView = true;
  }
  // The host is destroyed before the base tears down, so a panel that a test left in the window
  // lets go of its host while both window and panel still exist.
  void TearDown() override {
    host.reset();
    PaintedWindowTest::TearDown();
  }

  // Makes a panel over the given host that covers the whole window, so two panels in one test lie
  // on top of each other. With another panel given, the meters' controls are built in that one
  // instead. The caller gets a reference to a heap object parented to the window; a test that
  // deletes it must not touch the reference again.
  NTimeGraphPanelControl& MakePanel(NTimeGraph& on, NTimeGraphPanelControl* other = nullptr) {
    auto* made = new NTimeGraphPanelControl(window, NString("Meters"), on, other);
    made->Pos = {0, 0};
    made->Size = kPanelSize;
    return *made;
  }
  // The host in graph mode, laid out.
  void ShowGraph() {
    // Setting the mode alone changes no pane; ApplySettings carries it to the panel. Layout
    // follows so that PlotRect and the pixel conversions have a real size to work with.
    host->mode = true;
    host->ApplySettings();
    Layout(*window);
  }
  // Takes a position relative to the editor and adds the editor's total offset before sending it.
  // The result is 1 when the editor took the event and 0 when it did not.
  static int32_t Mouse(NGraphEditor& editor, int32_t type, int32_t x, int32_t y) {
    NInputEvent event;
    event.type = type;
    event.x = x + editor.TotalPos.X;
    event.y = y + editor.TotalPos.Y;
    return editor.OnMouse(event);
  }

  NControl* window = nullptr;
  std::unique_ptr<NTimeGraph> host;
};

TEST_F(NTimeGraphPanelTest, TheSwitchShowsOnePaneByEnabledAndMode) {
  NTimeGraphPanelControl& panel = MakePanel(*host);
  auto* enable = new NPanel(window, NString("Enable"), false);
  auto* group = new NPanel(window, NString("Group"), false);
  panel.enableControls[1] = enable;
  panel.controlGroup = group;
  struct Case {
    bool enabled, mode;
    NTimeGraphPanel::Pane pane;
  };
  // The first case comes back as the last, so the way from the off pane to the meter pane is
  // covered as well as the start. Case three keeps the mode on while disabled: enabled wins over
  // mode.
  const Case cases[] = {{true, false, NTimeGraphPanel::kMeterPane},
                        {true, true, NTimeGraphPanel::kGraphPane},
                        {false, true, NTimeGraphPanel::kOffPane},
                        {false, false, NTimeGraphPanel::kOffPane},
                        {true, false, NTimeGraphPanel::kMeterPane}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.enabled) + std::to_string(c.mode));
    host->enabled = c.enabled;
    host->mode = c.mode;
    host->ApplySettings();
    Layout(*window);
    EXPECT_EQ(panel.GetPane(), c.pane);
    EXPECT_EQ(panel.offView->visible, c.pane == NTimeGraphPanel::kOffPane);
    EXPECT_EQ(panel.meterPanel->visible, c.pane == NTimeGraphPanel::kMeterPane);
    EXPECT_EQ(panel.graphView->visible, c.pane == NTimeGraphPanel::kGraphPane);
    EXPECT_EQ(enable->enabled, c.enabled);
    // The group needs both switches: it is disabled in the meter pane although the host is enabled
    // there.
    EXPECT_EQ(group->enabled, c.enabled && c.mode);
    // The shown pane fills the panel, and counts as on screen unless off.
    NControl* const panes[] = {panel.offView, panel.meterPanel, panel.graphView};
    // The pane value is the index, so the array above has to keep the order off, meter, graph of
    // the enum.
    NControl& shown = *panes[c.pane];
    EXPECT_EQ(shown.Size.Width, kPanelSize.Width);
    EXPECT_EQ(shown.Size.Height, kPanelSize.Height);
    EXPECT_EQ(panel.IsGraphViewShown(), c.pane != NTimeGraphPanel::kOffPane);
  }
  // The last case left the meter pane showing, so hiding the panel itself is what turns the answer
  // to false.
  panel.SetVisible(false);
  EXPECT_FALSE(panel.IsGraphViewShown());
}

TEST_F(NTimeGraphPanelTest, AxesFollowTheScaleSelections) {
  NTimeGraphPanelControl& panel = MakePanel(*host);
  host->scales[0] = 6; // -40 .. 0 dB
  host->scales[1] = 1; // percent
  ShowGraph();
  NTimeGraphEditor& view = *panel.graphView;
  EXPECT_TRUE(view.Flags & NGraphEditor::kYLabels);
  EXPECT_TRUE(view.Flags & NGraphEditor::kSecondaryLabels);
  EXPECT_EQ(view.scaleSets[0].Mode, 6);
  // Halfway up a scale of -40 to 0 dB is -40 + 0.5 * 40 = -20. The second axis reads the same kind
  // of fraction as percent, so 0.25 gives 25.0%.
  EXPECT_EQ(view.FormatY(0.5), NString("-20.00 dB"));
  EXPECT_EQ(view.FormatSecondary(0.25), NString("25.0%"));
  // Selection 0 means no scale: the label flag has to be cleared again, not just left from the
  // previous setting.
  host->scales[0] = 0;
  host->ApplySettings();
  EXPECT_FALSE(view.Flags & NGraphEditor::kYLabels);
  EXPECT_EQ(view.scaleSets[0].Mode, 0);
}

TEST_F(NTimeGraphPanelTest, MetersControlsLandInTheOtherHostsPanelWhileItLives) {
  NTimeGraph other(NString("Other"));
  other.attached = true;
  auto* early = new NMeter(NString("Early"));
  // Added while its host has no panel yet, so its controls can be built no sooner than the second
  // panel is made. The meter called Late takes the other path, joining a host that already has
  // one.
  other.AddMeter(early);
  NTimeGraphPanelControl& own = MakePanel(*host);
  auto* mine = new NMeter(NString("Mine"));
  host->AddMeter(mine);
  NTimeGraphPanelControl& second = MakePanel(other, &own);
  auto* late = new NMeter(NString("Late"));
  other.AddMeter(late);

  // Each meter's panel, then a spacer, in the first host's meter panel.
  const std::vector<NControl*>& line = own.meterPanel->Layouts.back()->Controls;
  // Three meters with a panel and a spacer each make six controls, the panels at the even places.
  // The order is that in which the controls were built, so Mine comes before Early although Early
  // is the older meter. The reference belongs to the first panel's layout and dies with that panel
  // below.
  ASSERT_EQ(line.size(), 6u);
  EXPECT_EQ(line[0], mine->panel);
  EXPECT_EQ(line[2], early->panel);
  EXPECT_EQ(line[4], late->panel);
  for (NControl* control : line)
    EXPECT_EQ(control->Parent, own.meterPanel);
  EXPECT_TRUE(second.meterPanel->Layouts.back()->Controls.empty());

  // The other host panel goes: its meters lose their panels, and new ones
  // land in the second panel's own.
  delete &own;
  EXPECT_EQ(early->panel, nullptr);
  EXPECT_EQ(mine->panel, nullptr);
  EXPECT_EQ(host->GetPanel(), nullptr);
  auto* last = new NMeter(NString("Last"));
  other.AddMeter(last);
  ASSERT_NE(last->panel, nullptr);
  EXPECT_EQ(last->panel->Parent, second.meterPanel);
  host->ApplySettings(); // no panel: nothing to reach
}

TEST_F(NTimeGraphPanelTest, DraggingAGuideWritesTheHostsGuideAndItsSettings) {
  // Four different values, so a drag that reached a neighbouring guide would show in the checks on
  // guides 0 and 2.
  const double start[] = {0.2, 0.4, 0.6, 0.8};
  std::copy(start, start + 4, host->guides);
  NTimeGraphPanelControl& panel = MakePanel(*host);
  ShowGraph();
  NTimeGraphEditor& view = *panel.graphView;
  NGraphMarkerHorizontal& guide = panel.guideLayers[1];
  const int32_t x = (view.PlotRect.Left + view.PlotRect.Right) / 2;
  // The press has to land within the pick distance set in SetUp, so the pixel is computed from the
  // guide's own value.
  const int32_t from = static_cast<int32_t>(std::lrint(guide.ToPixelY(0.4)));
  const int32_t to = static_cast<int32_t>(std::lrint(guide.ToPixelY(0.7)));
  EXPECT_EQ(Mouse(view, NInputEvent::kLeftDown, x, from), 1);
  EXPECT_TRUE(guide.IsDragging());
  Mouse(view, NInputEvent::kMove, x, to);
  Mouse(view, NInputEvent::kLeftUp, x, to);
  // The pointer moves in whole pixels, so the value lands near 0.7 and not on it. Over a panel 160
  // pixels high one pixel is worth at least 1 / 160 = 0.00625.
  EXPECT_NEAR(host->guides[1], 0.7, 0.01);
  EXPECT_EQ(host->guides[0], 0.2);
  EXPECT_EQ(host->guides[2], 0.6);

  NXmlElement written(NString("Meters"));
  host->Store(NStoreContext{NStoreContext::kWrite, &written});
  EXPECT_NEAR(written.GetAttributeText("Guide1", NString()).ToDouble(), host->guides[1], 1e-9);
  // Loaded guides move the lines.
  written.SetAttribute("Guide3", NVariant(0.1));
  // Without kWrite the same Store call reads the element back into the host.
  host->Store(NStoreContext{0, &written});
  // The layer holds a pointer to its value, so the loaded number is seen without another
  // ApplySettings.
  EXPECT_EQ(*panel.guideLayers[3].value, 0.1);
}

TEST_F(NTimeGraphPanelTest, TheCursorIsAFadingBandEndingAtItsColumn) {
  // A stand-alone graph of fixed size: the rectangle is what places the band, and the remaining
  // overrides are there to complete the interface.
  struct Area : NGraphControl {
    NDrawRect GetRect() const override { return {10, 20, 110, 70}; }
    NGraphValueRange GetHorizontalRange() const override { return {}; }
    NGraphValueRange GetVerticalRange() const override { return {}; }
    void RepaintLayer(NGraphLayer&) override {}
    void RemoveLayer(NGraphLayer&) override {}
  } area;
  NTimeGraphCursorLayer cursor;
  // Counted from the left edge of the rectangle: 10 + 30 = 40 is the last column of the band, and
  // ten pixels ending there start at 31. The bottom edge 70 is exclusive, hence 69 in the expected
  // calls.
  cursor.position = 30;
  struct Case {
    uint32_t colour;
    const char* expected;
  };
  // The recording drawer scales by 2 (10 pixels) and its style colour is
  // 0x11223344: alpha 0x11 gives (18 * 120) / 256 = 8 at the cursor.
  const Case cases[] = {
      {0x00FFFFFFu, "FillRectangleGradient (31,20,40,69) 223344 8223344 1 m1"},
      {0xFF3070C0u, "FillRectangleGradient (31,20,40,69) 3070c0 83070c0 1 m1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    // A colour with alpha 0 gives way to the style's colour. The opaque one replaces red, green
    // and blue, yet the band still ends at alpha 8, so the strength of the fade is the style's in
    // both cases.
    cursor.color = c.colour;
    RecordingDrawer drawer;
    drawer.clip = {0, 0, 200, 100};
    cursor.Paint(area, drawer);
    std::vector<std::string> fills;
    for (const std::string& call : drawer.calls)
      if (call.rfind("Fill", 0) == 0) fills.push_back(call);
    EXPECT_EQ(fills, std::vector<std::string>{c.expected});
  }
}

// The test never turns timeGraphStatic on, so it relies on a host starting out static. The
// position is read after a requested refresh, the step that brings host state into the cursor
// layer.
TEST_F(NTimeGraphPanelTest, TheCursorFollowsTheStaticWritePositionOnlyWhileStatic) {
  NTimeGraphPanelControl& panel = MakePanel(*host);
  ShowGraph();
  host->SetStaticWritePosition(42);
  host->RequestRefresh();
  host->RefreshViews();
  EXPECT_TRUE(panel.cursorLayer.IsVisible());
  EXPECT_EQ(panel.cursorLayer.position, 42);
  host->timeGraphStatic = false;
  host->RequestRefresh();
  host->RefreshViews();
  EXPECT_FALSE(panel.cursorLayer.IsVisible());
}

// A gain-reduction group registered with the host, set up at 48 kHz.
NGainReductionMeterGroup& AddGroup(NTimeGraph& host, NGainReductionMeterGroup& group) {
  // Create and Register come before Setup, so the host already knows the group when it is told of
  // two channels and the sample rate.
  group.Create(NString("Reduction"), NString("Reduction"));
  group.Register(host);
  host.Setup(2, 48000);
  return group;
}

TEST_F(NTimeGraphPanelTest, EitherSideMayGoFirst) {
  {
    SCOPED_TRACE("the panel first");
    // Declared inside the block, this group ends before the fixture's host. In the second block
    // the host is reset while its group still lives, so both orders are run.
    NGainReductionMeterGroup group;
    AddGroup(*host, group);
    NTimeGraphPanelControl* panel = &MakePanel(*host);
    ShowGraph();
    auto& layer = static_cast<NMeterLayer&>(*group.layer);
    EXPECT_EQ(layer.curve.owner, panel->graphView);
    EXPECT_EQ(layer.colorReference, panel->graphView);
    delete panel;
    EXPECT_EQ(host->GetPanel(), nullptr);
    EXPECT_EQ(layer.curve.owner, nullptr);
    EXPECT_EQ(layer.colorReference, nullptr);
    EXPECT_EQ(group.meter->panel, nullptr);
    // From here the host works with no panel: settings, processing, refresh and a new meter all
    // have to cope with the pointers just cleared.
    host->ApplySettings();
    host->Process();
    host->RequestRefresh();
    host->RefreshViews();
    host->AddMeter(new NMeter(NString("Later")));
  }
  {
    SCOPED_TRACE("the host first");
    // The assignment destroys the previous host along with its state, so the second half starts
    // from a fresh one.
    host = std::make_unique<NTimeGraph>(NString("Meters"));
    host->attached = true;
    NGainReductionMeterGroup group;
    AddGroup(*host, group);
    NTimeGraphPanelControl& first = MakePanel(*host);
    // A panel that replaces another has the other let go at once; the
    // meter's controls stay where they were built.
    NTimeGraphPanelControl& panel = MakePanel(*host);
    EXPECT_EQ(first.GetHost(), nullptr);
    EXPECT_EQ(first.guideLayers[0].value, nullptr);
    ShowGraph();
    NTimeGraphEditor& view = *panel.graphView;
    EXPECT_EQ(view.GetLayers().size(), 6u); // four guides, the cursor, the curve
    // Four guides and the cursor remain; the curve has moved to the panel that replaced this one.
    EXPECT_EQ(first.graphView->GetLayers().size(), 5u);
    host.reset();
    EXPECT_EQ(panel.GetHost(), nullptr);
    // The host takes its curve layer out of the view as it goes, or the view would paint a layer
    // whose data is gone. Guides and cursor belong to the panel and stay.
    EXPECT_EQ(view.GetLayers().size(), 5u);
    EXPECT_EQ(first.meterPanel->Layouts.back()->Controls.size(), 1u); // the spacer
    // Guides without a value take no press; painting and repaint still work.
    const int32_t x = (view.PlotRect.Left + view.PlotRect.Right) / 2;
    EXPECT_EQ(Mouse(view, NInputEvent::kLeftDown, x, view.PlotRect.Top), 0);
    panel.Repaint();
    NBitmap bitmap;
    bitmap.Create(kPanelSize.Width, kPanelSize.Height);
    NDrawerToNBitmap drawer(&bitmap);
    Layout(*window);
    // Nothing compares this bitmap; the point is that painting gets through without a host.
    Paint(*window, drawer);
  }
}

TEST_F(NTimeGraphPanelTest, TheGraphPanePaintsAsTheReferenceShows) {
  NGainReductionMeterGroup group;
  AddGroup(*host, group);
  group.SetColor(0xFFC03020u);
  const double guides[] = {0.25, 0.5, 0.75, 0.9};
  std::copy(guides, guides + 4, host->guides);
  // 0.001 s at 48000 Hz is 48 samples, the length of the blocks fed below, so each block makes one
  // point and 250 blocks cover most of the 320 pixel panel.
  host->secondsPerPixel = 0.001; // 48 samples a point
  NTimeGraphPanelControl& panel = MakePanel(*host);
  for (NGraphMarkerHorizontal& guide : panel.guideLayers)
    guide.color = 0xFF30A040u;
  panel.cursorLayer.color = 0xFF2040C0u;
  ShowGraph();
  host->RequestRefresh();
  host->RefreshViews(); // the history as wide as the graph

  // Two dips of the gain, the second deeper, over most of the graph.
  std::vector<float> left(48), right(48);
  // These pointers stay valid because the loop refills the vectors in place and never resizes
  // them.
  const float* gains[2] = {left.data(), right.data()};
  for (int32_t point = 0; point < 250; ++point) {
    const double phase = point / 250.0;
    // The squared sine peaks at phases 0.25 and 0.75, where the factor is 0.55 and 1.05. The left
    // gain therefore falls to about 0.67 and then 0.37, the right one to about 0.84 and 0.69.
    const float dip = static_cast<float>(std::pow(std::sin(phase * 2 * M_PI), 2) * (0.3 + phase));
    std::fill(left.begin(), left.end(), 1.0f - 0.6f * dip);
    std::fill(right.begin(), right.end(), 1.0f - 0.3f * dip);
    group.FeedBlock(gains, 48, 2);
    host->Process();
  }
  host->RefreshViews();

  NBitmap bitmap;
  bitmap.Create(kPanelSize.Width, kPanelSize.Height);
  bitmap.Fill(0xFFF4F4F0u);
  NDrawerToNBitmap drawer(&bitmap);
  Layout(*window);
  Paint(*window, drawer);
  ExpectSceneMatchesReference("time-graph-panel", bitmap, 8, 40);
}

TEST_F(NTimeGraphPanelTest, ALimitersGainReductionShowsInTheTimeGraph) {
  MeteredLimiter l;
  auto* meters = l.Meters();
  ASSERT_NE(meters, nullptr);
  // The panel sits over the limiter's own host, not the fixture's. The limiter is a local, so its
  // host goes before the window does.
  NTimeGraphPanelControl& panel = MakePanel(meters->host);
  meters->host.mode = true;
  meters->SetupGUI();
  Layout(*window);
  meters->Process(); // the timer finds the graph on screen
  EXPECT_FALSE(meters->IsSourceActive());
  EXPECT_TRUE(meters->IsGraphActive());

  SetValue(l.module.limitThreshold, 0.5);
  RequestPluginReset(l.module);
  ModuleBlock in = SineBlock(2, 1024, 48000, 500), out(2, 1024);
  // Raises the first channel alone; the second keeps the level SineBlock gave it.
  for (float& x : in[0])
    x *= 4;
  // The same block is fed 16 times: 16384 samples, about a third of a second at 48 kHz. Processing
  // the meters afterwards brings the result into the curve.
  for (int32_t block = 0; block < 16; ++block)
    l.module.ProcessBlock(in.Channels(), out.Channels(), in.samples, nullptr);
  meters->Process();

  // The curve has the graph's width of points and dips below the neutral 1.
  auto& layer = static_cast<NMeterLayer&>(*meters->group.layer);
  ASSERT_EQ(layer.curve.owner, panel.graphView);
  const NRect plot = panel.graphView->PlotRect;
  // Both edge columns of the plot count, hence the added 1.
  ASSERT_EQ(layer.curve.pointCount, plot.Right - plot.Left + 1);
  const float lowest =
      *std::min_element(layer.curve.points, layer.curve.points + layer.curve.pointCount);
  // Points are linear gain factors, where 1 is no reduction, so a real dip lies under 0.99 and
  // none may be negative.
  EXPECT_LT(lowest, 0.99f);
  EXPECT_GE(lowest, 0.0f);
  // With the mode off the meter takes over.
  meters->host.mode = false;
  meters->SetupGUI();
  EXPECT_TRUE(meters->IsSourceActive());
  EXPECT_EQ(panel.GetPane(), NTimeGraphPanel::kMeterPane);
}

// The description's "timegraph" element: a panel in the parent's layout over
// a host of its own, shown and laid out by its settings; deleting the panel
// takes the host with it.
TEST_F(NTimeGraphPanelTest, TheElementMakesAPanelOverAHostOfItsOwn) {
  // The creators have to be installed before ReadAttributes, which looks the element up by its
  // name.
  InstallTimeGraphPanelCreators();
  NXmlElement description;
  NXmlElement& layout = description.AddSubItem(NString("vertical"));
  layout.AddSubItem(NString("TimeGraph")).SetAttribute("minclientsizey", NVariant(int32_t(90)));
  window->ReadAttributes(description);
  ASSERT_EQ(window->Children.size(), 1u);
  auto* panel = dynamic_cast<NTimeGraphPanelControl*>(window->Children[0]);
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(panel->Name.IsEmpty());
  EXPECT_EQ(panel->MinClientSize.Height, 90);
  ASSERT_FALSE(window->Layouts.empty());
  EXPECT_EQ(panel->OwnerLayout, window->Layouts.back());
  NTimeGraph* own = panel->GetHost();
  ASSERT_NE(own, nullptr);
  // The fixture's host is still there, so this tells the element's own host from it.
  EXPECT_NE(own, host.get());
  EXPECT_EQ(own->GetPanel(), panel);
  EXPECT_TRUE(own->attached.load());
  // No settings were applied by the test yet: the creator alone has to bring the panel to its
  // starting pane.
  EXPECT_EQ(panel->GetPane(), NTimeGraphPanel::kMeterPane);
  own->mode = true;
  own->ApplySettings();
  EXPECT_EQ(panel->GetPane(), NTimeGraphPanel::kGraphPane);
  delete panel;
  EXPECT_TRUE(window->Children.empty());
}

} // namespace

// The envelope editor panel: what it builds, its binding of envelopes and
// the repaints that follow the bound one, the edits passed on as its change
// event, the "grapheditor" element of GUI descriptions, and envelope
// presets with their four range attributes.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EnvelopeEditorFixture.h"
#include "TestText.h"
#include "controls/presetviews/NPresetBarControls.h"
#include "drawer/RecordingDrawer.h"
#include "editors/envelope/NEnvelopeEditorCreators.h"
#include "editors/graph/NGraphEditor.h"
#include "io/xml/NXmlElement.h"

namespace {

class EnvelopePanelTest : public EnvelopeEditorTest {
protected:
  // The panel becomes the client of a new window and is laid out before it is returned, so its
  // scales and pixel mapping can be read at once. A null envelope makes the panel create its own.
  NEnvelopeEditorGraph& MakePanel(NEnvelope* edited, const char* caption = "",
                                  int32_t minimalSize = 0, int32_t presetBar = 0) {
    NControl& window = MakeWindow({420, 300});
    auto* panel = new NEnvelopeEditorGraph(&window, NString("Panel"), edited,
                                           NString::FromAnsi(caption), minimalSize, presetBar);
    window.SetClientControl(panel);
    Layout(window);
    return *panel;
  }
  // Whether raising the envelope's update event repaints the panel's editor.
  bool RepaintsOnUpdate(NEnvelope& watched) {
    // Looks at the window made last, so the panel under test must be the newest one. Painting
    // comes first and the dirty flag is then cleared by hand, so a set flag afterwards can only
    // stem from the event. The result tells whether a repaint was asked for, not how often.
    NControl& window = *windows.back();
    RecordingDrawer drawer;
    Paint(window, drawer);
    window.NativeDirty = 0;
    NEventData data;
    watched.AuxEvent.ExecuteImmediately(data);
    return window.NativeDirty != 0;
  }
  // Keeps the captions of level 0, the major marks, and leaves out the finer levels.
  static std::vector<std::string> Marks(const NGraphScale& scale) {
    std::vector<std::string> marks;
    for (int32_t i = 0; i < scale.GetMarkCount(); ++i) {
      const NGraphScale::Mark mark = scale.GetMark(i);
      if (mark.level == 0) marks.push_back(Printable(mark.caption.GetText()));
    }
    return marks;
  }
  // The preset buttons are layers of the control rather than child controls, so the layers are
  // searched and those of other types skipped.
  static std::vector<std::string> BarButtons(NControl& control) {
    std::vector<std::string> names;
    for (NControlLayer* layer : control.Layers)
      if (auto* button = dynamic_cast<NPresetCaptionButton*>(layer))
        names.push_back(Printable(button->GetRecord().name));
    return names;
  }
};

TEST_F(EnvelopePanelTest, BuildsAGraphEditorWithPercentScalesAndAPresetBar) {
  NEnvelopeEditorGraph& panel = MakePanel(&envelope, "Shape", 150, 1);
  EXPECT_EQ(panel.StyleElement, 5) << "display";
  EXPECT_EQ(Printable(panel.Caption), "Shape");
  EXPECT_EQ(panel.CaptionType, 1);
  NGraphEditor& editor = panel.GetGraphEditor();
  EXPECT_EQ(Printable(editor.Name), "EnvelopeEditorGraph");
  EXPECT_EQ(editor.StyleElement, 1) << "nobackground";
  // The single minimal size of 150 applies to both width and height.
  EXPECT_EQ(editor.MinClientSize, (NSize{150, 150}));
  EXPECT_EQ(panel.ClientControl, &editor);
  // The range -1 .. 2 by 0 .. 0.5 in percent, a major mark every 20.
  ASSERT_EQ(editor.XScale, &panel.GetXScale());
  ASSERT_EQ(editor.YScale, &panel.GetYScale());
  EXPECT_EQ(Marks(panel.GetXScale()).front(), "-100%");
  EXPECT_EQ(Marks(panel.GetXScale()).back(), "200%");
  // The range ends at 50%, which is no multiple of 20, so the last major mark is 40%.
  EXPECT_EQ(Marks(panel.GetYScale()), (std::vector<std::string>{"0%", "20%", "40%"}));
  // The graph took its range from the envelope.
  ASSERT_EQ(editor.GetLayers().size(), 1u);
  EXPECT_EQ(editor.GetLayers()[0], &panel.GetGraph());
  EXPECT_EQ(panel.GetGraph().envelope, &envelope);
  EXPECT_EQ(editor.XRange.min, -1);
  EXPECT_EQ(editor.XRange.max, 2);
  EXPECT_TRUE(panel.enabled);
  EXPECT_EQ(Printable(panel.GetPresets().GetStoreName()), "nenvelope");
  // The graph itself is the preset target, so a preset picked in the bar is loaded into the
  // graph's envelope.
  EXPECT_EQ(panel.GetPresets().GetTarget(), &panel.GetGraph());
  EXPECT_EQ(BarButtons(panel), (std::vector<std::string>{"Presets", "Previous", "Next", "Random"}));
}

TEST_F(EnvelopePanelTest, WithoutAnEnvelopeItEditsItsOwnAndStaysDisabled) {
  NEnvelopeEditorGraph& panel = MakePanel(nullptr);
  NEnvelope* own = panel.GetGraph().envelope;
  ASSERT_NE(own, nullptr);
  EXPECT_NE(own, &envelope);
  EXPECT_FALSE(panel.enabled);
  EXPECT_EQ(panel.GetGraphEditor().XScale, nullptr) << "the editor's own labels";
  // The panel's own envelope ends at 1, hence 100%, unlike the fixture's, which ends at 2.
  EXPECT_EQ(Marks(panel.GetXScale()).back(), "100%");
  EXPECT_TRUE(panel.Caption.IsEmpty());
  EXPECT_TRUE(RepaintsOnUpdate(*own));
  // A minimal graph size of 0 keeps the editor's own.
  NGraphEditor plain(root, NString("Plain"));
  // The expected size is taken from an untouched editor, so this check holds even if the editor's
  // default changes.
  EXPECT_EQ(panel.GetGraphEditor().MinClientSize, plain.MinClientSize);
}

TEST_F(EnvelopePanelTest, BindingTwiceChangesNothingAndAnotherMovesTheRepaints) {
  NEnvelopeEditorGraph& panel = MakePanel(nullptr);
  NEnvelope* own = panel.GetGraph().envelope;
  // Binding the own envelope again keeps it: no new one is made.
  panel.SetEnvelope(nullptr);
  // The pointer itself is compared: a fresh envelope with equal values would fail here and leave
  // earlier references to the old one dangling.
  EXPECT_EQ(panel.GetGraph().envelope, own);

  panel.SetEnvelope(&envelope);
  EXPECT_EQ(panel.GetGraph().envelope, &envelope);
  EXPECT_TRUE(panel.enabled);
  // The fixture owns this envelope, so the graph must not carry the owning flag for it.
  EXPECT_FALSE(panel.GetGraph().graphFlags & NEnvelopeGraph::kOwnsEnvelope);
  EXPECT_TRUE(RepaintsOnUpdate(envelope));
  // The same envelope again: still one repaint connection.
  panel.SetEnvelope(&envelope);
  EXPECT_EQ(panel.GetGraph().envelope, &envelope);
  EXPECT_TRUE(RepaintsOnUpdate(envelope));

  // This envelope lives in the test body while the panel belongs to a fixture window that outlives
  // it, so the panel has to be bound elsewhere before the test ends. The last SetEnvelope below
  // does that.
  NEnvelope other;
  other.MinX = 0, other.MaxX = 10;
  panel.SetEnvelope(&other);
  // This also covers the double binding above: had it connected twice and the change removed one
  // connection, the old envelope would still repaint.
  EXPECT_FALSE(RepaintsOnUpdate(envelope)) << "the old envelope no longer repaints";
  EXPECT_TRUE(RepaintsOnUpdate(other));
  EXPECT_DOUBLE_EQ(panel.GetGraph().appliedXMax, 10) << "the mapping follows the new envelope";

  // Back to an envelope of its own: disabled again.
  panel.SetEnvelope(nullptr);
  EXPECT_FALSE(panel.enabled);
  // The flag is back because the graph now holds an envelope it made itself, and repaints must
  // follow that one.
  EXPECT_TRUE(panel.GetGraph().graphFlags & NEnvelopeGraph::kOwnsEnvelope);
  EXPECT_FALSE(RepaintsOnUpdate(other));
  EXPECT_TRUE(RepaintsOnUpdate(*panel.GetGraph().envelope));
}

TEST_F(EnvelopePanelTest, EveryEditOfTheEnvelopeRunsThePanelsChangeEvent) {
  NEnvelopeEditorGraph& panel = MakePanel(&envelope);
  EditorChangeCounter counter;
  panel.OnChange.Connect(counter, &EditorChangeCounter::OnChange);
  // A change of one point and a change of the whole envelope each run the panel's event once,
  // which makes two runs.
  panel.GetGraph().NotifyPointChanged(1);
  panel.GetGraph().NotifyChanged();
  EXPECT_EQ(counter.runs, 2);
  // The event passes through with its first source, the graph, while the control names the panel.
  // The source is a void pointer, so the cast picks the base whose address was stored.
  EXPECT_EQ(counter.source, static_cast<NGraphLayer*>(&panel.GetGraph()));
  EXPECT_EQ(counter.control, &panel);
}

TEST_F(EnvelopePanelTest, TheGraphEditorElementMakesAnEnabledPanelWithALine) {
  // The creators have to be registered before ReadAttributes runs, since that call looks up the
  // element's name.
  InstallEnvelopeEditorCreators();
  NControl& window = MakeWindow({300, 200});
  NXmlElement description;
  NXmlElement& layout = description.AddSubItem(NString("vertical"));
  // The mixed case is deliberate input: the element is found although its registered spelling is
  // lower case.
  layout.AddSubItem(NString("GraphEditor")).SetAttribute("minclientsizey", NVariant(int32_t(90)));
  window.ReadAttributes(description);
  ASSERT_EQ(window.Children.size(), 1u);
  auto* panel = dynamic_cast<NEnvelopeEditorGraph*>(window.Children[0]);
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(panel->Name.IsEmpty());
  EXPECT_TRUE(panel->GetCaption().IsEmpty());
  // A panel from a description starts enabled without any envelope being bound, unlike one
  // constructed with null.
  EXPECT_TRUE(panel->enabled);
  EXPECT_EQ(panel->MinClientSize.Height, 90);
  ASSERT_FALSE(window.Layouts.empty());
  const NEnvelope& own = *panel->GetGraph().envelope;
  // The envelope starts as a straight line from (0, 0) to (1, 1).
  ASSERT_EQ(own.PointCount(), 2);
  EXPECT_EQ(own.Point(0).X, 0);
  EXPECT_EQ(own.Point(0).Y, 0);
  EXPECT_EQ(own.Point(1).X, 1);
  EXPECT_EQ(own.Point(1).Y, 1);
}

TEST_F(EnvelopePanelTest, APresetAlwaysCarriesTheFourRangesAndLoadingNeverReadsThem) {
  struct Case {
    double minX, maxX, minY, maxY;
  };
  // The first case has the plain 0 to 1 ranges, which shows that they are written even then; the
  // second has four values that differ from those or from each other.
  for (const Case& c : {Case{0, 1, 0, 1}, Case{-1, 2, 0, 0.5}}) {
    NEnvelopeGraph graph;
    NEnvelope& edited = *graph.envelope;
    edited.MinX = c.minX, edited.MaxX = c.maxX, edited.MinY = c.minY, edited.MaxY = c.maxY;
    edited.Reset(c.minY, c.maxY);
    edited.AddNewPoint((c.minX + c.maxX) / 2, c.maxY, 0);
    edited.Update();
    // The lock is attached after the points are set up, and its notes are cleared, so they hold
    // nothing but the writing of the preset.
    edited.Lock = &lock;
    lock.holds.clear();
    NXmlElement preset;
    NString name;
    ASSERT_TRUE(graph.EditNewPresetInfo(preset, 0, nullptr, true, name));
    // The outer hold is taken first and released last, with the store's own hold nested inside.
    // Points and ranges therefore come from one state of the envelope.
    EXPECT_EQ(lock.holds, "SSss") << "one shared hold over the store and the ranges";
    const double expected[] = {c.minX, c.maxX, c.minY, c.maxY};
    const char* const keys[] = {"minx", "maxx", "miny", "maxy"};
    for (int32_t i = 0; i < 4; ++i) {
      const NXmlAttribute* attribute = preset.GetAttributes().Find(NXmlKey::FromText(keys[i]));
      ASSERT_NE(attribute, nullptr) << keys[i];
      EXPECT_EQ(Printable(attribute->GetKey().GetName()), keys[i]) << "written as spelled";
      EXPECT_EQ(attribute->GetValue().ToDouble(), expected[i]) << keys[i];
    }

    // Loaded into an envelope of other ranges, the ranges stay its own.
    NEnvelopeGraph target;
    // 5 to 6 overlaps neither case's range, so a range taken from the preset would show at once.
    target.envelope->MinX = 5, target.envelope->MaxX = 6;
    ASSERT_TRUE(target.LoadPresetInfo(preset));
    EXPECT_EQ(target.envelope->MinX, 5);
    EXPECT_EQ(target.envelope->MaxX, 6);
    // Reset gives two points and the one added in the middle makes three, so the points did load
    // although the ranges did not.
    EXPECT_EQ(target.envelope->PointCount(), 3);
    edited.Lock = nullptr;
  }
}

} // namespace

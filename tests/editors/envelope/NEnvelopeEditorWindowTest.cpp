// The envelope editor window: what it builds, the edits passed on as its
// change event, Ok keeping the edits and Cancel bringing the envelope back
// exactly after edits and preset loads, and its scene.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EnvelopeEditorFixture.h"
#include "TestText.h"
#include "controls/standard/NButton.h"
#include "controls/presetviews/NPresetBarControls.h"
#include "drawer/software/NDrawerToNBitmap.h"
#include "editors/graph/NGraphEditor.h"
#include "io/xml/NXmlElement.h"

// Both names must be defined before SceneReference.h is included, so that the header sees the
// folders of these tests.
#define DRAWER_SCENE_OUTPUT CONTROLS_SCENE_OUTPUT
#define DRAWER_TEST_DATA EDITORS_TEST_DATA
#include "drawer/SceneReference.h"

namespace {

class EnvelopeWindowTest : public EnvelopeEditorTest {
protected:
  // The window edits the fixture's envelope directly and belongs to the caller. Saving its state
  // and centring are switched off, so that neither a stored state nor the screen affects the test.
  std::unique_ptr<NEnvelopeEditorWindow> MakeEditorWindow() {
    NControl& owner = MakeWindow({200, 100});
    auto window = std::make_unique<NEnvelopeEditorWindow>(owner, NString("ShapeEditor"),
                                                          NString("Edit the shape"), envelope);
    window->autosavestate = false;
    window->movetoscreencenter = false;
    return window;
  }
  static std::vector<std::string> BarButtons(NControl& control) {
    std::vector<std::string> names;
    for (NControlLayer* layer : control.Layers)
      if (auto* button = dynamic_cast<NPresetCaptionButton*>(layer))
        names.push_back(Printable(button->GetRecord().name));
    return names;
  }
  // A preset of three other points, drawn over the same ranges.
  void MakePreset(NXmlElement& preset) {
    // The preset is drawn in a separate graph with its own envelope, so making it leaves the
    // edited one alone. The ranges are copied first, since the point at (1.5, 0.45) would lie
    // outside a range of 0 to 1.
    NEnvelopeGraph source;
    NEnvelope& drawn = *source.envelope;
    drawn.MinX = envelope.MinX, drawn.MaxX = envelope.MaxX;
    drawn.MinY = envelope.MinY, drawn.MaxY = envelope.MaxY;
    drawn.Reset(0.5, 0.0);
    drawn.AddNewPoint(1.5, 0.45, -0.5);
    // A drawing mode set here lets a test see that a preset brings settings along with its points.
    drawn.DrawingMode = 1;
    drawn.Update();
    NString name;
    source.EditNewPresetInfo(preset, 0, nullptr, true, name);
  }
};

TEST_F(EnvelopeWindowTest, BuildsTheGraphButtonsAndPresetBarOverACopy) {
  // Drops the holds noted while the fixture was set up, so the first ones seen are the window's.
  lock.holds.clear();
  auto window = MakeEditorWindow();
  // Just the first pair is compared, which leaves later holds during building open.
  EXPECT_EQ(lock.holds.substr(0, 2), "Ss") << "the copy is taken under the shared lock";
  EXPECT_TRUE(window->IsWindow());
  EXPECT_EQ(Printable(window->Name), "ShapeEditor");
  EXPECT_EQ(Printable(window->Caption), "Edit the shape");
  EXPECT_EQ(Describe(window->GetOriginal()), Describe(envelope));
  NGraphEditor& editor = window->GetGraphEditor();
  EXPECT_EQ(Printable(editor.Name), "EnvelopeEditorGraph");
  EXPECT_EQ(Printable(editor.Help), "<name>Graph editor</name> lets you edit the envelope graph.");
  EXPECT_EQ(editor.MinClientSize, (NSize{400, 400}));
  EXPECT_EQ(window->ClientControl, &editor);
  ASSERT_NE(editor.XScale, nullptr);
  ASSERT_NE(editor.YScale, nullptr);
  EXPECT_EQ(editor.GetLayers(), std::vector<NGraphLayer*>{&window->GetGraph()});
  // The graph works on the caller's envelope itself; the copy serves only to undo the edits.
  EXPECT_EQ(window->GetGraph().envelope, &envelope);
  EXPECT_EQ(editor.XRange.min, -1);
  EXPECT_EQ(editor.YRange.max, 0.5);
  EXPECT_EQ(Printable(window->GetOkButton().CaptionHandle.GetText()), "Ok");
  EXPECT_EQ(window->GetOkButton().ModalValue, 1);
  EXPECT_EQ(Printable(window->GetCancelButton().CaptionHandle.GetText()), "Cancel");
  EXPECT_EQ(window->GetCancelButton().ModalValue, 2);
  EXPECT_EQ(Printable(window->GetPresets().GetStoreName()), "nenvelope");
  EXPECT_EQ(window->GetPresets().GetTarget(), &window->GetGraph());
  // Copy and Paste come on top of the four buttons that the panel's bar shows.
  EXPECT_EQ(BarButtons(*window),
            (std::vector<std::string>{"Presets", "Previous", "Next", "Random", "Copy", "Paste"}));
}

TEST_F(EnvelopeWindowTest, EditsRunTheWindowsChangeEventAndOkKeepsThem) {
  auto window = MakeEditorWindow();
  EditorChangeCounter counter;
  window->OnChange.Connect(counter, &EditorChangeCounter::OnChange);
  NXmlElement preset;
  MakePreset(preset);
  // This step runs in place of the modal loop, so the window is already shown when the preset
  // loads, and the click on Ok sets the result of ShowModal.
  editorSystem->modal = [&](NControl& shown) {
    auto& running = dynamic_cast<NEnvelopeEditorWindow&>(shown);
    running.GetGraph().LoadPresetInfo(preset);
    running.GetOkButton().Click({});
  };
  EXPECT_EQ(window->ShowModal(), NControl::kResultOk);
  // The one run is the preset load; closing with Ok adds none.
  EXPECT_EQ(counter.runs, 1);
  EXPECT_EQ(counter.source, static_cast<NGraphLayer*>(&window->GetGraph()));
  EXPECT_EQ(counter.control, window.get());
  // The envelope had three points before as well, so the load is proved by the middle Y, 0.45
  // instead of 0.25, and by the drawing mode.
  ASSERT_EQ(envelope.PointCount(), 3);
  EXPECT_DOUBLE_EQ(envelope.Point(1).Y, 0.45);
  EXPECT_EQ(envelope.DrawingMode, 1);
}

TEST_F(EnvelopeWindowTest, CancelAfterEditsAndPresetLoadsBringsBackTheEnvelopeExactly) {
  // The settings, a smoothing value and flags are changed first, so a restore that forgot one of
  // them would differ in the text.
  envelope.SnapToGridX = 1;
  envelope.OverrideUnitsY = 4;
  envelope.Point(1).SmoothX1 = 0.3;
  envelope.Point(1).PointFlags |= kPointSelected;
  envelope.EnvelopeFlags |= kEnvelopePointParametersBound;
  envelope.Assignable = 0;
  envelope.Update();
  // Taken before the window exists, so the text cannot contain anything the window does.
  const std::string before = Describe(envelope);
  auto window = MakeEditorWindow();
  EditorChangeCounter counter;
  window->OnChange.Connect(counter, &EditorChangeCounter::OnChange);
  NXmlElement preset;
  MakePreset(preset);
  std::string holdsAtCancel;
  int32_t runsBeforeCancel = 0;
  editorSystem->modal = [&](NControl& shown) {
    auto& running = dynamic_cast<NEnvelopeEditorWindow&>(shown);
    NEnvelopeGraph& graph = running.GetGraph();
    NGraphEditor& editor = running.GetGraphEditor();
    // Edits as the graph makes them: a point added, one deleted, a preset
    // loaded twice with an edit between, the settings changed.
    graph.InsertPoint(editor, 0, editor.PlotRect.Left + 30, editor.PlotRect.Top + 40, 0, false);
    for (int32_t round = 0; round < 2; ++round) {
      running.GetPresets().LoadPresetElement(preset, &running);
      // The pixels are worked out anew in each round, after the load, because the mapping has to
      // match the preset's points for the delete to hit the one at (1.5, 0.45).
      const NPoint middle{int32_t(graph.ToPixelX(1.5)), int32_t(graph.ToPixelY(0.45))};
      graph.DeletePointAt(editor, 0, middle.X, middle.Y);
    }
    envelope.MinX = 3; // even the ranges
    graph.NotifyChanged();
    runsBeforeCancel = counter.runs;
    // Cleared right before the click and copied right after it, so the text covers the restore
    // alone.
    lock.holds.clear();
    running.GetCancelButton().Click({});
    holdsAtCancel = lock.holds;
  };
  EXPECT_EQ(window->ShowModal(), NControl::kResultCancel);
  // Six edits come before this: an insert, two loads, two deletes and the direct notice. The lower
  // bound leaves open how many events each one raises.
  EXPECT_GE(runsBeforeCancel, 4);
  EXPECT_EQ(counter.runs, runsBeforeCancel + 1) << "the restore runs the change event once";
  // Edits name the graph as source, but the restore names the window, so a listener can tell the
  // two apart.
  EXPECT_EQ(counter.source, window.get());
  // One exclusive hold spans the whole restore. A second pair would let a reader see a half
  // restored envelope between them.
  EXPECT_EQ(holdsAtCancel, "Xx") << "restored under the exclusive lock only";
  EXPECT_EQ(Describe(envelope), before);

  // A second window over the restored envelope sees it as the first did.
  auto again = MakeEditorWindow();
  EXPECT_EQ(Describe(again->GetOriginal()), before);
}

TEST_F(EnvelopeWindowTest, TheEnvelopeWindowPaintsAsTheReferenceShows) {
  envelope.Point(1).PointFlags |= kPointSelected;
  envelope.Point(1).SmoothX1 = 0.4;
  envelope.Update();
  style->metrics[38] = 110; // grid and label alphas
  style->metrics[39] = 45;
  style->metrics[40] = 230;
  auto window = MakeEditorWindow();
  // The window is never shown here, so size, visibility and layout state are set by hand, and all
  // before Layout, which places the children from them.
  window->Size = window->WindowSize = {460, 500};
  window->visible = window->LayoutActive = true;
  Layout(*window);
  NBitmap scene;
  scene.Create(460, 500);
  // The bitmap is filled first so that places the window leaves unpainted have a fixed colour in
  // the comparison.
  scene.Fill(0xFFF4F4F0u);
  NDrawerToNBitmap drawer(&scene);
  Paint(*window, drawer);
  ExpectSceneMatchesReference("envelope-window", scene, 8, 40);
}

} // namespace

// The envelope graph's menu: its title and controls for the points a click
// concerns, its controls running the commands of the installed table (and
// disabled without one), the two results it carries out itself, its modal
// run from a right click, and the curve-type icons of its selector.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "EnvelopeEditFixture.h"
#include "TestText.h"
#include "controls/standard/NButton.h"
#include "controls/standard/NCheckBox.h"
#include "controls/standard/NSelector.h"
#include "editors/envelope/NEnvelopeCurveIcons.h"
#include "editors/envelope/NEnvelopeGraphMenu.h"
#include "gui/captions/NCaptionButton.h"
#include "gui/export/NManualExporter.h"
#include "markup/NMarkupCaption.h"
#include "markup/export/NManualExport.h"

// Defined ahead of SceneReference.h because that header is to find its output and data folders
// under these two names.
#define DRAWER_SCENE_OUTPUT CONTROLS_SCENE_OUTPUT
#define DRAWER_TEST_DATA EDITORS_TEST_DATA
#include "drawer/SceneReference.h"

namespace {

using Command = NEnvelopeMenuCommand;

// Every command notes itself and its argument.
std::vector<std::pair<Command, int32_t>> gCalls;

// A handler is a plain function pointer and cannot carry the number of its command. One instance
// per number solves that: Note<3> always records Command(3).
template <int32_t N>
void Note(NEnvelopeGraphMenu&, int32_t argument) {
  gCalls.push_back({Command(N), argument});
}

// The sequence argument only serves to deduce the numbers 0 to count - 1. The fold then assigns
// one instance to each entry, so a command added to the enumeration is covered without a change
// here.
template <int32_t... N>
NEnvelopeMenuCommands NotingTable(std::integer_sequence<int32_t, N...>) {
  NEnvelopeMenuCommands table;
  ((table.handlers[N] = &Note<N>), ...);
  return table;
}

// Kept for the whole run, because the installed table is held by pointer.
const NEnvelopeMenuCommands kNotingCommands =
    NotingTable(std::make_integer_sequence<int32_t, kEnvelopeMenuCommandCount>());

// Runs every test with the noting table installed, so a control's effect shows up in gCalls in
// place of a real command. A test may install another table; TearDown still returns to the one
// found at the start.
class EnvelopeMenuTest : public EnvelopeEditTest {
protected:
  void SetUp() override {
    EnvelopeEditTest::SetUp();
    InstallMarkupCaptions();
    // The installed table is global. The call hands back the one before it, which has to be
    // restored for the other tests in the program.
    mPrevious = NSetEnvelopeMenuCommands(&kNotingCommands);
    // gCalls is global as well and would still hold the calls of the test before.
    gCalls.clear();
  }
  void TearDown() override {
    NSetEnvelopeMenuCommands(mPrevious);
    EnvelopeEditTest::TearDown();
  }

  // count points from 0 to 1, the first and last fixed in x.
  void MakePoints(int32_t count) {
    // Needs a count of at least 2, since the spacing is 1 / (count - 1). Five points lie at 0,
    // 0.25, 0.5, 0.75 and 1.
    Envelope().DeleteAllPoints();
    for (int32_t i = 0; i < count; ++i)
      Envelope().AddNewPoint(double(i) / (count - 1), 0.5, 0);
    Envelope().Point(0).PointFlags |= kPointFixedX;
    Envelope().Point(count - 1).PointFlags |= kPointFixedX;
    Envelope().Update();
  }
  // Pointers to the envelope's own points, not to copies, in the order of the indices given.
  std::vector<NEnvelopePoint*> Points(std::initializer_list<int32_t> indices) {
    std::vector<NEnvelopePoint*> points;
    for (int32_t i : indices)
      points.push_back(&Envelope().Point(i));
    return points;
  }
  // Asks the graph itself. The callers have nothing selected, and then every point is a target.
  std::vector<NEnvelopePoint*> AllPoints() {
    std::vector<NEnvelopePoint*> points;
    graph->CollectTargets(points);
    return points;
  }

  // The buttons of the menu in tree order, by caption text (or name).
  static void CollectButtons(NControl& control, std::vector<NButton*>& buttons) {
    // Depth first, a button before whatever it contains. The expected lists depend on this order,
    // so moving a control in the menu changes them.
    for (NControl* child : control.Children) {
      if (auto* button = dynamic_cast<NButton*>(child)) buttons.push_back(button);
      CollectButtons(*child, buttons);
    }
  }
  static std::string Label(NButton& button) {
    const std::string text = Text(button.CaptionHandle.GetText());
    // The name stands in where the caption has no plain text to compare, as for a button that
    // shows markup.
    return text.empty() || button.CaptionHandle.IsMarkup() ? Text(button.Name) : text;
  }
  static std::vector<std::string> ButtonLabels(NControl& menu) {
    std::vector<NButton*> buttons;
    CollectButtons(menu, buttons);
    std::vector<std::string> labels;
    for (NButton* button : buttons)
      labels.push_back(Label(*button));
    return labels;
  }
  // Returns the first match, so it cannot tell the two Clear buttons apart. An unknown label
  // throws, which fails the test at that spot.
  static NButton& ButtonLabelled(NControl& menu, const std::string& label) {
    std::vector<NButton*> buttons;
    CollectButtons(menu, buttons);
    for (NButton* button : buttons)
      if (Label(*button) == label) return *button;
    throw std::runtime_error(label);
  }
  // These toggles are layers of a control and not child controls, so each level looks through its
  // Layers before going down into Children. The result is null when no toggle has the name, which
  // the title test uses.
  static NCaptionButton* Toggle(NControl& control, const char* name) {
    for (NControlLayer* layer : control.Layers)
      if (auto* toggle = dynamic_cast<NCaptionButton*>(layer); toggle && Text(toggle->Name) == name)
        return toggle;
    for (NControl* child : control.Children)
      if (NCaptionButton* found = Toggle(*child, name)) return found;
    return nullptr;
  }
  // Runs what the clicks have put into the process queue, here on the test's own thread.
  static void RunPosted() { NEventQueue::ProcessQueue().ExecutePending(); }

private:
  const NEnvelopeMenuCommands* mPrevious = nullptr;
};

// Shown for any set of points, even an empty one.
const std::vector<std::string> kAlways = {"Export CSV", "Import CSV", "Expression evaluator",
                                          "Analyse audio"};

std::vector<std::string> Joined(std::vector<std::string> head,
                                const std::vector<std::string>& tail) {
  // head is a copy, so the caller's list stays as it is and the calls can be nested.
  head.insert(head.end(), tail.begin(), tail.end());
  return head;
}

TEST_F(EnvelopeMenuTest, TheTitleAndTheButtonsFollowThePointsConcerned) {
  MakePoints(8);
  struct Case {
    const char* what;
    std::vector<NEnvelopePoint*> targets;
    bool general;
    const char* title;
    std::vector<std::string> buttons;
    bool sections;
  };
  // Every list starts with these three, and with points the two Clear buttons of the curvature and
  // smoothing sections end it.
  const std::vector<std::string> head = {"Close", "SnapX", "SnapY"};
  const std::vector<std::string> sections = {"Clear", "Clear"};
  // Insert points appears only where general is true, Distribute points for five and eight targets
  // but not for one or two. With no target, whatever acts on existing points is gone. Eight of
  // eight targets give the title for all points in place of a number.
  const Case cases[] = {
      {"one point", Points({3}), false, "Point properties",
       Joined(Joined(head, {"Step sequencer", "Clear points", "Randomize", "Mirror X", "Mirror Y"}),
              Joined(kAlways, sections)),
       true},
      {"two points of a line", Points({3, 4}), true, "Properties of 2 points",
       Joined(Joined(head, {"Insert points", "Step sequencer", "Clear points", "Randomize",
                            "Mirror X", "Mirror Y"}),
              Joined(kAlways, sections)),
       true},
      {"five selected", Points({1, 2, 3, 4, 5}), true, "Properties of 5 points",
       Joined(Joined(head, {"Insert points", "Step sequencer", "Clear points", "Distribute points",
                            "Randomize", "Mirror X", "Mirror Y"}),
              Joined(kAlways, sections)),
       true},
      {"all", AllPoints(), true, "Properties of all points",
       Joined(Joined(head, {"Insert points", "Step sequencer", "Clear points", "Distribute points",
                            "Randomize", "Mirror X", "Mirror Y"}),
              Joined(kAlways, sections)),
       true},
      {"none",
       {},
       true,
       "Properties of 0 points",
       Joined(Joined(head, {"Insert points", "Step sequencer"}), kAlways),
       false},
  };
  for (const Case& c : cases) {
    NEnvelopeGraphMenu menu(*editor, *graph, {40, 50}, c.targets, c.general);
    EXPECT_EQ(Text(menu.Caption), c.title) << c.what;
    EXPECT_EQ(menu.CaptionType, 2) << c.what;
    EXPECT_EQ(ButtonLabels(menu), c.buttons) << c.what;
    // The curvature and smoothing sections come and go together, so one control of each is enough
    // to test for.
    EXPECT_EQ(menu.CurvatureSelector != nullptr, c.sections) << c.what;
    EXPECT_EQ(Toggle(menu, "FasterSmoothness") != nullptr, c.sections) << c.what;
  }
}

TEST_F(EnvelopeMenuTest, TheControlsShowThePointsState) {
  MakePoints(4);
  Envelope().DrawingMode = 1;
  // Point 1 departs from the defaults in four ways and point 2 in none, so the two targets
  // disagree.
  Envelope().Point(1).PointFlags |= kPointLocked;
  Envelope().Point(1).Type = kPointSaw;
  Envelope().Point(1).PointFlags &= uint8_t(~kPointLockSides);
  Envelope().Point(1).SmoothingType = kSmoothingMode2;
  {
    NEnvelopeGraphMenu menu(*editor, *graph, {}, Points({1, 2}), false);
    EXPECT_EQ(menu.LockedCount, 1);
    // One of two is locked: the count says 1, but the box is on only when the count reaches all
    // targets.
    EXPECT_EQ(menu.LockedBox->GetCheckState(), NCheckBox::kOff) << "not every point is locked";
    EXPECT_EQ(menu.DrawingModeBox->GetCheckState(), NCheckBox::kOn);
    EXPECT_EQ(menu.SnapXBox->GetCheckState(), NCheckBox::kOff);
    // The items stand in the order of the types, so the index is the type itself.
    EXPECT_EQ(menu.CurvatureSelector->GetCurrentIndex(), kPointSaw) << "the first point's type";
    EXPECT_EQ(menu.CurvatureSelector->GetItemCount(), 13);
    EXPECT_EQ(Text(menu.CurvatureSelector->GetItem(12).Caption.GetText()), "Sines");
    // The captions point into the menu's own Icons, so an item's image lasts no longer than the
    // menu.
    EXPECT_EQ(menu.CurvatureSelector->GetItem(12).Caption.Get()->Image, &menu.Icons[12]);
    EXPECT_FALSE(menu.LockSidesToggle->State.IsOn());
    EXPECT_TRUE(menu.ProportionalToggle->State.IsOn());
    EXPECT_TRUE(menu.FasterSmoothingToggle->State.IsOn());
    EXPECT_TRUE(menu.IntegralCurvatureToggle->State.IsOn());
  }
  Envelope().Point(2).PointFlags |= kPointLocked;
  // A second menu is needed because the first took its state when it was built.
  NEnvelopeGraphMenu menu(*editor, *graph, {}, Points({1, 2}), false);
  EXPECT_EQ(menu.LockedBox->GetCheckState(), NCheckBox::kOn);
}

TEST_F(EnvelopeMenuTest, EveryControlRunsItsCommand) {
  MakePoints(5);
  // All five points with general true, so that every section and every button exists.
  NEnvelopeGraphMenu menu(*editor, *graph, {}, AllPoints(), true);
  for (const char* label :
       {"SnapX", "SnapY", "Step sequencer", "Distribute points", "Randomize", "Mirror X",
        "Mirror Y", "Export CSV", "Import CSV", "Expression evaluator", "Analyse audio"})
    ButtonLabelled(menu, label).Click({});
  std::vector<NButton*> buttons;
  CollectButtons(menu, buttons);
  // Both have the same label, so they are found by name and clicked in tree order: curvature
  // first, then smoothing.
  for (NButton* button : buttons)
    if (Text(button->Name) == "Clear") button->Click({});
  // The clicks have to run before the boxes are toggled, or their calls would be noted in another
  // order than expected.
  RunPosted();
  menu.DrawingModeBox->Toggle();
  menu.SnapXBox->Toggle();
  menu.LockedBox->Toggle();
  menu.CurvatureSelector->SetCurrentIndex(4, true);
  RunPosted();
  for (const char* name : {"IntegralCurvature", "LockSides", "Proportional", "FasterSmoothness"}) {
    NControlEventData data;
    // Executed directly on the toggle's event, so the four calls come in the order of the names
    // without going through the queue.
    Toggle(menu, name)->OnClick.ExecuteImmediately(data);
  }
  NEventData loaded;
  // A loaded preset can alter the whole envelope, so it ends in GlobalChange like the drawing mode
  // and snap boxes.
  menu.Presets.PresetLoaded.ExecuteImmediately(loaded);
  // The argument matters only for SnapGrid, where 0 is the x button and 1 the y button. Close,
  // Insert points and Clear points are not clicked, as no command stands behind them.
  EXPECT_EQ(gCalls, (std::vector<std::pair<Command, int32_t>>{
                        {Command::SnapGrid, 0},
                        {Command::SnapGrid, 1},
                        {Command::StepSequencer, 0},
                        {Command::Distribute, 0},
                        {Command::Randomize, 0},
                        {Command::InvertX, 0},
                        {Command::InvertY, 0},
                        {Command::ExportCSV, 0},
                        {Command::ImportCSV, 0},
                        {Command::Expression, 0},
                        {Command::AnalyseAudio, 0},
                        {Command::ClearCurvature, 0},
                        {Command::ClearSmoothing, 0},
                        {Command::GlobalChange, 0},
                        {Command::GlobalChange, 0},
                        {Command::LockChange, 0},
                        {Command::CurvatureChange, 0},
                        {Command::IntegralCurvature, 0},
                        {Command::LockSidesChange, 0},
                        {Command::ProportionalChange, 0},
                        {Command::SmoothnessCheckChange, 0},
                        {Command::GlobalChange, 0},
                    }));
}

TEST_F(EnvelopeMenuTest, AControlWithoutCommandIsDisabled) {
  NEnvelopeMenuCommands some;
  // The only entry of this table; all others stay without a handler.
  some.Set(Command::Randomize, &Note<int32_t(Command::Randomize)>);
  NSetEnvelopeMenuCommands(&some);
  MakePoints(5);
  NEnvelopeGraphMenu menu(*editor, *graph, {}, AllPoints(), true);
  std::vector<NButton*> buttons;
  CollectButtons(menu, buttons);
  std::vector<std::string> enabled;
  for (NButton* button : buttons)
    if (button->enabled) enabled.push_back(Label(*button));
  // Close, Insert points and Clear points need no entry in the table, as the menu deals with them
  // itself. Randomize is on through its one entry.
  EXPECT_EQ(enabled,
            (std::vector<std::string>{"Close", "Insert points", "Clear points", "Randomize"}));
  EXPECT_FALSE(menu.DrawingModeBox->enabled);
  EXPECT_FALSE(menu.LockedBox->enabled);
  EXPECT_FALSE(menu.CurvatureSelector->enabled);
  // A toggle is a layer, so its state is a bit in its ButtonFlags and not the enabled member of a
  // control.
  EXPECT_EQ(menu.LockSidesToggle->ButtonFlags & NCaptionButton::kEnabled, 0);
  // Toggling the disabled box must leave no trace: the list below holds the Randomize call alone.
  menu.DrawingModeBox->Toggle();
  ButtonLabelled(menu, "Randomize").Click({});
  RunPosted();
  EXPECT_EQ(gCalls, (std::vector<std::pair<Command, int32_t>>{{Command::Randomize, 0}}));
}

TEST_F(EnvelopeMenuTest, ThePointCountLimitsDisableInsertAndClear) {
  MakePoints(4);
  // Both limits equal the present count, so one point more would exceed the upper one and one
  // fewer would fall below the lower one.
  graph->maxPointCount = 4;
  graph->minPointCount = 4;
  NEnvelopeGraphMenu menu(*editor, *graph, {}, AllPoints(), true);
  EXPECT_FALSE(ButtonLabelled(menu, "Insert points").enabled);
  EXPECT_FALSE(ButtonLabelled(menu, "Clear points").enabled);
}

TEST_F(EnvelopeMenuTest, ClearPointsKeepsTheFixedPoints) {
  MakePoints(6);
  // The point at 0.4. It is kept for its y flag and the two ends for their x flags, so 0.2, 0.6
  // and 0.8 are what goes.
  Envelope().Point(2).PointFlags |= kPointFixedY;
  NEnvelopeGraphMenu menu(*editor, *graph, {}, AllPoints(), true);
  // Runs in place of the modal loop: it gets the open window, plays the user and returns, after
  // which ExecuteMenu acts on the button that was clicked.
  envelopeSystem->modal = [](NControl& window) {
    ButtonLabelled(window, "Clear points").Click({});
  };
  menu.ExecuteMenu();
  EXPECT_EQ(Xs(), (std::vector<double>{0.0, 0.4, 1.0}));
  EXPECT_EQ(changeLog.changes,
            (std::vector<EnvelopeChange>{{static_cast<NGraphLayer*>(graph.get()), -1}}));
}

TEST_F(EnvelopeMenuTest, InsertPointsAddsAPointAtTheClick) {
  MakePoints(2);
  // Rounded to whole pixels, so the new point is compared with 0.25 and 0.75 only to within 0.01.
  const NPoint click{int32_t(std::lround(graph->ToPixelX(0.25))),
                     int32_t(std::lround(graph->ToPixelY(0.75)))};
  NEnvelopeGraphMenu menu(*editor, *graph, click, AllPoints(), true);
  envelopeSystem->modal = [](NControl& window) {
    ButtonLabelled(window, "Insert points").Click({});
  };
  menu.ExecuteMenu();
  ASSERT_EQ(Envelope().PointCount(), 3);
  EXPECT_NEAR(Envelope().Point(1).X, 0.25, 0.01);
  EXPECT_NEAR(Envelope().Point(1).Y, 0.75, 0.01);
  // A double click leaves pointer 0 holding the point it inserted. Here no button is down any
  // more, so a held point would stick to the pointer.
  EXPECT_FALSE(graph->pointers[0].IsDragging()) << "no drag follows the menu";
  // Closed any other way, the menu does nothing.
  envelopeSystem->modal = [](NControl& window) { ButtonLabelled(window, "Close").Click({}); };
  NEnvelopeGraphMenu second(*editor, *graph, click, AllPoints(), true);
  second.ExecuteMenu();
  EXPECT_EQ(Envelope().PointCount(), 3);
}

TEST_F(EnvelopeMenuTest, ARightReleaseOpensTheMenuForWhatIsUnderThePointer) {
  MakePoints(5);
  // The third click aims at the line between two points, which is looked up in the built curve.
  graph->curve.Build(Envelope(), false, true);
  Envelope().Point(1).PointFlags |= kPointSelected;
  Envelope().Point(2).PointFlags |= kPointSelected;
  std::vector<std::pair<std::string, bool>> shown;
  // Only notes the menu and clicks nothing, so all four clicks meet the same points and the same
  // selection.
  envelopeSystem->modal = [&](NControl& window) {
    auto& menu = dynamic_cast<NEnvelopeGraphMenu&>(window);
    shown.push_back({Text(menu.Caption), menu.General});
  };
  const auto at = [&](double x, double y) {
    return NPoint{int32_t(std::lround(graph->ToPixelX(x))),
                  int32_t(std::lround(graph->ToPixelY(y)))};
  };
  // The points lie at 0, 0.25, 0.5, 0.75 and 1, all at y 0.5. So 0.6 falls between two of them,
  // and y 0.9 is far from everything.
  for (NPoint p : {at(0.25, 0.5), at(0.75, 0.5), at(0.6, 0.5), at(0.5, 0.9)}) {
    Send(NInputEvent::kRightDown, p);
    EXPECT_EQ(Send(NInputEvent::kRightUp, p), 1);
  }
  // General is false when the click was on a point and true otherwise. The last entry also shows
  // that none of the right clicks before it disturbed the selection.
  EXPECT_EQ(shown, (std::vector<std::pair<std::string, bool>>{
                       {"Properties of 2 points", false}, // a selected point
                       {"Point properties", false},       // an unselected one
                       {"Properties of 2 points", true},  // a line
                       {"Properties of 2 points", true},  // nothing: the selection
                   }));
}

// Notes the pages written into it.
class NotingExporter : public NManualExporter {
public:
  // Answers with a fixed level and discards all text, so that pages holds nothing but the control
  // pages asked for.
  int32_t GetPageLevel() const override { return 1; }
  void Write(const NString&) override {}
  void WriteControlPage(NControl& control, const NString& name, bool subWindow) override {
    pages.push_back(Text(name) + (subWindow ? " sub-window " : " page ") + Text(control.Caption));
  }
  std::vector<std::string> pages;
};

TEST_F(EnvelopeMenuTest, TheManualShowsTheMenuOfEveryPointUnlessSubWindowsAreLeftOut) {
  MakePoints(3);
  NotingExporter exporter;
  // DocumentationMode returns a reference to a setting shared by the whole program, so its value
  // is saved here and put back before the test ends.
  const int32_t mode = DocumentationMode();
  // Mode 2 leaves the sub-windows out, so no page may appear; with mode 1 the same call writes the
  // menu's page.
  DocumentationMode() = 2;
  editor->Notify(exporter);
  EXPECT_TRUE(exporter.pages.empty());
  DocumentationMode() = 1;
  editor->Notify(exporter);
  DocumentationMode() = mode;
  EXPECT_EQ(exporter.pages,
            (std::vector<std::string>{"EnvelopeMenu sub-window Properties of all points"}));
}

TEST_F(EnvelopeMenuTest, TheIconsShowEachCurveType) {
  // A sheet of the thirteen icons, one row.
  NBitmap sheet;
  // Each icon of 48 pixels sits in a cell of 50, which leaves a white margin of one pixel on every
  // side.
  sheet.Create(13 * 50, 50);
  sheet.Fill(0xFFFFFFFFu);
  for (int32_t type = 0; type < kEnvelopePointTypeCount; ++type) {
    NAlphaMask icon;
    DrawCurveTypeIcon(icon, type);
    ASSERT_EQ(icon.Width, 48);
    ASSERT_EQ(icon.Height, 48);
    int64_t covered = 0;
    for (int32_t y = 0; y < 48; ++y)
      for (int32_t x = 0; x < 48; ++x) {
        const uint8_t c = icon.Row(y)[x];
        covered += c;
        // Coverage becomes a grey on white: 255 gives black and 0 gives white, the same in all
        // three channels.
        const uint8_t v = uint8_t(255 - c);
        *sheet.Pixel(type * 50 + 1 + x, 1 + y) = 0xFF000000u | v << 16 | v << 8 | v;
      }
    // Asks for more ink than 40 fully covered pixels hold, so an empty or nearly empty icon fails
    // even without the reference picture.
    EXPECT_GT(covered, 255 * 40) << type;
    // Rows count downwards, so row 45 and column 3 are near the lower left corner of the 48 by 48
    // mask.
    EXPECT_EQ(icon.Row(45)[3] > 0, true) << "every shape starts at the lower left: " << type;
  }
  NAlphaMask outside;
  // 13 is the first number past the last type. It must still give a mask of full size, which the
  // loop below reads, but with nothing drawn in it.
  DrawCurveTypeIcon(outside, 13);
  int64_t covered = 0;
  for (int32_t y = 0; y < 48; ++y)
    for (int32_t x = 0; x < 48; ++x)
      covered += outside.Row(y)[x];
  EXPECT_EQ(covered, 0);
  ExpectSceneMatchesReference("envelope-curve-icons", sheet);
}

} // namespace

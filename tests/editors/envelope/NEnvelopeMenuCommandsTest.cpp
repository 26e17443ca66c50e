// The envelope menu's commands: the point edits on the targets (the
// selection, else every point) under the envelope's lock with one change
// announcement after it, Mirror X, Distribute, Randomize, the units pop-up
// and the step sequencer.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "EnvelopeEditFixture.h"
#include "TestText.h"
#include "controls/standard/NCheckBox.h"
#include "controls/editing/NEdit.h"
#include "controls/menus/NMenuItem.h"
#include "controls/menus/NPopupMenu.h"
#include "controls/standard/NSelector.h"
#include "core/events/NEventQueue.h"
#include "core/containers/NRandomState.h"
#include "editors/envelope/NEnvelopeGraphMenu.h"
#include "editors/envelope/NEnvelopeMenuCommands.h"
#include "editors/envelope/NGraphExpressionWindow.h"
#include "editors/steps/NStepSequencerEditor.h"

namespace {

using A = NEnvelopeMenuActions;

// A lock that never blocks and notes every hold: "S" shared, "X"
// exclusive, "s" and "x" their releases.
class MenuNotingLock : public NLockable {
public:
  // Both waiting arguments are ignored and the result is always true, so the code under test never
  // sees a refused hold. The letters are appended in call order, which makes an exclusive hold and
  // its release read "Xx".
  bool Acquire(bool, bool exclusive, bool) override {
    holds += exclusive ? "X" : "S";
    return true;
  }
  void Release(bool exclusive) override { holds += exclusive ? "x" : "s"; }
  std::string holds;
};

// The lock's holds as each change event runs.
struct HoldsAtEvent : NEventTarget {
  // Takes a copy of the lock's record at the moment the event runs. "Xx" shows that the lock was
  // released before the announcement, while a lone "X" would mean that it was still held.
  void OnChanged(NEventData&) { seen.push_back(lock->holds); }
  MenuNotingLock* lock = nullptr;
  std::vector<std::string> seen;
};

// Runs the menu handlers directly on a menu built in the test, with the real command table
// installed and the noting lock on the envelope. Both the lock's holds and the change events are
// recorded, so a test can compare their order.
class EnvelopeMenuCommandsTest : public EnvelopeEditTest {
protected:
  void SetUp() override {
    EnvelopeEditTest::SetUp();
    // The command table is shared by the whole process, so the one found here is kept and put back
    // in TearDown; otherwise it would leak into later tests.
    previous = NSetEnvelopeMenuCommands(&GetEnvelopeMenuActions());
    Envelope().Lock = &noting;
    holdsAtEvent.lock = &noting;
    Envelope().ChangedEvent.Connect(holdsAtEvent, &HoldsAtEvent::OnChanged);
  }
  void TearDown() override {
    NSetEnvelopeMenuCommands(previous);
    EnvelopeEditTest::TearDown();
  }
  // count points from 0 to 1 at rising levels, the ends fixed in x.
  void MakePoints(int32_t count) {
    // Needs a count of at least 2, because x and level are divided by count - 1. Five points get x
    // = 0, 0.25, 0.5, 0.75, 1 and levels of about 0.1, 0.3, 0.5, 0.7, 0.9.
    Envelope().DeleteAllPoints();
    for (int32_t i = 0; i < count; ++i)
      Envelope().AddNewPoint(double(i) / (count - 1), 0.1 + 0.8 * i / (count - 1), 0);
    Envelope().Point(0).PointFlags |= kPointFixedX;
    Envelope().Point(count - 1).PointFlags |= kPointFixedX;
    Envelope().Update();
    // Building the points may itself have been logged. Clearing all three records last leaves only
    // what the command under test does.
    changeLog.changes.clear();
    noting.holds.clear();
    holdsAtEvent.seen.clear();
  }
  // Adds to the selection and never clears it. Call it before OpenMenu, which collects its targets
  // once.
  void Select(std::initializer_list<int32_t> indices) {
    for (int32_t i : indices)
      Envelope().Point(i).PointFlags |= kPointSelected;
  }
  // The targets are those of this moment. A flag changed afterwards reaches the menu only when its
  // targets are collected again, as the Distribute test does through OnGlobalChange.
  std::unique_ptr<NEnvelopeGraphMenu> OpenMenu() {
    std::vector<NEnvelopePoint*> targets;
    graph->CollectTargets(targets);
    return std::make_unique<NEnvelopeGraphMenu>(*editor, *graph, NPoint{}, targets, true);
  }
  // Runs the events waiting in the queue. The cases that operate a control instead of calling a
  // handler need this before their result can be checked.
  static void RunPosted() { NEventQueue::ProcessQueue().ExecutePending(); }
  // The expected log when the graph layer has announced exactly one change; comparing the whole
  // vector also catches a second announcement.
  std::vector<EnvelopeChange> OneAnnouncement() const {
    return {{static_cast<NGraphLayer*>(graph.get()), -1}};
  }

  MenuNotingLock noting;
  HoldsAtEvent holdsAtEvent;
  const NEnvelopeMenuCommands* previous = nullptr;
};

TEST_F(EnvelopeMenuCommandsTest, InstallingTheCommandsFillsEveryEntryOfTheTable) {
  // SetUp has already installed the table, so it is removed first. Without this the check would
  // pass even if the install call did nothing.
  NSetEnvelopeMenuCommands(nullptr);
  InstallEnvelopeMenuCommands();
  ASSERT_EQ(NGetEnvelopeMenuCommands(), &GetEnvelopeMenuActions());
  for (int32_t i = 0; i < kEnvelopeMenuCommandCount; ++i)
    EXPECT_NE(GetEnvelopeMenuActions().handlers[i], nullptr) << i;
}

// Each point command, on a selection and on every point: only the targets
// change, positions stay, the lock is held exclusively for the edit and
// released before the one announcement.
TEST_F(EnvelopeMenuCommandsTest, ThePointCommandsChangeTheTargetsOnly) {
  // run performs the command and changed tells whether a point shows its effect. The predicate
  // must be false for an untouched point, since the loop below also checks the points that are not
  // targets.
  struct Case {
    const char* name;
    std::function<void(NEnvelopeGraphMenu&)> run;
    std::function<bool(const NEnvelopePoint&)> changed;
  };
  const Case cases[] = {
      {"Locked",
       [](NEnvelopeGraphMenu& m) {
         m.LockedBox->Toggle();
         RunPosted();
       },
       [](const NEnvelopePoint& p) { return p.Has(kPointLocked); }},
      {"Integral curvature",
       [](NEnvelopeGraphMenu& m) {
         // Writing the field alone runs nothing, so the handler is called by hand and takes the
         // new value from the menu. The flag cases clear with 0 because the new points start with
         // these flags set.
         m.IntegralCurvature = 0;
         A::OnIntegralCurvature(m, 0);
       },
       [](const NEnvelopePoint& p) { return !p.Has(kPointIntegralCurvature); }},
      {"Lock sides",
       [](NEnvelopeGraphMenu& m) {
         m.LockSides = 0;
         A::OnLockSidesChange(m, 0);
       },
       [](const NEnvelopePoint& p) { return !p.Has(kPointLockSides); }},
      {"Proportional",
       [](NEnvelopeGraphMenu& m) {
         m.Proportional = 0;
         A::OnProportionalChange(m, 0);
       },
       [](const NEnvelopePoint& p) { return !p.Has(kPointProportional); }},
      {"Faster smoothing",
       [](NEnvelopeGraphMenu& m) {
         m.FasterSmoothing = 1;
         A::OnSmoothnessCheckChange(m, 0);
       },
       [](const NEnvelopePoint& p) { return p.SmoothingType == kSmoothingMode2; }},
      {"Curvature type",
       [](NEnvelopeGraphMenu& m) {
         m.CurvatureSelector->SetCurrentIndex(kPointSines, true);
         RunPosted();
       },
       [](const NEnvelopePoint& p) { return p.Type == kPointSines; }},
      {"Clear curvature", [](NEnvelopeGraphMenu& m) { A::OnClearCurvature(m, 0); },
       [](const NEnvelopePoint& p) { return p.Curvature == 0 && p.CurvatureX == 0; }},
      {"Clear smoothing", [](NEnvelopeGraphMenu& m) { A::OnClearSmoothing(m, 0); },
       [](const NEnvelopePoint& p) { return p.SmoothX1 == 0 && p.SmoothX2 == 0; }},
  };
  // The points and the menu are rebuilt for each case, so no command sees the effects of the one
  // before it.
  for (bool selection : {true, false}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (selection ? " on a selection" : " on every point"));
      MakePoints(5);
      for (int32_t i = 0; i < 5; ++i) {
        // Gives the two clearing commands something to clear. Points outside the selection keep
        // 0.5 and so fail the predicate, as they must.
        Envelope().Point(i).Curvature = Envelope().Point(i).CurvatureX = 0.5;
        Envelope().Point(i).SmoothX1 = Envelope().Point(i).SmoothX2 = 0.5;
      }
      if (selection) Select({1, 3});
      // Copies taken before the command runs; none of these commands may move a point, so both are
      // compared exactly afterwards.
      const std::vector<double> xs = Xs(), ys = Ys();
      auto menu = OpenMenu();
      c.run(*menu);
      for (int32_t i = 0; i < 5; ++i)
        EXPECT_EQ(c.changed(Envelope().Point(i)), !selection || i == 1 || i == 3) << i;
      EXPECT_EQ(Xs(), xs);
      EXPECT_EQ(Ys(), ys);
      EXPECT_EQ(changeLog.changes, OneAnnouncement());
      // One event, seen after one exclusive hold and its release. A shared hold, a second hold or
      // an event fired under the lock would each give another string.
      EXPECT_EQ(holdsAtEvent.seen, std::vector<std::string>{"Xx"});
    }
  }
}

TEST_F(EnvelopeMenuCommandsTest, MirrorXTwiceRestoresThePointsAndSwapsTheFixedEndsLevels) {
  SetPoints({{0, 0.2}, {0.1, 0.4}, {0.3, 0.6}, {1, 0.9}});
  Envelope().Point(0).PointFlags |= kPointFixedX;
  Envelope().Point(3).PointFlags |= kPointFixedX;
  auto menu = OpenMenu();
  A::OnInvertX(*menu, 0);
  EXPECT_EQ(Xs(), (std::vector<double>{0, 0.7, 0.9, 1}));
  EXPECT_EQ(Ys(), (std::vector<double>{0.9, 0.6, 0.4, 0.2}));
  // Targets holds pointers into the envelope, so it has to be refreshed after the reordering; the
  // second mirror runs on the same menu and depends on that.
  EXPECT_EQ(menu->Targets.front(), &Envelope().Point(0)) << "the targets follow the new order";
  EXPECT_EQ(menu->Targets[1]->X, 0.7);
  A::OnInvertX(*menu, 0);
  const std::vector<double> back = {0, 0.1, 0.3, 1};
  // A tolerance is needed here because 1 - (1 - x) is rounded twice and need not give back exactly
  // 0.1 or 0.3.
  for (size_t i = 0; i < back.size(); ++i)
    EXPECT_NEAR(Xs()[i], back[i], 1e-15) << i;
  EXPECT_EQ(Ys(), (std::vector<double>{0.2, 0.4, 0.6, 0.9}));
  EXPECT_EQ(changeLog.changes.size(), 2u);
}

// In a Y range of 0 to 1 a level y becomes 1 - y: 0.2 turns into 0.8 and 0.9 into 0.1. The middle
// point would go to 0.7 but is fixed in Y, so it must keep 0.3 exactly.
TEST_F(EnvelopeMenuCommandsTest, MirrorYLeavesPointsFixedInY) {
  SetPoints({{0, 0.2}, {0.5, 0.3}, {1, 0.9}});
  Envelope().Point(1).PointFlags |= kPointFixedY;
  auto menu = OpenMenu();
  A::OnInvertY(*menu, 0);
  EXPECT_NEAR(Ys()[0], 0.8, 1e-12);
  EXPECT_EQ(Ys()[1], 0.3);
  EXPECT_NEAR(Ys()[2], 0.1, 1e-12);
}

// The outermost targets stay where they are and the ones between are spaced evenly. Two targets
// leave nothing between them; with three, at 0.1, 0.2 and 0.9, the middle one goes to (0.1 + 0.9)
// / 2 = 0.5.
TEST_F(EnvelopeMenuCommandsTest, DistributeSpacesTheInnerTargetsAndNeedsThree) {
  SetPoints({{0, 0}, {0.1, 0}, {0.2, 0}, {0.9, 0}, {1, 0}});
  Envelope().Point(1).PointFlags |= kPointSelected;
  Envelope().Point(3).PointFlags |= kPointSelected;
  auto menu = OpenMenu();
  A::OnDistribute(*menu, 0);
  EXPECT_EQ(Xs(), (std::vector<double>{0, 0.1, 0.2, 0.9, 1})) << "two targets: no change";
  EXPECT_EQ(changeLog.changes, OneAnnouncement()) << "announced all the same";
  Envelope().Point(2).PointFlags |= kPointSelected | kPointLocked;
  // Point 2 was selected after the menu opened, so the targets are collected again here; the size
  // check makes sure the second run really has three.
  A::OnGlobalChange(*menu, 0);
  ASSERT_EQ(menu->Targets.size(), 3u);
  A::OnDistribute(*menu, 0);
  EXPECT_EQ(Xs()[2], 0.5) << "a locked point between is moved too";
}

TEST_F(EnvelopeMenuCommandsTest, RandomizeMovesEveryFreePointWithinTenPercent) {
  SetPoints({{0, 0.5}, {0.25, 0.98}, {0.5, 0.02}, {0.75, 0.5}, {1, 0.5}});
  Envelope().MinY = -1; // a span of 2: moves of at most 0.2
  Envelope().Point(3).PointFlags |= kPointFixedY;
  Envelope().Point(0).PointFlags |= kPointSelected; // the selection does not matter
  const std::vector<double> before = Ys();
  // The generator is seeded, its draws are replayed here to compute the expected levels, and it is
  // then seeded again for the command. Both sides must draw in the same order and number.
  NRandomState::Seed(12345);
  std::vector<double> expected;
  for (int32_t i = 0; i < 5; ++i) {
    // A point fixed in Y uses up no draw. If it did, point 4 would get the fifth number instead of
    // the fourth and miss its expected level.
    if (i == 3) {
      expected.push_back(before[3]);
      continue;
    }
    const auto v = static_cast<uint32_t>(NRandomState::Draw() >> 16);
    // Maps the 32 bits to -1 up to just under 1: 0 gives -1 and 0x80000000 gives 0. The value with
    // all bits set counts as 0 and so gives -1 as well.
    const double r = (v == 0xFFFFFFFFu ? 0.0 : double(v)) / 2147483648.0 - 1.0;
    // A point at 0.98 could be carried up to 1.18, so the result is held within the Y range of -1
    // to 1.
    expected.push_back(std::clamp(before[size_t(i)] + 0.2 * r, -1.0, 1.0));
  }
  NRandomState::Seed(12345);
  auto menu = OpenMenu();
  A::OnRandomize(*menu, 0);
  for (int32_t i = 0; i < 5; ++i) {
    EXPECT_NEAR(Ys()[size_t(i)], expected[size_t(i)], 1e-12) << i;
    EXPECT_LE(std::fabs(Ys()[size_t(i)] - before[size_t(i)]), 0.2 + 1e-12) << i;
    EXPECT_LE(Ys()[size_t(i)], 1.0);
  }
  EXPECT_EQ(Ys()[3], 0.5);
  EXPECT_EQ(changeLog.changes, OneAnnouncement());
}

// A draw with all upper bits set counts as 0, so r is -1 and the point falls by the full tenth of
// the span, from 0.5 to 0.4. Without that special case it would rise to nearly 0.6.
TEST_F(EnvelopeMenuCommandsTest, TheLargestDrawMovesAPointDownByTheWholeShare) {
  // The seed whose next state has all 32 upper bits set.
  const uint64_t next = (uint64_t{0xFFFFFFFFu} << 16) | 0x1234;
  // Invert x -> x * a + c modulo 2^48: a's inverse by Newton's iteration.
  uint64_t inverse = 1;
  // The start value 1 is right in the lowest bit for an odd multiplier, and each round doubles the
  // number of right bits. Six rounds give 64, more than the 48 needed; unsigned wrap-around does
  // no harm, as 2^48 divides 2^64.
  for (int i = 0; i < 6; ++i)
    inverse = (inverse * (2 - NRandomState::kMultiplier * inverse)) & NRandomState::kMask;
  // Seeds the state just before the wanted one, so the first draw steps onto it. The envelope has
  // a single point, hence only that draw matters.
  NRandomState::Seed(((next - NRandomState::kIncrement) * inverse) & NRandomState::kMask);
  SetPoints({{0, 0.5}});
  auto menu = OpenMenu();
  A::OnRandomize(*menu, 0);
  EXPECT_NEAR(Ys()[0], 0.4, 1e-12);
}

// The units pop-up: the current value checked; closed without a choice it
// changes nothing; "Disable" stores 0, a number that many units.
TEST_F(EnvelopeMenuCommandsTest, TheUnitsPopUpStoresTheChosenUnits) {
  MakePoints(3);
  Envelope().OverrideUnitsY = 5;
  auto menu = OpenMenu();
  std::vector<std::string> checked;
  // The hook below captures row by reference, so changing it between calls decides what the next
  // pop-up does; -1 closes it without a choice.
  int32_t row = -1;
  envelopeSystem->modal = [&](NControl& window) {
    auto& popup = dynamic_cast<NPopupMenu&>(window);
    checked.clear();
    for (int32_t i = 0; i < popup.GetCount(); ++i)
      checked.push_back(Text(popup.GetMenuItem(i)->Caption.GetText()));
    if (row >= 0) {
      popup.SetCurrentItem(row, true);
      popup.ActivateHotItem();
    }
  };
  A::OnOverrideUnits(*menu, 1);
  EXPECT_EQ(Envelope().OverrideUnitsY, 5) << "closed without a choice";
  ASSERT_EQ(checked.size(), 15u);
  row = 0;
  // The handler's second argument names the axis: 1 stores the Y units and 0, further down, the X
  // units.
  A::OnOverrideUnits(*menu, 1);
  EXPECT_EQ(Envelope().OverrideUnitsY, 0);
  row = 2; // "4"
  A::OnOverrideUnits(*menu, 0);
  EXPECT_EQ(Envelope().OverrideUnitsX, 4);
  // The editor points at the graph's own units for X, while the Y units were set to 0 before and
  // so leave no override.
  EXPECT_EQ(editor->XScaleOverride, &graph->xUnits);
  EXPECT_EQ(editor->YScaleOverride, nullptr);
  EXPECT_TRUE(changeLog.changes.empty()) << "no announcement";
}

// N steps need N + 1 points: each step starts at its own x and a last point at MaxX repeats the
// final level. Four steps over 0 to 2 start 0.5 apart.
TEST_F(EnvelopeMenuCommandsTest, TheStepSequencerBuildsNPlusOneStairs) {
  SetPoints({{0, 0.3}, {1, 0.3}});
  Envelope().Point(0).PointFlags |= kPointFixedX;
  Envelope().FillBaseY = 0.25;
  Envelope().MaxX = 2;
  Envelope().MinY = -1;
  auto menu = OpenMenu();
  // Cancelled: nothing changes, the first run's state stays.
  std::vector<int32_t> counts;
  std::vector<double> levels;
  envelopeSystem->modal = [&](NControl& window) {
    auto& steps = dynamic_cast<NStepSequencerEditor&>(window);
    // Records what the window offers when it opens: 8 steps, with FillBaseY as the first value and
    // as the default level, and the envelope's MinY as the lower bound.
    counts.push_back(*steps.Count);
    levels.push_back(steps.Values[0]);
    levels.push_back(steps.Layer.minimum);
    levels.push_back(steps.Layer.defaultValue);
    steps.EndModal(NControl::kResultCancel);
  };
  A::OnStepSequencer(*menu, 0);
  EXPECT_EQ(counts, std::vector<int32_t>{8});
  EXPECT_EQ(levels, (std::vector<double>{0.25, -1, 0.25}));
  EXPECT_EQ(Xs(), (std::vector<double>{0, 1}));
  EXPECT_TRUE(changeLog.changes.empty());

  envelopeSystem->modal = [&](NControl& window) {
    auto& steps = dynamic_cast<NStepSequencerEditor&>(window);
    *steps.Count = 4;
    for (int32_t i = 0; i < 4; ++i)
      steps.Values[i] = 0.1 * i;
    steps.EndModal(NControl::kResultOk);
  };
  A::OnStepSequencer(*menu, 0);
  ASSERT_EQ(Envelope().PointCount(), 5);
  EXPECT_EQ(Xs(), (std::vector<double>{0, 0.5, 1, 1.5, 2}));
  // The levels are taken over as they are, not rescaled to the range from -1. The long decimals
  // are what 0.1 * 3 gives in double arithmetic, so the exact comparison holds.
  EXPECT_EQ(Ys(), (std::vector<double>{0, 0.1, 0.2, 0.30000000000000004, 0.30000000000000004}));
  for (int32_t i = 0; i < 5; ++i)
    EXPECT_EQ(Envelope().Point(i).Type, kPointStairs) << i;
  EXPECT_TRUE(Envelope().Point(0).Has(kPointFixedX)) << "the first point's flag carries over";
  EXPECT_FALSE(Envelope().Point(4).Has(kPointFixedX)) << "the last was not fixed";
  EXPECT_EQ(graph->stepCount, 4) << "kept for the next run";
  EXPECT_EQ(changeLog.changes, OneAnnouncement());
  // The old targets pointed at replaced points; the menu must now hold the five new ones.
  EXPECT_EQ(menu->Targets.size(), 5u);
}

} // namespace

namespace {

// Notes the menu's change events.
struct MenuChanges : NEventTarget {
  // Keeps the sender's address, which lets the test tell the menu's own event from one passed on
  // with the window as its source.
  void OnChange(NControlEventData& data) { sources.push_back(data.source); }
  std::vector<void*> sources;
};

TEST_F(EnvelopeMenuCommandsTest, TheExpressionWindowRelaysItsChangesToTheMenu) {
  MakePoints(3);
  auto menu = OpenMenu();
  MenuChanges menuChanges;
  menu->OnChange.Connect(menuChanges, &MenuChanges::OnChange);
  // Acts as the user while the window is open: text and count are set first, then the change event
  // is raised once by hand.
  envelopeSystem->modal = [&](NControl& window) {
    auto& expression = dynamic_cast<NGraphExpressionWindow&>(window);
    expression.GetMainEdit().SetText(NString("x"));
    expression.Count = 4;
    expression.ExecuteOnChange();
  };
  A::OnExpressionEvaluator(*menu, 0);
  EXPECT_EQ(Xs().size(), 4u) << "the window's change evaluated first";
  EXPECT_EQ(menuChanges.sources, std::vector<void*>{menu.get()});
  // The count went from 3 to 4 points, so the targets must have been collected again.
  EXPECT_EQ(menu->Targets.size(), 4u);
  EXPECT_EQ(changeLog.changes, OneAnnouncement()) << "announced once the window closed";
}

TEST_F(EnvelopeMenuCommandsTest, TheLevelAnalysisWindowOpensOverTheMenu) {
  MakePoints(3);
  auto menu = OpenMenu();
  std::vector<std::string> shown;
  // Only notes which window was opened and returns at once, so no audio is ever loaded.
  envelopeSystem->modal = [&](NControl& window) {
    shown.push_back(Text(window.Name) + " " + Text(window.Caption));
  };
  A::OnAnalyseAudio(*menu, 0);
  EXPECT_EQ(shown, std::vector<std::string>{"SampleLevelAnalyzer Convert audio level into graph"});
  EXPECT_EQ(Envelope().PointCount(), 3) << "no audio, no change";
  EXPECT_TRUE(changeLog.changes.empty()) << "nothing to announce";
}

} // namespace

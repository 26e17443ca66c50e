// The VST2 editor view, the key translation both VST formats share and the
// adapter's size requests, against a scripted editor window.

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "AllocationCounter.h"

#include "Vst2Fixture.h"
#include "formats/FakeEditorWindow.h"
#include "formats/NVSTKeyTranslation.h"
#include "formats/TimerRounds.h"
#include "formats/vst2/NVST2Dispatch.h"
#include "plugin/children/NMessageLoopCounterGuard.h"

namespace vst2test {
namespace {

// Shift as a bit of the fake window's modifiers, the place the translation takes it from.
constexpr uint8_t kShift = 0x40;

// One host key call with the window state it meets, the events it must route and the value it must
// return.
struct KeyCase {
  const char* name;
  int32_t character;
  int32_t virtualKey;
  uint8_t modifiers;
  bool down;
  // The events routed, in order: character events by their character, key
  // events by their type and code.
  std::vector<NWindowKeyEvent> expected;
  // True when an event was routed and taken; the rows that expect no events expect false.
  bool answer;
};

// Leaves keyCode at its default. The test compares every field, so a routed character event must
// carry that default too; Key() does the same with the character.
NWindowKeyEvent Char(char16_t c) {
  NWindowKeyEvent event;
  event.type = NWindowKeyEvent::kCharacter;
  event.character = c;
  return event;
}

NWindowKeyEvent Key(int32_t type, int32_t code) {
  NWindowKeyEvent event;
  event.type = type;
  event.keyCode = code;
  return event;
}

constexpr int32_t kDown = NWindowKeyEvent::kKeyDown;
constexpr int32_t kUp = NWindowKeyEvent::kKeyUp;

TEST(VSTKeyTranslation, HostKeysBecomeCharacterAndKeyEvents) {
  // A letter pressed gives two events, the character and then a key-down with the capital's code:
  // 'a' routes 'a' and 65, with Shift 'A' and 65. Digits and the space give a character alone. A
  // release never gives a character, so "x up" is only key-up 88 and "space up" is nothing.
  // Virtual keys go through a table, such as 4 to 13 and 11 to 37; entries without a translation,
  // such as 3, and numbers past its end, such as 24, route nothing.
  const KeyCase cases[] = {
      {"a", 'a', 0, 0, true, {Char('a'), Key(kDown, 65)}, true},
      {"Shift a", 'a', 0, kShift, true, {Char('A'), Key(kDown, 65)}, true},
      {"Shift 1", '1', 0, kShift, true, {Char('!')}, true},
      {"Shift 0", '0', 0, kShift, true, {Char(')')}, true},
      {"space down", 0, 7, 0, true, {Char(32)}, true},
      {"space up", 0, 7, 0, false, {}, false},
      {"A without Shift", 'A', 0, 0, true, {Char('a'), Key(kDown, 65)}, true},
      {"x up", 'x', 0, 0, false, {Key(kUp, 88)}, true},
      {"clear", 0, 3, 0, true, {}, false},
      {"return", 0, 4, 0, true, {Key(kDown, 13)}, true},
      {"left", 0, 11, 0, true, {Key(kDown, 37)}, true},
      {"page down", 0, 16, 0, false, {Key(kUp, 34)}, true},
      {"beyond the table", 0, 24, 0, true, {}, false},
      {"character 13", 13, 0, 0, true, {Key(kDown, 13)}, true},
      {"character 8", 8, 0, 0, true, {Key(kDown, 8)}, true},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh window for each case, so that routed holds this call's events only.
    FakeEditorWindow window;
    window.modifiers = c.modifiers;
    window.cursor = {12, 34};
    EXPECT_EQ(ProcessVSTKeyDown(c.character, c.virtualKey, window, c.down), c.answer);
    // Must stop the test on a mismatch, because the loop below indexes routed by the expected
    // count.
    ASSERT_EQ(window.routed.size(), c.expected.size());
    for (size_t i = 0; i < c.expected.size(); ++i) {
      const NWindowKeyEvent& got = window.routed[i];
      EXPECT_EQ(got.type, c.expected[i].type);
      EXPECT_EQ(got.keyCode, c.expected[i].keyCode);
      EXPECT_EQ(got.character, c.expected[i].character);
      // The window's live state, never the host's modifier field.
      EXPECT_EQ(got.modifiers, c.modifiers);
      EXPECT_EQ(got.position.x, 12);
      EXPECT_EQ(got.position.y, 34);
    }
  }
}

TEST(VSTKeyTranslation, TheAnswerIsWhetherAControlHandledAnEvent) {
  FakeEditorWindow window;
  // A refused character event does not hold back the key event after it: both are routed, and the
  // call answers false because neither was taken.
  window.routeAnswer = false;
  EXPECT_FALSE(ProcessVSTKeyDown('a', 0, window, true));
  EXPECT_EQ(window.routed.size(), 2u);
}

// Adds a creator of fake editor windows to the effect fixture. The creator has to be in place
// before the instance opens and has to outlive it.
class Vst2EditorTest : public Vst2Test {
protected:
  AEffect* OpenWithEditor(ScopedEditorCreator::Setup setup = nullptr) {
    // Destroys the old creator first. Assigning straight from make_unique would build the new one
    // while the old one still existed, and two would overlap for a moment.
    creator.reset();
    creator = std::make_unique<ScopedEditorCreator>(setup);
    return Open();
  }
  void TearDown() override {
    // The effect goes before the creator that made its window, and the base fixture is torn down
    // last.
    Close();
    creator.reset();
    Vst2Test::TearDown();
  }
  FakeEditorWindow* Window() { return EditorOf(Plugin()); }
  bool OpenEditor(void* parent) { return Dispatch(effEditOpen, 0, 0, parent) == 1; }

  std::unique_ptr<ScopedEditorCreator> creator;
  int parent = 0; // its address stands for the host's window
};

TEST_F(Vst2EditorTest, TheRecordAnnouncesAnEditor) {
  ASSERT_NE(Open(), nullptr);
  EXPECT_NE(effect->flags & effFlagsHasEditor, 0);
}

TEST_F(Vst2EditorTest, GetRectGivesTheWindowSizeWithSmallSidesAsZero) {
  // Width 3 is reported as 0, while 600 passes through unchanged.
  ASSERT_NE(OpenWithEditor([](FakeEditorWindow& w) { w.size = {3, 600}; }), nullptr);
  ERect* rect = nullptr;
  ASSERT_EQ(Dispatch(effEditGetRect, 0, 0, &rect), 1);
  ASSERT_NE(rect, nullptr);
  EXPECT_EQ(rect->top, 0);
  EXPECT_EQ(rect->left, 0);
  EXPECT_EQ(rect->right, 0);
  EXPECT_EQ(rect->bottom, 600);
  // The control base's rule: the larger width and the alternate height.
  Window()->size = {500, 300, 700, 200, true};
  ASSERT_EQ(Dispatch(effEditGetRect, 0, 0, &rect), 1);
  // 700 is the larger of 500 and 700, but 200 replaces 300 although it is the smaller height.
  EXPECT_EQ(rect->right, 700);
  EXPECT_EQ(rect->bottom, 200);
}

TEST_F(Vst2EditorTest, WithoutAnEditorWindowTheViewAnswersNo) {
  ASSERT_NE(Open(), nullptr); // no creator: no window
  ERect* rect = nullptr;
  EXPECT_EQ(Dispatch(effEditGetRect, 0, 0, &rect), 0);
  // A refused request leaves the host's pointer as it was.
  EXPECT_EQ(rect, nullptr);
  EXPECT_EQ(Dispatch(effEditOpen, 0, 0, &parent), 0);
  EXPECT_EQ(Dispatch(effEditKeyDown, 'a'), 0);
  EXPECT_EQ(Dispatch(effEditKeyUp, 0, 11), 0);
  // No answer is checked here: closing what was never opened just has to be harmless.
  Dispatch(effEditClose);
  EXPECT_EQ(Adapter().ChangeEditorSize(400, 300), 0);
}

TEST_F(Vst2EditorTest, OpenAndCloseAlternateOnOneWindow) {
  ASSERT_NE(OpenWithEditor(), nullptr);
  // Each round makes a new native window inside the same editor window object: nativeMade climbs
  // 1, 2, 3 while the creator's count ends at 1.
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    ASSERT_TRUE(OpenEditor(&parent));
    // Read again after effEditClose below, so closing may drop the native window but must keep
    // this object alive.
    FakeEditorWindow* window = Window();
    EXPECT_EQ(window->hostParent, &parent);
    EXPECT_TRUE(window->native);
    // The native window is created hidden and shown in a separate step, which is why shown is true
    // although the creation options say otherwise.
    EXPECT_FALSE(window->nativeOptions.show);
    EXPECT_TRUE(window->nativeOptions.hidden);
    EXPECT_TRUE(window->shown);
    EXPECT_TRUE(Plugin().IsEditorShown());
    EXPECT_TRUE(Adapter().getEditor()->isOpen());
    Dispatch(effEditClose);
    EXPECT_FALSE(window->native);
    EXPECT_FALSE(window->shown);
    EXPECT_EQ(window->hostParent, nullptr);
    EXPECT_FALSE(Plugin().IsEditorShown());
    // The SDK's open state is the parent kept.
    EXPECT_TRUE(Adapter().getEditor()->isOpen());
    EXPECT_EQ(window->nativeMade, round + 1);
  }
  EXPECT_EQ(creator->Made(), 1);
  // The guard the opening held is free again.
  EXPECT_EQ(Adapter().GetResizeGuard().load(), 0);
}

TEST_F(Vst2EditorTest, KeysReachTheOpenEditor) {
  ASSERT_NE(OpenWithEditor(), nullptr);
  ASSERT_TRUE(OpenEditor(&parent));
  EXPECT_EQ(Dispatch(effEditKeyDown, 'a', 0, nullptr, 64.0f), 1);
  EXPECT_EQ(Dispatch(effEditKeyUp, 0, 11), 1);
  EXPECT_EQ(Dispatch(effEditKeyDown, 0, 3), 0); // clear is not handled
  // Two events from 'a' (character and key-down) and one from the release of virtual key 11, which
  // becomes code 37; clear adds none.
  ASSERT_EQ(Window()->routed.size(), 3u);
  EXPECT_EQ(Window()->routed[0].character, u'a'); // Shift came from the host only
  EXPECT_EQ(Window()->routed[2].keyCode, 37);
}

TEST_F(Vst2EditorTest, IdleRunsTheUpdateStepAndTheTimers) {
  ASSERT_NE(OpenWithEditor(), nullptr);
  Start();
  const int32_t before = Plugin().Updates();
  // The block has to run between this change and the idle call: the audio thread notices the new
  // level while processing, and the switch takes effect only at the next idle.
  host.processLevel.store(kVstProcessLevelOffline);
  Process(32);
  Dispatch(effEditIdle);
  EXPECT_EQ(Plugin().Updates(), before + 1);
  EXPECT_TRUE(Plugin().IsOffline()); // the tick applied the audio thread's switch
}

TEST_F(Vst2EditorTest, IdleServesTheOpenEditorsWindowEvents) {
  ASSERT_NE(OpenWithEditor(), nullptr);
  ASSERT_TRUE(OpenEditor(&parent));
  Dispatch(effEditIdle);
  Dispatch(effEditIdle);
  EXPECT_EQ(Window()->eventRuns, 2);
  Dispatch(effEditClose);
  // With the editor closed, idle no longer reaches the window, so the count stays at 2.
  Dispatch(effEditIdle);
  EXPECT_EQ(Window()->eventRuns, 2);
}

// The open editor's turn runs the timers itself: an idle call with the
// editor open is one round of them, as it is with the editor closed.
TEST_F(Vst2EditorTest, EachIdleRunsOneRoundOfTheTimers) {
  FakeClock clock;
  // Lets the fake window run the timers during its own event turn. If the idle call ran them as
  // well, a tick with the editor open would count two rounds instead of one.
  ASSERT_NE(OpenWithEditor([](FakeEditorWindow& window) { window.runsTimers = true; }), nullptr);
  TimerRounds rounds(clock);
  const auto idle = [&] { Dispatch(effEditIdle); };
  EXPECT_EQ(rounds.During(idle), 1) << "closed";
  ASSERT_TRUE(OpenEditor(&parent));
  for (int tick = 0; tick < 3; ++tick)
    EXPECT_EQ(rounds.During(idle), 1) << "open";
  EXPECT_EQ(Window()->eventRuns, 3);
  Dispatch(effEditClose);
  EXPECT_EQ(rounds.During(idle), 1) << "closed again";
}

TEST_F(Vst2EditorTest, TheHostResizesWhenItAccepts) {
  ASSERT_NE(OpenWithEditor(), nullptr);
  EXPECT_EQ(Adapter().ChangeEditorSize(400, 300), 0); // not open yet
  ASSERT_TRUE(OpenEditor(&parent));
  // Drops whatever was logged while opening, so that the next request must be the only
  // audioMasterSizeWindow call.
  host.Clear();
  EXPECT_EQ(Adapter().ChangeEditorSize(400, 300), 1);
  const auto calls = host.Calls(audioMasterSizeWindow);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].index, 400);
  EXPECT_EQ(calls[0].value, 300);
  // A request while another holds the guard is refused.
  Adapter().GetResizeGuard().store(1);
  EXPECT_EQ(Adapter().ChangeEditorSize(500, 300), 0);
  // Still 1: the refused request never got as far as asking the host.
  EXPECT_EQ(host.Count(audioMasterSizeWindow), 1);
  Adapter().GetResizeGuard().store(0);
}

// When the host answers 0, the adapter resizes the parent windows itself. The first parent becomes
// the requested size plus 1 each way, whatever its old frame, and each window above keeps its old
// difference to the one below. In the MDI tree, 400 x 300 makes "Plugin" 401 x 301; "MDIChild" was
// 15 wider and 35 higher, so it becomes 416 x 336, and the walk stops at the client.
TEST_F(Vst2EditorTest, ARefusingHostHasItsWindowsResizedUpTheChain) {
  struct Tree {
    const char* name;
    // The host's windows from the editor's parent upwards: class, size.
    std::vector<std::pair<const char*, NPluginSize>> windows;
    // Their sizes afterwards.
    std::vector<NPluginSize> after;
  };
  const Tree trees[] = {
      // Only the windows below the MDI client.
      {"MDI",
       {{"Plugin", {805, 605}},
        {"MDIChild", {820, 640}},
        {"mdiclient", {1000, 800}},
        {"Frame", {1200, 900}}},
       {{401, 301}, {416, 336}, {1000, 800}, {1200, 900}}},
      // The walk ends once the frames add up to two dialog frames.
      {"two frames",
       {{"Plugin", {800, 600}}, {"Dialog", {806, 630}}, {"Top", {1920, 1080}}},
       {{401, 301}, {407, 331}, {1920, 1080}}},
      // A frame of more than 80 pixels: nothing beyond the first window.
      {"large frame",
       {{"Plugin", {800, 600}}, {"Host", {900, 620}}, {"Top", {1920, 1080}}},
       {{401, 301}, {900, 620}, {1920, 1080}}},
      // The top window is resized like the rest.
      {"top", {{"Plugin", {800, 600}}, {"Top", {801, 602}}}, {{401, 301}, {402, 303}}},
  };
  for (const Tree& tree : trees) {
    SCOPED_TRACE(tree.name);
    std::vector<std::unique_ptr<FakeNativeWindow>> windows;
    // Built from the top window down, since each one needs a pointer to its parent. The vector
    // therefore runs opposite to the table: the top window is at index 0 and the editor's parent
    // at the back.
    for (auto it = tree.windows.rbegin(); it != tree.windows.rend(); ++it)
      windows.push_back(
          std::make_unique<FakeNativeWindow>(it->first, it->second.width, it->second.height,
                                             windows.empty() ? nullptr : windows.back().get()));
    FakeNativeWindow editor("Editor", 800, 600, windows.back().get());
    ASSERT_NE(OpenWithEditor(), nullptr);
    ASSERT_TRUE(OpenEditor(&parent));
    Window()->nativeWindow = &editor;
    host.sizeWindowAnswer.store(0);
    // Answers 1 although the host refused, because the walk did the resizing.
    EXPECT_EQ(Adapter().ChangeEditorSize(400, 300), 1);
    for (size_t i = 0; i < tree.after.size(); ++i) {
      // Turns the table's order into the vector's: with four windows, i = 0 reads windows[3], the
      // editor's parent.
      const NPluginSize size = windows[windows.size() - 1 - i]->GetOuterSize();
      EXPECT_EQ(size.width, tree.after[i].width) << i;
      EXPECT_EQ(size.height, tree.after[i].height) << i;
    }
    // Only the windows above are resized by the walk; the editor's own gets no request.
    EXPECT_TRUE(editor.resizes.empty());
    // Closed within the round, because the fake window points to editor, which is destroyed when
    // the round ends.
    Close();
  }
}

TEST_F(Vst2EditorTest, ARefusingHostWithoutANativeWindowGetsNoResize) {
  ASSERT_NE(OpenWithEditor(), nullptr);
  ASSERT_TRUE(OpenEditor(&parent));
  host.sizeWindowAnswer.store(0);
  EXPECT_EQ(Adapter().ChangeEditorSize(400, 300), 0);
  // The message loop counter has to be balanced after a failed request too.
  EXPECT_EQ(NMessageLoopCounterGuard::Depth(), 0);
}

// Two effects open and close their editors 50 times each while another
// thread processes their blocks: the blocks allocate nothing and nothing
// races (TSan) or leaks (ASan).
TEST_F(Vst2EditorTest, OpeningAndClosingWhileBlocksRun) {
  ASSERT_NE(OpenWithEditor(), nullptr);
  Start();
  // Made while the same creator is in place, so it gets its own window from it.
  AEffect* second = NVST2CreateEffect(FakeVstHost::Callback());
  ASSERT_NE(second, nullptr);
  AEffect* effects[] = {effect, second};
  for (AEffect* each : effects) {
    each->dispatcher(each, effSetSampleRate, 0, 0, nullptr, 48000);
    each->dispatcher(each, effSetBlockSize, 0, 256, nullptr, 0);
    each->dispatcher(each, effMainsChanged, 0, 1, nullptr, 0);
  }
  std::atomic<bool> done{false};
  std::atomic<int64_t> allocations{0};
  std::atomic<int64_t> blocks{0};
  std::thread audio([&] {
    // Allocated before the loop and outside the counted calls: only processReplacing itself is
    // measured.
    std::vector<float> input(256, 0.25f), left(256), right(256);
    float* inputs[2] = {input.data(), input.data()};
    float* outputs[2] = {left.data(), right.data()};
    while (!done.load()) {
      for (AEffect* each : effects)
        allocations += allocationtest::AllocationsDuring(
            [&] { each->processReplacing(each, inputs, outputs, 256); });
      blocks.fetch_add(1);
      std::this_thread::yield();
    }
  });
  // Waits until the audio thread is really processing, so that the openings below overlap with
  // blocks.
  while (blocks.load() < 2)
    std::this_thread::yield();
  // Every call a host makes on an editor is mixed in here, one effect after the other, while the
  // audio thread keeps processing both.
  for (AEffect* each : effects)
    for (int round = 0; round < 50; ++round) {
      ASSERT_EQ(each->dispatcher(each, effEditOpen, 0, 0, &parent, 0), 1);
      ERect* rect = nullptr;
      each->dispatcher(each, effEditGetRect, 0, 0, &rect, 0);
      each->dispatcher(each, effEditIdle, 0, 0, nullptr, 0);
      each->dispatcher(each, effEditKeyDown, 'a', 0, nullptr, 0);
      static_cast<NAudioPluginVSTAdapter*>(each->object)->ChangeEditorSize(700, 500);
      each->dispatcher(each, effEditClose, 0, 0, nullptr, 0);
    }
  // The first block counted after this may have begun before the last close; the second ran wholly
  // after it.
  const int64_t before = blocks.load();
  while (blocks.load() < before + 2)
    std::this_thread::yield();
  done = true;
  // Must precede closing either effect, since the thread calls into both until it ends.
  audio.join();
  // Where the counter does not see every block, a total of 0 would prove nothing.
  if (allocationtest::CountsEveryBlock()) {
    EXPECT_EQ(allocations.load(), 0);
  }
  // One window for each effect, despite 50 openings of each.
  EXPECT_EQ(creator->Made(), 2);
  // The fixture closes only its own effect, so the second is closed by hand.
  second->dispatcher(second, effClose, 0, 0, nullptr, 0);
}

} // namespace
} // namespace vst2test

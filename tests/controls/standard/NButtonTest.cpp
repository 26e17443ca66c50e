/*
 * These tests drive buttons through routed mouse and key events and check what they report, store
 * and paint. Routing alone changes the pressed state, but an ordinary click's handlers wait in a
 * queue until RunPosted; a button with a modal result runs them at once. Switches keep their state
 * in their own storage, in a caller's byte or in an integer shared by a group, so several tests
 * watch a local variable that the button writes. Tests that loop over cases build a new window for
 * each and clear the windows before the locals bound to it go out of scope.
 */
#include "controls/standard/NButton.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FakeClock.h"
#include "drawer/RecordingDrawer.h"
#include "gui/CaptionDrawer.h"
#include "gui/DescriptionText.h"
#include "gui/InputFixture.h"
#include "gui/captions/NCaptionLayout.h"
#include "io/xml/NXmlElement.h"

namespace {

using Types = NInputEvent;

// Notes every click and change of the buttons it listens to.
struct ClickLog : NEventTarget {
  // Both events write to one list, so the entries also show the order in which change and click
  // arrive.
  void Listen(NButton& button) {
    button.OnClicked.Connect(*this, &ClickLog::Clicked);
    button.OnChange.Connect(*this, &ClickLog::Changed);
  }
  void Clicked(NControlEventData& data) {
    entries.push_back("click " + Text(data.control->Name) + " at " + std::to_string(data.pos.X) +
                      "," + std::to_string(data.pos.Y));
  }
  void Changed(NControlEventData& data) { entries.push_back("change " + Text(data.control->Name)); }

  std::vector<std::string> entries;
};

class NButtonTest : public InputTest {
protected:
  // A button of 40 by 20 at (10, 10) in a new input window.
  template <class Button = NButton>
  Button& MakeButton(NControl& window, const char* name = "Button", NPoint pos = {10, 10}) {
    Button& button =
        *new Button(&window, NString::FromAnsi(name), NCaptionHandle(NString("Go"), 24));
    Place(button, pos, {40, 20});
    return button;
  }
  // A left click at (x, y) with modifiers: down, then up at (upX, upY).
  void ClickAt(NControl& window, int32_t x, int32_t y, uint8_t modifiers = 0, int32_t upX = -1,
               int32_t upY = -1) {
    // The press carries the left button among its modifiers and the release does not, as the
    // button is already up by then. A negative upX or upY means "where it was pressed", so a
    // release at negative coordinates has to be routed by hand.
    Route(window, Event(Types::kLeftDown, x, y, modifiers | kModifierLeftButton));
    Route(window, Event(Types::kLeftUp, upX < 0 ? x : upX, upY < 0 ? y : upY, modifiers));
  }
  // The flag covers two things: a button held down by mouse or key, and a switch that is on. After
  // a completed click it therefore tells whether the button stayed switched.
  static bool Pressed(const NControl& control) {
    return (control.GetStateFlags() & NControl::kStatePressed) != 0;
  }
};

TEST_F(NButtonTest, AClickPostsTheChangeAndTheClickWhenReleasedOverTheButton) {
  struct Case {
    const char* name;
    uint8_t modifiers;
    NPoint up;
    bool presses, clicks;
  };
  // The button covers 10 to 49 across and 10 to 29 down, so (49, 29) is the last point that still
  // counts as over it. Ctrl with Alt suppresses the press, but adding Shift lets it through again.
  const Case cases[] = {
      {"plain", 0, {20, 15}, true, true},
      {"released outside", 0, {100, 100}, true, false},
      {"released on the last pixel", 0, {49, 29}, true, true},
      {"Ctrl+Alt does nothing", kModifierControl | kModifierAlt, {20, 15}, false, false},
      {"Ctrl+Alt+Shift presses",
       kModifierControl | kModifierAlt | kModifierShift,
       {20, 15},
       true,
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Probe& window = MakeInputWindow();
    NButton& button = MakeButton(window);
    ClickLog clicks;
    clicks.Listen(button);
    Route(window, Event(Types::kLeftDown, 20, 15, c.modifiers | kModifierLeftButton));
    EXPECT_EQ(Pressed(button), c.presses);
    Route(window, Event(Types::kLeftUp, c.up.X, c.up.Y, c.modifiers));
    EXPECT_FALSE(Pressed(button));
    EXPECT_TRUE(clicks.entries.empty()) << "the handlers run from the queue";
    RunPosted();
    // The click is expected at the coordinates of the release as they were routed to the window,
    // not relative to the button's corner.
    const std::string at = std::to_string(c.up.X) + "," + std::to_string(c.up.Y);
    const std::vector<std::string> clicked = {"change Button", "click Button at " + at};
    EXPECT_EQ(clicks.entries, c.clicks ? clicked : std::vector<std::string>{});
    windows.clear();
  }
}

TEST_F(NButtonTest, AModalResultRunsTheHandlersAtOnceThenEndsTheWindow) {
  struct Case {
    StandardButtonType kind;
    const char* text;
    int32_t result;
  };
  // Cancel and Close share the result 2. Process has the result 0 and behaves like a plain button,
  // and a kind outside the known ones gives an empty caption and no result.
  const Case cases[] = {
      {StandardButtonType::Ok, "Ok", 1},           {StandardButtonType::Cancel, "Cancel", 2},
      {StandardButtonType::Close, "Close", 2},     {StandardButtonType::Yes, "Yes", 3},
      {StandardButtonType::No, "No", 4},           {StandardButtonType::Process, "Process", 0},
      {static_cast<StandardButtonType>(9), "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Probe& window = MakeInputWindow();
    NButton& button = *new NButton(&window, NString("Button"), c.kind);
    Place(button, {10, 10}, {60, 24});
    EXPECT_EQ(Text(button.CaptionHandle.GetText()), c.text);
    EXPECT_EQ(button.ModalValue, c.result);
    EXPECT_EQ(button.MinClientSize.Height, 24);
    EXPECT_EQ(button.CaptionHandle.Get()->Alignment, 0) << "centred";
    const bool process = c.kind == StandardButtonType::Process;
    EXPECT_EQ((button.CaptionHandle.Get()->Flags & NCaption::HasImage) != 0, process);
    if (process) {
      EXPECT_EQ(button.CaptionHandle.Get()->ImageIndex, 113);
    }

    struct Logger : NEventTarget {
      std::vector<std::string>* log;
      void Clicked(NControlEventData&) { log->push_back("clicked"); }
    } logger;
    // The handler writes to the fixture's log, where the window's end is noted too. The log is
    // cleared just before the click, so entries from building the window do not count.
    logger.log = &log;
    button.OnClicked.Connect(logger, &Logger::Clicked);
    log.clear();
    const auto seen = [this] {
      std::vector<std::string> found = Entries("clicked");
      for (const std::string& end : Entries("Window end"))
        found.push_back(end);
      return found;
    };
    // A result ends the window after its handlers ran; without one the
    // click waits in the queue and the window stays.
    ClickAt(window, 20, 15);
    const std::vector<std::string> ended = {"clicked", "Window end " + std::to_string(c.result)};
    // The queue has not run yet. With a result both entries are already there; with 0 the list is
    // still empty and the click appears only after RunPosted.
    EXPECT_EQ(seen(), c.result ? ended : std::vector<std::string>{});
    RunPosted();
    EXPECT_EQ(seen(), c.result ? ended : std::vector<std::string>{"clicked"});
    windows.clear();
  }
}

TEST_F(NButtonTest, GroupMembersSelectAndSwitchOffOnlyWhenUnswitchable) {
  for (const bool unswitchable : {true, false}) {
    SCOPED_TRACE(unswitchable);
    Probe& window = MakeInputWindow();
    int32_t group = 0;
    std::vector<NButton*> members;
    for (int32_t i = 0; i < 3; ++i) {
      // The members start at x = 10, 60 and 110, each 40 wide, so the clicks at 70 hit the second
      // one. The group's integer holds the value of the selected member: 0 selects the first at
      // the start.
      NButton& member = MakeButton(window, "Member", {10 + 50 * i, 10});
      member.Flags |= NButton::kSwitchable | (unswitchable ? NButton::kUnswitchable : 0);
      member.SetSwitchedValue(i);
      member.SetSwitchGroup(&group);
      members.push_back(&member);
    }
    EXPECT_TRUE(members[0]->IsSelected());
    ClickAt(window, 70, 15);
    EXPECT_EQ(group, 1);
    EXPECT_TRUE(Pressed(*members[1]));
    EXPECT_FALSE(Pressed(*members[0]));
    ClickAt(window, 70, 15);
    // A second click on the selected member writes its unswitched value, -1 by default, which none
    // of the members has as its switched value. Without kUnswitchable the click leaves the
    // selection alone.
    EXPECT_EQ(group, unswitchable ? -1 : 1);
    // SetSwitched in a group takes no argument into account.
    members[2]->SetSwitched(false);
    EXPECT_EQ(group, 2);
    windows.clear();
  }
}

// A click flips the byte only when kSwitchable and kClickToggles are both set. The byte stays 1
// without the first flag, goes to 0 with both, and after SetSwitched(true) stays 1 again once the
// second is removed. A plain pointer given to the constructor does not make the button switchable.
TEST_F(NButtonTest, ASwitchOutsideAGroupTogglesOnClicksAndKeepsItsByte) {
  Probe& window = MakeInputWindow();
  uint8_t outside = 1;
  NButton& bound = *new NButton(&window, NString("Bound"), NCaptionHandle(), &outside);
  Place(bound, {10, 10}, {40, 20});
  EXPECT_EQ(outside, 1) << "construction keeps the owner's byte";
  EXPECT_TRUE(bound.IsSelected());
  ClickAt(window, 20, 15);
  EXPECT_EQ(outside, 1) << "not switchable";
  bound.Flags |= NButton::kSwitchable;
  ClickAt(window, 20, 15);
  EXPECT_EQ(outside, 0);
  EXPECT_FALSE(Pressed(bound));
  bound.SetSwitched(true);
  EXPECT_EQ(outside, 1);
  bound.Flags &= ~NButton::kClickToggles;
  ClickAt(window, 20, 15);
  EXPECT_EQ(outside, 1);
}

TEST_F(NButtonTest, ASwitchOnAnOutsideFlagShowsTheFlagAndFlipsItOnClicks) {
  Probe& window = MakeInputWindow();
  uint8_t show = 1;
  NButton& bound =
      *new NButton(&window, NString("Show"), NCaptionHandle(), NButton::OutsideFlag{&show});
  Place(bound, {10, 10}, {40, 20});
  EXPECT_NE(bound.Flags & NButton::kSwitchable, 0);
  EXPECT_TRUE(Pressed(bound)) << "a true flag shows as switched at once";
  show = 0;
  EXPECT_FALSE(Pressed(bound)) << "the owner's change shows without a call on the button";
  ClickAt(window, 20, 15);
  EXPECT_EQ(show, 1);
  EXPECT_TRUE(Pressed(bound));
  ClickAt(window, 20, 15);
  EXPECT_EQ(show, 0);

  // An OutsideFlag without a pointer gives a switch with storage of its own. The click at 70 falls
  // on this button, which starts at 60, so the first button's flag has to stay 0.
  NButton& own = *new NButton(&window, NString("Own"), NCaptionHandle(), NButton::OutsideFlag{});
  Place(own, {60, 10}, {40, 20});
  EXPECT_NE(own.Flags & NButton::kSwitchable, 0);
  EXPECT_FALSE(own.Switched.IsShared());
  EXPECT_FALSE(Pressed(own)) << "its own storage starts unswitched";
  ClickAt(window, 70, 15);
  EXPECT_TRUE(Pressed(own));
  EXPECT_EQ(show, 0);
}

// RunPosted is not called here, so the counts prove that both events run inside the calls.
// RaiseValueEvent returns whether a callback handled the event, and without an argument its
// payload is 0.
TEST_F(NButtonTest, TheBaseRunsItsResetAndValueEventsAtOnceTheValueWithAll64Bits) {
  Probe& window = MakeInputWindow();
  NButton& button = MakeButton(window);
  struct Counts : NEventTarget {
    int resets = 0;
    std::vector<int64_t> payloads;
    std::vector<NControl*> senders;
    void Reset(NControlEventData&) { ++resets; }
    void Value(NButtonValueEventData& data) {
      payloads.push_back(data.payload);
      senders.push_back(data.control);
    }
  } counts;
  EXPECT_FALSE(button.RaiseValueEvent(1)) << "no callback handled it";
  button.OnReset.Connect(counts, &Counts::Reset);
  button.OnValue.Connect(counts, &Counts::Value);
  button.ResetState();
  // The value needs more than 32 bits, so a payload squeezed through an int would arrive changed.
  // The -2 that follows checks that the sign survives.
  const int64_t wide = 0x7123456789ABCDEFLL;
  EXPECT_TRUE(button.RaiseValueEvent(wide));
  EXPECT_TRUE(button.RaiseValueEvent(-2));
  EXPECT_TRUE(button.RaiseValueEvent());
  EXPECT_EQ(counts.resets, 1);
  EXPECT_EQ(counts.payloads, (std::vector<int64_t>{wide, -2, 0}));
  EXPECT_EQ(counts.senders, (std::vector<NControl*>(3, &button)));
}

TEST_F(NButtonTest, EnterPressesTheFocusedButtonAndItsKeyUpClicksIt) {
  Probe& window = MakeInputWindow();
  ClickLog clicks;
  // The click handler given to the constructor.
  NButton& button = *new NButton(&window, NString("Button"), NCaptionHandle(),
                                 NEventCallback::Bind(clicks, &ClickLog::Clicked));
  Place(button, {10, 10}, {40, 20});
  // The tab ring is built before SetFocus, and the button needs the focus because key events are
  // routed to the window without a position.
  window.BuildTabRingOfWindow();
  button.SetFocus();
  EXPECT_EQ(Route(window, Key(Types::kKeyDown, 13)), 1);
  EXPECT_TRUE(Pressed(button));
  EXPECT_EQ(Route(window, Key(Types::kKeyUp, 13)), 1);
  EXPECT_FALSE(Pressed(button));
  // A key up whose key down went elsewhere clicks too.
  EXPECT_EQ(Route(window, Key(Types::kKeyUp, 13)), 1);
  RunPosted();
  EXPECT_EQ(clicks.entries,
            (std::vector<std::string>{"click Button at 0,0", "click Button at 0,0"}));
}

class RepeatTiming : public NButtonTest {
protected:
  // Holds the button for holdMs, one clock step and tick a millisecond,
  // releases it the way named, runs another second; the click times.
  std::vector<uint32_t> Hold(const char* release, int32_t holdMs) {
    Probe& window = MakeInputWindow();
    NRepeatButton& button = MakeButton<NRepeatButton>(window);
    window.BuildTabRingOfWindow();
    button.SetFocus();
    struct Times : NEventTarget {
      std::vector<uint32_t> at;
      uint32_t start = 0;
      void Clicked(NControlEventData&) { at.push_back(FakeClock::Now() - start); }
    } times;
    times.start = FakeClock::Now();
    button.OnClicked.Connect(times, &Times::Clicked);
    const bool byKey = std::string(release) == "key";
    if (byKey)
      Route(window, Key(Types::kKeyDown, 13));
    else
      Route(window, Event(Types::kLeftDown, 20, 15, kModifierLeftButton));
    // The queue runs before the clock moves, which is why the click of the press itself is noted
    // at 0. The last RunPosted delivers what the final tick posted.
    const auto run = [&](int32_t ms) {
      for (int32_t t = 0; t < ms; ++t) {
        RunPosted();
        clock.Advance(1);
        NTimerService::Tick();
      }
      RunPosted();
    };
    run(holdMs);
    if (byKey)
      Route(window, Key(Types::kKeyUp, 13));
    else if (std::string(release) == "mouse")
      Route(window, Event(Types::kLeftUp, 20, 15));
    else
      button.Realign();
    run(1000);
    windows.clear();
    return times.at;
  }

  FakeClock clock;
};

// The first waits shrink by a tenth: 500, 450 and 405 milliseconds add up to 500, 950 and 1355.
// Six seconds are long enough for the waits to reach 40, which the last ten gaps confirm. The size
// check also keeps at[i - 1] within the list.
TEST_F(RepeatTiming, ClicksAt0_500_950_1355ThenEvery40UntilReleased) {
  for (const char* release : {"mouse", "key", "relayout"}) {
    SCOPED_TRACE(release);
    const std::vector<uint32_t> at = Hold(release, 6000);
    ASSERT_GT(at.size(), 30u);
    EXPECT_EQ(std::vector<uint32_t>(at.begin(), at.begin() + 4),
              (std::vector<uint32_t>{0, 500, 950, 1355}));
    for (size_t i = at.size() - 10; i < at.size(); ++i)
      EXPECT_EQ(at[i] - at[i - 1], 40u);
    EXPECT_LE(at.back(), 6000u) << "releasing stops the repeats and does not click";
  }
}

TEST_F(NButtonTest, TheFlatHighlightFollowsTheStateAndItsAlphas) {
  struct ColourDrawer : RecordingDrawer {
    // Index 1 and the others get different colours, so each fill shows which index the button
    // asked for. With ColorIndex at -1 it uses index 1.
    uint32_t GetColor(int32_t index) const override {
      return index == 1 ? 0xC0204060u : 0x80FF8000u;
    }
  };
  struct Case {
    const char* name;
    bool switched, hovered;
    uint8_t pressedAlpha, highlightAlpha;
    int32_t colorIndex;
    std::vector<std::string> fills;
  };
  const std::string rect = "FillRectangle (0,0,39,19) ";
  // Pressed fills keep about nine tenths of the colour's alpha, 0xC0 becoming 0xad and 0x80
  // becoming 0x73; hovered ones keep a little under an eighth. The contrast colour raises 204060
  // until its largest part is full: 55aaff, still in the ratio 1 to 2 to 3. The pressed look comes
  // before the hovered one, so with pressed alpha 0 a button that is both paints nothing.
  const Case cases[] = {
      {"pressed: contrast colour", true, false, 255, 255, -1, {rect + "ad55aaff m1"}},
      {"pressed in an own colour", true, false, 255, 255, 2, {rect + "73ff8000 m1"}},
      {"hovered", false, true, 255, 255, -1, {rect + "16204060 m1"}},
      {"pressed alpha 0", true, true, 0, 255, -1, {}},
      {"pressed alpha 0, only hovered", false, true, 0, 255, -1, {rect + "16204060 m1"}},
      {"highlight alpha 0", true, true, 255, 0, -1, {}},
      {"neither", false, false, 255, 255, -1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Probe& window = MakeInputWindow();
    NButton& button = MakeButton(window);
    // False selects the flat style element 1, whose highlight the button paints itself; true would
    // bring back element 8.
    button.SetBackgroundStyle(false);
    EXPECT_EQ(button.StyleElement, 1);
    button.Switched.Set(c.switched);
    button.Hovered = c.hovered;
    button.PressedAlpha = c.pressedAlpha;
    button.HighlightAlpha = c.highlightAlpha;
    button.ColorIndex = c.colorIndex;
    ColourDrawer drawer;
    EXPECT_TRUE(button.PaintStyleElement(drawer));
    std::vector<std::string> fills;
    for (const std::string& call : drawer.calls)
      if (call.rfind("FillRectangle", 0) == 0) fills.push_back(call);
    EXPECT_EQ(fills, c.fills);
    // OpaqueBackground is compared only where neither alpha has been set to 0.
    if (c.highlightAlpha && c.pressedAlpha == 255) {
      EXPECT_EQ(button.OpaqueBackground, c.switched);
    }
    windows.clear();
  }
}

TEST_F(NButtonTest, AnExplicitColourWinsOverTheStyleColourAndSolidShowsItIdle) {
  struct ColourDrawer : RecordingDrawer {
    uint32_t GetColor(int32_t) const override { return 0xC0204060u; }
  };
  const struct {
    const char* name;
    uint32_t explicitColour;
    bool solid, switched, hovered;
    std::vector<std::string> fills;
  } cases[] = {
      {"pressed, no contrast", 0x80FF8000u, false, true, false, {"73ff8000 m1"}},
      {"hovered", 0x80FF8000u, false, false, true, {"fff8000 m1"}},
      {"idle", 0x80FF8000u, false, false, false, {}},
      {"idle, solid", 0x80FF8000u, true, false, false, {"80ff8000 m1"}},
      {"alpha 0 leaves the style colour", 0x00FF8000u, true, false, true, {"16204060 m1"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Probe& window = MakeInputWindow();
    NButton& button = MakeButton(window);
    button.SetBackgroundStyle(false);
    button.ExplicitColor = c.explicitColour;
    if (c.solid) button.Flags2 |= NButton::kSolidColor;
    button.Switched.Set(c.switched);
    button.Hovered = c.hovered;
    ColourDrawer drawer;
    button.PaintStyleElement(drawer);
    std::vector<std::string> fills;
    for (const std::string& call : drawer.calls)
      if (call.rfind("FillRectangle", 0) == 0) fills.push_back(call.substr(26));
    // The first 26 characters are "FillRectangle (0,0,39,19) ", the same for each button here;
    // what remains is the colour and the blend mode. A different button size would change that
    // length.
    EXPECT_EQ(fills, c.fills);
    windows.clear();
  }
}

TEST_F(NButtonTest, NewButtonsStartAsTheirTableSaysAndPointWithTheHand) {
  Probe& window = MakeInputWindow();
  NButton& button = MakeButton(window);
  EXPECT_EQ(button.ExplicitColor, 0x00FFFFFFu);
  EXPECT_EQ(button.StyleElement, 8);
  // ReadAttributes and the click tests build on these defaults: clicks may toggle, but the button
  // is no switch until kSwitchable is added.
  EXPECT_EQ(button.Flags, NButton::kClickToggles);
  EXPECT_EQ(button.UnswitchedValue, -1);
  NCursor* custom = nullptr;
  EXPECT_EQ(button.GetCursorShape({1, 1}, custom), 4);
  EXPECT_EQ(custom, nullptr);
}

TEST_F(NButtonTest, ASwitchColouredByStateIsGreenWhenOnAndRedWhenOff) {
  Probe& window = MakeInputWindow();
  NButton& button = MakeButton(window);
  button.Flags |= NButton::kSwitchable;
  button.Flags2 |= NButton::kColoredByState;
  RecordingDrawer drawer;
  for (const bool on : {true, false}) {
    button.SetSwitched(on);
    // Colorize is worked out while painting, not in SetSwitched, so the button has to be painted
    // after each change before the colour is read.
    button.PaintStyleElement(drawer);
    EXPECT_EQ(button.Colorize, on ? 0xFF00FF00u : 0xFFFF0000u);
  }
  button.SetBackgroundStyle(true);
  EXPECT_EQ(button.StyleElement, 8);
}

TEST_F(NButtonTest, TheShownCaptionIsTheAlternateWhileItFitsThenStateSwitchedPlain) {
  // This fixture does not start the font library itself. The inner block makes the font and the
  // windows go away before ShutdownLibrary, which would otherwise pull the library from under
  // them.
  NFont::InitializeLibrary();
  {
    NFont mono;
    OpenTestFont(mono, "DejaVuSansMono.ttf", -11);
    CaptionDrawer drawer(mono);
    NCaptionLayout::Install();
    Probe& window = MakeInputWindow();
    NButton& button = MakeButton(window);
    button.SetAlternateCaption(NCaptionHandle(NString("Longer text"), 24));
    button.SetStateCaption(NCaptionHandle(NString("State"), 24));
    button.SetSwitchedCaption(NCaptionHandle(NString("On"), 24));
    button.StateFlag.Set(1);
    button.Switched.Set(1);
    int32_t width = 0, height = 0;
    // The caption's measured size becomes the available room, so it fits exactly, and one pixel
    // less in either direction has to rule it out. Without a drawer nothing can be measured and
    // the alternate is passed over.
    button.AlternateCaption.Get()->GetSize(button.AlternateCaption, drawer, width, height);
    const auto shown = [&](NDrawer* measuring, NSize available) {
      return Text(button.GetDisplayCaption(measuring, available).GetText());
    };
    EXPECT_EQ(shown(&drawer, {width, height}), "State") << "the alternate is not allowed yet";
    button.Flags |= NButton::kAlternateAllowed;
    EXPECT_EQ(shown(&drawer, {width, height}), "Longer text");
    EXPECT_EQ(shown(&drawer, {width - 1, height}), "State");
    EXPECT_EQ(shown(&drawer, {width, height - 1}), "State");
    EXPECT_EQ(shown(nullptr, {width, height}), "State");
    // The remaining captions fall away one by one: the state caption needs StateFlag, the switched
    // one needs Switched, and the plain caption is left. Once the switched caption is cleared, a
    // button that is on shows the plain one too.
    button.StateFlag.Set(0);
    EXPECT_EQ(shown(nullptr, {}), "On");
    button.Switched.Set(0);
    EXPECT_EQ(shown(nullptr, {}), "Go");
    button.Switched.Set(1);
    button.ClearSwitchedCaption();
    EXPECT_EQ(shown(nullptr, {}), "Go");
    // Each caption is the button's own, centred.
    EXPECT_EQ(button.AlternateCaption.Get()->Alignment, 0);
    windows.clear();
  }
  NFont::ShutdownLibrary();
}

TEST_F(NButtonTest, AColouredStateCaptionCopiesTheCaptionInAStyleColour) {
  Probe& window = MakeInputWindow();
  NButton& button = MakeButton(window);
  // The colour goes into a copy, so the normal caption keeps its own colour and the two handles
  // must not share one caption object.
  NButton::SetColoredStateCaption(button, 2);
  EXPECT_EQ(Text(button.StateCaption.GetText()), "Go");
  EXPECT_EQ(button.StateCaption.Get()->ColorIndex, 2);
  EXPECT_EQ(button.StateCaption.Get()->MaskColorIndex, 2);
  EXPECT_NE(button.CaptionHandle.Get()->ColorIndex, 2);
  EXPECT_NE(button.StateCaption.Get(), button.CaptionHandle.Get());
}

TEST_F(NButtonTest, AttributesSetTheSwitchTheValuesTheResultAndTheBackground) {
  struct Case {
    const char* xml;
    uint8_t flags, flags2;
    bool switched;
    int32_t switchedValue, unswitchedValue, modalValue, element;
  };
  // The default flags 0x20 grow to 0x70 when switchable and unswitchable add a bit each, while
  // buttoncolored goes to Flags2. Names of modal results are matched without regard to case, so
  // YES gives 3; an unknown or empty name gives 0.
  const Case cases[] = {
      {"<button/>", 0x20, 0, false, 0, -1, 0, 8},
      {"<button switchable=\"1\" unswitchable=\"1\" buttoncolored=\"1\" switched=\"1\""
       " switchedvalue=\"3\" unswitchedvalue=\"-2\" modalvalue=\"Cancel\""
       " showbackground=\"0\"/>",
       0x70, 0x01, true, 3, -2, 2, 1},
      {"<button modalvalue=\"YES\"/>", 0x20, 0, false, 0, -1, 3, 8},
      {"<button modalvalue=\"maybe\"/>", 0x20, 0, false, 0, -1, 0, 8},
      {"<button modalvalue=\"\" switchable=\"0\"/>", 0x20, 0, false, 0, -1, 0, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.xml);
    Probe& window = MakeInputWindow();
    NButton& button = MakeButton(window);
    NXmlElement element;
    ParseDescription(element, c.xml);
    button.ReadAttributes(element);
    EXPECT_EQ(button.Flags, c.flags);
    EXPECT_EQ(button.Flags2, c.flags2);
    EXPECT_EQ(button.Switched.Get() != 0, c.switched);
    EXPECT_EQ(button.SwitchedValue, c.switchedValue);
    EXPECT_EQ(button.UnswitchedValue, c.unswitchedValue);
    EXPECT_EQ(button.ModalValue, c.modalValue);
    EXPECT_EQ(button.StyleElement, c.element);
    windows.clear();
  }
}

TEST_F(NButtonTest, TheWindowStateKeepsSwitchesAndSelectedGroupMembers) {
  Probe& window = MakeInputWindow();
  int32_t group = 1;
  NButton& first = MakeButton(window, "First");
  NButton& second = MakeButton(window, "Second");
  for (NButton* member : {&first, &second})
    member->SetSwitchGroup(&group);
  first.SetSwitchedValue(1);
  second.SetSwitchedValue(2);
  // The buttons all lie at the same place, which does no harm because this test never clicks.
  NButton& toggle = MakeButton(window, "Toggle");
  toggle.Flags |= NButton::kSwitchable;
  toggle.SetSwitched(true);
  MakeButton(window, "Plain");

  NXmlElement saved(NString("ControlState"));
  window.SaveWindowState(saved);
  const auto switched = [&](const char* name) -> std::string {
    NXmlElement* item = saved.FindSubItem(NString::FromAnsi(name));
    if (!item) return "none";
    // The default text separates an item saved without the attribute from a button that has no
    // item at all, which gives "none" above.
    return Text(item->GetAttributeText("switched", NString("absent")));
  };
  EXPECT_EQ(switched("First"), "1");
  EXPECT_EQ(switched("Second"), "0");
  EXPECT_EQ(switched("Toggle"), "1");
  EXPECT_EQ(switched("Plain"), "none");

  // A zero or absent "switched" selects nothing; the selected member stays.
  group = 2;
  // Group and switch are moved away from the saved state first, so the load has something to
  // restore. First's "1" selects 1, and Second's "0" after it must not clear that again.
  toggle.SetSwitched(false);
  window.LoadWindowState(saved);
  EXPECT_EQ(group, 1);
  EXPECT_TRUE(toggle.IsSelected());
  // Loading the same state twice must change nothing; a load that toggled instead of setting would
  // undo itself here.
  window.LoadWindowState(saved);
  EXPECT_EQ(group, 1);
  NXmlElement empty(NString("ControlState"));
  empty.GetOrAddSubItem(NString("Second"));
  empty.GetOrAddSubItem(NString("Toggle"));
  window.LoadWindowState(empty);
  EXPECT_EQ(group, 1);
  EXPECT_TRUE(toggle.IsSelected());
}

} // namespace

// Routing as event sequences: presses, releases and the clicks they post;
// the Tab ring and the arrows; shortcuts; the help keys; the modal gate.

#include "tests/gui/InputFixture.h"

namespace {

using Types = NInputEvent;

// One pointer event in window coordinates. A nonzero touch goes into the event's value and marks
// the press as coming from a finger.
struct Step {
  int32_t type;
  int32_t x, y;
  int32_t touch = 0;
};

// What a sequence should leave behind: the entries posted once the queue has drained, the state of
// the button, and each call to the window system's capture in order, true for taking it and false
// for giving it back.
struct PressCase {
  const char* name;
  std::vector<Step> steps;
  std::vector<std::string> posted;
  bool pressedAfter;
  bool focusedAfter;
  std::vector<bool> captures;
};

// The button starts at (10, 10), so (15, 15) and (16, 16) hit it while (200, 200) hits only the
// window. Each row gets a fresh window, because presses, focus and capture would otherwise carry
// over into the next one.
TEST_F(InputTest, PressesAndReleasesPostTheirClicksAfterRouting) {
  const PressCase cases[] = {
      {"a release inside clicks once",
       {{Types::kLeftDown, 15, 15}, {Types::kLeftUp, 16, 16}},
       {"press Button", "left Button"}, false, true, {true, false}},
      {"a release outside follows the capture and clicks nothing",
       {{Types::kLeftDown, 15, 15}, {Types::kMove, 200, 200}, {Types::kLeftUp, 200, 200}},
       {"press Button"}, false, true, {true, false}},
      {"a release over a control never pressed is not its own",
       {{Types::kLeftDown, 200, 200}, {Types::kLeftUp, 15, 15}}, {}, false, false, {true, false}},
      {"a touch press neither focuses nor captures",
       {{Types::kLeftDown, 15, 15, 1}}, {"press Button"}, true, false, {}},
      // Unhandled, the double click reaches the window too, which captures.
      {"a double click posts its event and the release its click",
       {{Types::kLeftDoubleClick, 15, 15}, {Types::kLeftUp, 15, 15}},
       {"double Button", "left Button"}, false, false, {true, true, false, false}},
      {"a right release inside posts the right click",
       {{Types::kRightDown, 15, 15}, {Types::kRightUp, 15, 15}}, {"right Button"}, false, true,
       {true, false}},
  };
  for (const PressCase& test : cases) {
    SCOPED_TRACE(test.name);
    Probe& window = MakeInputWindow();
    window.tabstop = false;
    Probe& button = MakeProbe(window, "Button", {10, 10});
    button.Clickable = true;
    PostedLog posted;
    posted.Listen(button);
    // Forgets whatever the set-up recorded, so the list holds only what the steps caused.
    system->captures.clear();
    for (const Step& step : test.steps) {
      NInputEvent event = Event(step.type, step.x, step.y);
      event.value = step.touch;
      Route(window, event);
    }
    EXPECT_TRUE(posted.entries.empty()) << "clicks run only once the queue drains";
    RunPosted();
    EXPECT_EQ(posted.entries, test.posted);
    EXPECT_EQ(button.LeftPressed, test.pressedAfter);
    EXPECT_EQ(window.FocusedControl == &button, test.focusedAfter);
    std::vector<bool> captures;
    for (const auto& capture : system->captures) captures.push_back(capture.second);
    EXPECT_EQ(captures, test.captures);
    // The touch row is the only one that ends with the button pressed, and a touch press takes no
    // capture. The expected child is therefore null in every row as the table stands; a new row
    // ending on a held mouse press would expect the button.
    EXPECT_EQ(window.CaptureChild, test.pressedAfter && !test.steps[0].touch ? &button : nullptr);
    windows.clear();
  }
}

// A callback consumes an event by overwriting its type with -1. Routing then stops but still
// answers 1, so the caller treats the event as handled.
TEST_F(InputTest, AnInputCallbackConsumesTheEventBeforeAnyControlSeesIt) {
  Probe& window = MakeInputWindow();
  Probe& button = MakeProbe(window, "Button", {10, 10});
  struct Consumer : NEventTarget {
    void Consume(NControlEventData& data) { data.input->type = -1; }
  } consumer;
  window.OnInputEvent.Connect(consumer, &Consumer::Consume);
  EXPECT_EQ(Route(window, Event(Types::kLeftDown, 15, 15)), 1);
  EXPECT_FALSE(button.LeftPressed);
  EXPECT_TRUE(Entries("Button 0").empty());
}

// Entries 11 and 12 are the pointer entering and leaving a control. Both the flag on the control
// and the window's HoverChild have to move together.
TEST_F(InputTest, HoverFollowsThePointerWhileNothingIsCaptured) {
  Probe& window = MakeInputWindow();
  Probe& a = MakeProbe(window, "A", {10, 10});
  Probe& b = MakeProbe(window, "B", {50, 10});
  Route(window, Event(Types::kMove, 15, 15));
  EXPECT_TRUE(a.Hovered);
  EXPECT_EQ(window.HoverChild, &a);
  EXPECT_FALSE(Entries("A 11").empty());
  Route(window, Event(Types::kMove, 55, 15));
  EXPECT_FALSE(a.Hovered);
  EXPECT_TRUE(b.Hovered);
  EXPECT_FALSE(Entries("A 12").empty());

  // The press on B captures the pointer, so moving over A changes no hover until the capture ends.
  Route(window, Event(Types::kLeftDown, 55, 15));
  Route(window, Event(Types::kMove, 15, 15));
  EXPECT_TRUE(b.Hovered) << "a capture holds the hover";
  EXPECT_FALSE(a.Hovered);
  // Losing the capture from outside clears the hover as well, since the pointer may be anywhere by
  // then.
  window.OnCaptureLost();
  EXPECT_EQ(window.CaptureChild, nullptr);
  EXPECT_FALSE(b.Hovered);
}

// start and expected are indexes into the controls A, B and C of the test, in the order of the
// ring.
struct FocusCase {
  const char* name;
  int32_t start;
  int32_t key;
  uint8_t modifiers;
  int32_t expected;
};

TEST_F(InputTest, TabAndTheArrowsWalkTheRingOfFocusableControls) {
  const FocusCase cases[] = {
      {"Tab after the last goes round to the first", 2, 9, 0, 0},
      {"Shift+Tab before the first goes to the last", 0, 9, kModifierShift, 2},
      {"Tab skips a control that cannot take the focus", 0, 9, 0, 2},
      {"Right goes to the next", 1, 39, 0, 2},
      {"Up goes to the previous round the ring", 0, 38, 0, 2},
  };
  for (const FocusCase& test : cases) {
    SCOPED_TRACE(test.name);
    Probe& window = MakeInputWindow();
    window.tabstop = false;
    Probe* controls[] = {&MakeProbe(window, "A", {0, 0}), &MakeProbe(window, "B", {30, 0}),
                         &MakeProbe(window, "C", {60, 0})};
    // The row is picked by the word "skips" in its name, so renaming it would silently leave B
    // enabled. With B disabled, Tab from A (0) has to land on C (2).
    if (std::string(test.name).find("skips") != std::string::npos) controls[1]->enabled = false;
    window.BuildTabRingOfWindow();
    controls[test.start]->SetFocus();
    EXPECT_EQ(Route(window, Key(Types::kKeyDown, test.key, test.modifiers)), 1);
    EXPECT_EQ(window.FocusedControl, controls[test.expected]);
    // The release is answered too, even though the focus has moved to another control since the
    // key went down.
    EXPECT_EQ(Route(window, Key(Types::kKeyUp, test.key, test.modifiers)), 1);
    windows.clear();
    log.clear();
  }
}

// Entry 17 is the loss of the focus and 16 the gain. The order matters to handlers that commit
// their state on losing the focus before another control takes over.
TEST_F(InputTest, TheFocusMovesWithALostEventBeforeTheGainedOne) {
  Probe& window = MakeInputWindow();
  window.tabstop = false;
  Probe& a = MakeProbe(window, "A", {0, 0});
  Probe& b = MakeProbe(window, "B", {30, 0});
  Probe& fixed = MakeProbe(window, "Fixed", {60, 0});
  fixed.tabstop = false;
  window.BuildTabRingOfWindow();
  a.SetFocus();
  log.clear();
  b.SetFocus();
  EXPECT_EQ(log, (std::vector<std::string>{"A 17", "B 16"}));
  EXPECT_EQ(window.FocusChild, &b);

  log.clear();
  // A control that is no tab stop refuses the focus. The refusal must come before any event, or B
  // would be told of a loss that never happened.
  fixed.SetFocus();
  EXPECT_EQ(window.FocusedControl, &b);
  EXPECT_TRUE(log.empty());

  // The only focusable control keeps the focus under the arrows.
  a.tabstop = false;
  // Fixed and the window were never tab stops, and A has just stopped being one. The ring is not
  // rebuilt in the test after that change, yet the arrow must not land on A. The key still counts
  // as handled.
  EXPECT_EQ(Route(window, Key(Types::kKeyDown, 39)), 1);
  EXPECT_EQ(window.FocusedControl, &b);
}

// Two bindings show the two moments at which a shortcut can answer. The plain one for Ctrl+S waits
// until the focused control has declined the key, while the one with kind 1 is asked first.
// Neither runs its handler during routing; both are posted.
TEST_F(InputTest, ShortcutsAnswerKeysThatNoControlHandles) {
  Probe& window = MakeInputWindow();
  window.tabstop = false;
  Probe& edit = MakeProbe(window, "Edit", {0, 0});
  Probe& ok = MakeProbe(window, "Ok", {30, 0});
  window.DefaultButtons.push_back(&ok);
  window.BuildTabRingOfWindow();
  edit.SetFocus();
  PostedLog posted;
  window.OnShortcut.Connect(posted, &PostedLog::Shortcut, {.keyCode = 'S', .modifierMask = kModifierControl});
  window.OnShortcut.Connect(posted, &PostedLog::Shortcut, {.keyCode = 0x74, .kind = 1});
  log.clear();

  // The focused control sees the key first; the binding takes it on the way
  // back up, before the default buttons and the window.
  EXPECT_EQ(Route(window, Key(Types::kKeyDown, 'S', kModifierControl | kModifierLeftButton)), 1);
  EXPECT_EQ(log, (std::vector<std::string>{"Edit 13"}));
  // The release of a bound key is answered as well but posts nothing: the list at the end holds a
  // single entry for S.
  EXPECT_EQ(Route(window, Key(Types::kKeyUp, 'S', kModifierControl)), 1);
  // An early binding takes the key before the focused control.
  log.clear();
  EXPECT_EQ(Route(window, Key(Types::kKeyDown, 0x74)), 1);
  EXPECT_TRUE(log.empty());
  // A key nobody binds goes to the default buttons and the window.
  EXPECT_EQ(Route(window, Key(Types::kKeyDown, 'S')), 0);
  EXPECT_EQ(Entries("Ok"), (std::vector<std::string>{"Ok window mouse down"}));
  EXPECT_EQ(Entries("Window"), (std::vector<std::string>{"Window window mouse down"}));

  EXPECT_TRUE(posted.entries.empty());
  RunPosted();
  // 83 is 'S' and 116 is 0x74. The entries keep the order of the key presses.
  EXPECT_EQ(posted.entries, (std::vector<std::string>{"shortcut 83 16", "shortcut 116 0 early"}));
}

// F1 (0x70) opens the help with or without Alt, while H needs Control; Shift may be added to
// Control but does not replace it.
TEST_F(InputTest, TheHelpKeysOpenTheHelpOfTheControlUnderThePointer) {
  struct HelpCase {
    int32_t key;
    uint8_t modifiers;
    bool opens;
  };
  const HelpCase cases[] = {{0x70, 0, true},
                            {0x70, kModifierAlt, true},
                            {'H', kModifierControl, true},
                            {'H', kModifierControl | kModifierShift, true},
                            {'H', 0, false},
                            {'H', kModifierShift, false}};
  std::vector<std::string> shown;
  ControlServices().information = [&](NControl&, const NString& title, const NString& markup) {
    // Keeps only the last paragraph, so the test does not depend on the markup in front of it. If
    // the marker were absent, rfind would give npos and substr would throw instead of recording an
    // entry.
    shown.push_back(Text(title) + ": " + Text(markup).substr(Text(markup).rfind("<p><s/>")));
  };
  Probe& window = MakeInputWindow();
  Probe& knob = MakeProbe(window, "Knob", {10, 10});
  knob.SetHelp(NString("Turns the gain."));
  for (const HelpCase& test : cases) {
    SCOPED_TRACE(std::to_string(test.key) + " " + std::to_string(test.modifiers));
    shown.clear();
    NInputEvent key = Key(Types::kKeyDown, test.key, test.modifiers);
    // The position inside Knob decides whose help opens. Nothing in this test sets the focus.
    key.x = key.y = 15;
    Route(window, key);
    EXPECT_EQ(shown, test.opens ? std::vector<std::string>{"Help: <p><s/>Turns the gain."}
                                : std::vector<std::string>{});
  }
}

// Three outcomes for the same key: a window that refuses to close still answers 1 but is not
// cancelled, one that agrees is cancelled once, and one with closeonescape off leaves the key
// unanswered.
TEST_F(InputTest, EscapeCancelsTheWindowWhenItAgreesAndAnswersEitherWay) {
  Probe& window = MakeInputWindow();
  window.tabstop = false;
  Probe& edit = MakeProbe(window, "Edit", {0, 0});
  window.BuildTabRingOfWindow();
  edit.SetFocus();
  window.closes = false;
  EXPECT_EQ(Route(window, Key(Types::kKeyDown, 27)), 1);
  EXPECT_TRUE(Entries("Window cancel").empty());
  window.closes = true;
  EXPECT_EQ(Route(window, Key(Types::kKeyDown, 27)), 1);
  EXPECT_EQ(Entries("Window cancel").size(), 1u);
  window.closeonescape = false;
  EXPECT_EQ(Route(window, Key(Types::kKeyDown, 27)), 0);
}

// An answer of 1 means the press ended at the window, 0 that it was left unhandled. Body and
// Caption are routed to directly, with positions still in window coordinates, so (35, 5) lies in
// Body and (5, 5) in Caption.
TEST_F(InputTest, UnhandledPressesStopAtTheWindowButNotInACaptionPanel) {
  Probe& window = MakeInputWindow();
  Probe& caption = MakeProbe(window, "Caption", {0, 0});
  caption.CaptionPanel = true;
  Probe& body = MakeProbe(window, "Body", {30, 0});
  EXPECT_EQ(Route(window, Event(Types::kRightDown, 200, 200)), 1);
  EXPECT_EQ(Route(body, Event(Types::kRightDown, 35, 5)), 1);
  EXPECT_EQ(Route(caption, Event(Types::kRightDown, 5, 5)), 0);
  // With the drag area switched off, a left press on Body comes back unhandled.
  window.StyleDragArea = false;
  EXPECT_EQ(Route(body, Event(Types::kLeftDown, 35, 5)), 0);
}

TEST_F(InputTest, ARightClickOnAControlWithHelpShowsTheHelpMenuUnlessItIsBound) {
  int32_t menus = 0;
  std::vector<std::string> shown;
  // The comma counts the call and then returns 2, the menu choice that goes on to open the help
  // text.
  ControlServices().helpMenu = [&](NControl&) { return ++menus, 2; };
  ControlServices().information = [&](NControl&, const NString&, const NString&) {
    shown.push_back("help");
  };
  Probe& window = MakeInputWindow();
  Probe& knob = MakeProbe(window, "Knob", {10, 10});
  knob.SetHelp(NString("Turns the gain."));
  EXPECT_EQ(Route(window, Event(Types::kRightDown, 15, 15)), 1);
  EXPECT_EQ(Route(window, Event(Types::kRightUp, 15, 15)), 1);
  EXPECT_EQ(menus, 1);
  EXPECT_EQ(shown.size(), 1u);

  PostedLog posted;
  // Listening binds a handler to the right click. From here on the click is posted to it and the
  // help menu stays closed, so the count of menus remains at 1.
  posted.Listen(knob);
  Route(window, Event(Types::kRightDown, 15, 15));
  Route(window, Event(Types::kRightUp, 15, 15));
  RunPosted();
  EXPECT_EQ(menus, 1);
  EXPECT_EQ(posted.entries, (std::vector<std::string>{"right Knob"}));
}

// A window is blocked while it owns a shown modal window. Both ends of each owner link are set by
// hand, and Other, outside the chain, shows that unrelated windows stay usable.
TEST_F(InputTest, AShownModalWindowBlocksTheWindowsThatOwnIt) {
  Probe& owner = MakeInputWindow("Owner");
  Probe& dialog = MakeInputWindow("Dialog");
  Probe& inner = MakeInputWindow("Inner");
  Probe& other = MakeInputWindow("Other");
  dialog.OwnerWindow = &owner;
  owner.OwnedWindows.push_back(&dialog);
  dialog.Modal = true;
  EXPECT_FALSE(owner.IsInputAllowed());
  EXPECT_TRUE(dialog.IsInputAllowed());
  EXPECT_TRUE(other.IsInputAllowed());

  // The innermost shown modal window alone takes input.
  inner.OwnerWindow = &dialog;
  dialog.OwnedWindows.push_back(&inner);
  inner.Modal = true;
  EXPECT_FALSE(dialog.IsInputAllowed());
  EXPECT_TRUE(inner.IsInputAllowed());
  // Only visible modal windows block. Hiding Inner frees Dialog at once, though Inner is still
  // modal and still owned.
  inner.visible = false;
  EXPECT_TRUE(dialog.IsInputAllowed());

  dialog.visible = false;
  EXPECT_TRUE(owner.IsInputAllowed());
  // The module's current modal window blocks every other window tested here, whatever the owner
  // links say. Owner was free a moment ago, and Other, itself the current one, keeps its input.
  module->CurrentModalWindow = &other;
  EXPECT_FALSE(owner.IsInputAllowed());
  EXPECT_TRUE(other.IsInputAllowed());
  module->CurrentModalWindow = nullptr;
  // Unties the windows by hand before the fixture destroys them, so that none of them names an
  // owner already gone.
  dialog.OwnerWindow = inner.OwnerWindow = nullptr;
}

TEST_F(InputTest, AModalPopupThatLosesTheFocusEndsCancelledUnlessItOwnsAShownModal) {
  Probe& popup = MakeInputWindow("Popup");
  popup.Modal = popup.CancelOnDeactivate = true;
  NInputEvent lost = Event(Types::kFocus);
  // A focus event serves for both directions; zero in this field means the focus was lost.
  lost.focus = 0;
  popup.Active = true;
  Route(popup, lost);
  // The 2 is the result the popup ends with, which stands for cancelled.
  EXPECT_EQ(Entries("Popup end"), (std::vector<std::string>{"Popup end 2"}));
  EXPECT_FALSE(popup.Active);

  Probe& question = MakeInputWindow("Question");
  question.Modal = true;
  question.OwnerWindow = &popup;
  // The popup now owns a shown modal window. Losing the focus to its own question must not end it,
  // so the same event leaves no end entry.
  popup.OwnedWindows.push_back(&question);
  log.clear();
  Route(popup, lost);
  EXPECT_TRUE(Entries("Popup end").empty());
  question.OwnerWindow = nullptr;
}

} // namespace

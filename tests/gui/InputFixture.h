/*
 * Lets tests send input events through a tree of controls and read back, as lines of text, who
 * received what. Probes write to the fixture's log as soon as a call reaches them, whereas
 * handlers of posted events write to a PostedLog once the process queue is run. A test therefore
 * places its probes, calls Route, and calls RunPosted before it looks at posted entries. The queue
 * and the control services are shared between tests, so the fixture empties the one and resets the
 * other at the end of each.
 */
#pragma once
// Controls that log what routing hands them, a listener for the events
// routing posts, and a fixture that places controls and routes events.

#include <string>
#include <vector>

#include "ControlFixture.h"
#include "core/events/NEventQueue.h"
#include "gui/controls/NControlServices.h"

// Logs "<name> <type>" for every event its OnMouse sees, and the calls
// routing and drag and drop make of it.
class Probe : public NControl {
public:
  // The log is held by reference and has to outlive the probe. The fixture's log does, as it is
  // declared ahead of the windows.
  Probe(NControl* parent, const char* name, std::vector<std::string>& log)
      : NControl(parent, NString::FromAnsi(name)), mLog(log) {}

  // The entry is written before the base class handles the event, so it stands ahead of anything
  // that handling logs. The result is the base's own, and routing goes on as for a plain control.
  int32_t OnMouse(NInputEvent& event) override {
    mLog.push_back(Text(Name) + " " + std::to_string(event.type));
    return NControl::OnMouse(event);
  }
  int32_t OnWindowMouseDown(NInputEvent&) override {
    mLog.push_back(Text(Name) + " window mouse down");
    return 0;
  }
  bool QueryClose() override { return closes; }
  void Cancel() override { mLog.push_back(Text(Name) + " cancel"); }
  void EndModal(int32_t result) override {
    mLog.push_back(Text(Name) + " end " + std::to_string(result));
  }
  // throwsOnDrop wins over takesDrop. A drop that is not taken gets the base's answer and leaves
  // no log entry, while one that is taken returns 1.
  int32_t DragDrop(NControl* source, const NString& text, NPoint point) override {
    if (throwsOnDrop) NException::Raise(NString("drop failed"));
    if (!takesDrop) return NControl::DragDrop(source, text, point);
    mLog.push_back(Text(Name) + " drop " + Text(text));
    return 1;
  }
  // The target's name is read without a check, so target must not be null. A typical entry is "A
  // finished on B text 5,7 accepted".
  void DragDropFinished(NControl* target, const NString& text, NPoint point,
                        bool accepted) override {
    mLog.push_back(Text(Name) + " finished on " + Text(target->Name) + " " + Text(text) + " " +
                   std::to_string(point.X) + "," + std::to_string(point.Y) +
                   (accepted ? " accepted" : " refused"));
  }
  bool AcceptFiles(const std::vector<NString>& paths) override {
    mLog.push_back(Text(Name) + " files " + std::to_string(paths.size()));
    return true;
  }

  bool closes = true;
  bool takesDrop = false;
  bool throwsOnDrop = false;

private:
  std::vector<std::string>& mLog;
};

// Logs the posted events as they run.
struct PostedLog : NEventTarget {
  // Connects the four pointer events only. Shortcut has to be connected by the test that wants it.
  void Listen(NControl& control) {
    control.OnLeftPress.Connect(*this, &PostedLog::Press);
    control.OnLeftClick.Connect(*this, &PostedLog::Left);
    control.OnRightClick.Connect(*this, &PostedLog::Right);
    control.OnLeftDoubleClick.Connect(*this, &PostedLog::Double);
  }
  void Press(NControlEventData& data) { Add("press", data); }
  void Left(NControlEventData& data) { Add("left", data); }
  void Right(NControlEventData& data) { Add("right", data); }
  void Double(NControlEventData& data) { Add("double", data); }
  void Shortcut(NKeyEventData& data) {
    // Key code 65 with modifiers 2 gives "shortcut 65 2", followed by " early" when kind is not
    // zero.
    entries.push_back("shortcut " + std::to_string(data.keyCode) + " " +
                      std::to_string(data.modifiers) + (data.kind ? " early" : ""));
  }
  void Add(const char* what, NControlEventData& data) {
    entries.push_back(std::string(what) + " " + Text(data.control->Name));
  }

  std::vector<std::string> entries;
};

class InputTest : public ControlTest {
protected:
  void TearDown() override {
    // Events still waiting may refer to this test's controls, so they run before the base class
    // destroys the windows and module. Left in the queue, they would run in a later test.
    NEventQueue::ProcessQueue().ExecutePending();
    // Puts back default services, so that nothing a test installed carries over into the next.
    ControlServices() = NControlServices();
    ControlTest::TearDown();
  }

  // A window of the module with a native window, the whole of it input.
  Probe& MakeInputWindow(const char* name = "Window") {
    windows.push_back(std::make_unique<Probe>(root, name, log));
    // The cast is sound because the element just added is a Probe, though the vector holds it as
    // an NControl.
    Probe& window = static_cast<Probe&>(*windows.back());
    window.HasNativeWindow = true;
    Place(window, {0, 0}, {400, 300});
    return window;
  }
  Probe& MakeProbe(NControl& parent, const char* name, NPoint pos, NSize size = {20, 20}) {
    Probe& probe = *new Probe(&parent, name, log);
    Place(probe, pos, size);
    return probe;
  }
  // Places control as the placement pass would, all of it visible.
  static void Place(NControl& control, NPoint pos, NSize size) {
    control.Pos = pos;
    control.Size = size;
    // Has to follow the new Pos. Place a parent before its children, so that their totals build on
    // its final position.
    control.ComputeTotalPos();
    // Edges are inclusive: a size of {20, 20} gives {0, 0, 19, 19}. Nothing is cut to the parent,
    // so a probe can reach outside it.
    control.VisibleRect = control.InnerRect = control.ClientRect = {0, 0, size.Width - 1,
                                                                    size.Height - 1};
  }
  static NInputEvent Event(int32_t type, int32_t x = 0, int32_t y = 0, uint8_t modifiers = 0) {
    NInputEvent event;
    event.type = type;
    event.x = x, event.y = y;
    event.modifiers = modifiers;
    return event;
  }
  static NInputEvent Key(int32_t type, int32_t key, uint8_t modifiers = 0) {
    NInputEvent event = Event(type, 0, 0, modifiers);
    event.key = key;
    return event;
  }
  // The event is taken by value, so setting its source leaves the caller's copy unchanged and the
  // same event can be routed again.
  static int32_t Route(NControl& control, NInputEvent event) {
    event.source = control.Window;
    return control.RouteEvent(event);
  }
  // Handlers of posted events have not run when Route returns. Without this call a PostedLog has
  // no entries from them yet.
  static void RunPosted() { NEventQueue::ProcessQueue().ExecutePending(); }
  // The log's entries that start with prefix.
  std::vector<std::string> Entries(const std::string& prefix) const {
    // Only the start of an entry is compared, so the prefix "A" also finds entries of a probe
    // named "AB". Add the space after the name, as in "A ", to get one probe's entries.
    std::vector<std::string> found;
    for (const std::string& entry : log)
      if (entry.rfind(prefix, 0) == 0) found.push_back(entry);
    return found;
  }
};

#pragma once
// The adapter's handler of a host run loop's timer, and the view's handler
// of the run loop's descriptor and timer.

#include "core/threads/NHostCallScope.h"
#include "formats/vst3/NAudioPluginVST3Adapter.h"
#include "formats/vst3/NAudioPluginVST3Editor.h"
#include "platform/ui/NTimerService.h"

// The calls into the host's run loop hold no part of the GUI lock
// (NHostCallScope).

// Runs the process's GUI timers from the host's run loop, but not while the
// instance's view serves its editor there: the editor's turn runs the
// timers itself, and the host's tick is one round of them. It refers to no
// instance, so a host that keeps it a little longer than the adapter does
// no harm.
class NAudioPluginVST3Adapter::RunLoopTimer : public vst3::FObject, public vst3::ITimerHandler {
public:
  tresult queryInterface(const char* iid, void** obj) override {
    if (obj && vst3::ITimerHandler::kIid.Matches(iid))
      return Answer(static_cast<vst3::ITimerHandler*>(this), obj);
    return FObject::queryInterface(iid, obj);
  }
  uint32_t addRef() override { return FObject::addRef(); }
  uint32_t release() override { return FObject::release(); }
  // Host UI thread.
  void onTimer() override {
    if (!mEditorServed) NTimerService::Tick();
  }
  // Whether the view's handler serves the editor on a run loop. GUI thread.
  void SetEditorServed(bool served) { mEditorServed = served; }

  // Registers a new timer with host's run loop, if it has one; runLoop and
  // timer hold the references until Unregister. False without a run loop or
  // when the loop refuses the timer (then nothing is held).
  static bool Register(vst3::FUnknown* host, vst3::IRunLoop*& runLoop, RunLoopTimer*& timer) {
    const NHostCallScope call;
    auto* loop = vst3::QueryInterface<vst3::IRunLoop>(host);
    if (!loop) return false;
    auto* made = new RunLoopTimer();
    if (loop->registerTimer(made, kIdlePeriod) != vst3::kResultOk) {
      made->release();
      loop->release();
      return false;
    }
    runLoop = loop;
    timer = made;
    return true;
  }
  // Takes the timer off its run loop and lets both go; nothing when none is held.
  static void Unregister(vst3::IRunLoop*& runLoop, RunLoopTimer*& timer) {
    const NHostCallScope call;
    if (runLoop) {
      runLoop->unregisterTimer(timer);
      runLoop->release();
    }
    if (timer) timer->release();
    runLoop = nullptr;
    timer = nullptr;
  }

private:
  bool mEditorServed = false;
};

// Serves the view's editor from the host's run loop: when the window
// system's descriptor is readable and on each tick of its timer. It refers
// to the view only while registered, so a host that keeps it a little longer
// than the view does no harm.
class NAudioPluginVST3Adapter::NEditor::LoopHandler : public vst3::FObject,
                                                      public vst3::IEventHandler,
                                                      public vst3::ITimerHandler {
public:
  // The timer's period: the editor's frames and pointer feedback follow it
  // when the host serves no descriptor.
  static constexpr vst3::TimerInterval kPeriod = 16;

  tresult queryInterface(const char* iid, void** obj) override {
    if (obj && vst3::IEventHandler::kIid.Matches(iid))
      return Answer(static_cast<vst3::IEventHandler*>(this), obj);
    if (obj && vst3::ITimerHandler::kIid.Matches(iid))
      return Answer(static_cast<vst3::ITimerHandler*>(this), obj);
    return FObject::queryInterface(iid, obj);
  }
  uint32_t addRef() override { return FObject::addRef(); }
  uint32_t release() override { return FObject::release(); }
  // Host UI thread.
  void onFDIsSet(int) override { Serve(); }
  void onTimer() override { Serve(); }

  // Registers a new handler with the frame's run loop: the timer, and the
  // descriptor when it is 0 or more. runLoop and handler hold the references
  // until Leave. False without a run loop or when the loop refuses the timer
  // (then nothing is held and nothing stays registered).
  static bool Join(vst3::FUnknown* frame, NEditor& view, int descriptor, vst3::IRunLoop*& runLoop,
                   LoopHandler*& handler) {
    const NHostCallScope call;
    auto* loop = vst3::QueryInterface<vst3::IRunLoop>(frame);
    if (!loop) return false;
    auto* made = new LoopHandler(view);
    if (loop->registerTimer(made, kPeriod) != vst3::kResultOk) {
      made->release();
      loop->release();
      return false;
    }
    made->mWatching =
        descriptor >= 0 && loop->registerEventHandler(made, descriptor) == vst3::kResultOk;
    runLoop = loop;
    handler = made;
    return true;
  }
  // Takes the handler off its run loop and lets both go; nothing when none
  // is held.
  static void Leave(vst3::IRunLoop*& runLoop, LoopHandler*& handler) {
    if (handler) handler->mView = nullptr;
    const NHostCallScope call;
    if (runLoop) {
      if (handler->mWatching) runLoop->unregisterEventHandler(handler);
      runLoop->unregisterTimer(handler);
      runLoop->release();
    }
    if (handler) handler->release();
    runLoop = nullptr;
    handler = nullptr;
  }

private:
  explicit LoopHandler(NEditor& view) : mView(&view) {}
  void Serve() {
    if (mView) mView->RunPendingEvents();
  }

  NEditor* mView;
  bool mWatching = false;
};

#include "formats/vst3/NAudioPluginVST3Adapter.h"

#include "core/events/NEventQueue.h"
#include "core/module/NModule.h"
#include "core/threads/NEntryGuard.h"
#include "formats/NFormatPluginCreator.h"
#include "formats/vst3/NAudioPluginVST3Editor.h"
#include "formats/vst3/NAudioPluginVST3RunLoopTimer.h"
#include "platform/ui/NGuiLock.h"
#include "platform/ui/NGuiThreads.h"
#include "platform/ui/NTimerService.h"
#include "plugin/object/NAudioPlugin.h"

NAudioPluginVST3Adapter::NAudioPluginVST3Adapter() {
  mOutputEvents.reserve(kOutputEventCapacity);
  mOutputEventBytes.reserve(kOutputEventCapacity);
}

NAudioPluginVST3Adapter::~NAudioPluginVST3Adapter() {
  // A view the host keeps reaches this adapter no more; its calls under way
  // on another thread end first. No other thread's editor code, and no
  // tick, may reach the overrides below once their members go.
  {
    const std::lock_guard<NGuiMutex> gui(NGuiLock());
    if (mEditorView) mEditorView->DetachAdapter();
  }
  EndEditorElsewhere();
  Stop();
  StopTimers();
}

void NAudioPluginVST3Adapter::Destroy() {
  EndInstance([this] { delete this; });
}

NAudioPluginVST3Adapter* NAudioPluginVST3Adapter::Create(std::unique_ptr<NAudioPlugin> plugin) {
  auto* adapter = new NAudioPluginVST3Adapter();
  bool attached = false;
  try {
    attached = adapter->AttachPlugin(std::move(plugin), NString("VST3"));
  } catch (...) {
    adapter->release();
    throw;
  }
  if (attached) return adapter;
  // A plug-in that did not initialise is no instance to hand out.
  adapter->release();
  return nullptr;
}

vst3::tresult NAudioPluginVST3Adapter::queryInterface(const char* iid, void** obj) {
  if (!obj) return vst3::kInvalidArgument;
  // Component and controller are one object: the host must not connect them.
  if (vst3::IConnectionPoint::kIid.Matches(iid)) {
    *obj = nullptr;
    return vst3::kNoInterface;
  }
  if (vst3::IComponent::kIid.Matches(iid)) return Answer(static_cast<vst3::IComponent*>(this), obj);
  if (vst3::IAudioProcessor::kIid.Matches(iid))
    return Answer(static_cast<vst3::IAudioProcessor*>(this), obj);
  if (vst3::IMidiMapping::kIid.Matches(iid))
    return Answer(static_cast<vst3::IMidiMapping*>(this), obj);
  return EditControllerEx1::queryInterface(iid, obj);
}

bool NAudioPluginVST3Adapter::isTypeOf(const char* name, bool askBaseClass) const {
  return IsNamed(name, "NAudioPluginVST3Adapter") ||
         (askBaseClass && EditControllerEx1::isTypeOf(name, true));
}

void NAudioPluginVST3Adapter::StartTimers(vst3::FUnknown* context) {
  mTimerThread.store(std::this_thread::get_id());
  RunLoopTimer::Register(context, mRunLoop, mTimer);
}

void NAudioPluginVST3Adapter::StopTimers() {
  RunLoopTimer::Unregister(mRunLoop, mTimer);
}

// Only on the thread that initialised the component: hosts also call the
// state entries from threads of their own (an autosave), where the main
// thread's tasks would run beside the main thread itself.
void NAudioPluginVST3Adapter::TickTimers() {
  if (!mRunLoop && mTimerThread.load() == std::this_thread::get_id()) NTimerService::Tick();
}

vst3::FUnknown* NVST3DispatchCreateInstance(void* context, const char* name, const char* text) {
  (void)context;
  return NGuardedCall(
      "VST3 Plugin main",
      [&]() -> vst3::FUnknown* {
        // The thread that makes an instance is the host's UI thread for it:
        // what the instance posts there, from its making on, runs on that
        // thread's own ticks, never on another host thread's. The thread
        // gets its GUI timer once the module is there, and keeps both from
        // now on, until the instance has gone.
        const NGuiThreadUser making;
        NEventQueue::UseThreadQueue();
        NFormatModuleReference module;
        std::unique_ptr<NAudioPlugin> plugin = CreateFormatPlugin(name, text, module);
        module.Get()->ServeCallingThread();
        NAudioPluginVST3Adapter* adapter = NAudioPluginVST3Adapter::Create(std::move(plugin));
        return adapter ? static_cast<vst3::IAudioProcessor*>(adapter) : nullptr;
      },
      // The creator has shown its own message.
      [](NException&) -> vst3::FUnknown* { return nullptr; }, nullptr);
}

#pragma once
// The window manager: one per process, shared by the GUI modules. It owns
// the window system, lists the top-level windows and the styles in use, and
// runs the GUI timer, whose tick drains the pending event queue and hands
// every window's dirty area to the window system. A host may serve editors
// from more than one GUI thread: each such thread has a GUI timer of its
// own, whose tick serves the windows made on that thread and the events
// posted there. GUI thread unless said otherwise.

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "core/events/NEvent.h"
#include "platform/ui/NGuiLock.h"
#include "platform/ui/NGuiThreads.h"
#include "platform/ui/NGuiTimer.h"
#include "text/strings/NString.h"

class NStyleBase;
class NWindowControl;
class NWindowSystem;
class NWindowsModule;
class NXmlElement;

class NWindows : public NEventTarget, public NGuiTimer {
public:
  // Reads "GPU.xml" into the GUI settings and starts the GUI timer.
  NWindows();
  // Stops the timer first, then deletes the window system and has the GPU
  // textures of every image released. The styles are not deleted here.
  ~NWindows() override;
  NWindows(const NWindows&) = delete;
  NWindows& operator=(const NWindows&) = delete;

  // The process's manager, made by the first GUI module and deleted with the
  // last one's reference; the thread that adds a reference ticks a GUI
  // timer from then on. Any thread, under the window-manager lock (the
  // framework state's window lock).
  static NWindows* GetManager();
  static NWindows& AddModuleReference();
  static void DropModuleReference();

  // Once per manager: makes the given window system current (owned from
  // then on), or a new Win32 one when none is given, and initialises it with
  // this manager. An initialisation that raises deletes the system and
  // passes the exception; the next call starts over. Later calls do nothing.
  void InitWindowSystem(std::unique_ptr<NWindowSystem> given = nullptr);
  NWindowSystem* GetWindowSystem() const { return mWindowSystem.get(); }
  // The window system's default display scale; 1.0 before InitWindowSystem.
  double GetDefaultScale() const;
  bool IsTopLevelWindow(const NWindowControl* control) const;
  // Lists a window made on the calling thread among the top-level windows
  // (once), and has the thread's ticks serve it and the events its thread
  // posts from then on (NEventQueue::UseThreadQueue); Remove unlists it.
  // Under the GUI lock.
  void AddTopLevelWindow(NWindowControl* window);
  void RemoveTopLevelWindow(NWindowControl* window);
  // Whether the calling thread serves the top-level window: the thread it
  // was made on through AddTopLevelWindow. A window listed otherwise, or
  // not listed, is served on any thread.
  bool IsServedHere(const NWindowControl* window) const;
  // From now on the calling thread has a GUI timer of its own, at the
  // timer's period: the manager's, made with it, serves the thread that
  // made the manager. The timer goes, and the thread posts to the shared
  // queue again, once the thread has no window and no instance left or
  // ends (platform/ui/NGuiThreads.h). Any thread.
  void ServeCallingThread();
  // Whether a listed window's native window is shown.
  bool IsAnyWindowVisible() const;

  // The style list; its reference counts change under the window-manager
  // lock. Register takes one reference and lists the style; Release drops
  // one, and the last one unlists and deletes the style (a style that is not
  // listed raises "Index out of range." and is not deleted).
  void RegisterStyle(NStyleBase* style);
  void ReleaseStyle(NStyleBase* style);
  // A referenced style for settings: the first listed one whose settings are
  // the same, else a new one of the default kind, registered, owned by
  // module, its settings loaded and read (released again when either
  // raises).
  NStyleBase* GetStyle(NWindowsModule* module, NXmlElement& settings);
  // The style to change in place of style: style itself while its holder
  // has the only reference, else a registered clone with its settings that
  // takes over the holder's reference. Windows of style drop what they hold
  // of it first.
  NStyleBase* MakeStyleUnique(NStyleBase* style);
  // Re-styles the windows of style and updates the others, with the message
  // pump held meanwhile. Never raises.
  void UpdateStyle(NStyleBase* style);
  const std::vector<NStyleBase*>& GetStyles() const { return mStyles; }

  // The GUI timer's tick of the calling thread (the shared timer window
  // calls it): nothing while a system message box is open; else, under the
  // GUI lock and with denormals flushed, the timer's tick event, the pending
  // events posted before the tick began (the thread's own queue, then the
  // shared one) and the dirty area of every window the thread serves. The thread's MXCSR is
  // restored on return. Never raises.
  void Fire() override;

  // -1 normal; else the standard cursor every window shows (1 busy).
  int32_t GetCursorMode() const { return mCursorMode; }
  // Set the mode to busy or back to normal, and let the control of the
  // foreground window choose its cursor again.
  void BeginWaitCursor();
  void EndWaitCursor();

  // Writes "GPU.xml" from the current values, then restarts every thread's
  // timer with the current "FPS". Raises the file layer's NException (the timer then
  // keeps its period).
  void SaveGpuSettings();

  std::vector<NWindowControl*> TopLevelWindows;
  // Sizes of native windows are rounded up to multiples of this when above 1.
  int32_t SizeGrid = 1;
  // A stand-alone application quits when its last window closes.
  bool QuitOnLastWindow = false;
  // Set: windows are not fitted into their monitor's work area.
  bool ScreenFitExempt = false;
  // Executed with the window (source) before a window's manual screenshot.
  NEvent<NEventData> DocumentationEvent;
  // The control a drag-and-drop runs from (null: none) and its text, which
  // stays until the next drag replaces it.
  NWindowControl* DragSource = nullptr;
  NString DragText;
  // timeGetTime milliseconds; Until 0 is none.
  struct {
    uint32_t From = 0;
    uint32_t Until = 0;
  } MouseSwallow;

  // The process-wide GUI lock the window procedure holds for each message,
  // the GUI timer for its tick and the plug-in's editor calls for theirs
  // (platform/ui/NGuiLock.h).
  static NGuiMutex& GuiLock();
  // The pending-message pump runs only while this count is above 0 (it
  // starts at 1; re-styling every window lowers it meanwhile). Any thread.
  static void AllowPump(bool allow);
  static bool IsPumpAllowed();
  // The one window that takes messages while the modal sub-window runner
  // works on it; null when every window does.
  static inline NWindowControl* ExclusiveWindow = nullptr;
  // Set while the manual is exported: windows then paint whole.
  static inline bool DocumentationExport = false;
  // Raised when the manager goes: every image releases its GPU texture.
  static NEvent<NEventData>& ReleaseAllGpuTextures();

private:
  class ThreadTimer;

  // The releaser of a GUI thread (NGuiThreads): its timer goes.
  static void ReleaseThread(NGuiThreadKey thread, bool onThread);
  void OnTimer();
  void SetCursorMode(int32_t mode);
  void StartTimers(int32_t period);

  // The thread the manager's own timer serves, and the timers of the
  // other threads that serve windows, kept until their thread's release
  // or the manager goes: a timer may not go while its tick runs elsewhere.
  const NGuiThreadKey mTimerThread = NGuiThisThread();
  std::mutex mThreadTimersMutex;
  std::vector<std::unique_ptr<ThreadTimer>> mThreadTimers;
  // The thread each window of AddTopLevelWindow was made on.
  std::map<const NWindowControl*, NGuiThreadKey> mWindowThreads;
  std::unique_ptr<NWindowSystem> mWindowSystem;
  std::vector<NStyleBase*> mStyles;
  int32_t mCursorMode = -1;
  int32_t mModuleReferences = 0;
};

#pragma once
// The host threads that serve GUI, and when what each holds for it goes.
// A thread that makes windows or plug-in instances gets resources of its
// own from the layers above (its screen connection and clipboard, its GUI
// timer, its own event queue); they go once the thread has no window and no
// instance left, or when the thread ends. A thread's users are the windows
// it made (CreateWindowExW to DestroyWindow) and the NGuiThreadUser holds
// made on it, one per instance that posts to it.
//
// The release runs every releaser, in the order they were added, under the
// GUI lock: on the thread itself when its last user goes there, or when it
// ends with none left; on the thread that ends the last user of a thread
// that has ended. A last user ending on another thread while the thread
// lives leaves the release to the thread's end: only the thread knows when
// its own loop stops pumping what it holds.

#include <cstdint>

// A thread of the process, never the same for two threads: a thread's id
// is given again to a thread made once it has ended, and what is kept for
// the one that ended must not be taken for the new one.
enum class NGuiThreadKey : uint64_t {};

// The calling thread's key, taken at its first call. Takes no lock and
// allocates nothing. Any thread.
NGuiThreadKey NGuiThisThread();

class NGuiThreads {
public:
  // Takes down what thread holds of the caller's; nothing once it is gone.
  // On that thread when onThread is set, else thread has ended. Never raises.
  using Releaser = void (*)(NGuiThreadKey thread, bool onThread);

  // releaser runs at every release from now on; added once however often
  // it comes. At start-up of the layer that owns a thread's resource; room
  // for four, an NException past them.
  static void AddReleaser(Releaser releaser);
  // The calling thread's release runs at its end (when it has no user
  // left then), even when it never had a user. Any thread.
  static void Enlist();
  // One user more of the calling thread; RemoveUser ends one of thread's,
  // on any thread.
  static void AddUser();
  static void RemoveUser(NGuiThreadKey thread);
};

// A user of the thread that made it, ended on any thread: a plug-in
// instance whose events and timers that thread serves.
class NGuiThreadUser {
public:
  NGuiThreadUser();
  ~NGuiThreadUser();
  NGuiThreadUser(const NGuiThreadUser&) = delete;
  NGuiThreadUser& operator=(const NGuiThreadUser&) = delete;

private:
  const NGuiThreadKey mThread = NGuiThisThread();
};

#pragma once
// Whose GUI code each thread runs. A host's entry into an editor, and each
// message to a window an editor made, marks the calling thread as running
// that owner's code (an instance of the plug-in) for as long as it lasts;
// a modal loop notes the owners beneath it when it starts. An owner going
// away on one thread ends the modal loops other threads run inside its
// code, as cancelled, and waits only until those threads have left it: a
// dialog of another owner stays open, and a release never waits on the
// user (NGuiEndOwnerElsewhere). What another thread still runs when the wait
// ends is freed by the last thread to leave that code (NGuiEndOwner).
//
// Owners are opaque keys; null marks nothing. Any thread but the audio
// thread.

#include <chrono>
#include <functional>
#include <vector>

// While it lives, the calling thread runs code of owner. The scope that
// leaves the owner's code last, of an owner being ended, runs the owner's
// end (NGuiEndOwner) as it goes: an entry opens it before anything else
// that touches the owner.
class NGuiOwnerScope {
public:
  explicit NGuiOwnerScope(const void* owner);
  ~NGuiOwnerScope();
  NGuiOwnerScope(const NGuiOwnerScope&) = delete;
  NGuiOwnerScope& operator=(const NGuiOwnerScope&) = delete;

private:
  const void* mOwner;
  const void* mOuter; // the innermost owner before this scope
};

// The owner whose code the calling thread runs innermost; null outside
// any. Windows made now belong to it. Takes no lock and allocates nothing.
const void* NGuiInnermostOwner();

// While it lives, the calling thread runs a modal loop, which cancel ends
// (called with the GUI lock held, from another thread, while this one
// waits for its next message) when an owner of the code beneath it goes.
class NGuiModalLoop {
public:
  explicit NGuiModalLoop(std::function<void()> cancel);
  ~NGuiModalLoop();
  NGuiModalLoop(const NGuiModalLoop&) = delete;
  NGuiModalLoop& operator=(const NGuiModalLoop&) = delete;

  // Owners of the code beneath the loop, outermost first; never changes.
  const std::vector<const void*> owners;
  const std::function<void()> cancel;
  bool cancelled = false; // under the registry's lock
};

// With the GUI lock held: cancels every modal loop another thread runs
// inside owner's code, and returns once no other thread runs it, letting
// go of the GUI lock meanwhile (held again on return), so that owner's
// windows may go. False when a thread is still inside owner's code after
// bound: held in a call of its own elsewhere (a host's), which no wait of
// ours would end. The calling thread's own code is not waited for.
bool NGuiEndOwnerElsewhere(const void* owner, std::chrono::milliseconds bound);

// With the GUI lock held: ends owner's code elsewhere as
// NGuiEndOwnerElsewhere does within bound, then answers end (which frees
// what that code uses) when no other thread runs that code any more, for the
// caller to run once it has let go of the GUI lock; else none, and the last
// thread to leave that code runs end as it leaves. Returns within bound
// either way. The owner is not entered again meanwhile, but by scopes that
// find its ending their own way and leave at once. Raises std::bad_alloc
// before anything else, end not taken.
std::function<void()> NGuiEndOwner(const void* owner, std::chrono::milliseconds bound,
                                   std::function<void()> end);

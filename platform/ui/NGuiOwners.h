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
// Owners are named by their addresses; null marks nothing. An owner that
// holds an NGuiOwnerLife is told apart from an earlier one at its address.
// Any thread but the audio thread.

#include <chrono>
#include <cstdint>
#include <functional>
#include <vector>

// An owner as recorded: its address and the life at that address, so that
// what is kept for an owner that has gone (a window, a queued entry, a
// modal loop) is not taken for one made later at the same address. The
// default names none.
struct NGuiOwner {
  const void* address = nullptr;
  uint64_t life = 0; // 0: no NGuiOwnerLife names the address
  explicit operator bool() const { return address != nullptr; }
  bool operator==(const NGuiOwner&) const = default;
};

// While it lives, its owner's address names a life of its own: an owner
// holds one from its construction to its destruction.
class NGuiOwnerLife {
public:
  explicit NGuiOwnerLife(const void* owner);
  ~NGuiOwnerLife();
  NGuiOwnerLife(const NGuiOwnerLife&) = delete;
  NGuiOwnerLife& operator=(const NGuiOwnerLife&) = delete;

  // The owner as its scopes record it while this lives.
  NGuiOwner Owner() const { return {mOwner, mLife}; }

private:
  const void* mOwner;
  uint64_t mLife = 0;
};

// While it lives, the calling thread runs code of owner. The scope that
// leaves the owner's code last, of an owner being ended, runs the owner's
// end (NGuiEndOwner) as it goes: an entry opens it before anything else
// that touches the owner.
class NGuiOwnerScope {
public:
  // The owner at that address now.
  explicit NGuiOwnerScope(const void* owner);
  // The owner as recorded, which may have gone.
  explicit NGuiOwnerScope(NGuiOwner owner);
  ~NGuiOwnerScope();
  NGuiOwnerScope(const NGuiOwnerScope&) = delete;
  NGuiOwnerScope& operator=(const NGuiOwnerScope&) = delete;

private:
  void Enter();

  NGuiOwner mOwner;
  const NGuiOwner mOuter; // the innermost owner before this scope
};

// The owner whose code the calling thread runs innermost; none outside
// any. Windows made now belong to it. Takes no lock and allocates nothing.
NGuiOwner NGuiInnermostOwner();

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
  const std::vector<NGuiOwner> owners;
  const std::function<void()> cancel;
  bool cancelled = false; // under the registry's lock
};

// With the GUI lock held: cancels every modal loop another thread runs
// inside the code of the owner at that address now, and returns once no
// other thread runs it, letting go of the GUI lock meanwhile (held again on
// return), so that owner's windows may go. False when a thread is still
// inside owner's code after bound: held in a call of its own elsewhere (a
// host's), which no wait of ours would end. The calling thread's own code
// is not waited for.
bool NGuiEndOwnerElsewhere(const void* owner, std::chrono::milliseconds bound);

// With the GUI lock held: ends owner's code elsewhere as
// NGuiEndOwnerElsewhere does within bound, then answers end (which frees
// what that code uses) when no thread runs that code any more, for the
// caller to run once it has let go of the GUI lock; else none, and the last
// thread to leave that code runs end as it leaves (the caller too, when it
// runs inside that code itself). Returns within bound
// either way. The owner is not entered again meanwhile, but by scopes that
// find its ending their own way and leave at once. Raises std::bad_alloc
// before anything else, end not taken.
std::function<void()> NGuiEndOwner(const void* owner, std::chrono::milliseconds bound,
                                   std::function<void()> end);

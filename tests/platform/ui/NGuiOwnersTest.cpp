#include "platform/ui/NGuiOwners.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <new>
#include <thread>

#include "platform/ui/NGuiLock.h"
#include "platform/ui/NWin32.h"
#include "tests/WaitUntil.h"

namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

// A thread that runs owner's code in a modal loop until that loop is
// cancelled, or until it is told to end.
class ServingThread {
public:
  explicit ServingThread(const void* owner) : mThread([this, owner] { Run(owner); }) {
    WaitUntil([&] { return waits.load() > 0; });
  }
  ~ServingThread() {
    end = true;
    mThread.join();
  }
  std::atomic<int64_t> waits{0};
  std::atomic<bool> end{false}, left{false};
  bool cancelled = false; // under the GUI lock

private:
  void Run(const void* owner) {
    const std::lock_guard<NGuiMutex> gui(NGuiLock());
    {
      const NGuiOwnerScope running(owner);
      const NGuiModalLoop loop([&] { cancelled = true; });
      while (!cancelled && !end) {
        const NGuiLockReleased released;
        ++waits;
        std::this_thread::yield();
      }
    }
    left = true;
  }
  std::thread mThread;
};

bool EndElsewhere(const void* owner, milliseconds bound) {
  const std::lock_guard<NGuiMutex> gui(NGuiLock());
  return NGuiEndOwnerElsewhere(owner, bound);
}

// Another owner's dialog stays open: its loop is neither cancelled nor
// waited for, and goes on taking turns after the teardown.
TEST(NGuiOwnersTest, AnotherOwnersModalLoopGoesOn) {
  const int mine = 0, other = 0;
  ServingThread serving(&other);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_TRUE(EndElsewhere(&mine, seconds(30)));
  EXPECT_LT(std::chrono::steady_clock::now() - start, seconds(1));
  const int64_t from = serving.waits.load();
  EXPECT_TRUE(WaitUntil([&] { return serving.waits.load() > from + 10; }));
  EXPECT_FALSE(serving.left.load());
  const std::lock_guard<NGuiMutex> gui(NGuiLock());
  EXPECT_FALSE(serving.cancelled);
}

// A loop opened inside an owner's code, even under another owner's, ends
// with it: the thread must leave the outer owner's code too.
TEST(NGuiOwnersTest, ALoopNestedInsideTheOwnersCodeEndsWithIt) {
  const int outer = 0, inner = 0;
  std::atomic<bool> left{false};
  bool cancelled = false; // under the GUI lock
  std::atomic<int64_t> waits{0};
  std::thread serving([&] {
    const std::lock_guard<NGuiMutex> gui(NGuiLock());
    {
      const NGuiOwnerScope outerCode(&outer);
      const NGuiOwnerScope innerCode(&inner);
      EXPECT_EQ(NGuiInnermostOwner().address, &inner);
      const NGuiModalLoop loop([&] { cancelled = true; });
      while (!cancelled) {
        const NGuiLockReleased released;
        ++waits;
      }
    }
    left = true;
  });
  ASSERT_TRUE(WaitUntil([&] { return waits.load() > 0; }));
  bool sawItLeft = false;
  {
    const std::lock_guard<NGuiMutex> gui(NGuiLock());
    EXPECT_TRUE(NGuiEndOwnerElsewhere(&outer, seconds(30)));
    sawItLeft = left.load();
  }
  serving.join();
  EXPECT_TRUE(sawItLeft);
  EXPECT_FALSE(NGuiInnermostOwner());
}

// A thread held inside the owner's code by something no cancel reaches (a
// host's call of its own) keeps the teardown no longer than the bound.
TEST(NGuiOwnersTest, AThreadHeldInTheOwnersCodeKeepsTheTeardownOnlyForTheBound) {
  const int owner = 0;
  std::atomic<bool> inside{false}, release{false};
  std::thread held([&] {
    const NGuiOwnerScope running(&owner);
    inside = true;
    WaitUntil([&] { return release.load(); }, seconds(60));
  });
  ASSERT_TRUE(WaitUntil([&] { return inside.load(); }));
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(EndElsewhere(&owner, milliseconds(100)));
  const auto took = std::chrono::steady_clock::now() - start;
  release = true;
  held.join();
  EXPECT_GE(took, milliseconds(100));
  EXPECT_LT(took, seconds(5));
  EXPECT_TRUE(EndElsewhere(&owner, milliseconds(100)));
}

// An owner ended beside a thread held in its code, in two scopes of it, is
// ended by that thread as its outer scope goes, not before; with no thread
// inside, it is handed to the ender, to run at once.
TEST(NGuiOwnersTest, AnOwnerEndedBesideAThreadInItsCodeEndsAsThatThreadLeavesIt) {
  const int owner = 0;
  std::atomic<bool> inside{false}, release{false}, endedInside{false};
  std::atomic<std::thread::id> endedOn{};
  std::thread held([&] {
    {
      const NGuiOwnerScope outer(&owner);
      {
        const NGuiOwnerScope inner(&owner);
        inside = true;
        WaitUntil([&] { return release.load(); }, seconds(60));
      }
      endedInside = endedOn.load() != std::thread::id();
    }
  });
  const std::thread::id heldThread = held.get_id();
  ASSERT_TRUE(WaitUntil([&] { return inside.load(); }));
  const auto end = [&] { endedOn = std::this_thread::get_id(); };
  {
    const std::lock_guard<NGuiMutex> gui(NGuiLock());
    EXPECT_FALSE(NGuiEndOwner(&owner, milliseconds(50), end));
  }
  EXPECT_EQ(endedOn.load(), std::thread::id());
  release = true;
  held.join();
  EXPECT_FALSE(endedInside.load());
  EXPECT_EQ(endedOn.load(), heldThread);
  std::function<void()> now;
  {
    const std::lock_guard<NGuiMutex> gui(NGuiLock());
    now = NGuiEndOwner(&owner, milliseconds(50), end);
  }
  ASSERT_TRUE(now);
  now();
  EXPECT_EQ(endedOn.load(), std::this_thread::get_id());
}

// An owner ended on a thread inside its own code (its last reference let
// go there) is ended as that thread's outer scope of it goes, not before.
TEST(NGuiOwnersTest, AnOwnerEndedInsideItsOwnCodeEndsAsItsOuterScopeGoes) {
  const int owner = 0;
  bool ended = false;
  {
    const NGuiOwnerScope outer(&owner);
    {
      const NGuiOwnerScope inner(&owner);
      const std::lock_guard<NGuiMutex> gui(NGuiLock());
      EXPECT_FALSE(NGuiEndOwner(&owner, milliseconds(50), [&] { ended = true; }));
    }
    EXPECT_FALSE(ended);
  }
  EXPECT_TRUE(ended);
}

const void* gOwnerSeen = nullptr;

LRESULT RecordOwner(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_USER) gOwnerSeen = NGuiInnermostOwner().address;
  return DefWindowProcW(window, message, wParam, lParam);
}

// A window made inside an owner's code is that owner's, as are its
// children: their messages run as its code wherever they are sent from.
TEST(NGuiOwnersTest, WindowsMadeInsideAnOwnersCodeRunAsIt) {
  WNDCLASSEXW windowClass = {};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = &RecordOwner;
  windowClass.lpszClassName = u"GuiOwnersTest";
  RegisterClassExW(&windowClass); // fails harmlessly when a test before made it
  const int owner = 0;
  HWND window = nullptr;
  {
    const NGuiOwnerScope running(&owner);
    window = CreateWindowExW(0, u"GuiOwnersTest", u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                             nullptr, nullptr);
  }
  ASSERT_NE(window, nullptr);
  HWND child = CreateWindowExW(0, u"GuiOwnersTest", u"", WS_CHILD, 0, 0, 5, 5, window, nullptr,
                               nullptr, nullptr);
  HWND unowned = CreateWindowExW(0, u"GuiOwnersTest", u"", WS_POPUP, 0, 0, 5, 5, nullptr, nullptr,
                                 nullptr, nullptr);
  const std::pair<HWND, const void*> cases[] = {
      {window, &owner}, {child, &owner}, {unowned, nullptr}};
  for (const auto& [target, expected] : cases) {
    gOwnerSeen = &gOwnerSeen;
    SendMessageW(target, WM_USER, 0, 0);
    EXPECT_EQ(gOwnerSeen, expected);
  }
  EXPECT_FALSE(NGuiInnermostOwner());
  DestroyWindow(unowned);
  DestroyWindow(window);
}

// A dialog opened by a window's message, the loop running until it is
// cancelled or the test ends it.
std::atomic<bool> gDialogOpen{false}, gDialogEnd{false};
bool gDialogCancelled = false; // under the GUI lock

LRESULT OpenDialog(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_USER) return DefWindowProcW(window, message, wParam, lParam);
  const NGuiModalLoop loop([] { gDialogCancelled = true; });
  gDialogOpen = true;
  while (!gDialogCancelled && !gDialogEnd) {
    const NGuiLockReleased released;
    std::this_thread::yield();
  }
  return 0;
}

// A window kept from an instance that has gone is not the window of a new
// instance made at the same address: ending the new one neither cancels
// the dialog that window's message opened nor waits for it.
TEST(NGuiOwnersTest, AWindowOfAGoneOwnerIsNotTakenForANewOwnerAtItsAddress) {
  struct Instance {
    NGuiOwnerLife life{this};
  };
  WNDCLASSEXW windowClass = {};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = &OpenDialog;
  windowClass.lpszClassName = u"GuiOwnersDialogTest";
  RegisterClassExW(&windowClass);
  alignas(Instance) unsigned char storage[sizeof(Instance)] = {};
  Instance* gone = new (storage) Instance;
  HWND window = nullptr;
  {
    const NGuiOwnerScope running(gone);
    window = CreateWindowExW(0, u"GuiOwnersDialogTest", u"", WS_POPUP, 0, 0, 10, 10, nullptr,
                             nullptr, nullptr, nullptr);
  }
  ASSERT_NE(window, nullptr);
  gone->~Instance();
  Instance* made = new (storage) Instance;
  gDialogOpen = gDialogEnd = false;
  gDialogCancelled = false;
  std::thread serving([&] {
    const std::lock_guard<NGuiMutex> gui(NGuiLock());
    SendMessageW(window, WM_USER, 0, 0);
  });
  ASSERT_TRUE(WaitUntil([] { return gDialogOpen.load(); }));
  bool ended = false, cancelled = false;
  {
    const std::lock_guard<NGuiMutex> gui(NGuiLock());
    const std::function<void()> now = NGuiEndOwner(made, seconds(30), [] {});
    ended = static_cast<bool>(now);
    cancelled = gDialogCancelled;
  }
  gDialogEnd = true;
  serving.join();
  made->~Instance();
  DestroyWindow(window);
  EXPECT_TRUE(ended) << "the new instance's end was left to the dialog's thread";
  EXPECT_FALSE(cancelled) << "the gone instance's dialog was cancelled";
}

} // namespace

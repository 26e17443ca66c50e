#include "platform/ui/NGuiThreads.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/ui/NWin32.h"
#include "tests/WaitUntil.h"

namespace {

// A release as the releaser heard it, and the thread it ran on.
struct Release {
  std::thread::id thread;
  bool onThread = false;
  std::thread::id ranOn;
};

std::mutex gReleasesMutex;
std::vector<Release> gReleases;

void RecordRelease(std::thread::id thread, bool onThread) {
  const std::lock_guard lock(gReleasesMutex);
  gReleases.push_back({thread, onThread, std::this_thread::get_id()});
}

// The releases of thread so far; other tests' threads are released too.
std::vector<Release> ReleasesOf(std::thread::id thread) {
  const std::lock_guard lock(gReleasesMutex);
  std::vector<Release> found;
  for (const Release& release : gReleases)
    if (release.thread == thread) found.push_back(release);
  return found;
}

LRESULT Plain(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcW(window, message, wParam, lParam);
}

HWND MakeWindow() {
  WNDCLASSEXW windowClass = {};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = &Plain;
  windowClass.lpszClassName = u"NGuiThreadsTest";
  RegisterClassExW(&windowClass); // fails harmlessly when a test before made it
  return CreateWindowExW(0, u"NGuiThreadsTest", u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                         nullptr, nullptr);
}

class NGuiThreadsTest : public ::testing::Test {
protected:
  void SetUp() override {
    NGuiThreads::AddReleaser(&RecordRelease);
    // A thread's id may be an ended one's of a test before.
    const std::lock_guard lock(gReleasesMutex);
    gReleases.clear();
  }
};

// The last of a thread's windows and instances ending on the thread
// releases it there: the window first, then the instance.
TEST_F(NGuiThreadsTest, ThreadIsReleasedOnItselfWhenItsLastWindowAndInstanceGo) {
  std::thread::id id;
  size_t afterWindow = 0, afterInstance = 0;
  std::thread thread([&] {
    id = std::this_thread::get_id();
    auto instance = std::make_unique<NGuiThreadUser>();
    const HWND window = MakeWindow();
    ASSERT_NE(window, nullptr);
    DestroyWindow(window);
    afterWindow = ReleasesOf(id).size();
    instance.reset();
    afterInstance = ReleasesOf(id).size();
  });
  thread.join();
  EXPECT_EQ(afterWindow, 0u) << "an instance still used the thread";
  EXPECT_EQ(afterInstance, 1u);
  const std::vector<Release> releases = ReleasesOf(id);
  ASSERT_FALSE(releases.empty());
  EXPECT_TRUE(releases.front().onThread);
  EXPECT_EQ(releases.front().ranOn, id);
}

// A thread that ends with a window left is released by the thread that
// destroys that window, once it has.
TEST_F(NGuiThreadsTest, ThreadEndedWithAWindowIsReleasedWhereTheWindowGoes) {
  std::thread::id id;
  HWND window = nullptr;
  std::thread thread([&] {
    id = std::this_thread::get_id();
    window = MakeWindow();
  });
  thread.join();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(ReleasesOf(id).empty()) << "released while its window lives";
  DestroyWindow(window);
  const std::vector<Release> releases = ReleasesOf(id);
  ASSERT_EQ(releases.size(), 1u);
  EXPECT_FALSE(releases[0].onThread);
  EXPECT_EQ(releases[0].ranOn, std::this_thread::get_id());
}

// An instance released on another thread while its thread lives leaves the
// release to that thread's end, on it.
TEST_F(NGuiThreadsTest, LastUserEndedElsewhereLeavesTheReleaseToTheThreadsEnd) {
  std::unique_ptr<NGuiThreadUser> instance;
  std::atomic<bool> made{false}, released{false};
  std::thread::id id;
  std::thread thread([&] {
    id = std::this_thread::get_id();
    instance = std::make_unique<NGuiThreadUser>();
    made = true;
    while (!released)
      std::this_thread::yield();
  });
  ASSERT_TRUE(WaitUntil([&] { return made.load(); }));
  instance.reset();
  EXPECT_TRUE(ReleasesOf(id).empty()) << "released while the thread lives";
  released = true;
  thread.join();
  const std::vector<Release> releases = ReleasesOf(id);
  ASSERT_EQ(releases.size(), 1u);
  EXPECT_TRUE(releases[0].onThread);
  EXPECT_EQ(releases[0].ranOn, id);
}

} // namespace

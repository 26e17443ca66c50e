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
  NGuiThreadKey thread{};
  bool onThread = false;
  NGuiThreadKey ranOn{};
};

std::mutex gReleasesMutex;
std::vector<Release> gReleases;

void RecordRelease(NGuiThreadKey thread, bool onThread) {
  const std::lock_guard lock(gReleasesMutex);
  gReleases.push_back({thread, onThread, NGuiThisThread()});
}

// The releases of thread so far; other tests' threads are released too.
std::vector<Release> ReleasesOf(NGuiThreadKey thread) {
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
    const std::lock_guard lock(gReleasesMutex);
    gReleases.clear();
  }
};

// The last of a thread's windows and instances ending on the thread
// releases it there: the window first, then the instance.
TEST_F(NGuiThreadsTest, ThreadIsReleasedOnItselfWhenItsLastWindowAndInstanceGo) {
  NGuiThreadKey id{};
  size_t afterWindow = 0, afterInstance = 0;
  std::thread thread([&] {
    id = NGuiThisThread();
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
  NGuiThreadKey id{};
  HWND window = nullptr;
  std::thread thread([&] {
    id = NGuiThisThread();
    window = MakeWindow();
  });
  thread.join();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(ReleasesOf(id).empty()) << "released while its window lives";
  DestroyWindow(window);
  const std::vector<Release> releases = ReleasesOf(id);
  ASSERT_EQ(releases.size(), 1u);
  EXPECT_FALSE(releases[0].onThread);
  EXPECT_EQ(releases[0].ranOn, NGuiThisThread());
}

// An instance released on another thread while its thread lives leaves the
// release to that thread's end, on it.
TEST_F(NGuiThreadsTest, LastUserEndedElsewhereLeavesTheReleaseToTheThreadsEnd) {
  std::unique_ptr<NGuiThreadUser> instance;
  std::atomic<bool> made{false}, released{false};
  NGuiThreadKey id{};
  std::thread thread([&] {
    id = NGuiThisThread();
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

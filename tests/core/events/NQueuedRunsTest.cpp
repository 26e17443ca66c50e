#include "core/events/NQueuedRuns.h"

#include <gtest/gtest.h>

#include <functional>
#include <latch>
#include <string>
#include <thread>
#include <vector>

#include "core/events/NEventQueue.h"
#include "platform/ui/NGuiOwners.h"
#include "tests/core/EventTestSupport.h"

namespace {

using namespace eventtest;

// Runs its action as it is deleted.
class QueuedRunsRetiree : public NRetiredObject {
public:
  explicit QueuedRunsRetiree(std::function<void()> onDelete) : mOnDelete(std::move(onDelete)) {}
  ~QueuedRunsRetiree() override { mOnDelete(); }

private:
  std::function<void()> mOnDelete;
};

class NQueuedRunsTest : public EventTest {
protected:
  void SetUp() override {
    EventTest::SetUp();
    event.Connect(listener, &Listener::OnEvent);
  }
  void Post(int value) {
    Record record = MakeRecord(value);
    ASSERT_TRUE(event.Post(queue, record));
  }

  NEventQueue queue;
  Listener listener{log, "L"};
  RecordEvent event;
};

TEST_F(NQueuedRunsTest, AnObjectRetiredDuringARunGoesWhenTheRunEndsAndAtOnceOtherwise) {
  bool deleted = false;
  bool deletedInRun = true;
  listener.action = [&](Record&) {
    NQueuedRuns::Retire(new QueuedRunsRetiree([&] { deleted = true; }));
    deletedInRun = deleted;
  };
  Post(1);
  queue.ExecutePending();
  EXPECT_FALSE(deletedInRun);
  EXPECT_TRUE(deleted);

  bool deletedAtOnce = false;
  NQueuedRuns::Retire(new QueuedRunsRetiree([&] { deletedAtOnce = true; }));
  EXPECT_TRUE(deletedAtOnce);
}

// A run that started then could reach an event of the object going: the
// drain leaves it to the next one, and so does a single event's run on the
// deleting thread.
TEST_F(NQueuedRunsTest, NoRunStartsWhileRetiredObjectsAreDeleted) {
  std::vector<std::string> seenWhileDeleting;
  Post(1);
  Post(2);
  NQueuedRuns::Retire(new QueuedRunsRetiree([&] {
    queue.ExecutePending();
    event.ExecutePendingEvent();
    seenWhileDeleting = log;
  }));
  EXPECT_TRUE(seenWhileDeleting.empty());
  queue.ExecutePending();
  EXPECT_EQ(log, (std::vector<std::string>{"L:1", "L:2"}));
}

// A thread inside the code of an event's owner (a load running its own
// set-up) runs the event at once while another thread deletes a replaced
// module.
TEST_F(NQueuedRunsTest, AnOwnersRunOnAnotherThreadGoesOnWhileRetiredObjectsAreDeleted) {
  Post(1);
  std::latch deleting(1);
  std::latch ran(1);
  std::vector<std::string> seenAfterOwnersRun;
  std::thread deleter([&] {
    NQueuedRuns::Retire(new QueuedRunsRetiree([&] {
      deleting.count_down();
      ran.wait();
    }));
  });
  deleting.wait();
  event.ExecutePendingEvent();
  seenAfterOwnersRun = log;
  ran.count_down();
  deleter.join();
  EXPECT_EQ(seenAfterOwnersRun, (std::vector<std::string>{"L:1"}));
}

// While an instance's retired objects are deleted, a drain runs the entries
// of another instance or of no owner and stops at the first one of that
// instance, which could reach them.
TEST_F(NQueuedRunsTest, WhileAnInstancesObjectsAreDeletedOnlyTheRunsThatReachThemWait) {
  const int instanceA = 0;
  const int instanceB = 0;
  const NGuiOwnerLife lifeA(&instanceA);
  const NGuiOwnerLife lifeB(&instanceB);
  struct {
    const char* name;
    const void* secondOwner;
    std::vector<std::string> seenWhileDeleting;
  } const cases[] = {
      {"another instance's", &instanceB, {"L:1", "L:2"}},
      {"the instance's own", &instanceA, {"L:1"}},
      {"an owner-less one", nullptr, {"L:1", "L:2"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    log.clear();
    {
      const NGuiOwnerScope owner(&instanceB);
      Post(1);
    }
    {
      const NGuiOwnerScope owner(c.secondOwner);
      Post(2);
    }
    std::latch deleting(1);
    std::latch drained(1);
    std::thread deleter([&] {
      NQueuedRuns::Retire(new QueuedRunsRetiree([&] {
                            deleting.count_down();
                            drained.wait();
                          }),
                          lifeA.Owner());
    });
    deleting.wait();
    queue.ExecutePending();
    const std::vector<std::string> seen = log;
    drained.count_down();
    deleter.join();
    EXPECT_EQ(seen, c.seenWhileDeleting);
    queue.ExecutePending();
    EXPECT_EQ(log, (std::vector<std::string>{"L:1", "L:2"}));
  }
}

} // namespace

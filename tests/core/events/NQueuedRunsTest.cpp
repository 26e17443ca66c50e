#include "core/events/NQueuedRuns.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/events/NEventQueue.h"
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
// drain leaves it to the next one, and so does a single event's run.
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

} // namespace

#include "core/events/NEvent.h"

#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "AllocationCounter.h"
#include "TestText.h"
#include "WaitUntil.h"
#include "tests/core/EventTestSupport.h"
#include "tests/core/LockTestSupport.h"

namespace {

using namespace eventtest;
using Strings = std::vector<std::string>;

class NEventTest : public EventTest {};

TEST_F(NEventTest, RaisingCallsEveryCallbackInOrderWithTheRecord) {
  RecordEvent event;
  Record record = MakeRecord(7);
  EXPECT_FALSE(event.ExecuteImmediately(record)) << "no callbacks";

  Listener first(log, "first"), second(log, "second");
  int source = 0;
  record.source = &source;
  second.action = [&](Record& seen) { EXPECT_EQ(seen.GetSource(), &source); };
  event.Connect(first, &Listener::OnEvent);
  event.Connect(second, &Listener::OnEvent);
  event.Connect(first, &Listener::OnOther);

  EXPECT_TRUE(event.ExecuteImmediately(record));
  EXPECT_EQ(log, (Strings{"first:7", "second:7", "first/other:7"}));
}

TEST_F(NEventTest, ConnectAddsEveryTimeConnectUniqueOnlyNewBindings) {
  RecordEvent event;
  Listener a(log, "a"), b(log, "b");
  event.Connect(a, &Listener::OnEvent);
  event.Connect(a, &Listener::OnEvent);
  event.ConnectUnique(a, &Listener::OnEvent); // same target and function: nothing
  event.ConnectUnique(a, &Listener::OnOther); // another function
  event.ConnectUnique(b, &Listener::OnEvent); // another target
  event.ConnectUnique(b, &Listener::OnEvent);

  Record record = MakeRecord(1);
  event.ExecuteImmediately(record);
  EXPECT_EQ(log, (Strings{"a:1", "a:1", "a/other:1", "b:1"}));
}

TEST_F(NEventTest, CallbackExceptionsNeverReachTheRaiser) {
  RecordEvent event;
  Listener framework(log, "framework"), foreign(log, "foreign"), fine(log, "fine");
  framework.action = [](Record&) { NException::Raise("Data range not available."); };
  foreign.action = [](Record&) { throw std::runtime_error("not ours"); };
  event.Connect(framework, &Listener::OnEvent);
  event.Connect(foreign, &Listener::OnEvent);

  Record record = MakeRecord(2);
  EXPECT_FALSE(event.ExecuteImmediately(record)) << "every callback threw";
  event.Connect(fine, &Listener::OnEvent);
  EXPECT_TRUE(event.ExecuteImmediately(record));

  EXPECT_EQ(log, (Strings{"framework:2", "foreign:2", "framework:2", "foreign:2", "fine:2"}));
  const NString expected("SYSTEM EXCEPTION! NEvent::ExecuteImmediately");
  EXPECT_EQ(gSystemLog, (std::vector<NString>{expected, expected})) << "one line per foreign throw";
}

TEST_F(NEventTest, DestroyingATargetDisconnectsItFromEveryEvent) {
  RecordEvent shared, own;
  Listener stays(log, "stays");
  auto goes = std::make_unique<Listener>(log, "goes");
  shared.Connect(*goes, &Listener::OnEvent);
  shared.Connect(stays, &Listener::OnEvent);
  shared.Connect(*goes, &Listener::OnOther);
  own.Connect(*goes, &Listener::OnEvent);

  goes.reset();
  Record record = MakeRecord(3);
  EXPECT_TRUE(shared.ExecuteImmediately(record));
  EXPECT_FALSE(own.ExecuteImmediately(record));
  EXPECT_EQ(log, (Strings{"stays:3"}));
}

TEST_F(NEventTest, DestroyingAnEventUnhooksItFromItsTargets) {
  // The targets outlive the events; a stale listing would make their
  // destructors call into a freed event.
  Listener a(log, "a"), b(log, "b");
  RecordEvent kept;
  kept.Connect(a, &Listener::OnEvent);
  {
    RecordEvent gone;
    gone.Connect(a, &Listener::OnEvent);
    gone.Connect(a, &Listener::OnEvent);
    gone.Connect(b, &Listener::OnEvent);
  }
  Record record = MakeRecord(4);
  EXPECT_TRUE(kept.ExecuteImmediately(record));
  EXPECT_EQ(log, (Strings{"a:4"}));
}

// Unhooking runs in destructors, where a failed allocation would end the
// process: with the targets' lists of events on the heap, neither side's
// destruction takes a heap block.
TEST_F(NEventTest, UnhookingAllocatesNothing) {
  if (!allocationtest::CountsEveryBlock()) GTEST_SKIP();
  constexpr int32_t kEvents = 40;
  for (bool eventsGoFirst : {true, false}) {
    SCOPED_TRACE(eventsGoFirst ? "events go first" : "the target goes first");
    auto target = std::make_unique<Listener>(log, "target");
    std::vector<std::unique_ptr<RecordEvent>> events;
    for (int32_t i = 0; i < kEvents; ++i) {
      events.push_back(std::make_unique<RecordEvent>());
      events.back()->Connect(*target, &Listener::OnEvent);
    }
    EXPECT_EQ(allocationtest::AllocationsDuring([&] {
                if (eventsGoFirst)
                  for (auto& event : events)
                    event.reset();
                target.reset();
                events.clear();
              }),
              0);
  }
}

TEST_F(NEventTest, DisconnectRemovesOnlyThatTargetsCallbacks) {
  auto event = std::make_unique<RecordEvent>();
  RecordEvent other;
  Listener a(log, "a"), b(log, "b"), bystander(log, "bystander");
  event->Connect(a, &Listener::OnEvent);
  event->Connect(b, &Listener::OnEvent);
  event->Connect(a, &Listener::OnOther);
  other.Connect(bystander, &Listener::OnEvent);

  event->Disconnect(a);
  event->Disconnect(bystander); // has no callback here: changes nothing
  Record record = MakeRecord(5);
  event->ExecuteImmediately(record);
  other.ExecuteImmediately(record);
  EXPECT_EQ(log, (Strings{"b:5", "bystander:5"}));

  // Neither a nor bystander may still list the freed event.
  event.reset();
  a.DisconnectAll();
  bystander.DisconnectAll();
  log.clear();
  other.ExecuteImmediately(record);
  EXPECT_EQ(log, (Strings{})) << "DisconnectAll left the other event";
}

TEST_F(NEventTest, CallbacksMayChangeTheListWhileItRuns) {
  RecordEvent event;
  Listener changer(log, "changer"), later(log, "later"), added(log, "added");
  changer.action = [&](Record&) {
    event.Disconnect(later);
    event.Connect(added, &Listener::OnEvent);
  };
  event.Connect(changer, &Listener::OnEvent);
  event.Connect(later, &Listener::OnEvent);

  Record record = MakeRecord(1);
  event.ExecuteImmediately(record);
  // The run visits the positions it found, in the list as it is now.
  EXPECT_EQ(log, (Strings{"changer:1", "added:1"}));

  log.clear();
  changer.action = [&](Record&) {
    event.Disconnect(added);
    event.Disconnect(changer);
  };
  record.value = 2;
  event.ExecuteImmediately(record);
  EXPECT_EQ(log, (Strings{"changer:2"})) << "the shortened list ends the run";
}

TEST_F(NEventTest, AnEventDestroyedByItsOwnCallbackStopsItsRun) {
  auto event = std::make_unique<RecordEvent>();
  Listener killer(log, "killer"), after(log, "after");
  killer.action = [&](Record&) { event.reset(); };
  event->Connect(killer, &Listener::OnEvent);
  event->Connect(after, &Listener::OnEvent);

  Record record = MakeRecord(6);
  EXPECT_TRUE(event->ExecuteImmediately(record));
  EXPECT_EQ(event, nullptr);
  EXPECT_EQ(log, (Strings{"killer:6"}));
}

TEST_F(NEventTest, AForwardedEventIsRaisedAtOnceWithACopyOfTheRecord) {
  RecordEvent first, second;
  Listener listener(log, "second");
  listener.action = [](Record& seen) { seen.value = 99; };
  second.Connect(listener, &Listener::OnEvent);
  first.Connect(second, &RecordEvent::Forward);

  Record record = MakeRecord(8);
  EXPECT_TRUE(first.ExecuteImmediately(record));
  EXPECT_EQ(log, (Strings{"second:8"}));
  EXPECT_EQ(record.value, 8) << "the second event saw a copy";
}

TEST_F(NEventTest, ForwardingEndsWhenEitherEventGoes) {
  auto first = std::make_unique<RecordEvent>();
  auto second = std::make_unique<RecordEvent>();
  first->Connect(*second, &RecordEvent::Forward);
  second.reset();
  Record record = MakeRecord(1);
  EXPECT_FALSE(first->ExecuteImmediately(record));

  second = std::make_unique<RecordEvent>();
  first->Connect(*second, &RecordEvent::Forward);
  first.reset();
  second.reset(); // must not reach the freed first event
}

TEST_F(NEventTest, ACompleteEntryNeedsATargetAndAnInvoker) {
  RecordEvent event;
  Listener listener(log, "listener");
  RecordEvent::Entry entry;
  entry.callback = NEventCallback::Bind(listener, &Listener::OnEvent);

  RecordEvent::Entry withoutTarget = entry, withoutInvoker = entry;
  withoutTarget.callback.target = nullptr;
  withoutInvoker.callback.invoker = nullptr;
  for (const RecordEvent::Entry& invalid : {withoutTarget, withoutInvoker}) {
    try {
      event.Connect(invalid);
      ADD_FAILURE() << "accepted an incomplete entry";
    } catch (const NException& e) {
      EXPECT_EQ(e.GetMessage(), NString("Invalid event callback."));
      EXPECT_EQ(e.GetCode(), kNExceptionInvalidArgument);
    }
  }

  event.Connect(entry);
  Record record = MakeRecord(2);
  EXPECT_TRUE(event.ExecuteImmediately(record));
  EXPECT_EQ(log, (Strings{"listener:2"}));
}

TEST_F(NEventTest, ANullMemberFunctionCallsNothing) {
  RecordEvent event;
  Listener listener(log, "listener");
  event.Connect(listener, nullptr);
  Record record = MakeRecord(1);
  EXPECT_TRUE(event.ExecuteImmediately(record));
  EXPECT_TRUE(log.empty());
}

TEST_F(NEventTest, ConnectingFromAnotherThreadDuringRunsIsSafe) {
  // The other thread keeps growing and shrinking the list, moving it between
  // the inline area and the heap, while this one raises. Its listeners stay
  // alive throughout: a target must outlive the runs that may call it.
  RecordEvent event;
  Listener steady(log, "steady");
  event.Connect(steady, &Listener::OnCount);
  std::vector<std::unique_ptr<Listener>> listeners;
  for (int i = 0; i < 9; ++i)
    listeners.push_back(std::make_unique<Listener>(log, "x"));
  std::atomic<bool> stop{false};
  // The raises start once the changer runs, so that the two overlap.
  std::latch changing(1);
  std::thread changer([&] {
    for (bool first = true; !stop; first = false) {
      for (auto& listener : listeners)
        event.Connect(*listener, &Listener::OnCount);
      if (first) changing.count_down();
      for (auto& listener : listeners)
        event.Disconnect(*listener);
    }
  });
  changing.wait();
  Record record = MakeRecord(0);
  int returned = 0;
  for (int i = 0; i < 20000; ++i)
    returned += event.ExecuteImmediately(record);
  stop = true;
  changer.join();
  EXPECT_EQ(returned, 20000);
  EXPECT_EQ(steady.calls, 20000);
}

} // namespace

namespace {

class NEventCoalescedPostTest : public EventTest {
protected:
  bool Post(RecordEvent& event, int value) {
    Record record = MakeRecord(value);
    return event.PostCoalesced(queue, record);
  }

  NEventQueue queue;
};

TEST_F(NEventCoalescedPostTest, PostsBeforeADrainCauseOneRunWithTheFirstRecord) {
  RecordEvent event;
  Listener listener(log, "l");
  event.Connect(listener, &Listener::OnEvent);
  for (int i = 1; i <= 5; ++i)
    EXPECT_TRUE(Post(event, i));
  EXPECT_EQ(queue.GetCount(), 1);
  queue.ExecutePending();
  EXPECT_EQ(log, (Strings{"l:1"}));

  EXPECT_TRUE(Post(event, 6)) << "a drained event queues again";
  queue.ExecutePending();
  EXPECT_EQ(log, (Strings{"l:1", "l:6"}));
}

TEST_F(NEventCoalescedPostTest, AQueueThatGoesTakesItsRecordsAlong) {
  RecordEvent event;
  Listener listener(log, "l");
  event.Connect(listener, &Listener::OnEvent);
  {
    NEventQueue gone;
    Record record = MakeRecord(1);
    EXPECT_TRUE(event.PostCoalesced(gone, record));
  }
  EXPECT_TRUE(Post(event, 2));
  EXPECT_EQ(queue.GetCount(), 1) << "the post is not held back by the gone queue's record";
  queue.ExecutePending();
  EXPECT_EQ(log, (Strings{"l:2"}));

  // Records of other queues stay, in order.
  Record record = MakeRecord(3);
  event.Post(queue, record);
  {
    NEventQueue gone;
    record = MakeRecord(4);
    event.Post(gone, record);
  }
  record = MakeRecord(5);
  event.Post(queue, record);
  queue.ExecutePending();
  EXPECT_EQ(log, (Strings{"l:2", "l:3", "l:5"}));
}

// Until a holder of the global lock lists it, the record is on the queue's
// lock-free list.
TEST_F(NEventCoalescedPostTest, ExecutingThePendingEventRunsARecordStillPushed) {
  RecordEvent event;
  Listener listener(log, "l");
  event.Connect(listener, &Listener::OnEvent);
  Post(event, 1);
  event.ExecutePendingEvent();
  EXPECT_EQ(log, (Strings{"l:1"}));
  queue.ExecutePending();
  EXPECT_EQ(log, (Strings{"l:1"})) << "its entry runs nothing";
  EXPECT_TRUE(Post(event, 2));
  queue.ExecutePending();
  EXPECT_EQ(log, (Strings{"l:1", "l:2"}));
}

TEST_F(NEventCoalescedPostTest, WithoutACallbackNothingIsQueued) {
  RecordEvent event;
  EXPECT_FALSE(Post(event, 1));
  EXPECT_EQ(queue.GetCount(), 0);
  queue.ExecutePending();
  EXPECT_TRUE(log.empty());
}

TEST_F(NEventCoalescedPostTest, TwoPostingThreadsQueueOneRecord) {
  RecordEvent event;
  Listener listener(log, "l");
  event.Connect(listener, &Listener::OnCount);
  std::atomic<bool> go{false};
  const auto poster = [&] {
    WaitUntil([&] { return go.load(); });
    for (int i = 0; i < 20000; ++i)
      Post(event, i);
  };
  std::thread first(poster), second(poster);
  go.store(true);
  first.join();
  second.join();
  EXPECT_EQ(queue.GetCount(), 1);
  queue.ExecutePending();
  EXPECT_EQ(listener.calls, 1);
}

TEST_F(NEventCoalescedPostTest, APostTakesNoLockAnotherThreadHolds) {
  RecordEvent event;
  Listener listener(log, "l");
  event.Connect(listener, &Listener::OnEvent);
  locktest::HeldElsewhere held(NGlobalLock::Lock(), locktest::kExclusive);
  auto posts = std::async(std::launch::async, [&] { return Post(event, 1) && Post(event, 2); });
  const bool finished = posts.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
  held.Release();
  EXPECT_TRUE(finished) << "the post waited for the global lock";
  EXPECT_TRUE(posts.get());
  EXPECT_EQ(queue.GetCount(), 1);
  queue.ExecutePending();
  EXPECT_EQ(log, (Strings{"l:1"}));
}

TEST_F(NEventCoalescedPostTest, PostsRacingDrainsAndCancelsLeaveNoSlotClaimed) {
  RecordEvent event;
  Listener listener(log, "l");
  event.Connect(listener, &Listener::OnCount);
  std::atomic<bool> stop{false};
  std::thread poster([&] {
    for (int i = 0; !stop.load(); ++i)
      Post(event, i);
  });
  for (int round = 0; round < 2000; ++round) {
    queue.ExecutePending();
    if (round % 7 == 0) event.CancelPending();
    Record record = MakeRecord(-1);
    if (round % 5 == 0) event.Post(queue, record); // a locked record beside the slot
  }
  stop.store(true);
  poster.join();
  queue.ExecutePending();
  queue.ExecutePending();
  EXPECT_EQ(queue.GetCount(), 0);
  EXPECT_GT(listener.calls, 0);
  EXPECT_TRUE(Post(event, 1)) << "no slot is left claimed";
  EXPECT_EQ(queue.GetCount(), 1);
}

TEST_F(NEventCoalescedPostTest, AnEventThatGoesLeavesTheQueueItWasPushedOn) {
  Listener listener(log, "l");
  {
    RecordEvent event;
    event.Connect(listener, &Listener::OnEvent);
    Post(event, 1);
  }
  EXPECT_EQ(queue.GetCount(), 0);
  queue.ExecutePending();
  EXPECT_TRUE(log.empty());
}

// An event pushed among more than the queue lists without a heap block goes,
// pushed first, in the middle or last: its removal appends none of the
// others, which then run in the order posted.
TEST_F(NEventCoalescedPostTest, AnEventThatGoesFromALongPushedListAllocatesNothing) {
  if (!allocationtest::CountsEveryBlock()) GTEST_SKIP();
  constexpr int kOthers = 40;
  for (int after : {-1, kOthers / 2, kOthers - 1}) {
    SCOPED_TRACE(after);
    log.clear();
    Listener listener(log, "l");
    std::vector<std::unique_ptr<RecordEvent>> others;
    auto goes = std::make_unique<RecordEvent>();
    goes->Connect(listener, &Listener::OnEvent);
    if (after < 0) Post(*goes, -1);
    for (int i = 0; i < kOthers; ++i) {
      others.push_back(std::make_unique<RecordEvent>());
      others.back()->Connect(listener, &Listener::OnEvent);
      Post(*others.back(), i);
      if (i == after) Post(*goes, -1);
    }
    EXPECT_EQ(allocationtest::AllocationsDuring([&] { goes.reset(); }), 0);
    EXPECT_EQ(queue.GetCount(), kOthers);
    queue.ExecutePending();
    Strings expected;
    for (int i = 0; i < kOthers; ++i)
      expected.push_back("l:" + std::to_string(i));
    EXPECT_EQ(log, expected);
  }
}

// The 33rd entry needs a heap block: when it cannot have one, the pushed
// events from there on wait, in order, for the next drain, and one of them
// may go meanwhile.
TEST_F(NEventCoalescedPostTest, PushedEventsThatFindNoRoomWaitInOrderForTheNextDrain) {
  if (!allocationtest::CountsEveryBlock()) GTEST_SKIP();
  constexpr int kEvents = 40;
  Listener listener(log, "l");
  std::vector<std::unique_ptr<RecordEvent>> events;
  for (int i = 0; i < kEvents; ++i) {
    events.push_back(std::make_unique<RecordEvent>());
    events.back()->Connect(listener, &Listener::OnEvent);
    Post(*events.back(), i);
  }
  log.reserve(kEvents);
  allocationtest::FailAllocation(1);
  queue.ExecutePending();
  ASSERT_TRUE(allocationtest::AllocationFailureHappened());
  EXPECT_EQ(log.size(), 32u);
  EXPECT_EQ(queue.GetCount(), kEvents - 32);
  events[35].reset();
  queue.ExecutePending();
  Strings expected;
  for (int i = 0; i < kEvents; ++i)
    if (i != 35) expected.push_back("l:" + std::to_string(i));
  EXPECT_EQ(log, expected);
  EXPECT_EQ(queue.GetCount(), 0);
}

TEST_F(NEventCoalescedPostTest, RepeatedPostsAndDrainsAllocateNothing) {
  RecordEvent event;
  Listener listener(log, "l");
  event.Connect(listener, &Listener::OnCount);
  Post(event, 0);
  queue.ExecutePending();
  EXPECT_EQ(allocationtest::AllocationsDuring([&] {
              for (int round = 0; round < 100; ++round) {
                for (int i = 0; i < 5; ++i)
                  Post(event, i);
                queue.ExecutePending();
              }
            }),
            0);
  EXPECT_EQ(listener.calls, 101);
}

} // namespace

#include "core/events/NEventQueue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <deque>
#include <functional>
#include <latch>
#include <limits>
#include <memory>
#include <new>
#include <numeric>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "SanitizerBuild.h"
#include "TestText.h"
#include "core/threads/NHostCallScope.h"
#include "platform/ui/NGuiOwners.h"
#include "tests/core/EventTestSupport.h"

namespace {

using namespace eventtest;
using Strings = std::vector<std::string>;

// Each test drains a queue of its own; two events with a listener each.
class NEventQueueTest : public EventTest {
protected:
  void SetUp() override {
    EventTest::SetUp();
    a.Connect(listenerA, &Listener::OnEvent);
    b.Connect(listenerB, &Listener::OnEvent);
  }

  bool Post(RecordEvent& event, int value) {
    Record record = MakeRecord(value);
    return event.Post(queue, record);
  }

  NEventQueue queue;
  Listener listenerA{log, "A"}, listenerB{log, "B"};
  RecordEvent a, b;
};

TEST_F(NEventQueueTest, PostingWithoutCallbacksChangesNothing) {
  RecordEvent silent;
  Record record = MakeRecord(1);
  EXPECT_FALSE(silent.Post(queue, record));
  EXPECT_EQ(record.queue, nullptr);
  EXPECT_EQ(queue.GetCount(), 0);

  EXPECT_TRUE(a.Post(queue, record));
  EXPECT_EQ(record.queue, &queue) << "the caller's record names the queue";
  EXPECT_EQ(queue.GetCount(), 1);
}

TEST_F(NEventQueueTest, DrainingRunsEntriesInPostingOrderWithTheirOwnRecords) {
  Post(a, 1);
  Post(b, 2);
  Post(a, 3);
  EXPECT_EQ(log, (Strings{})) << "posting runs nothing";
  queue.ExecutePending();
  EXPECT_EQ(log, (Strings{"A:1", "B:2", "A:3"}));
  EXPECT_EQ(queue.GetCount(), 0);
  queue.ExecutePending();
  EXPECT_EQ(log.size(), 3u);
}

// Whichever editor's timer drains the queue, a click's event runs as the
// code of the editor it was posted in: a dialog it opens belongs to that
// editor's instance.
TEST_F(NEventQueueTest, AnEventRunsAsTheOwnerItWasPostedInside) {
  const int posting = 0, draining = 0;
  std::vector<const void*> ranAs;
  listenerA.action = [&](Record&) { ranAs.push_back(NGuiInnermostOwner().address); };
  {
    const NGuiOwnerScope scope(&posting);
    Post(a, 1);
  }
  Post(a, 2);
  {
    const NGuiOwnerScope scope(&draining);
    queue.ExecutePending();
    EXPECT_EQ(NGuiInnermostOwner().address, &draining);
  }
  EXPECT_EQ(ranAs, (std::vector<const void*>{&posting, &draining}))
      << "one posted outside any owner runs as the drain's";
  EXPECT_FALSE(NGuiInnermostOwner());
}

// An instance's set-up or block, which no GUI scope marks, names its posts
// and its lock-free pushes (another thread's, as the audio thread's) too.
TEST_F(NEventQueueTest, PostsAndPushesInsideAPostOwnerScopeRunAsThatOwnersCode) {
  const int instance = 0;
  const NGuiOwner owner{&instance, 0};
  std::vector<const void*> ranAs;
  listenerA.action = [&](Record&) { ranAs.push_back(NGuiInnermostOwner().address); };
  listenerB.action = listenerA.action;
  std::thread pusher([&] {
    const NPostOwnerScope scope(owner);
    const NPostOwnerScope keeps(NGuiOwner{}); // an empty owner keeps the outer one
    Record record = MakeRecord(1);
    ASSERT_TRUE(a.PostCoalesced(queue, record));
    EXPECT_EQ(NPostOwner(), owner);
  });
  pusher.join();
  {
    const NPostOwnerScope scope(owner);
    Post(b, 2);
  }
  Post(b, 3);
  EXPECT_FALSE(NPostOwner());
  queue.ExecutePending();
  EXPECT_EQ(ranAs, (std::vector<const void*>{&instance, &instance, nullptr}));
}

// An entry posted inside an instance that has gone runs as that instance's
// code, not as the code of a new instance made at its address.
TEST_F(NEventQueueTest, AnEntryOfAGoneOwnerDoesNotRunAsANewOwnerAtItsAddress) {
  struct Instance {
    NGuiOwnerLife life{this};
  };
  alignas(Instance) unsigned char storage[sizeof(Instance)] = {};
  Instance* gone = new (storage) Instance;
  {
    const NGuiOwnerScope scope(gone);
    Post(a, 1);
  }
  gone->~Instance();
  Instance* made = new (storage) Instance;
  NGuiOwner ranAs, madeOwner;
  listenerA.action = [&](Record&) { ranAs = NGuiInnermostOwner(); };
  {
    const NGuiOwnerScope scope(made);
    madeOwner = NGuiInnermostOwner();
  }
  queue.ExecutePending();
  made->~Instance();
  EXPECT_EQ(ranAs.address, storage);
  EXPECT_FALSE(ranAs == madeOwner) << "the gone instance's entry ran as the new one's code";
}

TEST_F(NEventQueueTest, APostFromACallbackRunsInTheNextDrain) {
  listenerA.action = [&](Record& record) {
    if (record.value < 3) Post(a, record.value + 1);
  };
  Post(a, 1);
  queue.ExecutePending();
  EXPECT_EQ(log, (Strings{"A:1"}));
  queue.ExecutePending();
  EXPECT_EQ(log, (Strings{"A:1", "A:2"}));
}

TEST_F(NEventQueueTest, ANestedDrainTakesTheRestAndTheOuterOneStops) {
  listenerA.action = [&](Record& record) {
    if (record.value == 1) queue.ExecutePending();
  };
  Post(a, 1);
  Post(b, 2);
  Post(a, 3);
  queue.ExecutePending();
  EXPECT_EQ(log, (Strings{"A:1", "B:2", "A:3"}));
}

TEST_F(NEventQueueTest, CancellingDropsEveryRecordOfTheEventOnly) {
  Post(a, 1);
  Post(b, 2);
  Post(a, 3);
  Post(b, 4);
  a.CancelPending();
  EXPECT_EQ(queue.GetCount(), 2);
  queue.ExecutePending();
  EXPECT_EQ(log, (Strings{"B:2", "B:4"}));

  Post(a, 5); // the event posts again after a cancel
  queue.ExecutePending();
  EXPECT_EQ(log.back(), "A:5");
}

TEST_F(NEventQueueTest, ADestroyedEventLeavesTheQueue) {
  auto doomed = std::make_unique<RecordEvent>();
  Listener listener(log, "doomed");
  doomed->Connect(listener, &Listener::OnEvent);
  Record record = MakeRecord(1);
  doomed->Post(queue, record);
  Post(b, 2);
  doomed->Post(queue, record);

  doomed.reset();
  EXPECT_EQ(queue.GetCount(), 1);
  queue.ExecutePending();
  EXPECT_EQ(log, (Strings{"B:2"}));
}

TEST_F(NEventQueueTest, AnEventPostedOnTwoQueuesLeavesBothWhenDestroyed) {
  NEventQueue second;
  auto event = std::make_unique<RecordEvent>();
  event->Connect(listenerA, &Listener::OnEvent);
  Record record = MakeRecord(1);
  event->Post(queue, record);
  event->Post(second, record);
  event.reset();
  EXPECT_EQ(queue.GetCount(), 0);
  EXPECT_EQ(second.GetCount(), 0);
}

TEST_F(NEventQueueTest, AQueueMayGoBeforeTheEventsPostedOnIt) {
  {
    NEventQueue shortLived;
    Record record = MakeRecord(1);
    a.Post(shortLived, record);
  }
  a.CancelPending(); // must not touch the freed queue
  Post(a, 2);
  queue.ExecutePending();
  EXPECT_EQ(log, (Strings{"A:2"}));
}

TEST_F(NEventQueueTest, ExecutingAPendingEventDirectlyTakesItsOldestRecord) {
  Post(a, 1);
  Post(a, 2);
  a.ExecutePendingEvent();
  EXPECT_EQ(log, (Strings{"A:1"}));
  queue.ExecutePending(); // one entry is left without a record: it runs nothing
  EXPECT_EQ(log, (Strings{"A:1", "A:2"}));
  a.ExecutePendingEvent();
  EXPECT_EQ(log.size(), 2u);
}

TEST_F(NEventQueueTest, InsideACallIntoTheHostNothingRunsAndTheEventsWait) {
  Post(a, 1);
  Post(b, 2);
  {
    const NHostCallScope call;
    a.ExecutePendingEvent();
    queue.ExecutePending();
    EXPECT_EQ(log, (Strings{}));
  }
  queue.ExecutePending();
  EXPECT_EQ(log, (Strings{"A:1", "B:2"}));
}

TEST_F(NEventQueueTest, CallbackExceptionsAreHandledAndTheDrainGoesOn) {
  listenerA.action = [](Record& record) {
    if (record.value == 1) NException::Raise("Data range not available.");
    throw std::runtime_error("not ours");
  };
  Post(a, 1);
  Post(a, 2);
  Post(b, 3);
  queue.ExecutePending();
  EXPECT_EQ(log, (Strings{"A:1", "A:2", "B:3"}));
  EXPECT_EQ(gSystemLog,
            (std::vector<NString>{NString("SYSTEM EXCEPTION! NEvent::ExecutePendingEvent")}));
}

TEST_F(NEventQueueTest, The33rdEntryMovesToAHeapBlockOf64) {
  for (int i = 1; i <= 32; ++i)
    Post(a, i);
  EXPECT_EQ(queue.GetCapacity(), 32);
  Post(a, 33);
  EXPECT_EQ(queue.GetCount(), 33);
  EXPECT_EQ(queue.GetCapacity(), 64);
  queue.ExecutePending();
  ASSERT_EQ(log.size(), 33u);
  EXPECT_EQ(log.front(), "A:1");
  EXPECT_EQ(log.back(), "A:33");
}

TEST_F(NEventQueueTest, AForwardedPostStaysQueued) {
  RecordEvent first;
  first.Connect(b, &RecordEvent::Forward);
  Record record = MakeRecord(7);
  ASSERT_TRUE(first.Post(queue, record));
  queue.ExecutePending();
  EXPECT_EQ(log, (Strings{})) << "the first drain posts the second event";
  EXPECT_EQ(queue.GetCount(), 1);
  queue.ExecutePending();
  EXPECT_EQ(log, (Strings{"B:7"}));
}

TEST_F(NEventQueueTest, AnEventDestroyedByAnotherThreadDuringItsRunIsNotTouchedAgain) {
  auto doomed = std::make_unique<RecordEvent>();
  Listener blocker(log, "blocker"), after(log, "after");
  std::latch running{1}, destroyed{1};
  blocker.action = [&](Record&) {
    running.count_down();
    destroyed.wait();
  };
  doomed->Connect(blocker, &Listener::OnEvent);
  doomed->Connect(after, &Listener::OnEvent);
  Record record = MakeRecord(1);
  doomed->Post(queue, record);
  doomed->Post(queue, record);
  Post(b, 2);

  std::thread destroyer([&] {
    running.wait();
    doomed.reset();
    destroyed.count_down();
  });
  queue.ExecutePending();
  destroyer.join();
  EXPECT_EQ(log, (Strings{"blocker:1", "B:2"}));
}

TEST_F(NEventQueueTest, EventsDestroyedWhileAnotherThreadDrainsAreNeverCalled) {
  // Posting and destroying here, draining there: whatever the interleaving,
  // the drain must call no event that has gone.
  constexpr int kRounds = 3000;
  std::atomic<bool> stop{false};
  Listener counter(log, "counter");
  // The posts start once the drainer runs, so that the two overlap.
  std::latch draining(1);
  std::thread drainer([&] {
    draining.count_down();
    while (!stop)
      queue.ExecutePending();
  });
  draining.wait();
  for (int round = 0; round < kRounds; ++round) {
    auto event = std::make_unique<RecordEvent>();
    event->Connect(counter, &Listener::OnCount);
    for (int i = 0; i < 3; ++i) {
      Record record = MakeRecord(i);
      event->Post(queue, record);
    }
    if (round % 2) std::this_thread::yield();
  }
  stop = true;
  drainer.join();
  EXPECT_EQ(queue.GetCount(), 0);
  EXPECT_LE(counter.calls, 3 * kRounds);
}

// A listener of its own per event, so that connecting many events walks no
// long list; every call appends its record's value to one shared log.
struct BacklogListener : NEventTarget {
  explicit BacklogListener(std::vector<int>& to) : values(to) {}
  void OnRecord(Record& record) { values.push_back(record.value); }
  std::vector<int>& values;
};

struct BacklogEvent {
  explicit BacklogEvent(std::vector<int>& values) : listener(values) {
    event.Connect(listener, &BacklogListener::OnRecord);
  }
  void Post(NEventQueue& queue, int value) {
    Record record = MakeRecord(value);
    event.Post(queue, record);
  }
  void PostCoalesced(NEventQueue& queue, int value) {
    Record record = MakeRecord(value);
    event.PostCoalesced(queue, record);
  }
  BacklogListener listener;
  RecordEvent event;
};

bool HoldsValuesUpTo(const std::vector<int>& values, int n) {
  std::vector<int> expected(static_cast<size_t>(n));
  std::iota(expected.begin(), expected.end(), 0);
  return values == expected;
}

double SecondsOf(const std::function<void()>& step) {
  const auto start = std::chrono::steady_clock::now();
  step();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The seconds per record of round(n), which times its own step, at a backlog
// of n: the best of three tries, each of rounds rounds.
double BestSecondsPerRecord(int n, int rounds, const std::function<double(int)>& round) {
  double best = std::numeric_limits<double>::infinity();
  for (int attempt = 0; attempt < 3; ++attempt) {
    double seconds = 0;
    for (int i = 0; i < rounds; ++i)
      seconds += round(n);
    best = std::min(best, seconds / (double{1} * n * rounds));
  }
  return best;
}

// The order in which the backlog tests destroy n events made oldest first.
enum class BacklogOrder { kOldestFirst, kNewestFirst, kInterleaved, kRandom };

std::vector<int> BacklogIndexes(int n, BacklogOrder order) {
  std::vector<int> indexes(static_cast<size_t>(n));
  std::iota(indexes.begin(), indexes.end(), 0);
  switch (order) {
  case BacklogOrder::kOldestFirst:
    break;
  case BacklogOrder::kNewestFirst:
    std::reverse(indexes.begin(), indexes.end());
    break;
  case BacklogOrder::kInterleaved: // every other one, then the rest
    std::stable_partition(indexes.begin(), indexes.end(), [](int i) { return i % 2 == 0; });
    break;
  case BacklogOrder::kRandom: {
    // Runs of 32 in random order, each from its oldest: anywhere in the
    // queue, while the memory of a run is read in order, so that the long
    // backlog does not pay a cache miss per event.
    constexpr int kRun = 32;
    std::vector<int> runs(static_cast<size_t>(n / kRun));
    std::iota(runs.begin(), runs.end(), 0);
    std::shuffle(runs.begin(), runs.end(), std::mt19937(12345));
    auto next = indexes.begin();
    for (const int run : runs) {
      std::iota(next, next + kRun, run * kRun);
      next += kRun;
    }
    break;
  }
  }
  return indexes;
}

// Makes n events, each posting one record (coalesced or not) and a kept one
// after every eighth; answers the seconds taken to destroy them in order,
// once the kept ones have run in the order posted.
double SecondsDestroyingUndrained(NEventQueue& queue, int n, bool coalesced, BacklogOrder order) {
  std::vector<int> values;
  std::deque<std::optional<BacklogEvent>> doomed, kept;
  int next = 0;
  for (int i = 0; i < n; ++i) {
    BacklogEvent& posted = doomed.emplace_back().emplace(values);
    BacklogEvent* after = i % 8 == 0 ? &kept.emplace_back().emplace(values) : nullptr;
    if (coalesced) {
      posted.PostCoalesced(queue, -1);
      if (after) after->PostCoalesced(queue, next++);
    } else {
      posted.Post(queue, -1);
      if (after) after->Post(queue, next++);
    }
  }
  const std::vector<int> indexes = BacklogIndexes(n, order);
  const double seconds = SecondsOf([&] {
    for (const int i : indexes)
      doomed[static_cast<size_t>(i)].reset();
  });
  queue.ExecutePending();
  EXPECT_TRUE(HoldsValuesUpTo(values, next));
  return seconds;
}

// The sanitizers run each record several times slower: shorter backlogs
// there, 128 to 1 all the same.
#if defined(TESTS_UNDER_ASAN) || defined(TESTS_UNDER_TSAN)
constexpr int kShortBacklog = 1 << 8, kLongBacklog = 1 << 15;
#else
constexpr int kShortBacklog = 1 << 10, kLongBacklog = 1 << 17;
#endif

// Each case times one step at a short backlog (in rounds) and at a long one
// (in one round of as many records): a record costs about the same at either.
TEST_F(NEventQueueTest, ARecordCostsAboutTheSameHoweverLongTheBacklog) {
  struct Case {
    std::string name;
    std::function<double(int)> round;
  };
  std::vector<Case> cases = {
      {"draining one event posted n times",
       [&](int n) {
         std::vector<int> values;
         BacklogEvent event(values);
         for (int i = 0; i < n; ++i)
           event.Post(queue, i);
         const double seconds = SecondsOf([&] { queue.ExecutePending(); });
         EXPECT_TRUE(HoldsValuesUpTo(values, n));
         return seconds;
       }},
      {"draining n events posted once each",
       [&](int n) {
         std::vector<int> values;
         std::deque<BacklogEvent> events;
         for (int i = 0; i < n; ++i)
           events.emplace_back(values).Post(queue, i);
         const double seconds = SecondsOf([&] { queue.ExecutePending(); });
         EXPECT_TRUE(HoldsValuesUpTo(values, n));
         return seconds;
       }},
      // A kept event's records wait among theirs. The posts after the
      // destruction fill the block, which then drops the cleared entries; a
      // cancelled event has entries on both sides of that.
      {"destroying n undrained events",
       [&](int n) {
         std::vector<int> values;
         BacklogEvent kept(values), cancelled(values);
         auto doomed = std::make_unique<std::deque<BacklogEvent>>();
         int next = 0;
         for (int i = 0; i < n; ++i) {
           doomed->emplace_back(values).Post(queue, -1);
           if (i % 8 == 0) kept.Post(queue, next++);
         }
         const double seconds = SecondsOf([&] { doomed.reset(); });
         for (int i = 0; i < n; ++i) {
           kept.Post(queue, next++);
           cancelled.Post(queue, -1);
         }
         cancelled.event.CancelPending();
         queue.ExecutePending();
         EXPECT_TRUE(HoldsValuesUpTo(values, next));
         return seconds;
       }},
  };
  // Events that each wait once, posted or coalesced (then still on the
  // queue's lock-free list), destroyed in every order.
  const struct {
    const char* name;
    BacklogOrder order;
  } orders[] = {{"oldest first", BacklogOrder::kOldestFirst},
                {"newest first", BacklogOrder::kNewestFirst},
                {"interleaved", BacklogOrder::kInterleaved},
                {"in random order", BacklogOrder::kRandom}};
  for (const bool coalesced : {false, true}) {
    for (const auto& order : orders) {
      cases.push_back({std::string("destroying n undrained ") +
                           (coalesced ? "coalesced" : "posted") + " events " + order.name,
                       [&, coalesced, order = order.order](int n) {
                         return SecondsDestroyingUndrained(queue, n, coalesced, order);
                       }});
    }
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const double shortCost =
        BestSecondsPerRecord(kShortBacklog, kLongBacklog / kShortBacklog, c.round);
    const double longCost = BestSecondsPerRecord(kLongBacklog, 1, c.round);
    EXPECT_LT(longCost, 8 * shortCost)
        << "per record: " << 1e9 * shortCost << " ns at " << kShortBacklog << ", " << 1e9 * longCost
        << " ns at " << kLongBacklog;
  }
}

} // namespace

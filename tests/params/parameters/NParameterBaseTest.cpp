/*
 * Checks the base behaviour of parameters: how setup treats names, owners and storing, and how a
 * change reaches its listeners. Posted changes go through the process-wide event queue and arrive
 * when it is drained, with repeated posts merged into one record, while notify events run at once
 * inside the call. The later tests hold the calls made on the audio thread to their rules: no
 * allocation, no waiting for the global lock and no escaping exception.
 */
#include "params/parameters/NParameterBase.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <stdexcept>
#include <thread>

#include "AllocationCounter.h"
#include "tests/params/ParameterTestSupport.h"
#include "core/LockTestSupport.h"
#include "core/containers/NException.h"
#include "core/threads/NGlobalLock.h"
#include "params/kinds/NParameterDouble.h"
#include "params/parameters/NParameterList.h"
#include "params/parameters/NParameterReportOwner.h"

using namespace parametertest;

namespace {

const char* const kItems[] = {"Sine", "Saw", "Square"};
// SetItems is given the address of this pointer, so it has to be a variable of its own; the
// address of the array kItems would have another type.
const char* const* kTable = kItems;

class Owner : public NParameterOwner {};

} // namespace

using NParameterBaseSignal = SignalTest;

TEST(NParameterBaseSetup, Names) {
  Owner owner;
  NParameter parameter;
  // A short name of "~" means none, and it also keeps the parameter from storing itself. An empty
  // short name, as used below, falls back to the full name.
  parameter.Setup(&owner, "Bypass", "~", "help");
  EXPECT_EQ(PrintableText(parameter.GetName(false)), "Bypass");
  EXPECT_TRUE(parameter.GetShortName().IsEmpty());
  EXPECT_FALSE(parameter.StoresItself());
  EXPECT_EQ(PrintableText(parameter.GetHelp()), "help");

  NParameter plain;
  plain.Setup(&owner, "Input Gain", "", "");
  EXPECT_EQ(PrintableText(plain.GetShortName()), "Input Gain");
  EXPECT_TRUE(plain.StoresItself());

  // With an empty name the short name "Other" is ignored as well, but the help text is still
  // replaced.
  plain.Setup(nullptr, "", "Other", "more help");
  EXPECT_EQ(PrintableText(plain.GetName(false)), "Input Gain"); // an empty name changes no text
  EXPECT_EQ(PrintableText(plain.GetShortName()), "Input Gain");
  EXPECT_EQ(PrintableText(plain.GetHelp()), "more help");
  EXPECT_EQ(plain.GetOwner(), &owner); // a null owner leaves it

  // Parameters are listed in the order of their setup, and the second setup of plain adds no
  // second entry.
  ASSERT_EQ(owner.GetOwnParameters().Count(), 2);
  EXPECT_EQ(owner.GetOwnParameters()[0], &parameter);
  EXPECT_EQ(owner.GetOwnParameters()[1], &plain);
}

TEST(NParameterBaseSetup, StoresNothingWhenNotStoringItself) {
  NDecibelParameter parameter(-24, 24);
  parameter.Declare(nullptr, "Bypass", "~", "");
  // Moves the value to the top of its range, so there is a setting that could have been written.
  parameter.SetNormalized(1);
  NXmlElement document("settings");
  parameter.Store(Writing(document), true);
  EXPECT_TRUE(document.GetAttributes().IsEmpty());
}

TEST(NParameterBaseSetup, ListDeclarationValidatesButKeepsTheDefault) {
  NParameterList list;
  list.GetValue().SetItems(&kTable, 3);
  // Default 7 lies outside the three items: the current index is limited to 2, the last one, while
  // the default index keeps the 7 it was given.
  RegisterListParameter(list, nullptr, "Shape", "Shape", "", 7);
  EXPECT_EQ(list.GetValue().GetIndex(), 2);
  EXPECT_EQ(list.GetValue().GetDefaultIndex(), 7);
  EXPECT_TRUE(list.GetFlags(0) & NParameterBase::kDiscrete);
}

TEST_F(NParameterBaseSignal, FivePostsOneDelivery) {
  NDecibelParameter parameter(-24, 24);
  ParameterListener listener;
  parameter.ValueChangedEvent().Connect(listener, &ParameterListener::OnEvent);
  for (int i = 0; i < 5; ++i)
    parameter.SetNormalized(0.1 * i);
  // The record of the first post is still waiting, so the four later ones add nothing to the
  // queue.
  EXPECT_EQ(NEventQueue::ProcessQueue().GetCount(), 1);
  Drain();
  EXPECT_EQ(listener.calls, 1);
  EXPECT_EQ(listener.last, &parameter);
  parameter.PostValueChanged(); // a new drain, a new delivery
  Drain();
  EXPECT_EQ(listener.calls, 2);
}

TEST_F(NParameterBaseSignal, NoCallbackQueuesNothing) {
  NDecibelParameter parameter(-24, 24);
  // A post without a listener still reports success, though it leaves the queue empty.
  EXPECT_TRUE(parameter.PostValueChanged());
  EXPECT_EQ(NEventQueue::ProcessQueue().GetCount(), 0);
}

TEST_F(NParameterBaseSignal, TwoPostingThreadsOneRecord) {
  NDecibelParameter parameter(-24, 24);
  ParameterListener listener;
  parameter.ValueChangedEvent().Connect(listener, &ParameterListener::OnEvent);
  std::atomic<bool> go{false};
  auto post = [&] {
    // Both threads spin here until go is set, so that their posts overlap instead of running one
    // thread after the other.
    while (!go.load()) {
    }
    for (int i = 0; i < 1000; ++i)
      parameter.PostValueChanged();
  };
  std::thread first(post), second(post);
  go = true;
  first.join();
  second.join();
  EXPECT_EQ(NEventQueue::ProcessQueue().GetCount(), 1);
  Drain();
  EXPECT_EQ(listener.calls, 1);
}

TEST_F(NParameterBaseSignal, SignalChangeDeferredAgainstDiscrete) {
  ParameterListener notified, deferred, edited, posted;
  // The same four listeners serve both parameters below, so their counts carry on from gain to
  // list.
  auto connect = [&](NParameterBase& parameter) {
    parameter.NotifyEvent().Connect(notified, &ParameterListener::OnEvent);
    parameter.DeferredChangeEvent().Connect(deferred, &ParameterListener::OnEvent);
    parameter.EditEvent().Connect(edited, &ParameterListener::OnEvent);
    parameter.ValueChangedEvent().Connect(posted, &ParameterListener::OnEvent);
  };
  NDecibelParameter gain(-24, 24);
  gain.Declare(nullptr, "Gain", "Gain", "");
  gain.SetFlag(0, NParameterBase::kDeferred, true);
  connect(gain);
  // A deferred parameter raises the deferred event in place of the notify event when the change is
  // not forced.
  gain.SignalChange(false, false, false);
  EXPECT_EQ(deferred.calls, 1);
  EXPECT_EQ(notified.calls, 0);
  gain.SignalChange(true, true, true); // forced: notified at once
  EXPECT_EQ(notified.calls, 1);
  EXPECT_EQ(edited.calls, 1);
  Drain();
  EXPECT_EQ(posted.calls, 1);

  NParameterList list;
  list.GetValue().SetItems(&kTable, 3);
  RegisterListParameter(list, nullptr, "Shape", "Shape", "", 0);
  list.SetFlag(0, NParameterBase::kDeferred, true);
  connect(list);
  list.SignalChange(false, false, false);
  EXPECT_EQ(notified.calls, 2); // discrete: never deferred
  EXPECT_EQ(deferred.calls, 1);
}

TEST_F(NParameterBaseSignal, NotifyMarksTheOwnerWhenShown) {
  Owner owner;
  NDecibelParameter parameter(-24, 24);
  parameter.Declare(&owner, "Gain", "Gain", "");
  parameter.SetFlag(0, NParameterBase::kShownInEditor, false);
  parameter.ApplyNormalized(0.5);
  EXPECT_FALSE(owner.IsRefreshPending());
  parameter.SetFlag(0, NParameterBase::kShownInEditor, true);
  // The same position is applied again, so the refresh mark depends on the flag and not on a
  // change of value.
  parameter.ApplyNormalized(0.5);
  EXPECT_TRUE(owner.IsRefreshPending());
  // Position 0.5 lies in the middle of -24..24, which is 0 dB.
  EXPECT_DOUBLE_EQ(parameter.GetProcessingValue(), 0);
}

// The audio thread's calls allocate nothing once the queue holds the record.
TEST_F(NParameterBaseSignal, AudioPathsAllocateNothing) {
  NDecibelGainParameter gain(-24, 24);
  gain.Declare(nullptr, "Gain", "Gain", "");
  ParameterListener listener;
  gain.ValueChangedEvent().Connect(listener, &ParameterListener::OnEvent);
  gain.NotifyEvent().Connect(listener, &ParameterListener::OnEvent);
  gain.SetNormalized(0.25); // the first post may grow the queue
  double start = 0, step = 0;
  const int64_t blocks = allocationtest::AllocationsDuring([&] {
    for (int i = 0; i < 100; ++i) {
      gain.SetNormalized(0.01 * i);
      gain.PostValueChanged();
      gain.ApplyNormalized(0.01 * i);
      gain.GetRamp(64, start, step, 1);
    }
  });
  EXPECT_EQ(blocks, 0);
  // One listener serves both events, but the queue is not drained here, so only notify calls
  // count. They come from ApplyNormalized, once per pass; SetNormalized and PostValueChanged add
  // none.
  EXPECT_EQ(listener.calls, 100); // the notify event ran each time
}

namespace {

// A report owner with empty overrides that counts the change events delivered to it.
class Generator : public NGeneratorReportOwner {
public:
  void CommitEdit() override {}
  void RenderHarmonics() override {}
  NString GetShapeBlendText(double) const override { return NString(); }
  void OnChange(NGeneratorChangeData&) { ++deliveries; }
  int deliveries = 0;
};

} // namespace

// The posts and raises the audio thread makes finish while another thread
// holds the global lock; the posts are delivered at the next drain.
TEST_F(NParameterBaseSignal, AudioThreadPostsAndRaisesTakeNoLockAnotherThreadHolds) {
  NDecibelParameter parameter(-24, 24);
  ParameterListener listener, notified;
  parameter.ValueChangedEvent().Connect(listener, &ParameterListener::OnEvent);
  parameter.NotifyEvent().Connect(notified, &ParameterListener::OnEvent);
  Generator generator;
  generator.ChangeEvent().Connect(generator, &Generator::OnChange);
  const std::function<void()> posts[] = {
      [&] { parameter.SetNormalized(0.5); },
      [&] { parameter.PostValueChanged(); },
      [&] { generator.Report(true); },
      [&] { parameter.ApplyNormalized(0.25); },
  };
  for (const auto& post : posts) {
    // The lock is taken anew for each call, so a failure points to one of them and does not block
    // the next.
    locktest::HeldElsewhere held(NGlobalLock::Lock(), locktest::kExclusive);
    // The async policy forces a thread of its own; a deferred call would not start during the
    // timed wait.
    auto done = std::async(std::launch::async, post);
    const bool finished = done.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    // Released before the future goes out of scope, because the destructor of a future from
    // std::async waits for its call. A post stuck on the lock can then finish, and the test fails
    // instead of hanging.
    held.Release();
    EXPECT_TRUE(finished) << "the call waited for the global lock";
  }
  // Checked before the drain: ApplyNormalized has already raised its notify event inside the call,
  // and the other posts raise none.
  EXPECT_EQ(notified.calls, 1);
  Drain();
  // The parameter's posts from separate threads merged into a single delivery.
  EXPECT_EQ(listener.calls, 1);
  EXPECT_EQ(generator.deliveries, 1);
}

namespace {

// Throws one exception of the framework's own kind and one from the standard library, since both
// have to be stopped.
class ThrowingListener : public NEventTarget {
public:
  void OnFramework(NParameterEventData&) { NException::Raise("refused", 0); }
  void OnOther(NParameterEventData&) { throw std::runtime_error("broken"); }
};

} // namespace

TEST_F(NParameterBaseSignal, NoExceptionLeavesTheAudioPaths) {
  NDecibelParameter parameter(-24, 24);
  ThrowingListener listener;
  parameter.NotifyEvent().Connect(listener, &ThrowingListener::OnFramework);
  parameter.NotifyEvent().Connect(listener, &ThrowingListener::OnOther);
  EXPECT_NO_THROW(parameter.ApplyNormalized(0.25));
  // The value is set although both listeners threw: -24 + 0.25 * 48 = -12.
  EXPECT_EQ(parameter.GetProcessingValue(), -12);
  EXPECT_NO_THROW(parameter.SignalChange(true, true, true));
}

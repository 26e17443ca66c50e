#include "params/parameters/NParameterProxy.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "AllocationCounter.h"
#include "tests/params/ParameterTestSupport.h"
#include "TestText.h"
#include "WaitUntil.h"
#include "core/threads/NCriticalSection.h"
#include "params/kinds/NParameterDouble.h"

namespace {

using parametertest::ParameterListener;

class TestProxy : public NParameterProxy {
public:
  NParameterBase* GetTarget() const override { return target; }
  bool IsNonBlocking() const override { return nonBlocking; }

  NParameterBase* target = nullptr;
  bool nonBlocking = false;
};

// A percent target, 0 to 100.
class Target : public NPercentParameter {
public:
  Target() : NPercentParameter(0.0, 100.0) {}
};

// Holds a lock on a thread of its own until told to let go.
class LockHolder {
public:
  explicit LockHolder(NCriticalSection& lock)
      : mThread([this, &lock] {
          lock.Acquire(true, true, false);
          mHeld = true;
          while (!mRelease)
            std::this_thread::yield();
          lock.Release(true);
        }) {
    while (!mHeld)
      std::this_thread::yield();
  }
  ~LockHolder() { Release(); }
  void Release() {
    mRelease = true;
    if (mThread.joinable()) mThread.join();
  }

private:
  std::atomic<bool> mHeld{false};
  std::atomic<bool> mRelease{false};
  std::thread mThread;
};

struct LockedProxy {
  NCriticalSection lock;
  Target target;
  TestProxy proxy;
  LockedProxy() {
    proxy.SetLock(&lock);
    proxy.target = &target;
    proxy.Setup(nullptr, "Parameter 1 Value", "P1V", "");
  }
};

TEST(NParameterProxy, WithoutATargetGivesNeutralResultsButStillNotifies) {
  NCriticalSection lock;
  TestProxy proxy;
  proxy.SetLock(&lock);
  proxy.Setup(nullptr, "Parameter 3 Range", "P3R", "");
  ParameterListener listener;
  proxy.NotifyEvent().Connect(listener, &ParameterListener::OnEvent);

  EXPECT_DOUBLE_EQ(proxy.GetDefaultNormalized(), 0.5);
  EXPECT_DOUBLE_EQ(proxy.GetNormalized(), 0.0);
  EXPECT_DOUBLE_EQ(proxy.GetAppliedNormalized(), 0.0);
  EXPECT_DOUBLE_EQ(proxy.ParseDisplayText("50"), 0.0);
  EXPECT_EQ(proxy.GetValueText(), NString());
  EXPECT_EQ(proxy.GetDisplayText(0.3), NString());
  EXPECT_EQ(proxy.GetHelp(), NString());
  EXPECT_FALSE(proxy.SetNormalized(0.7));
  EXPECT_FALSE(proxy.ScaleByFactor(2));
  EXPECT_EQ(proxy.GetValueObject(), nullptr);
  proxy.ApplyNormalized(0.7);
  EXPECT_EQ(listener.calls, 1);
  EXPECT_EQ(listener.last, &proxy);
  EXPECT_EQ(proxy.GetName(true), NString("Parameter 3 Range"));
}

TEST(NParameterProxy, ForwardsToItsTarget) {
  LockedProxy p;
  p.target.Declare(nullptr, "Mix", "Mix", "");
  p.target.GetValue().SetDefault(25);
  EXPECT_TRUE(p.proxy.SetNormalized(0.4));
  EXPECT_FALSE(p.proxy.SetNormalized(0.4)); // no change
  EXPECT_DOUBLE_EQ(p.target.GetNormalized(), 0.4);
  EXPECT_DOUBLE_EQ(p.proxy.GetNormalized(), 0.4);
  p.proxy.ApplyNormalized(0.6);
  EXPECT_DOUBLE_EQ(p.target.GetAppliedNormalized(), 0.6);
  EXPECT_DOUBLE_EQ(p.proxy.GetAppliedNormalized(), 0.6);
  EXPECT_DOUBLE_EQ(p.proxy.GetDefaultNormalized(), 0.25);
  EXPECT_EQ(p.proxy.GetValueText(), p.target.GetValueText());
  EXPECT_EQ(p.proxy.GetDisplayText(0.3), p.target.GetDisplayText(0.3));
  EXPECT_DOUBLE_EQ(p.proxy.ParseDisplayText("80"), p.target.ParseDisplayText("80"));
  p.proxy.ApplyStoredValue();
  EXPECT_DOUBLE_EQ(p.target.GetAppliedNormalized(), 0.4);
  // A proxy stores nothing of its own.
  NXmlElement document("settings");
  p.proxy.Store(parametertest::Writing(document), true);
  EXPECT_TRUE(document.GetAttributes().IsEmpty());
}

// A target whose conversions reach the proxy again.
class ReentrantTarget : public Target {
public:
  NString GetValueText() const override {
    innerText = proxy->GetValueText();
    innerValue = proxy->GetNormalized();
    return "outer";
  }
  bool SetNormalized(double position) noexcept override {
    innerChanged = proxy->SetNormalized(position);
    return Target::SetNormalized(position);
  }
  TestProxy* proxy = nullptr;
  mutable NString innerText = "unset";
  mutable double innerValue = -1;
  bool innerChanged = true;
};

TEST(NParameterProxy, ReentryOnItsOwnThreadGetsTheNeutralResult) {
  NCriticalSection lock;
  ReentrantTarget target;
  TestProxy proxy;
  proxy.SetLock(&lock);
  proxy.target = &target;
  target.proxy = &proxy;
  ASSERT_TRUE(proxy.SetNormalized(0.5));
  EXPECT_FALSE(target.innerChanged);
  EXPECT_EQ(proxy.GetValueText(), NString("outer"));
  EXPECT_EQ(target.innerText, NString());
  // The value operations are a kind of their own: a text may ask them.
  EXPECT_DOUBLE_EQ(target.innerValue, 0.5);
}

TEST(NParameterProxy, ABusyLockKeepsWritesPendingUntilTheNextHolder) {
  LockedProxy p;
  {
    LockHolder holder(p.lock);
    // Neither call waits; the latest write of each kind is kept.
    EXPECT_TRUE(p.proxy.SetNormalized(0.1));
    EXPECT_TRUE(p.proxy.SetNormalized(0.25));
    p.proxy.ApplyNormalized(0.75);
    EXPECT_DOUBLE_EQ(p.target.GetNormalized(), 0.0);
    EXPECT_DOUBLE_EQ(p.proxy.GetNormalized(), 0.25);
    EXPECT_DOUBLE_EQ(p.proxy.GetAppliedNormalized(), 0.75);
    // A waiting operation that may only try gives its neutral result.
    p.proxy.nonBlocking = true;
    EXPECT_DOUBLE_EQ(p.proxy.GetDefaultNormalized(), 0.5);
    EXPECT_EQ(p.proxy.GetValueText(), NString());
    p.proxy.nonBlocking = false;
  }
  // The next operation that holds the lock passes them on first.
  EXPECT_EQ(p.proxy.GetValueText(), p.target.GetDisplayText(0.25));
  EXPECT_DOUBLE_EQ(p.target.GetNormalized(), 0.25);
  EXPECT_DOUBLE_EQ(p.target.GetAppliedNormalized(), 0.75);
}

// A target whose value text and position take until it is let go.
class SlowTarget : public Target {
public:
  NString GetValueText() const override {
    Hold();
    return Target::GetValueText();
  }
  double GetNormalized() const override {
    Hold();
    return Target::GetNormalized();
  }
  void Hold() const {
    if (release) return;
    inside = true;
    while (!release)
      std::this_thread::yield();
  }
  mutable std::atomic<bool> inside{false};
  std::atomic<bool> release{false};
};

TEST(NParameterProxy, AWriteThatMetAReadOfTheProxyLandsWhenTheReadEnds) {
  // A host write meeting a read of either kind on another thread.
  for (const bool textRead : {true, false}) {
    SCOPED_TRACE(textRead ? "text read" : "value read");
    NCriticalSection lock;
    SlowTarget target;
    TestProxy proxy;
    proxy.SetLock(&lock);
    proxy.target = &target;
    std::thread gui([&] {
      if (textRead)
        proxy.GetValueText();
      else
        proxy.GetNormalized();
    });
    while (!target.inside)
      std::this_thread::yield();
    EXPECT_TRUE(proxy.SetNormalized(0.5));
    proxy.ApplyNormalized(0.5);
    EXPECT_DOUBLE_EQ(target.GetValue().GetValue(), 0.0);
    target.release = true;
    gui.join();
    // No further call on the proxy: the read's hold passed the writes on.
    EXPECT_DOUBLE_EQ(target.GetNormalized(), 0.5);
    EXPECT_DOUBLE_EQ(target.GetAppliedNormalized(), 0.5);
  }
}

TEST(NParameterProxy, TwoThreadsOnOneProxyDropNothing) {
  LockedProxy p;
  constexpr int kWrites = 20000;
  std::atomic<bool> writing{true};
  std::atomic<int> emptyTexts{0};
  std::atomic<int> reads{0};
  std::thread gui([&] {
    while (writing) {
      if (p.proxy.GetValueText().IsEmpty()) ++emptyTexts;
      p.proxy.GetNormalized();
      ++reads;
    }
  });
  for (int i = 1; i <= kWrites; ++i) {
    // Reads run between the writes: every hundredth write waits for a read
    // after the last wait.
    if (i % 100 == 1) {
      const int seen = reads.load();
      if (!WaitUntil([&] { return reads.load() > seen; })) break;
    }
    const double position = double(i) / kWrites;
    p.proxy.SetNormalized(position);
    p.proxy.ApplyNormalized(position);
  }
  writing = false;
  gui.join();
  EXPECT_EQ(emptyTexts, 0); // a text asked while the host wrote waited, not dropped
  // A last write that met the reader's hold is pending; the proxy's next
  // operation lands it.
  EXPECT_DOUBLE_EQ(p.proxy.GetNormalized(), 1.0);
  EXPECT_DOUBLE_EQ(p.target.GetNormalized(), 1.0);
  EXPECT_DOUBLE_EQ(p.target.GetAppliedNormalized(), 1.0);
}

TEST(NParameterProxy, AudioThreadCallsAllocateNothingAndNeverWait) {
  if (!allocationtest::CountsEveryBlock()) GTEST_SKIP() << "counts are unreliable here";
  LockedProxy p;
  auto run = [&p] {
    for (int i = 0; i < 1000; ++i) {
      const double position = (i % 37) / 36.0;
      p.proxy.SetNormalized(position);
      p.proxy.ApplyNormalized(position);
      p.proxy.GetNormalized();
      p.proxy.GetAppliedNormalized();
    }
  };
  run(); // the thread's first entries
  EXPECT_EQ(allocationtest::AllocationsDuring(run), 0);
  LockHolder holder(p.lock);
  EXPECT_EQ(allocationtest::AllocationsDuring(run), 0);
}

} // namespace

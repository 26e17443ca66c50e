#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

#include "WaitUntil.h"
#include "core/events/NEventQueue.h"
#include "core/threads/NGlobalLock.h"
#include "core/threads/NScopedLock.h"
#include "signal/generator/NSignalGenerator.h"
#include "tests/AllocationCounter.h"

namespace {

constexpr int32_t kPreviewLength = 8192;

// Every stage of shape mode on, a custom sample mixed in.
void EditEveryStage(NSignalGenerator& g) {
  NAudioSamples sample;
  sample.Setup(1, 48000, 3000, true);
  for (int32_t i = 0; i < 3000; ++i)
    sample.GetChannel(0)[i] = static_cast<float>(std::sin(i * 0.01));
  g.SetCustomSample(sample);
  NSignalGenerator::ShapeSettings& s = g.EditShape;
  s.Shape = 6.4;
  s.EnvelopeDepth = 0.4;
  s.StepDepth = 0.3;
  s.CustomSampleDepth = 0.3;
  s.Smoothness = 1;
  s.Phase = 0.1;
  s.Skew = 0.3;
  s.FullSkew = -0.2;
  s.Halve = 0.2;
  s.Harmonic[2] = 0.5;
  s.HarmonicPhase[2] = 0.3;
  s.PostEnable = 1;
  s.PostWrap = 1;
  s.PostScale = 1.5;
  g.StepTypes[1] = 13;
  g.Fundamental = 0.8;
  g.TransformEnable = 1;
  g.AmplitudeTransformEnable = 1;
  g.CommitEdit();
}

struct TableListener : NEventTarget {
  std::atomic<int32_t> calls{0};
  void OnTable(NEventData&) { calls.fetch_add(1, std::memory_order_relaxed); }
};

} // namespace

TEST(SignalGeneratorThreads, UpdateAllocatesNothingAfterItsWarmUp) {
  if (!allocationtest::CountsEveryBlock()) GTEST_SKIP() << "the sanitizer keeps the heap";
  NSignalGenerator g;
  EditEveryStage(g);
  struct Case {
    int32_t mode;
    bool dirtyHarmonics;
  };
  for (const Case c : {Case{0, false}, Case{1, true}}) {
    g.Mode = c.mode;
    g.HarmonicsDirty = c.dirtyHarmonics;
    g.Update(); // the warm-up
    const int64_t blocks = allocationtest::AllocationsDuring([&] {
      double sum = 0;
      for (int32_t i = 0; i < 1000; ++i) {
        g.HarmonicsDirty.store(c.dirtyHarmonics, std::memory_order_relaxed);
        g.CustomShape.BumpVersion(); // an edit: the curves rebuild in place
        g.Transform.BumpVersion();
        g.Update();
        sum += g.Wavetable.ValueAt(i * 0.001);
        if (i % 100 == 0) g.Integrate(true);
      }
      EXPECT_TRUE(std::isfinite(sum));
    });
    EXPECT_EQ(blocks, 0) << "mode " << c.mode;
  }
}

// The audio thread renders and reads the table while the GUI thread edits,
// commits and changes the custom sample, as an owner's threads do: edits and
// commits under the lock reference, which the audio thread's TryUpdate and
// TryIntegrate try.
TEST(SignalGeneratorThreads, AudioAndGuiThreadsShareTheGenerator) {
  NSignalGenerator g;
  EditEveryStage(g);
  TableListener listener;
  g.TableChanged.Connect(listener, &TableListener::OnTable);
  g.Update();
  std::atomic<bool> stop{false};
  std::thread audio([&] {
    double sum = 0;
    // Until a rebuild got through: a GUI thread descheduled inside its hold
    // could cover every try of the blocks run meanwhile.
    bool rebuilt = false;
    for (int32_t block = 0; !stop.load(std::memory_order_relaxed) || block < 200 || !rebuilt;
         ++block) {
      if (g.TableDirty.exchange(false, std::memory_order_relaxed) || block % 3 == 0) {
        if (g.TryUpdate())
          rebuilt = true;
        else
          g.TableDirty.store(true, std::memory_order_relaxed);
      }
      for (int32_t i = 0; i < 64; ++i)
        sum += g.Wavetable.ValueAt((block * 64 + i) / 480.0);
      g.HighlightPosition.store(block * 0.01, std::memory_order_relaxed);
      if (block % 50 == 0) (void)g.TryIntegrate(block % 100 == 0);
    }
    EXPECT_TRUE(std::isfinite(sum));
  });
  NAudioSamples sample;
  sample.Setup(1, 48000, 5000, true);
  for (int32_t round = 0; round < 60; ++round) {
    {
      NScopedLock hold(*g.LockReference, true, true);
      g.EditShape.Shape = (round % 16) + 0.5;
      g.EditShape.Smoothness = (round % 4) * 0.25;
      g.Mode = round % 5 == 4 ? 1 : 0;
      g.HarmonicsDirty.store(g.Mode == 1, std::memory_order_relaxed);
      g.CommitEdit();
    }
    g.TableDirty.store(true, std::memory_order_relaxed);
    if (round % 10 == 0) {
      sample.GetChannel(0)[round] = 0.5f;
      g.SetCustomSample(sample);
    }
    if (round % 17 == 0) g.ClearCustomSample();
    std::vector<float> preview(kPreviewLength);
    g.RenderPreview(preview.data());
    (void)g.HighlightPosition.load(std::memory_order_relaxed);
    NEventQueue::ProcessQueue().ExecutePending();
  }
  stop = true;
  audio.join();
  NEventQueue::ProcessQueue().ExecutePending();
  EXPECT_GT(listener.calls.load(), 0);
}

// An edit marked on the audio thread posts EditChanged without the
// framework's global lock, which another thread may hold for as long as its
// events run; the post still arrives, once.
TEST(SignalGeneratorThreads, PostEditChangedNeverWaitsForTheGlobalLock) {
  NGlobalLock::SetRunning(true);
  NSignalGenerator g;
  TableListener listener;
  g.EditChanged.Connect(listener, &TableListener::OnTable);
  std::atomic<bool> held{false}, release{false}, returned{false};
  std::thread other([&] {
    const NGlobalLock lock;
    held = true;
    while (!release.load())
      std::this_thread::yield();
  });
  ASSERT_TRUE(WaitUntil([&] { return held.load(); }));
  std::thread audio([&] {
    g.PostEditChanged();
    g.PostEditChanged();
    returned = true;
  });
  const bool inTime = WaitUntil([&] { return returned.load(); });
  release = true;
  other.join();
  audio.join();
  NEventQueue::ProcessQueue().ExecutePending();
  NGlobalLock::SetRunning(false);
  EXPECT_TRUE(inTime);
  EXPECT_EQ(listener.calls.load(), 1);
}

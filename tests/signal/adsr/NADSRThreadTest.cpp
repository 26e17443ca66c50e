#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

#include "WaitUntil.h"

#include "core/threads/NSRWLock.h"
#include "io/store/NStoreContext.h"
#include "io/xml/NXmlElement.h"
#include "signal/adsr/NADSR.h"
#include "signal/generator/NSignalGenerator.h"

namespace {

using S = NADSRSettings;

// The owner's block in its calling order, inside the processing lock taken
// shared by trying only: a block that finds it busy plays nothing new.
struct AudioSide {
  AudioSide(NADSR& envelope, NSRWLock& processing) : adsr(envelope), lock(processing) {}

  NADSR& adsr;
  NSRWLock& lock;
  NADSRVoice voice;
  std::atomic<int64_t> blocks{0};
  bool finite = true;

  void Block(int64_t i) {
    if (!lock.Acquire(false, false, false)) return;
    Rebuild();
    if (i % 40 == 0) adsr.ProcessVoice(voice, static_cast<double>(i % 13));
    if (i % 40 == 25) adsr.ReleaseVoice(voice, 4, true);
    if (i % 97 == 0) { // the owner's hard retrigger
      voice.ResetToIdle();
      adsr.ProcessVoice(voice, 0);
    }
    adsr.SetTempo(adsr.Template, 90 + static_cast<double>(i % 5) * 15);
    Rebuild();
    const double level = adsr.NextValue(voice, 128);
    finite = finite && std::isfinite(level);
    lock.Release(false);
    ++blocks;
  }
  // A marked template rebuilds, or stays marked while the lock is busy.
  void Rebuild() {
    if (adsr.Dirty.exchange(false) && !adsr.TryUpdate()) adsr.Dirty.store(true);
  }
};

// Documents of both forms, tempo-synced and with the tremolo over every
// stage, so that a load changes what the audio side reads.
void Edit(NADSR& adsr, int32_t round) {
  adsr.Settings.Edited(S::kAttack) = 0.005 + 0.001 * (round % 7);
  adsr.Settings.Edited(S::kTremolo) = round % 2 == 0 ? 0.4 : 0;
  adsr.Settings.CommitEdited();
  adsr.Dirty.store(true);
}

} // namespace

TEST(ADSRThreads, AudioVoicesBesideAGuiThreadThatStoresLoadsAndEdits) {
  NSRWLock lock;
  NADSR adsr;
  adsr.SampleRate = 48000;
  adsr.Lock = &lock;
  adsr.Update();
  AudioSide audio(adsr, lock);
  audio.voice.ResetToIdle();

  NXmlElement stages(NString::FromAnsi("ADSR"));
  adsr.TremoloInDecayStage = adsr.TremoloInReleaseStage = true;
  adsr.ADSRTempoSync = 2;
  adsr.TremoloSync = 15;
  adsr.Store(NStoreContext(NStoreContext::kWrite, &stages));
  NXmlElement drawn(NString::FromAnsi("ADSR"));
  adsr.CustomShape = true;
  adsr.Store(NStoreContext(NStoreContext::kWrite, &drawn));

  std::atomic<bool> done{false};
  std::thread gui([&] {
    // On a busy machine the GUI's holds could cover every try of the audio
    // side: it goes on until some blocks have run beside it.
    for (int32_t round = 0; round < 200 || audio.blocks.load() < 20; ++round) {
      NXmlElement written(NString::FromAnsi("ADSR"));
      adsr.Store(NStoreContext(NStoreContext::kWrite, &written));
      adsr.Store(NStoreContext(0, round % 2 == 0 ? &stages : &drawn));
      Edit(adsr, round);
      if (round % 10 == 0) adsr.PostProcessRandomPreset();
    }
    done.store(true);
  });
  for (int64_t i = 0; !done.load() || i < 1000; ++i)
    audio.Block(i);
  gui.join();
  EXPECT_TRUE(audio.finite);
  EXPECT_GT(audio.blocks, 0);
}

namespace {

// Holds lock on a thread of its own for the scope, shared or exclusively.
class OtherHolder {
public:
  OtherHolder(NSRWLock& lock, bool exclusive) {
    mThread = std::thread([this, &lock, exclusive] {
      lock.Acquire(true, exclusive, false);
      mHeld = true;
      while (!mRelease.load())
        std::this_thread::yield();
      lock.Release(exclusive);
    });
    WaitUntil([this] { return mHeld.load(); });
  }
  ~OtherHolder() {
    mRelease = true;
    mThread.join();
  }

private:
  std::atomic<bool> mHeld{false}, mRelease{false};
  std::thread mThread;
};

} // namespace

// A tempo-synced template follows a new tempo from the audio thread without
// an exclusive take: beside another reader of the owner's lock, which the
// audio thread reads too, it rebuilds at once; while a writer holds the lock
// the old template plays, and the next block rebuilds it once.
TEST(ADSRThreads, ATempoRebuildNeedsNoExclusiveHoldAndWaitsForABusyLockOnly) {
  NSRWLock lock;
  NADSR adsr;
  adsr.SampleRate = 48000;
  adsr.Lock = &lock;
  adsr.ADSRTempoSync = 7; // stage times round up to whole beats
  adsr.Update();
  EXPECT_DOUBLE_EQ(adsr.Template.AttackEnd, 24000); // a beat at 120 bpm
  {
    OtherHolder reader(lock, false);
    ASSERT_TRUE(lock.Acquire(false, false, false)); // the block's hold
    adsr.SetTempo(adsr.Template, 60);
    lock.Release(false);
  }
  EXPECT_DOUBLE_EQ(adsr.Template.AttackEnd, 48000);
  {
    OtherHolder writer(lock, true);
    adsr.SetTempo(adsr.Template, 240);
    EXPECT_DOUBLE_EQ(adsr.Template.AttackEnd, 48000);
  }
  adsr.SetTempo(adsr.Template, 240);
  EXPECT_DOUBLE_EQ(adsr.Template.AttackEnd, 12000);
}

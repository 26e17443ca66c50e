#include <atomic>
#include <chrono>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "LFOTestSupport.h"
#include "WaitUntil.h"
#include "core/threads/NScopedLock.h"

using namespace lfotest;

namespace {

// A modulator preset naming the given number of targets from T1 on.
void FillPreset(NXmlElement& preset, int32_t links) {
  for (int32_t i = 0; i < links; ++i)
    preset.AddSubItem(NString("Parameter"))
        .SetAttribute("ParameterName",
                      NVariant(NString::FromAnsi(("T" + std::to_string(i + 1)).c_str())));
}

} // namespace

// Host automation switches Enabled on the audio thread (restoring the
// targets each time it goes off) and drives the links, while the editor
// loads link presets: the list is replaced only between the audio thread's
// uses of it, and the modulation-active flag reads the published count.
TEST(LFOThreads, EnabledOnTheAudioThreadBesideLinkPresetsFromTheEditor) {
  LFOPlugin plugin(1);
  NLFO& modulator = plugin.Mod(0);
  modulator.RestoreWhenDisabled = true;
  LoadLinks(modulator, {"T1", "T2"});
  NXmlElement presets[2] = {NXmlElement(NString("Preset")), NXmlElement(NString("Preset"))};
  FillPreset(presets[0], 3);
  FillPreset(presets[1], 6);
  std::atomic<bool> done{false};
  std::atomic<int32_t> blocks{0};
  std::thread audio([&] {
    for (int block = 0; !done.load() || block < 2000; ++block) {
      const double on = block % 2 == 0 ? 1.0 : 0.0;
      modulator.Enabled.SetNormalized(on);
      modulator.Enabled.ApplyNormalized(on);
      modulator.DriveLinksBipolar(std::sin(block * 0.01));
      (void)plugin.IsModulationActive();
      ++blocks;
    }
  });
  // 300 loads, then loads until 100 blocks ran beside them, ending on six.
  const int32_t blocksBefore = blocks.load();
  int load = 0;
  const auto loadPreset = [&] {
    EXPECT_TRUE(modulator.LoadPresetInfo(presets[load % 2]));
    ++load;
  };
  while (load < 300)
    loadPreset();
  WaitUntil([&] {
    loadPreset();
    return load % 2 == 0 && blocks.load() >= blocksBefore + 100;
  });
  done.store(true);
  audio.join();
  EXPECT_EQ(modulator.GetLinkCount(), 6);
  for (int i = 0; i < 6; ++i)
    EXPECT_GE(plugin.Target(i).GetNormalized(), 0.0);
}

// The editor holds the shape's lock (a commit of its edits) while a block
// finds the table marked: the block only tries the lock, plays the old table
// and leaves the mark, and the next block renders the edit.
TEST(LFOThreads, ABusyShapeLockDelaysTheTableToTheNextBlock) {
  LFOPlugin plugin(1);
  NLFO& modulator = plugin.Mod(0);
  NSignalGenerator& shape = modulator.shape;
  const float before = shape.Wavetable.Cycle()[1024];
  std::vector<float> input(64, 0.0f);
  float* inputs[] = {input.data()};

  std::atomic<bool> held{false}, release{false}, returned{false};
  std::thread editor([&] {
    const NScopedLock hold(*shape.LockReference, true, true);
    shape.EditShape.Shape = 2.5;
    shape.CommitEdit();
    shape.TableDirty.store(true);
    held = true;
    while (!release.load())
      std::this_thread::yield();
  });
  ASSERT_TRUE(WaitUntil([&] { return held.load(); }));
  std::thread audio([&] {
    plugin.MarkAudioThread();
    modulator.Process(inputs, 64, 1);
    returned = true;
  });
  const bool inTime = WaitUntil([&] { return returned.load(); });
  const bool stillMarked = shape.TableDirty.load();
  const float during = shape.Wavetable.Cycle()[1024];
  release = true;
  editor.join();
  audio.join();
  EXPECT_TRUE(inTime);
  EXPECT_TRUE(stillMarked);
  EXPECT_EQ(during, before);

  std::thread([&] {
    plugin.MarkAudioThread();
    modulator.Process(inputs, 64, 1);
  }).join();
  EXPECT_FALSE(shape.TableDirty.load());
  NSignalGenerator expected;
  expected.Assign(shape);
  expected.Update();
  EXPECT_FLOAT_EQ(shape.Wavetable.Cycle()[1024], expected.Wavetable.Cycle()[1024]);
  EXPECT_NE(shape.Wavetable.Cycle()[1024], before);
}

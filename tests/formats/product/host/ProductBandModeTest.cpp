// A band's stereo mode ("Mode LRMS 1", five steps LR, M, S, L, R) set by a
// host through both formats: the host reads back the step it set, and the
// band's VolPan module "ms1" takes the step's bank, switch and panorama at
// the tick after the blocks drove it. The host sets it beside an audio
// thread that runs blocks the whole time, in a block's change points, or
// while no blocks arrive (the band follows once they do).

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <functional>
#include <sstream>
#include <string>
#include <thread>

#include "FakeClock.h"
#include "ProductHostSupport.h"
#include "ProductVst2Support.h"
#include "ProductVst3Support.h"
#include "WaitUntil.h"
#include "modular/NAudioPluginModular.h"
#include "platform/ui/NTimerService.h"

namespace productbandmode {

using namespace producthost;

using ProductBandMode = ProductHostTest;

constexpr int32_t kMode = 45; // "Mode LRMS 1", a host parameter
constexpr int32_t kBlock = 256;

// What "ms1" holds at a step: its bank, its "Enabled" switch, its panorama.
struct Step {
  double value;
  int32_t bank;
  bool enabled;
  double pan;
};

// From LR through every other step and back; 0.3 is no step of five and
// is taken as the nearest, M (0.25).
const Step kSteps[] = {{0.25, 0, true, 0.0}, {0.5, 0, true, 1.0},  {0.75, 1, true, 0.0},
                       {1.0, 1, true, 1.0},  {0.0, 1, false, 0.5}, {0.3, 0, true, 0.0}};

double Quantised(double value) {
  return std::round(value * 4) / 4;
}

double ParameterAt(NAudioPlugin& plugin, const char* name) {
  const int32_t index = plugin.FindParameter(NString::FromAnsi(name));
  EXPECT_GE(index, 0) << name;
  return index < 0 ? NAN : plugin.GetParameterRecord(index).parameter->GetNormalized();
}

// "ms1" as a step's text, to compare against the step's own.
std::string Band(NAudioPlugin& plugin) {
  auto& modular = dynamic_cast<NAudioPluginModular&>(plugin);
  std::ostringstream text;
  text << "bank " << modular.FindModule(NString("ms1")).currentBank << ", "
       << (ParameterAt(plugin, "ms1 - Enabled") >= 0.5 ? "on" : "off") << ", pan "
       << ParameterAt(plugin, "ms1 - Panorama");
  return text.str();
}

std::string Band(const Step& step) {
  std::ostringstream text;
  text << "bank " << step.bank << ", " << (step.enabled ? "on" : "off") << ", pan " << step.pan;
  return text.str();
}

// A host's audio thread, running blocks until it is stopped; the host's
// own thread waits for the blocks it needs and ticks beside them.
class BlocksBeside {
public:
  explicit BlocksBeside(std::function<void()> block)
      : mThread([this, block = std::move(block)] {
          while (mRunning.load()) {
            block();
            mBlocks.fetch_add(1);
          }
        }) {}
  ~BlocksBeside() { Stop(); }
  BlocksBeside(const BlocksBeside&) = delete;
  BlocksBeside& operator=(const BlocksBeside&) = delete;

  void WaitForBlocks(int64_t count) {
    const int64_t from = mBlocks.load();
    WaitUntil([&] { return mBlocks.load() >= from + count; });
  }
  void Stop() {
    mRunning.store(false);
    if (mThread.joinable()) mThread.join();
  }

private:
  std::atomic<bool> mRunning{true};
  std::atomic<int64_t> mBlocks{0};
  std::thread mThread;
};

// The main thread's ticks, as a host's idle loop gives them, a little apart.
void Ticks(FakeClock& clock, const std::function<void()>& tick) {
  for (int32_t k = 0; k < 3; ++k) {
    clock.Advance(50);
    tick();
  }
}

// Each step set from the host's thread while the audio thread runs blocks:
// read back at once, the blocks drive it, the tick loads the bank.
TEST_F(ProductBandMode, AVst2HostSettingTheModeBesideTheBlocksSwitchesTheBand) {
  FakeClock clock;
  Vst2Product two;
  two.Start(static_cast<float>(kRate), kBlock);
  const auto idle = [&] { two.Dispatch(effIdle); };
  for (const Step& step : kSteps) {
    SCOPED_TRACE(step.value);
    BlocksBeside audio([&] { two.Render(kBlock, {kBlock}); });
    audio.WaitForBlocks(2);
    two.effect->setParameter(two.effect, kMode, static_cast<float>(step.value));
    EXPECT_FLOAT_EQ(two.effect->getParameter(two.effect, kMode), step.value);
    audio.WaitForBlocks(2);
    Ticks(clock, idle);
    audio.WaitForBlocks(2);
    audio.Stop();
    EXPECT_FLOAT_EQ(two.effect->getParameter(two.effect, kMode), Quantised(step.value));
    EXPECT_EQ(Band(two.Plugin()), Band(step));
  }
}

// The same with the host's transport stopped: what it set reads back, and
// the band follows once blocks arrive again, from the tick after the first.
TEST_F(ProductBandMode, AVst2HostSettingTheModeWithoutBlocksSwitchesTheBandOnceTheyArrive) {
  FakeClock clock;
  Vst2Product two;
  two.Start(static_cast<float>(kRate), kBlock);
  const auto idle = [&] { two.Dispatch(effIdle); };
  for (const Step& step : kSteps) {
    SCOPED_TRACE(step.value);
    clock.Advance(5000);
    two.effect->setParameter(two.effect, kMode, static_cast<float>(step.value));
    Ticks(clock, idle);
    EXPECT_FLOAT_EQ(two.effect->getParameter(two.effect, kMode), Quantised(step.value));
    const auto blocks = [&] { std::thread([&] { two.Render(2 * kBlock, {kBlock}); }).join(); };
    blocks();
    Ticks(clock, idle);
    blocks();
    EXPECT_FLOAT_EQ(two.effect->getParameter(two.effect, kMode), Quantised(step.value));
    EXPECT_EQ(Band(two.Plugin()), Band(step));
  }
}

// A VST3 host's change rides on a block's change points (at its start or
// in its middle) while it tells the controller the same, beside blocks
// running on the audio thread; or, with no blocks arriving, only the
// controller hears of it and the blocks that come later carry nothing.
TEST_F(ProductBandMode, AVst3HostSettingTheModeSwitchesTheBand) {
  FakeClock clock;
  const auto tick = [] { NTimerService::Tick(); };
  for (const int32_t offset : {0, kBlock / 2, -1}) {
    SCOPED_TRACE(offset < 0 ? "no blocks arriving" : "change point at " + std::to_string(offset));
    Product three;
    ASSERT_TRUE(three.Start(kRate, kBlock));
    for (const Step& step : kSteps) {
      SCOPED_TRACE(step.value);
      FakeChanges changes;
      changes.Add(kMode, {{std::max(offset, 0), step.value}});
      std::atomic<FakeChanges*> carried{nullptr};
      const auto block = [&] { three.Render(kBlock, {kBlock}, 0, carried.exchange(nullptr)); };
      if (offset < 0) {
        clock.Advance(5000);
        three.controller->setParamNormalized(kMode, step.value);
        Ticks(clock, tick);
        EXPECT_DOUBLE_EQ(three.controller->getParamNormalized(kMode), Quantised(step.value));
        const auto blocks = [&] { std::thread([&] { block(), block(); }).join(); };
        blocks();
        Ticks(clock, tick);
        blocks();
      } else {
        BlocksBeside audio(block);
        audio.WaitForBlocks(2);
        three.controller->setParamNormalized(kMode, step.value);
        carried.store(&changes);
        EXPECT_DOUBLE_EQ(three.controller->getParamNormalized(kMode), step.value);
        WaitUntil([&] { return carried.load() == nullptr; });
        audio.WaitForBlocks(2);
        Ticks(clock, tick);
        audio.WaitForBlocks(2);
        audio.Stop();
      }
      EXPECT_DOUBLE_EQ(three.controller->getParamNormalized(kMode), Quantised(step.value));
      EXPECT_EQ(Band(*three.plugin), Band(step));
    }
    three.Stop();
  }
}

} // namespace productbandmode

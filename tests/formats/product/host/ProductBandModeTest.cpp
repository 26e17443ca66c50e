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

// What a format's host does: sets the mode, reads it back, runs one block
// (the audio thread's) and ticks (its main thread's).
struct HostSide {
  std::function<void(double)> set;
  std::function<double()> read;
  std::function<void()> block;
  std::function<void()> tick;
  NAudioPlugin& plugin;
};

// Each step set while an audio thread runs blocks, driven by the blocks
// and its bank loaded by the tick; or set with the transport stopped, read
// back at once, and followed by the band once blocks arrive again (from
// the tick after the first). The host then reads the step back.
void ExpectEveryStepSwitchesTheBand(FakeClock& clock, HostSide& host, bool besideBlocks) {
  for (const Step& step : kSteps) {
    SCOPED_TRACE(step.value);
    if (besideBlocks) {
      BlocksBeside audio(host.block);
      audio.WaitForBlocks(2);
      host.set(step.value);
      audio.WaitForBlocks(2);
      Ticks(clock, host.tick);
      audio.WaitForBlocks(2);
    } else {
      clock.Advance(5000);
      host.set(step.value);
      Ticks(clock, host.tick);
      EXPECT_FLOAT_EQ(static_cast<float>(host.read()), static_cast<float>(Quantised(step.value)));
      const auto blocks = [&] { std::thread([&] { host.block(), host.block(); }).join(); };
      blocks();
      Ticks(clock, host.tick);
      blocks();
    }
    EXPECT_FLOAT_EQ(static_cast<float>(host.read()), static_cast<float>(Quantised(step.value)));
    EXPECT_EQ(Band(host.plugin), Band(step));
  }
}

// VST2: setParameter from the host's thread, effIdle from its main loop.
TEST_F(ProductBandMode, AVst2HostSettingTheModeSwitchesTheBand) {
  FakeClock clock;
  for (const bool besideBlocks : {true, false}) {
    SCOPED_TRACE(besideBlocks ? "beside the blocks" : "no blocks arriving");
    Vst2Product two;
    two.Start(static_cast<float>(kRate), kBlock);
    HostSide host{[&](double value) {
                    two.effect->setParameter(two.effect, kMode, static_cast<float>(value));
                  },
                  [&] { return double{two.effect->getParameter(two.effect, kMode)}; },
                  [&] { two.Render(kBlock, {kBlock}); }, [&] { two.Dispatch(effIdle); },
                  two.Plugin()};
    ExpectEveryStepSwitchesTheBand(clock, host, besideBlocks);
  }
}

// VST3: the host tells the controller and puts the change on the next
// block's change points (at its start or in its middle); with no blocks
// arriving only the controller hears of it and the later blocks carry
// nothing.
TEST_F(ProductBandMode, AVst3HostSettingTheModeSwitchesTheBand) {
  FakeClock clock;
  for (const int32_t offset : {0, kBlock / 2, -1}) {
    SCOPED_TRACE(offset < 0 ? "no blocks arriving" : "change point at " + std::to_string(offset));
    Product three;
    ASSERT_TRUE(three.Start(kRate, kBlock));
    FakeChanges changes;
    std::atomic<FakeChanges*> carried{nullptr};
    HostSide host{[&](double value) {
                    three.controller->setParamNormalized(kMode, value);
                    if (offset < 0) return;
                    changes.queues.clear();
                    changes.Add(kMode, {{offset, value}});
                    carried.store(&changes);
                    WaitUntil([&] { return carried.load() == nullptr; });
                  },
                  [&] { return three.controller->getParamNormalized(kMode); },
                  [&] { three.Render(kBlock, {kBlock}, 0, carried.exchange(nullptr)); },
                  [] { NTimerService::Tick(); }, *three.plugin};
    ExpectEveryStepSwitchesTheBand(clock, host, offset >= 0);
    three.Stop();
  }
}

} // namespace productbandmode

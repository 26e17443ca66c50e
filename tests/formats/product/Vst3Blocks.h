/*
 * Drives a component's audio processor without a real host or device. Construction activates the
 * buses, allocates one zeroed buffer per channel and starts processing; each Process() call then
 * fills the first input bus and hands the processor one block, and destruction stops it again. The
 * sample buffers live as long as the object, so the raw pointers passed to the processor stay
 * valid during the call. Check IsStarted() before the first Process(), which uses the processor
 * without testing it for null.
 */
#pragma once
// A VST3 host's audio side for the editor tests: every audio bus of the
// component active, processing started at 48 kHz, and blocks of a sine (or
// silence) on the first input bus. Links no framework code.

#include <cmath>
#include <cstdint>
#include <vector>

#include "tests/formats/vst3/FakeVst3Host.h"

namespace vst3test {

class Vst3Blocks {
public:
  static constexpr int32_t kBlock = 512;

  explicit Vst3Blocks(IComponent& component)
      : mComponent(component), mProcessor(QueryInterface<IAudioProcessor>(&component)) {
    for (BusDirection direction : {kInput, kOutput})
      for (int32_t b = 0; b < component.getBusCount(kAudio, direction); ++b) {
        BusInfo info{};
        component.getBusInfo(kAudio, direction, b, &info);
        component.activateBus(kAudio, direction, b, 1);
        // Buses are appended in index order, so mInputs[0] is the component's input bus 0.
        AddBus(direction == kInput ? mInputs : mOutputs, info.channelCount);
      }
    ProcessSetup setup{kRealtime, kSample32, kBlock, 48000};
    // Setup must come before activation, and activation before processing; the && chain stops at
    // the first step that fails.
    mStarted = mProcessor && mProcessor->setupProcessing(&setup) == kResultOk &&
               component.setActive(1) == kResultOk && mProcessor->setProcessing(1) == kResultOk;
  }
  ~Vst3Blocks() {
    if (!mProcessor) return;
    // Undoes the start in reverse order, then drops the reference that QueryInterface took.
    mProcessor->setProcessing(0);
    mComponent.setActive(0);
    mProcessor->release();
  }
  Vst3Blocks(const Vst3Blocks&) = delete;
  Vst3Blocks& operator=(const Vst3Blocks&) = delete;

  bool IsStarted() const { return mStarted; }

  // One block of a 1 kHz sine at the amplitude on the first input bus's
  // channels; 0 is silence.
  void Process(double amplitude) {
    // mFrame carries the phase across blocks: a period is 48 samples, so 512 end mid-period and
    // restarting at 0 would make a jump.
    for (size_t c = 0; !mInputs.empty() && c < mInputs[0].samples.size(); ++c)
      for (int32_t i = 0; i < kBlock; ++i)
        mInputs[0].samples[c][i] = static_cast<float>(
            amplitude * std::sin(2 * M_PI * 1000.0 * double(mFrame + i) / 48000));
    mFrame += kBlock;
    std::vector<AudioBusBuffers> ins = Buffers(mInputs), outs = Buffers(mOutputs);
    ProcessData data{kRealtime,
                     kSample32,
                     kBlock,
                     static_cast<int32_t>(ins.size()),
                     static_cast<int32_t>(outs.size()),
                     ins.data(),
                     outs.data(),
                     nullptr,
                     nullptr,
                     nullptr,
                     nullptr,
                     nullptr};
    mProcessor->process(&data);
  }

private:
  struct Bus {
    std::vector<std::vector<float>> samples;
    // Kept in the bus because AudioBusBuffers only points at this array, which must outlive
    // Buffers().
    std::vector<float*> pointers;
  };
  static void AddBus(std::vector<Bus>& buses, int32_t channels) {
    Bus& bus = buses.emplace_back();
    bus.samples.assign(static_cast<size_t>(channels), std::vector<float>(kBlock, 0.0f));
  }
  static std::vector<AudioBusBuffers> Buffers(std::vector<Bus>& buses) {
    std::vector<AudioBusBuffers> made;
    for (Bus& bus : buses) {
      bus.pointers.clear();
      for (auto& channel : bus.samples)
        bus.pointers.push_back(channel.data());
      made.push_back(
          AudioBusBuffers{static_cast<int32_t>(bus.pointers.size()), 0, {bus.pointers.data()}});
    }
    return made;
  }

  IComponent& mComponent;
  IAudioProcessor* mProcessor;
  std::vector<Bus> mInputs, mOutputs;
  int64_t mFrame = 0;
  bool mStarted = false;
};

} // namespace vst3test

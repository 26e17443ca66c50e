#pragma once
// One VST3 module as the host drives it: dlopen of the bundle's library,
// ModuleEntry, the factory's first audio class, its component and audio
// processor, offline processing with a playing transport at 120 BPM. The
// buses are used as the component announces them, every one active.

#include <cstdint>
#include <string>
#include <vector>

#include "HostedPlugin.h"
#include "platform/vst3/NVst3Interfaces.h"

class Vst3Plugin : public HostedPlugin {
public:
  Vst3Plugin() = default;
  ~Vst3Plugin() override;
  Vst3Plugin(const Vst3Plugin&) = delete;
  Vst3Plugin& operator=(const Vst3Plugin&) = delete;

  // path: the bundle folder (…/Name.vst3) or its library.
  bool Load(const std::string& path, std::string& error) override;
  bool Start(double rate, int32_t blockSize, std::string& error) override;
  void Process(float** inputs, float** outputs, int32_t frames) override;
  int32_t Inputs() const override { return Total(mInputChannels); }
  int32_t Outputs() const override { return Total(mOutputChannels); }
  int32_t Latency() override;
  int32_t Tail() override;

private:
  static int32_t Total(const std::vector<int32_t>& channels);
  std::vector<int32_t> BusChannels(vst3::BusDirection direction);

  void* mLibrary = nullptr;
  bool (*mExit)() = nullptr;
  vst3::IPluginFactory* mFactory = nullptr;
  vst3::IComponent* mComponent = nullptr;
  vst3::IAudioProcessor* mProcessor = nullptr;
  bool mActive = false;
  std::vector<int32_t> mInputChannels;
  std::vector<int32_t> mOutputChannels;
  std::vector<vst3::AudioBusBuffers> mInputBuses;
  std::vector<vst3::AudioBusBuffers> mOutputBuses;
  vst3::ProcessContext mContext{};
};

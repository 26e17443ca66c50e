#pragma once
// One VST3 module as the host drives it: dlopen of the bundle's library,
// ModuleEntry, the factory's first audio class, its component and audio
// processor, processing (offline or real time) with a playing transport at
// 120 BPM. The buses are used as the component announces them, every one
// active. The editor is the controller's "editor" view, attached to the
// host's X11 window with a frame that serves the view's run-loop requests;
// the controller is the component itself (a single-object plug-in).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "HostedPlugin.h"
#include "platform/vst3/NVst3Interfaces.h"
#include "tools/host-kit/Vst3Frame.h"
#include "tools/host-kit/Vst3RunLoop.h"

class Vst3Plugin : public HostedPlugin {
public:
  Vst3Plugin() = default;
  ~Vst3Plugin() override;
  Vst3Plugin(const Vst3Plugin&) = delete;
  Vst3Plugin& operator=(const Vst3Plugin&) = delete;

  // path: the bundle folder (…/Name.vst3) or its library.
  bool Load(const std::string& path, std::string& error) override;
  bool Start(double rate, int32_t blockSize, ProcessMode mode, std::string& error) override;
  void Process(float** inputs, float** outputs, int32_t frames) override;
  int32_t Inputs() const override { return Total(mInputChannels); }
  int32_t Outputs() const override { return Total(mOutputChannels); }
  int32_t Latency() override;
  int32_t Tail() override;

  bool EditorSize(int32_t& width, int32_t& height, std::string& error) override;
  bool OpenEditor(unsigned long window, hostkit::HostLoop& loop, std::string& error) override;
  void CloseEditor() override;
  int32_t ParameterIndex(const std::string& name) override;
  double ParameterValue(int32_t index) override;
  // Through the view's IParameterFinder.
  bool ParameterAt(int32_t x, int32_t y, int32_t& index) override;

private:
  static int32_t Total(const std::vector<int32_t>& channels);
  std::vector<int32_t> BusChannels(vst3::BusDirection direction);

  void* mLibrary = nullptr;
  bool (*mExit)() = nullptr;
  vst3::IPluginFactory* mFactory = nullptr;
  vst3::IComponent* mComponent = nullptr;
  vst3::IAudioProcessor* mProcessor = nullptr;
  vst3::IEditController* mController = nullptr;
  vst3::IPlugView* mView = nullptr;
  // Made with the first editor and kept while the plug-in lives: the
  // view's run loop, and the frame that offers it.
  std::unique_ptr<hostkit::Vst3RunLoop> mRunLoop;
  std::unique_ptr<hostkit::Vst3Frame> mFrame;
  bool mAttached = false;
  // The controller's parameter ids, by index.
  std::vector<vst3::ParamID> mParameterIds;
  int32_t mProcessMode = vst3::kOffline;
  bool mActive = false;
  std::vector<int32_t> mInputChannels;
  std::vector<int32_t> mOutputChannels;
  std::vector<vst3::AudioBusBuffers> mInputBuses;
  std::vector<vst3::AudioBusBuffers> mOutputBuses;
  vst3::ProcessContext mContext{};
};

#pragma once
// One VST2 plug-in library as the host drives it: dlopen, VSTPluginMain,
// then only the effect record. The host answers version 2400 and a playing
// transport at 120 BPM that follows the rendered samples; its process level
// is the one Start was given. The editor opens in the host's X11 window by
// its id and gets effEditIdle from the host kit's idle timer on the host's loop. One instance
// at a time.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "HostedPlugin.h"
#include "platform/vst2/VstRecords.h"
#include "tools/host-kit/Vst2IdleTimer.h"

class Vst2Plugin : public HostedPlugin {
public:
  Vst2Plugin() = default;
  ~Vst2Plugin() override;
  Vst2Plugin(const Vst2Plugin&) = delete;
  Vst2Plugin& operator=(const Vst2Plugin&) = delete;

  bool Load(const std::string& path, std::string& error) override;
  // Rate, block size and resume.
  bool Start(double rate, int32_t blockSize, ProcessMode mode, std::string& error) override;
  void Process(float** inputs, float** outputs, int32_t frames) override;
  int32_t Inputs() const override { return mEffect->numInputs; }
  int32_t Outputs() const override { return mEffect->numOutputs; }
  int32_t Latency() override { return mEffect->initialDelay; }
  int32_t Tail() override;

  bool EditorSize(int32_t& width, int32_t& height, std::string& error) override;
  bool OpenEditor(unsigned long window, hostkit::HostLoop& loop, std::string& error) override;
  void CloseEditor() override;
  int32_t ParameterIndex(const std::string& name) override;
  double ParameterValue(int32_t index) override;
  // VST2 has no way to ask: always false.
  bool ParameterAt(int32_t, int32_t, int32_t&) override { return false; }

private:
  static intptr_t Callback(AEffect* effect, int32_t opcode, int32_t index, intptr_t value,
                           void* ptr, float opt);
  intptr_t Dispatch(int32_t opcode, int32_t index = 0, intptr_t value = 0, void* ptr = nullptr,
                    float opt = 0);

  void* mLibrary = nullptr;
  AEffect* mEffect = nullptr;
  VstTimeInfo mTime{};
  // While the editor is open.
  std::optional<hostkit::Vst2IdleTimer> mIdle;
};

#pragma once
// One VST2 plug-in library as the host drives it: dlopen, VSTPluginMain,
// then only the effect record. The host answers as an offline renderer:
// version 2400, process level offline, a playing transport at 120 BPM
// that follows the rendered samples. One instance at a time.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/vst2/VstRecords.h"

class Vst2Plugin {
public:
  Vst2Plugin() = default;
  ~Vst2Plugin();
  Vst2Plugin(const Vst2Plugin&) = delete;
  Vst2Plugin& operator=(const Vst2Plugin&) = delete;

  // Loads the library and makes the instance; false with a message.
  bool Load(const std::string& path, std::string& error);
  // Rate, block size and resume.
  void Start(double rate, int32_t blockSize);
  // One block; the channel arrays hold the record's input and output counts.
  void Process(float** inputs, float** outputs, int32_t frames);
  int32_t Inputs() const { return mEffect->numInputs; }
  int32_t Outputs() const { return mEffect->numOutputs; }
  int32_t Latency() const { return mEffect->initialDelay; }
  // The tail the plug-in reports beyond its latency, in samples.
  int32_t Tail();

private:
  static intptr_t Callback(AEffect* effect, int32_t opcode, int32_t index, intptr_t value,
                           void* ptr, float opt);
  intptr_t Dispatch(int32_t opcode, int32_t index = 0, intptr_t value = 0, void* ptr = nullptr,
                    float opt = 0);

  void* mLibrary = nullptr;
  AEffect* mEffect = nullptr;
  VstTimeInfo mTime{};
};

#pragma once
// What a parameter's modulation asks of the modulators that feed it: the list
// of modulators by index and, per modulator, its output for the coming block.

#include <cstdint>

#include "core/containers/NStringMap.h"
#include "text/strings/NString.h"

class NModulationContext;
class NParameter;

// One modulator's output. Audio thread, except the name queries.
class NModulatorOutput {
public:
  virtual ~NModulatorOutput() = default;
  // False for a modulator without an on/off parameter.
  virtual bool HasOnOff() const noexcept = 0;
  // The on/off parameter is on (true without one).
  virtual bool IsOn() const noexcept = 0;
  // The output stays one value over the coming block.
  virtual bool IsOutputConstant() const noexcept = 0;
  // Each target needs a render of its own (the output depends on it).
  virtual bool RendersPerTarget() const noexcept = 0;
  // The output for target as one value standing for length samples, 0..1.
  virtual double GetValue(NModulationContext& context, void* state, const NParameter& target,
                          int32_t length) noexcept = 0;
  // n samples of the output for target into out, 0..1.
  virtual void Render(NModulationContext& context, void* state, const NParameter& target,
                      float* out, int32_t n) noexcept = 0;
};

// The plug-in's analog drift settings, shared by every modulation it hosts.
struct NModulationEnvironment {
  bool analogDrift = false;
  double driftAmount = 0.5;
  double driftSpeed = 0; // 0..1: 1 to 16 new drift points per second
  uint8_t suppressDrift = 0;
  double sampleRate = 44100;
};

// The host of every modulation: the plug-in's modulators by index.
class NModulatorList {
public:
  virtual ~NModulatorList() = default;
  virtual int32_t Count() const noexcept = 0;
  virtual NString GetName(int32_t index) const = 0;
  // The output of modulator index, or null when it has none.
  virtual NModulatorOutput* GetOutput(int32_t index) noexcept = 0;
  virtual const NModulationEnvironment& GetEnvironment() const noexcept = 0;

  // The output of a source index, null for an index outside the list.
  NModulatorOutput* FindOutput(int32_t index) noexcept {
    return index >= 0 && index < Count() ? GetOutput(index) : nullptr;
  }

  // Rebuilds the index from name to position; the host calls it whenever its
  // modulators or their names change. The first of equal names wins.
  void IndexNames();
  // The position of the modulator called name (case ignored), else of the
  // one a "Note " + word name means: word with its first letter in upper
  // case. -1 when neither is indexed.
  int32_t FindModulatorByName(const NString& name) const;

private:
  int32_t FindIndexed(const NString& name) const {
    const int32_t* position = mNameIndex.Find(name);
    return position ? *position : -1;
  }

  NStringMap<int32_t> mNameIndex;
};

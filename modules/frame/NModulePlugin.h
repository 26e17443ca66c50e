#pragma once
// The base of the built-in effect modules: plug-in objects that a modular
// host creates by type name through a factory, attaches, stores and runs once
// per block through the plug-in's own driver (or per voice through the direct
// path). It names the options modules set, declares parameters the one way
// every module does, and turns a parameter change into a reset request unless
// the parameter's reset-on-change mark is off.
//
// Threads: constructed, attached and declared on the control thread; OnReset,
// ProcessBasicPlugin, PrepareBlock and ProcessState on the audio thread under
// the processing lock (shared, tried) and the parameter lock (shared).

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "params/kinds/NParameterDouble.h"
#include "params/parameters/NParameterList.h"
#include "params/kinds/NParameterPlain.h"
#include "plugin/object/NAudioPlugin.h"

class NModule;

// What a factory receives from the format dispatch; a modular host passes its
// own copy to every module it creates.
struct NPluginDescription {
  NModule* module = nullptr;
  NString name;
  NString text;
};

class NModulePlugin : public NAudioPlugin {
public:
  // Option byte A: the plug-in is driven by a parent that builds the
  // parameter table; it makes no multiparameters and stores no plug-in-level
  // items of its own.
  static constexpr uint8_t kHostedModule = 0x01;
  // Option byte F bits a parent hands its children on attaching: parameters
  // get a modulation object, alternative ranges, the fine curve.
  static constexpr uint8_t kModulatableParameters = 0x08;
  static constexpr uint8_t kAlternativeRanges = 0x20;
  static constexpr uint8_t kFineCurve = 0x10;
  // Option byte N bit 0: the standard oversampling parameters are registered.
  static constexpr uint8_t kStandardOversampling = 0x01;

  NModulePlugin(const NPluginDescription& description, NString name, NString category);

  // The factory of a plain registry row: the module with the hosted-module
  // option set. A constructor that throws frees what it made.
  template <class Module>
  static std::unique_ptr<NAudioPlugin> CreateHosted(const NPluginDescription& description) {
    auto module = std::make_unique<Module>(description);
    module->Config().optionA |= kHostedModule;
    return module;
  }

  // With a parent, the parent re-reads the latency the module's event
  // forwards and reports it from its main-thread tick.
  bool CanCheckLatency() override { return GetParent() == nullptr; }

  bool IsHostedModule() const { return (Config().optionA & kHostedModule) != 0; }
  bool HasModulatableParameters() const { return (Config().optionF & kModulatableParameters) != 0; }
  // The parent's slots, or 6 for a module without a modular parent.
  int32_t GetSourceSlotCount() const;
  // The channels of input bus k: buses lie one after another in the input
  // array, each the channel stride (at least the processing count) wide.
  float** GetInputBus(float** inputs, int32_t bus) const {
    return inputs +
           static_cast<ptrdiff_t>(bus) * std::max(GetChannelStride(), GetProcessingChannelCount());
  }
  // The side-chain bus (input bus 1) when the routing connects it and every
  // processing channel of it is a buffer of its own; null otherwise.
  float** GetSideChain(float** inputs) const;

protected:
  // Ranges a double parameter and registers it as a continuous value: the
  // range recomputes the steps, the value and the processing side take the
  // default; with modulatable parameters on and modulate set it gets a
  // modulation object from the parent. An empty id means the name; "~" keeps
  // it out of the stored settings.
  void DeclareValue(NParameterDouble& parameter, const NString& name, const NString& id,
                    const NString& help, double min, double max, double defaultValue,
                    bool modulate);
  void DeclareList(NParameterList& parameter, const NString& name, const NString& id,
                   const NString& help, const char* const* const* items, int32_t count,
                   int32_t defaultIndex);
  // Turns the reset-on-change mark of every parameter of the plug-in on or off.
  void SetResetOnChangeForAll(bool on);
  // Connects a parameter's change to the reset request (through its mark).
  void WatchForReset(NParameter& parameter);

private:
  void OnParameterNotify(NParameterEventData& data);
};

// The parameter's change requests a reset of its owner's module (on for a
// new parameter).
bool IsResetOnChange(const NParameter& parameter);
void SetResetOnChange(NParameter& parameter, bool on);

// The plug-in's product name equals name, ignoring case.
bool IsPluginKind(const NAudioPlugin& plugin, NString name);
// The same test on the plug-in it was attached to; false before attaching.
bool IsParentPluginKind(const NAudioPlugin& plugin, NString name);
// The next block runs OnReset before its processing. Any thread.
void RequestPluginReset(NAudioPlugin& plugin);

// The block state of one parameter in the direct path: previous and current
// value, whether it moved (by 1e-10 or more), whether its modulation applies
// in the block and whether one value stands for the whole block.
struct NBlockSmoothing {
  double previous = 0;
  double current = 0;
  bool moving = false;
  bool modulated = false;
  bool constantOverBlock = true;
};

// The refresh of one parameter for the coming block; parameters without a
// modulation object keep their state. Audio thread.
void RefreshBlockSmoothing(NParameterDouble& parameter, NBlockSmoothing& state) noexcept;

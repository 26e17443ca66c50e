// The host's view of the plug-in's parameters: the list, the values the host
// sets and reads, their texts, the MIDI controller parameters and the
// automation the plug-in sends back.

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/threads/NEntryGuard.h"
#include "core/threads/NHostCallScope.h"
#include "core/threads/NScopedLock.h"
#include "formats/vst3/NAudioPluginVST3Adapter.h"
#include "formats/vst3/NVST3MidiBytes.h"
#include "formats/vst3/NVST3Text.h"
#include "platform/vst3/NVst3Strings.h"
#include "plugin/object/NAudioPlugin.h"
#include "plugin/registry/NHostParameterRead.h"
#include "text/format/NFormat.h"

namespace {

using namespace vst3;

constexpr double kNoPendingValue = std::numeric_limits<double>::quiet_NaN();

// The host's count, read waiting.
int32_t HostParameterCount(NAudioPlugin& plugin) {
  const NScopedLock lock(plugin.GetParameterLock(), true, false);
  return plugin.GetHostParameterCount();
}

// Items - 1, or 0 below two items.
int32_t StepCountOf(int32_t items) {
  return items < 2 ? 0 : items - 1;
}

struct ParameterText {
  NString name;
  int32_t items = 0;
};

// A busy lock answers the parts last read.
ParameterText ReadParameterText(NAudioPlugin& plugin, int32_t index) {
  ParameterText text;
  NAudioPluginInterface* host = plugin.GetInterface();
  if (!host) return text;
  text.name = host->ReadHostText(index, NAudioPluginInterface::HostText::kFullName);
  text.items = host->ReadHostStepCount(index);
  return text;
}

ParameterInfo MakeInfo(ParamID id, const NString& title, int32_t steps, double defaultValue,
                       int32_t flags) {
  ParameterInfo info{};
  info.id = id;
  CopyTextToField(info.title, title);
  info.stepCount = steps;
  info.defaultNormalizedValue = defaultValue;
  info.unitId = kRootUnitId;
  info.flags = flags;
  return info;
}

} // namespace

void NAudioPluginVST3Adapter::CreateParameters() {
  NAudioPlugin* plugin = GetPlugin();
  if (!plugin) return;
  const int32_t count = std::min<int32_t>(HostParameterCount(*plugin), kControllerBase);
  mPendingValues = std::make_unique<PendingValueSlot[]>(static_cast<size_t>(count));
  mPendingValueCount = count;
  for (int32_t i = 0; i < count; ++i)
    mPendingValues[static_cast<size_t>(i)].value.store(kNoPendingValue);
  for (int32_t i = 0; i < count; ++i) {
    const ParameterText text = ReadParameterText(*plugin, i);
    // The default is the value of the instance as the list is built, before
    // the host changed anything: a host's reset brings back what a fresh
    // instance plays, the value a format without defaults reads first.
    // Hosts keep defaults in single precision.
    const double defaultValue = static_cast<float>(GetHostParameter(i));
    parameters.addParameter(MakeInfo(static_cast<ParamID>(i), text.name, StepCountOf(text.items),
                                     defaultValue, kCanAutomate));
  }
  parameters.addParameter(MakeInfo(kBypassId, NString("Bypass"), 1, 0, kCanAutomate | kIsBypass));
  const int32_t channels = HasAudioInputs() ? 1 : 16;
  for (int32_t controller = 0; controller < kControllersPerChannel; ++controller)
    for (int32_t channel = 0; channel < channels; ++channel) {
      const NString title =
          channels == 1 ? NString("MIDI CC ").Append(NString::FromInt(controller, 10, 0, ' '))
                        : NFormat(NString("MIDI CC {0} channel {1}"))
                              .ArgInt(controller)
                              .ArgInt(channel + 1)
                              .GetText();
      const auto id =
          static_cast<ParamID>(kControllerBase + kControllersPerChannel * channel + controller);
      parameters.addParameter(MakeInfo(id, title, 0, 0, kNoParameterFlags));
    }
}

void NAudioPluginVST3Adapter::ApplyParameterChange(ParamID id, int32_t position,
                                                   double value) noexcept {
  NAudioPlugin* plugin = GetPlugin();
  if (!plugin || !std::isfinite(value)) return;
  if (id == kProgramChangeId) {
    const auto program = static_cast<uint8_t>(std::clamp(std::floor(value * 128.0), 0.0, 127.0));
    // Decoded by the plug-in's MIDI part inside the block, under its lock,
    // so the audio thread never waits for that lock here.
    const uint8_t bytes[4] = {0xC0, program, 0, 1};
    plugin->ScheduleMIDIEvent(0, bytes);
  } else if (id == kBypassId) {
    plugin->SetBypass(value > 0.5);
  } else if (id >= kControllerBase) {
    const uint32_t r = id - kControllerBase;
    const auto controller = static_cast<int32_t>(r % kControllersPerChannel);
    const auto channel = static_cast<uint8_t>(r / kControllersPerChannel);
    if (channel > 15) return;
    uint8_t bytes[4] = {0, 0, 0, 1};
    if (controller == kAfterTouch) {
      bytes[0] = static_cast<uint8_t>(0xD0 + channel);
      bytes[1] = SevenBitsOf(value);
    } else if (controller == kPitchBend) {
      const double clamped = std::clamp(value, 0.0, 1.0);
      const auto bend = static_cast<uint32_t>(RoundHalfEven(clamped * 16383.0));
      bytes[0] = static_cast<uint8_t>(0xE0 + channel);
      bytes[1] = static_cast<uint8_t>(bend & 0x7F);
      bytes[2] = static_cast<uint8_t>((bend >> 7) & 0x7F);
    } else {
      bytes[0] = static_cast<uint8_t>(0xB0 + channel);
      bytes[1] = static_cast<uint8_t>(controller);
      bytes[2] = SevenBitsOf(value);
    }
    plugin->ScheduleMIDIEvent(position, bytes);
  } else {
    // The plug-in's own automation coming back from the host.
    if (plugin->GetAutomationSuppression() > 0) return;
    plugin->SetParameterNormalized(position, static_cast<int32_t>(id), std::clamp(value, 0.0, 1.0));
  }
}

vst3::tresult NAudioPluginVST3Adapter::setComponentHandler(vst3::IComponentHandler* handler) {
  return EditController::setComponentHandler(handler);
}

vst3::tresult NAudioPluginVST3Adapter::setParamNormalized(ParamID id, vst3::ParamValue value) {
  TickTimers();
  const tresult result = EditController::setParamNormalized(id, value);
  if (IsPluginParameter(id)) SetControllerValue(id, value);
  return result;
}

void NAudioPluginVST3Adapter::SetControllerValue(ParamID id, double value) {
  NAudioPlugin* plugin = GetPlugin();
  const auto index = static_cast<int32_t>(id);
  // While blocks arrive the host's change points drive the processor: a
  // controller synced late would play an older value than they did.
  if (plugin && index < mPendingValueCount && plugin->AreBlocksArriving() &&
      !plugin->IsAudioThread()) {
    // The host's echo of the plug-in's own automation changes nothing.
    if (!std::isfinite(value) || plugin->GetAutomationSuppression() > 0) return;
    PendingValueSlot& slot = mPendingValues[static_cast<size_t>(index)];
    // The count first: a block that reads the new value also reads it.
    slot.blocks.store(mBlocksBegun.load());
    slot.value.store(std::clamp(value, 0.0, 1.0));
    mValuesPending.store(true);
    return;
  }
  // The processor takes this value now: one left waiting from a set while
  // blocks arrived is older, and no read-back or save may answer it. A block
  // ending meanwhile drops the slot only by comparing it with what it read.
  if (plugin && index < mPendingValueCount && !std::isnan(value) &&
      plugin->GetAutomationSuppression() == 0)
    mPendingValues[static_cast<size_t>(index)].value.store(kNoPendingValue);
  SetHostParameter(index, value);
}

double NAudioPluginVST3Adapter::PendingValue(ParamID id) const {
  if (static_cast<int64_t>(id) >= mPendingValueCount) return kNoPendingValue;
  return mPendingValues[static_cast<size_t>(id)].value.load();
}

void NAudioPluginVST3Adapter::ApplyPendingValues() {
  if (!mValuesPending.exchange(false)) return;
  for (int32_t i = 0; i < mPendingValueCount; ++i) {
    const double value = mPendingValues[static_cast<size_t>(i)].value.exchange(kNoPendingValue);
    if (!std::isnan(value)) SetHostParameter(i, value);
  }
}

std::vector<double> NAudioPluginVST3Adapter::PendingValueList() const {
  std::vector<double> values(static_cast<size_t>(mPendingValueCount));
  for (size_t i = 0; i < values.size(); ++i)
    values[i] = mPendingValues[i].value.load();
  return values;
}

// A value set while the block ran stays for the host to read back; a newer
// value set meanwhile is never dropped for the old one. A block whose call
// began after the set may carry the changes the host gathered before it, so
// only the block after that one is sure to carry the host's change.
void NAudioPluginVST3Adapter::DropPendingValues(uint64_t ending) noexcept {
  if (!mValuesPending.exchange(false)) return;
  bool kept = false;
  for (int32_t i = 0; i < mPendingValueCount; ++i) {
    PendingValueSlot& slot = mPendingValues[static_cast<size_t>(i)];
    double value = slot.value.load();
    if (std::isnan(value)) continue;
    const bool carried = ending == kAllPendingValues || slot.blocks.load() + 2 <= ending;
    if (carried && slot.value.compare_exchange_strong(value, kNoPendingValue)) continue;
    kept = true;
  }
  if (kept) mValuesPending.store(true);
}

vst3::ParamValue NAudioPluginVST3Adapter::getParamNormalized(ParamID id) {
  return NGuardedCall(
      "NAudioPluginVST3Adapter::getParamNormalized",
      [&]() -> double {
        NAudioPlugin* plugin = GetPlugin();
        if (id == kBypassId) return plugin && plugin->IsBypassed() ? 1.0 : 0.0;
        if (!IsPluginParameter(id)) return 0.0;
        const double pending = PendingValue(id);
        return std::isnan(pending) ? GetHostParameter(static_cast<int32_t>(id)) : pending;
      },
      [](NException&) { return 0.0; }, 0.0);
}

vst3::tresult NAudioPluginVST3Adapter::getParamStringByValue(ParamID id,
                                                             vst3::ParamValue valueNormalized,
                                                             vst3::char16* string) {
  if (!string) return kResultFalse;
  return NGuardedCall(
      "NAudioPluginVST3Adapter::getParamStringByValue",
      [&] {
        NString text;
        if (id == kBypassId)
          text = valueNormalized > 0.5 ? NString("On") : NString("Off");
        else if (id >= kControllerBase || id == kProgramChangeId)
          text = NString::FromDouble(valueNormalized, 4);
        else
          text = ReadHostText(id, HostText::kTextAt, valueNormalized);
        CopyTextToField(string, text);
        return kResultOk;
      },
      [](NException&) { return kResultFalse; }, kResultFalse);
}

vst3::tresult NAudioPluginVST3Adapter::getParamValueByString(ParamID id, const vst3::char16* string,
                                                             vst3::ParamValue* valueNormalized) {
  if (!string || !valueNormalized) return kResultFalse;
  return NGuardedCall(
      "NAudioPluginVST3Adapter::getParamValueByString",
      [&] {
        double value = 0;
        if (id < kControllerBase)
          NReadHostParameter(GetPlugin(), id, [&](NParameterBase& parameter) {
            value = parameter.ParseDisplayText(NString::FromWide(string));
          });
        *valueNormalized = std::isfinite(value) ? std::clamp(value, 0.0, 1.0) : 0.0;
        return kResultOk;
      },
      [](NException&) { return kResultFalse; }, kResultFalse);
}

vst3::tresult NAudioPluginVST3Adapter::getMidiControllerAssignment(int32_t busIndex,
                                                                   int16_t channel,
                                                                   vst3::CtrlNumber controller,
                                                                   ParamID* id) {
  (void)busIndex;
  // Numbers outside the controller parameters name no parameter.
  if (!id || controller < 0 || controller >= kControllersPerChannel || channel < 0 || channel > 15)
    return kResultFalse;
  *id = kControllerBase + static_cast<ParamID>(controller) +
        (HasAudioInputs() ? 0 : static_cast<ParamID>(kControllersPerChannel * channel));
  return kResultOk;
}

void NAudioPluginVST3Adapter::BeginEdit(int32_t index) {
  if (vst3::IComponentHandler* handler = getComponentHandler()) {
    const NHostCallScope call;
    handler->beginEdit(static_cast<ParamID>(index));
  }
}

void NAudioPluginVST3Adapter::PerformEdit(int32_t index, double value) {
  if (vst3::IComponentHandler* handler = getComponentHandler()) {
    const NHostCallScope call;
    handler->performEdit(static_cast<ParamID>(index), value);
  }
}

void NAudioPluginVST3Adapter::EndEdit(int32_t index) {
  if (vst3::IComponentHandler* handler = getComponentHandler()) {
    const NHostCallScope call;
    handler->endEdit(static_cast<ParamID>(index));
  }
}

void NAudioPluginVST3Adapter::SendBypassAutomation(bool bypassed) {
  vst3::IComponentHandler* handler = getComponentHandler();
  NAudioPlugin* plugin = GetPlugin();
  if (!handler || !plugin) return;
  // The host's echo of this value must not come back as a change.
  plugin->RaiseAutomationSuppression();
  NGuardedCall(
      "NAudioPluginVST3Adapter::SendBypassAutomation",
      [&] {
        const NHostCallScope call;
        handler->performEdit(kBypassId, bypassed ? 1.0 : 0.0);
      },
      [](NException&) {});
  plugin->LowerAutomationSuppression();
}

void NAudioPluginVST3Adapter::UpdateParameterNames() {
  vst3::IComponentHandler* handler = getComponentHandler();
  NAudioPlugin* plugin = GetPlugin();
  if (!handler || !plugin) return;
  NGuardedCall(
      "NAudioPluginVST3Adapter::UpdateParameterNames",
      [&] {
        const int32_t count = HostParameterCount(*plugin);
        for (int32_t i = 0; i < count; ++i) {
          // A parameter the plug-in added after the list was built has no
          // place in it: the host's list never changes its length.
          vst3::Parameter* parameter = parameters.getParameter(static_cast<ParamID>(i));
          if (!parameter || i >= static_cast<int32_t>(kControllerBase)) continue;
          const ParameterText text = ReadParameterText(*plugin, i);
          CopyTextToField(parameter->getInfo().title, text.name);
          parameter->getInfo().stepCount = StepCountOf(text.items);
        }
        const NHostCallScope call;
        handler->restartComponent(kParamTitlesChanged | kParamValuesChanged);
      },
      [](NException&) {});
}

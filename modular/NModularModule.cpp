// A hosted module of the modular host: construction, its "Enabled" and
// "Bank" parameters, its lane masks and its banks.

#include <algorithm>
#include <atomic>
#include <cstdlib>

#include "core/containers/NException.h"
#include "io/xml/NXmlElement.h"
#include "modular/NAudioPluginModular.h"
#include "text/format/NFormat.h"

namespace {

// The lane has to lie in 0..63, since shifting a 64-bit value by 64 or more is undefined. Lane 3
// gives 8.
uint64_t LaneBit(int32_t lane) {
  return uint64_t{1} << lane;
}

} // namespace

NAudioPluginModular::Module::Module(NAudioPluginModular& owner,
                                    const NModularModuleType& moduleType, const NString& moduleId)
    : modularHost(&owner), type(&moduleType), bank(0, 1, 0) {
  // A registered type may carry a null factory. The test turns that into an exception naming the
  // type before CreatePlugin is handed the pointer.
  if (!type->Factory)
    throw NException::NExceptionFormatted(
        NString(), NFormat("Module type {0} is not available.").Arg(type->ShortName), 0);
  CreatePlugin(owner, type->ShortName, moduleId, type->Name, type->Factory);
  plugin->SetModular(true);
  enableMIDIInput = type->MIDIInputDefault ? 1 : 0;
  // For a variable-input type this starts as the type's negative number; UpdateLaneMasks replaces
  // it with the number of lanes set in maskIn.
  inputCount = activeInputCount = type->InputCount;
  const auto lanes = static_cast<size_t>(owner.lanes);
  // The three tables get one entry per host lane here, so code that indexes them must stop at the
  // lane count as well as at the input or output count. StoreRouting takes its lane count from
  // their size. An index of -1 means that no lane is chosen.
  inputIndex.assign(lanes, -1);
  inputSteal.assign(lanes, 0);
  outputIndex.assign(lanes, -1);
  // outputCount is the number in use, activeOutputCount keeps the sign: a type with -2 starts with
  // 2 outputs and an activeOutputCount of -2.
  outputCount = std::abs(type->OutputCount);
  activeOutputCount = type->OutputCount;

  RegisterSwitchParameter(enabled, this, "Enabled", NString(), NString(), true, 0, false);
  enabled.NotifyEvent().Connect(*this, &Module::OnEnabledChanged);
  bank.GetValue().SetRange(0, 1);
  bank.GetValue().UpdateRange();
  bank.Declare(this, "Bank", NString(), NString(), 0);
  bank.NotifyEvent().Connect(*this, &Module::OnBankChanged);
  // Has to come before the counts are read below, so that the routed and handed counts start from
  // what the plug-in really has.
  if (type->InputCount == 0) plugin->SetBusCounts(0, plugin->GetOutputBusCount());
  routedInputBuses = handedInputBuses = plugin->GetInputBusCount();
  routedOutputBuses = handedOutputBuses = plugin->GetOutputBusCount();
  plugin->GetLatencyChangedEvent().Connect(*this, &Module::OnPluginLatencyChanged);
  plugin->filter = this;
}

NAudioPluginModular::Module::~Module() {
  for (NXmlElement* element : bankElements)
    NXmlElementDisposal::Destroy(element);
}

// The last shared pointer to go does not delete the module itself: the deleter takes the plug-in
// out of its parent and then gives the module to NQueuedRuns::Retire. It is noexcept, so an
// exception in it would end the program.
std::shared_ptr<NAudioPluginModular::Module>
NAudioPluginModular::Module::Make(NAudioPluginModular& host, const NModularModuleType& type,
                                  const NString& id) {
  return std::shared_ptr<Module>(new Module(host, type, id), [](Module* module) noexcept {
    // Only its instance's queued runs can reach it: named before it leaves
    // the tree.
    const NGuiOwner instance = module->plugin->GetRoot().GetGuiOwner();
    module->plugin->DetachFromParent();
    NQueuedRuns::Retire(module, instance);
  });
}

void NAudioPluginModular::Module::RegisterParameters(NAudioPluginWithFX& registry,
                                                     const NString& group) {
  HostedPlugin::RegisterParameters(registry, group);
  registry.RegisterParameter(enabled, group);
  registry.RegisterParameter(bank, group);
}

bool NAudioPluginModular::Module::IsActive() const {
  // Modules driven per voice run through the voice path, not the order.
  return enabledState && !plugin->IsInactive();
}

void NAudioPluginModular::Module::OnNameChanged() {
  // Saved as "Renamed" by StorePluginSettings.
  nameChanged = true;
  modularHost->UpdateEditor();
  modularHost->SetupGUI();
}

// An input's lane: its index when it names a lane; otherwise the first lane,
// except that the second input of a two-input type at exactly -1 shares the
// first input's lane.
int32_t NAudioPluginModular::Module::InputLane(int32_t input, int32_t firstLane) const {
  // With 4 lanes, a two-input type with indices 3 and -1 puts both inputs on lane 3; an index of 5
  // counts as -1. The recursion is one level deep, because input 0 cannot meet its condition.
  int32_t index = inputIndex[static_cast<size_t>(input)];
  if (index >= modularHost->lanes) index = -1;
  if (index >= 0) return index;
  if (input == 1 && type->InputCount == 2 && index == -1) return InputLane(0, firstLane);
  return firstLane;
}

void NAudioPluginModular::Module::Setup() {
  modularHost->SetupSubPlugin(*plugin, false);
  // Set before the plug-in's own Setup, which can then rely on it. The inner max keeps the upper
  // bound at 1 or more, as std::clamp needs low not above high.
  plugin->SetOutputLaneCount(std::clamp(outputCount, 1, std::max(modularHost->lanes, 1)));
  plugin->Setup();
}

// Works in two directions. For a variable-input type maskIn is the source and the input tables and
// count are derived from it: bits 1 and 3 give the indices 1, 3 and a count of 2. For the others
// the tables are the source and the masks are rebuilt from them.
void NAudioPluginModular::Module::UpdateLaneMasks(int32_t firstLane) {
  const int32_t lanes = modularHost->lanes;
  // A shift by 64 is undefined, so 64 lanes take the full mask directly; 8 lanes give 0xFF.
  const uint64_t laneMask = lanes >= 64 ? ~uint64_t{0} : LaneBit(lanes) - 1;
  maskOut = 0;
  sustainState = controllerState = false;
  if (type->InputCount < 0) {
    inputCount = 0;
    for (int32_t n = 0; n < lanes; ++n)
      if ((maskIn & LaneBit(n)) != 0) {
        inputIndex[static_cast<size_t>(inputCount)] = n;
        inputSteal[static_cast<size_t>(inputCount)] = (maskInSteal & LaneBit(n)) != 0;
        ++inputCount;
      }
    routedInputBuses = inputCount;
  } else {
    maskIn = maskInSteal = 0;
    // Inputs that share a lane fall together into one bit, and the steal flag of any one of them
    // marks the lane.
    for (int32_t i = 0; i < std::min(inputCount, lanes); ++i) {
      const int32_t lane = InputLane(i, firstLane);
      maskIn |= LaneBit(lane);
      if (inputSteal[static_cast<size_t>(i)]) maskInSteal |= LaneBit(lane);
    }
  }
  maskIn &= laneMask;
  maskInSteal &= laneMask;
  // Outputs take consecutive lanes from firstLane and wrap to 0: with 4 lanes, two outputs from
  // lane 3 write lanes 3 and 0.
  int32_t lane = firstLane;
  for (int32_t j = 0; j < std::min(outputCount, lanes); ++j) {
    outputIndex[static_cast<size_t>(j)] = lane;
    maskOut |= LaneBit(lane);
    lane = lane + 1 >= lanes ? 0 : lane + 1;
  }
  routedOutputBuses = outputCount;
}

// UpdateLaneMasks only computes the routed counts; the plug-in gets them here, and only where its
// own counts differ, so an unchanged routing leaves its buses alone.
void NAudioPluginModular::Module::HandRoutedBuses() {
  if (plugin->GetInputBusCount() != routedInputBuses ||
      plugin->GetOutputBusCount() != routedOutputBuses)
    plugin->SetBusCounts(routedInputBuses, routedOutputBuses);
  if (type->InputCount < 0 && plugin->GetActiveInputBusCount() != routedInputBuses)
    plugin->SetActiveInputBusCount(routedInputBuses);
  handedInputBuses = routedInputBuses;
  handedOutputBuses = routedOutputBuses;
}

// The range and the bank are written only on a change: a block's
// multiparameter may drive the bank parameter meanwhile.
void NAudioPluginModular::Module::UpdateBanks(bool cut) {
  // The range goes first, as it also pulls currentBank inside the new count. Without cut, elements
  // above a lowered count stay with their settings; StoreBanks passes cut to drop them.
  UpdateBankRange();
  const int32_t count = bankCount.load(std::memory_order_relaxed);
  while (static_cast<int32_t>(bankElements.size()) < count)
    bankElements.push_back(new (NXmlElement::Create()) NXmlElement(NString("Bank")));
  if (!cut) return;
  while (static_cast<int32_t>(bankElements.size()) > std::max(count, 0)) {
    NXmlElementDisposal::Destroy(bankElements.back());
    bankElements.pop_back();
  }
  if (bankElements.empty()) bankElements.shrink_to_fit();
}

void NAudioPluginModular::Module::UpdateBankRange() {
  auto& range = bank.GetValue();
  const int32_t count = bankCount.load(std::memory_order_relaxed);
  // The upper end stays at 1 or more: one bank gives 0..1, four banks 0..3. The current bank is
  // clamped to the real count below, so with three banks a current bank of 5 becomes 2.
  const int32_t last = std::max(1, count - 1);
  if (range.GetMin() != 0 || range.GetMax() != last) {
    range.SetRange(0, last);
    range.UpdateRange();
  }
  // A block's bank change writes the bank while an idle call applies it.
  std::atomic_ref<int32_t> current(currentBank);
  const int32_t before = current.load(std::memory_order_relaxed);
  const int32_t clamped = std::clamp(before, 0, std::max(0, count - 1));
  if (clamped != before) current.store(clamped, std::memory_order_relaxed);
}

void NAudioPluginModular::Module::OnEnabledChanged(NParameterEventData& data) {
  (void)data;
  modularHost->RequestRouting();
}

void NAudioPluginModular::Module::OnBankChanged(NParameterEventData& data) {
  (void)data;
  // The bank load takes the store driver's locks and allocates, as does
  // making the elements of a raised bank count: on the audio thread both
  // wait for the main-thread tick.
  const bool audioThread = modularHost->IsAudioThread() || modularHost->GetRoot().IsAudioThread();
  if (audioThread)
    UpdateBankRange();
  else
    UpdateBanks(false);
  const int32_t value = bank.GetValue().GetValue();
  std::atomic_ref<int32_t> current(currentBank);
  // With a single bank the parameter can still move to 1, as its range never shrinks below 0..1;
  // such a change ends here.
  if (bankCount.load(std::memory_order_relaxed) < 2 ||
      value == current.load(std::memory_order_relaxed))
    return;
  // Stored before the load or the queue flag, because ApplyCurrentBank takes the bank from
  // currentBank. Several changes before the tick leave only the last bank to load.
  current.store(value, std::memory_order_relaxed);
  if (audioThread)
    bankQueued.store(true);
  else
    ApplyCurrentBank();
}

void NAudioPluginModular::Module::OnPluginLatencyChanged(NLatencyChangeData& data) {
  // A copy, so that the recheck mark does not alter the data of the plug-in's own event.
  NLatencyChangeData forwarded = data;
  forwarded.recheck = true;
  modularHost->GetLatencyChangedEvent().ExecuteImmediately(forwarded);
}

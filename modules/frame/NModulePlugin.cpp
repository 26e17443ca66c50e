// The module frame: construction, declaration, reset on change and the
// plug-in-kind tests.

#include "modules/frame/NModulePlugin.h"

#include "params/modulation/NParameterModulation.h"

NModulePlugin::NModulePlugin(const NPluginDescription& description, NString name, NString category)
    : NAudioPlugin(name) {
  (void)description;
  SetNameAndCategory(std::move(name), std::move(category));
}

int32_t NModulePlugin::GetSourceSlotCount() const {
  const NAudioPlugin* parent = GetParent();
  const int32_t slots = parent ? parent->GetModuleSlotCount() : 0;
  // Without a parent, or with one that reports no slots, the count falls back to 6.
  return slots > 0 ? slots : 6;
}

void NModulePlugin::DeclareValue(NParameterDouble& parameter, const NString& name,
                                 const NString& id, const NString& help, double min, double max,
                                 double defaultValue, bool modulate) {
  // The range and default are in place before the parameter is declared, and the stored value is
  // applied last. Setting the default after that step would overwrite the stored value.
  NValueRanged<double>& value = parameter.Value();
  value.SetRange(min, max);
  value.SetDefault(defaultValue);
  value.SetValue(defaultValue);
  value.UpdateRange();
  parameter.Declare(this, name, id, help);
  parameter.ApplyStoredValue();
  WatchForReset(parameter);
  // The parent makes the modulation, so a module without a parent gets none. The GetModulation
  // test keeps an existing modulation when the parameter is declared again.
  if (modulate && HasModulatableParameters() && !parameter.GetModulation())
    if (NAudioPlugin* parent = GetParent())
      parameter.SetModulation(parent->CreateModulation(parameter));
}

void NModulePlugin::DeclareList(NParameterList& parameter, const NString& name, const NString& id,
                                const NString& help, const char* const* const* items, int32_t count,
                                int32_t defaultIndex) {
  parameter.GetValue().SetItems(items, count);
  RegisterListParameter(parameter, this, name, id, help, defaultIndex);
  WatchForReset(parameter);
}

float** NModulePlugin::GetSideChain(float** inputs) const {
  if (!inputs || GetActiveInputBusCount() < 2 || GetInputBusCount() < 2) return nullptr;
  float** side = GetInputBus(inputs, 1);
  // A second bus that starts with a null channel, or with the very buffer of the main input,
  // counts as no side chain.
  if (!side[0] || side[0] == inputs[0]) return nullptr;
  // One null channel rejects the whole bus, so a caller can index every processing channel of a
  // non-null result.
  for (int32_t c = 0; c < GetProcessingChannelCount(); ++c)
    if (!side[c]) return nullptr;
  return side;
}

void NModulePlugin::WatchForReset(NParameter& parameter) {
  // The connection is made whatever the reset flag says, because OnParameterNotify tests the flag
  // on each notification. SetResetOnChange can therefore be switched later without reconnecting.
  parameter.NotifyEvent().Connect(*this, &NModulePlugin::OnParameterNotify);
}

// Only typed parameters are watched (WatchForReset), so the sender is one.
void NModulePlugin::OnParameterNotify(NParameterEventData& data) {
  auto* parameter = static_cast<NParameter*>(data.parameter);
  if (parameter && IsResetOnChange(*parameter)) RequestReset();
}

void NModulePlugin::SetResetOnChangeForAll(bool on) {
  NArray<NParameterBase*>& parameters = GetOwnParameters();
  // Entries that are not an NParameter fail the cast and are skipped. Setting the flag does not
  // connect a parameter; that is left to WatchForReset.
  for (int32_t i = 0; i < parameters.Count(); ++i)
    if (auto* parameter = dynamic_cast<NParameter*>(parameters[i]))
      SetResetOnChange(*parameter, on);
}

bool IsResetOnChange(const NParameter& parameter) {
  return (parameter.GetParameterFlags() & NParameter::kResetOnChange) != 0;
}

void SetResetOnChange(NParameter& parameter, bool on) {
  parameter.SetParameterFlag(NParameter::kResetOnChange, on);
}

bool IsPluginKind(const NAudioPlugin& plugin, NString name) {
  return EqualsNoCase(plugin.GetProductName(), name);
}

bool IsParentPluginKind(const NAudioPlugin& plugin, NString name) {
  // A plug-in without a parent matches no kind.
  const NAudioPlugin* parent = plugin.GetParent();
  return parent && IsPluginKind(*parent, std::move(name));
}

void RequestPluginReset(NAudioPlugin& plugin) {
  plugin.RequestReset();
}

void RefreshBlockSmoothing(NParameterDouble& parameter, NBlockSmoothing& state) noexcept {
  // Without modulation the state is left untouched, so the caller's own values stay in it.
  if (!parameter.GetModulation()) return;
  const NParameterBlock& block = parameter.PrepareBlock();
  state.previous = block.start;
  state.current = block.end;
  state.moving = block.Is(NParameterBlock::kRamp);
  state.modulated = block.Is(NParameterBlock::kModulated);
  state.constantOverBlock = block.HoldsOverBlock();
}

// The host's view of the plug-in's parameters: their declaration, names,
// value texts and values, the values the host sets, and the automation the
// plug-in sends back. Values go both ways through the interface's host
// values (NAudioPluginInterface::SetHostParameter, GetHostParameter), as
// the other formats' do. Host threads; reads never wait for the plug-in's
// parameter lock.

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/threads/NEntryGuard.h"
#include "core/threads/NScopedLock.h"
#include "formats/aax/NAudioPluginAAXAdapter.h"
#include "plugin/object/NAudioPlugin.h"

namespace {

bool IsBypass(const char* id) {
  return id && std::strcmp(id, NAudioPluginAAXAdapter::kBypassId) == 0;
}

// The leading decimal digits of id; 0 without any, -1 beyond any index.
int64_t IndexOf(const char* id) {
  // Digits are read up to the first other character, so "12" and "12x" both give 12. A null id or
  // one that starts with another character leaves the 0.
  int64_t index = 0;
  for (const char* at = id; at && *at >= '0' && *at <= '9'; ++at) {
    index = index * 10 + (*at - '0');
    // The test runs after each digit, so the 64-bit sum cannot overflow however long the id is:
    // "2147483647" still passes, "2147483648" gives -1.
    if (index > INT32_MAX) return -1;
  }
  return index;
}

// The host parameter index of id; -1 beyond any index.
int32_t HostIndexOf(const char* id) {
  // The cast loses nothing, as IndexOf answers between -1 and INT32_MAX.
  return static_cast<int32_t>(IndexOf(id));
}

// The inverse of IndexOf. Declaration and the edit calls both build their ids here, so an edit
// reaches the parameter declared under the same index.
std::string IdOf(int32_t index) {
  return std::to_string(index);
}

std::string ToHostText(const NString& text) {
  // The size goes along with the pointer, so the copy does not depend on a terminating zero.
  const NBuffer bytes = text.ToAnsi(false);
  return std::string(reinterpret_cast<const char*>(bytes.GetData()),
                     static_cast<size_t>(bytes.GetSize()));
}

// A busy lock answers the name last read.
NString ReadName(NAudioPlugin* plugin, int64_t index) {
  NAudioPluginInterface* host = plugin ? plugin->GetInterface() : nullptr;
  return host ? host->ReadHostText(index, NAudioPluginInterface::HostText::kFullName) : NString();
}

double Limited(double value) {
  // NaN is caught first because clamp only compares and would hand it through unchanged; 1.3
  // becomes 1 and -0.2 becomes 0.
  return std::isnan(value) ? 0.0 : std::clamp(value, 0.0, 1.0);
}

// The body of a host parameter entry: an exception answers kErrorNullObject.
template <class Body>
aax::Result ParameterEntry(const char* name, Body&& body) {
  return NGuardedCall(
      name, body, [](NException&) { return aax::kErrorNullObject; }, aax::kErrorNullObject);
}

} // namespace

// Fills the base's parameter table: the bypass first, then one entry for each host parameter in
// index order. Without a plug-in the bypass is the only entry.
void NAudioPluginAAXAdapter::DeclareParameters() {
  using aax::Parameter;
  auto bypass = std::make_unique<Parameter>(kBypassId, "Master Bypass", Parameter::Type::Bool, 0.0,
                                            Parameter::Display::TwoState, "bypass", "on");
  bypass->SetNumberOfSteps(2);
  bypass->SetDiscrete(true);
  Parameters().Add(std::move(bypass));
  NAudioPlugin* plugin = GetPlugin();
  if (!plugin) return;
  int32_t count = 0;
  {
    // Held for the count alone; the loop below reads names, values and steps after it is released.
    const NScopedLock lock(plugin->GetParameterLock(), true, false);
    count = plugin->GetHostParameterCount();
  }
  for (int32_t i = 0; i < count; ++i) {
    // A plain cut at the limit, where GetParameterName abbreviates a long name instead.
    const NString name = ReadName(plugin, i).Mid(0, kNameLength);
    auto parameter =
        std::make_unique<Parameter>(IdOf(i), ToHostText(name), Parameter::Type::Float,
                                    GetHostParameter(i), Parameter::Display::ThreeDecimals);
    // Zero or less leaves the parameter continuous; a positive count makes it discrete with that
    // many steps.
    const int32_t items = ReadHostStepCount(i);
    if (items > 0) {
      parameter->SetNumberOfSteps(items);
      parameter->SetDiscrete(true);
    }
    Parameters().Add(std::move(parameter));
  }
}

aax::Result NAudioPluginAAXAdapter::GetParameterName(const char* id, std::string* name) {
  if (!name) return aax::kErrorNullArgument;
  return ParameterEntry("NAudioPluginAAXAdapter::GetParameterName", [&] {
    *name = IsBypass(id)
                ? std::string("Master Bypass")
                : ToHostText(NString::Abbreviate(ReadName(GetPlugin(), IndexOf(id)), kNameLength));
    return aax::kSuccess;
  });
}

aax::Result NAudioPluginAAXAdapter::GetParameterNameOfLength(const char* id, std::string* name,
                                                             int32_t limit) {
  if (!name) return aax::kErrorNullArgument;
  return ParameterEntry("NAudioPluginAAXAdapter::GetParameterNameOfLength", [&] {
    // The longest form that fits is chosen: a limit of 13 gives the full name, 10 gives "Mast Byp"
    // and 6 gives "MstByp".
    if (IsBypass(id))
      *name = limit > 12   ? "Master Bypass"
              : limit >= 8 ? "Mast Byp"
              : limit >= 6 ? "MstByp"
                           : "MByp";
    else
      *name =
          ToHostText(NString::Abbreviate(ReadName(GetPlugin(), IndexOf(id)), std::max(limit, 0)));
    return aax::kSuccess;
  });
}

aax::Result NAudioPluginAAXAdapter::GetParameterStringFromValue(const char* id, double value,
                                                                std::string* text, int32_t limit) {
  if (!text) return aax::kErrorNullArgument;
  return ParameterEntry("NAudioPluginAAXAdapter::GetParameterStringFromValue", [&] {
    if (IsBypass(id)) {
      *text = value != 0 ? (limit >= 8 ? "Bypassed" : "Byp") : "Off";
      return aax::kSuccess;
    }
    // Asks for the text at the given value, limited to 0 to 1, and not for the text of the current
    // one. A negative limit counts as 0 and gives an empty text.
    const NString shown = ReadHostText(IndexOf(id), HostText::kTextAt, Limited(value));
    *text = ToHostText(shown.Mid(0, std::max(limit, 0)));
    return aax::kSuccess;
  });
}

aax::Result NAudioPluginAAXAdapter::GetParameterNormalizedValue(const char* id, double* value) {
  if (!value) return aax::kErrorNullArgument;
  // The bypass is read from the base's table, where SendBypassAutomation stores it, and not from
  // the plug-in.
  if (IsBypass(id)) return EffectParameters::GetParameterNormalizedValue(id, value);
  return ParameterEntry("NAudioPluginAAXAdapter::GetParameterNormalizedValue", [&] {
    *value = GetHostParameter(HostIndexOf(id));
    return aax::kSuccess;
  });
}

aax::Result NAudioPluginAAXAdapter::GetParameterValue(const char* id, double* value) {
  if (!value) return aax::kErrorNullArgument;
  return ParameterEntry("NAudioPluginAAXAdapter::GetParameterValue", [&] {
    *value = IsBypass(id) ? 0.0 : GetHostParameter(HostIndexOf(id));
    return aax::kSuccess;
  });
}

// Stores the value in the declared parameter, if the id has one, and then sets it in the plug-in.
// Without a plug-in, or for NaN, nothing changes and the host still gets success.
aax::Result NAudioPluginAAXAdapter::SetParameterNormalizedValue(const char* id, double value) {
  return ParameterEntry("NAudioPluginAAXAdapter::SetParameterNormalizedValue", [&] {
    NAudioPlugin* plugin = GetPlugin();
    if (!plugin || std::isnan(value)) return aax::kSuccess;
    if (IsBypass(id)) {
      // The bypass is a switch, so 0.5 and above turn it on. It goes to the plug-in alone and
      // leaves before the table is touched.
      plugin->SetBypass(value >= 0.5);
      return aax::kSuccess;
    }
    if (aax::Parameter* parameter = Parameters().Find(id)) parameter->StoreValue(value);
    SetHostParameter(HostIndexOf(id), value);
    return aax::kSuccess;
  });
}

aax::Result NAudioPluginAAXAdapter::SetParameterNormalizedRelative(const char* id, double change) {
  return ParameterEntry("NAudioPluginAAXAdapter::SetParameterNormalizedRelative", [&] {
    NAudioPlugin* plugin = GetPlugin();
    // The bypass takes no relative changes; it is left as it is and success is answered.
    if (!plugin || IsBypass(id) || std::isnan(change)) return aax::kSuccess;
    // From the value the host reads back: the one it last set while a
    // block, a set-up or a load holds the parameters.
    const int32_t index = HostIndexOf(id);
    // The sum is limited before use, so 0.9 changed by 0.25 ends at 1.0, and the plug-in and the
    // table get the same limited value.
    const double value = Limited(GetHostParameter(index) + change);
    SetHostParameter(index, value);
    if (aax::Parameter* parameter = Parameters().Find(id)) parameter->StoreValue(value);
    return aax::kSuccess;
  });
}

aax::Result NAudioPluginAAXAdapter::UpdateParameterNormalizedValue(const char* id, double value) {
  // The base runs first, outside the guard, and its result is the answer even when the plug-in's
  // part below is skipped or fails.
  const aax::Result result = EffectParameters::UpdateParameterNormalizedValue(id, value);
  NGuardedCall(
      "NAudioPluginAAXAdapter::UpdateParameterNormalizedValue",
      [&] {
        NAudioPlugin* plugin = GetPlugin();
        // The echo of a value the plug-in itself sent.
        if (!plugin || plugin->GetAutomationSuppression() > 0 || std::isnan(value)) return;
        if (IsBypass(id)) {
          plugin->SetBypass(Limited(value) >= 0.5);
          return;
        }
        SetHostParameter(HostIndexOf(id), value);
      },
      [](NException&) {});
  return result;
}

// Opens the gesture that EndEdit closes with the same id; PerformEdit sends the values between
// them.
void NAudioPluginAAXAdapter::BeginEdit(int32_t index) {
  EffectParameters::TouchParameter(IdOf(index).c_str());
}

void NAudioPluginAAXAdapter::PerformEdit(int32_t index, double value) {
  // Names the base class on purpose: a plain call would run the override above and set the value
  // in the plug-in that is just sending it.
  EffectParameters::SetParameterNormalizedValue(IdOf(index).c_str(), value);
}

void NAudioPluginAAXAdapter::EndEdit(int32_t index) {
  EffectParameters::ReleaseParameter(IdOf(index).c_str());
}

void NAudioPluginAAXAdapter::SendBypassAutomation(bool bypassed) {
  NAudioPlugin* plugin = GetPlugin();
  if (!plugin) return;
  // The host's echo of this value must not come back as a change.
  plugin->RaiseAutomationSuppression();
  // The guard takes an exception here so that the count is lowered again. Left raised, it would
  // make UpdateParameterNormalizedValue drop the host's later values.
  NGuardedCall(
      "NAudioPluginAAXAdapter::SendBypassAutomation",
      [&] { EffectParameters::SetParameterNormalizedValue(kBypassId, bypassed ? 1.0 : 0.0); },
      [](NException&) {});
  plugin->LowerAutomationSuppression();
}

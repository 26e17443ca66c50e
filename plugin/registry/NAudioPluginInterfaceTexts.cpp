// The host's texts of its parameters: names, value texts and labels read
// under tried locks, and the texts last read while those locks are busy (a
// value's text only for the value it was read for).

#include <algorithm>
#include <climits>
#include <cmath>

#include "core/threads/NEntryGuard.h"
#include "core/threads/NTriedLock.h"
#include "plugin/object/NAudioPlugin.h"
#include "plugin/registry/NAudioPluginInterface.h"
#include "plugin/registry/NHostParameterRead.h"

namespace {

using HostText = NAudioPluginInterface::HostText;

// The value whose text the host asks for: NaN reads as 0, the rest is
// limited to 0..1.
double TextPosition(double position) {
  return std::isnan(position) ? 0.0 : std::clamp(position, 0.0, 1.0);
}

NString TextOf(NAudioPlugin& plugin, int32_t index, const NParameterBase& parameter, HostText kind,
               double position) {
  switch (kind) {
  case HostText::kName:
    return plugin.GetParameterName(index, false);
  case HostText::kFullName:
    return plugin.GetParameterName(index, true);
  case HostText::kValueText:
    return parameter.GetValueText();
  case HostText::kLabel:
    return parameter.GetLabel();
  case HostText::kTextAt:
    return parameter.GetDisplayText(position);
  case HostText::kCount:
    break;
  }
  return NString();
}

size_t Slot(HostText kind) {
  return static_cast<size_t>(kind);
}

} // namespace

NString NAudioPluginInterface::ReadHostText(int64_t index, HostText kind,
                                            double position) noexcept {
  return NGuardedCall(
      "NAudioPluginInterface::ReadHostText",
      [&] {
        NString text;
        NAudioPlugin* plugin = mPlugin.load();
        if (!plugin || index < 0 || index > INT32_MAX || kind == HostText::kCount) return text;
        const auto at = static_cast<int32_t>(index);
        position = TextPosition(position);
        double present = 0; // the parameter's value
        const bool read = NReadHostParameter(plugin, at, [&](const NParameterBase& parameter) {
          text = TextOf(*plugin, at, parameter, kind, position);
          present = parameter.GetNormalized();
        });
        if (at >= mHostValueCount) return text;
        // Past the busy locks, the value the host reads back: its own change,
        // else the value last read or set.
        if (!read && kind == HostText::kValueText) present = GetHostParameter(at);
        HostTexts& known = mHostTexts[static_cast<size_t>(at)];
        double* const madeFor = kind == HostText::kTextAt      ? &known.textAtPosition
                                : kind == HostText::kValueText ? &known.valueTextValue
                                                               : nullptr;
        const double value = kind == HostText::kTextAt ? position : present;
        const std::lock_guard<std::mutex> hold(mHostTextLock);
        // A value's text answers only for its value: another value's text
        // would show the host a wrong value, so that one stays empty.
        if (read) {
          known.texts[Slot(kind)] = text;
          if (madeFor) *madeFor = value;
        } else if (!madeFor || *madeFor == value) {
          text = known.texts[Slot(kind)];
        }
        return text;
      },
      [](NException&) { return NString(); }, NString());
}

int32_t NAudioPluginInterface::ReadHostStepCount(int64_t index) noexcept {
  NAudioPlugin* plugin = mPlugin.load();
  if (!plugin || index < 0 || index > INT32_MAX) return 0;
  const auto at = static_cast<int32_t>(index);
  int32_t steps = 0;
  const bool read = NReadHostParameter(
      plugin, at, [&](const NParameterBase& parameter) { steps = parameter.GetStepCount(); });
  if (at >= mHostValueCount) return steps;
  std::atomic<int32_t>& known = mHostTexts[static_cast<size_t>(at)].steps;
  if (!read) return known.load();
  known.store(steps);
  return steps;
}

void NAudioPluginInterface::ReadAllHostTexts(int32_t index) {
  for (const HostText kind : {HostText::kName, HostText::kFullName, HostText::kValueText,
                              HostText::kLabel, HostText::kTextAt})
    (void)ReadHostText(index, kind, GetHostParameter(index));
  (void)ReadHostStepCount(index);
}

bool NAudioPluginInterface::RefreshHostTexts() {
  NAudioPlugin* plugin = mPlugin.load();
  if (!plugin) return true;
  // Held around all the reads, which re-enter them at once: none of them
  // meets a busy lock and answers a text kept from before.
  const NTriedLock registry(plugin->GetRegistryLock());
  const NTriedLock parameters(plugin->GetParameterLock(), false, registry.Held());
  if (!parameters.Held()) return false;
  for (int32_t i = 0; i < mHostValueCount; ++i)
    ReadAllHostTexts(i);
  return true;
}

// The host's values of its parameters: a change the host made reads back as
// it made it, also while it waits in the plug-in's queue for the next block,
// and a read that meets busy locks answers the value last known.

#include <algorithm>
#include <cmath>

#include "core/threads/NEntryGuard.h"
#include "core/threads/NScopedLock.h"
#include "core/threads/NTriedLock.h"
#include "plugin/automation/NParameterRamp.h"
#include "plugin/object/NAudioPlugin.h"
#include "plugin/registry/NAudioPluginInterface.h"
#include "plugin/registry/NHostParameterRead.h"

namespace {

constexpr double kNone = std::numeric_limits<double>::quiet_NaN();

} // namespace

void NAudioPluginInterface::ReserveHostValues(int32_t count) {
  mHostValues = std::make_unique<HostValue[]>(static_cast<size_t>(std::max(count, 0)));
  mHostTexts = std::make_unique<HostTexts[]>(static_cast<size_t>(std::max(count, 0)));
  mHostValueCount = std::max(count, 0);
  NAudioPlugin* plugin = mPlugin.load();
  for (int32_t i = 0; plugin && i < mHostValueCount; ++i) {
    double value = 0;
    if (ReadParameterValue(*plugin, i, value))
      mHostValues[static_cast<size_t>(i)].known.store(value);
    ReadAllHostTexts(i);
  }
}

bool NAudioPluginInterface::ReadParameterValue(NAudioPlugin& plugin, int32_t index, double& value) {
  return NReadHostParameter(&plugin, index, [&](const NParameterBase& parameter) {
    // A ramp's points on its way (a multiparameter's value follows them) are
    // no value the host set: it reads the value the ramp's last point gives.
    const double target = plugin.GetRampTarget(index);
    value = std::isnan(target) ? parameter.GetNormalized() : parameter.GetNormalizedOf(target);
  });
}

void NAudioPluginInterface::SetHostParameter(int32_t index, double value) noexcept {
  NAudioPlugin* plugin = mPlugin.load();
  // While the plug-in sends automation, stores or loads, the host's echo of
  // it changes nothing.
  if (!plugin || std::isnan(value) || plugin->GetAutomationSuppression() > 0) return;
  if (index < 0 || index >= plugin->GetHostParameterCount()) return;
  const double clamped = std::clamp(value, 0.0, 1.0);
  NGuardedCall(
      "NAudioPluginInterface::SetHostParameter",
      [&] {
        // The audio thread only tries the lock: when another host thread
        // holds it, the change goes on unmarked and reads back once the
        // plug-in has it.
        if (plugin->IsAudioThread()) {
          const NTriedLock hold(mHostValueLock, true);
          ApplyHostChange(*plugin, index, clamped, hold.Held());
        } else {
          const NScopedLock hold(mHostValueLock, true, true);
          ApplyHostChange(*plugin, index, clamped, true);
        }
      },
      [](NException&) {});
  SettleHostValues(false);
}

void NAudioPluginInterface::ApplyHostChange(NAudioPlugin& plugin, int32_t index, double value,
                                            bool mark) {
  plugin.SetParameterNormalized(NParameterRamp::kEndOfBlock, index, value);
  if (index >= mHostValueCount) return;
  HostValue& host = mHostValues[static_cast<size_t>(index)];
  host.known.store(value);
  if (!mark) return;
  host.waiting.store(value);
  mHostValuesWaiting.store(true);
}

double NAudioPluginInterface::GetHostParameter(int32_t index) noexcept {
  NAudioPlugin* plugin = mPlugin.load();
  if (!plugin || index < 0) return 0;
  HostValue* host = index < mHostValueCount ? &mHostValues[static_cast<size_t>(index)] : nullptr;
  if (host) {
    const double waiting = host->waiting.load();
    if (!std::isnan(waiting)) return waiting;
  }
  return NGuardedCall(
      "NAudioPluginInterface::GetHostParameter",
      [&] {
        double before = host ? host->known.load() : 0.0;
        double value = 0;
        if (!ReadParameterValue(*plugin, index, value)) return host ? host->known.load() : 0.0;
        // A set or a report of the plug-in that came while the value was
        // read is newer: the read replaces only the value known before it.
        if (host) host->known.compare_exchange_strong(before, value);
        return value;
      },
      [](NException&) { return 0.0; }, 0.0);
}

void NAudioPluginInterface::SettleHostValues(bool force) noexcept {
  NAudioPlugin* plugin = mPlugin.load();
  if (!plugin || !mHostValuesWaiting.load()) return;
  if (!mHostValueLock.Acquire(false, true, false)) return;
  if (force || plugin->GetChangeQueue().Count() == 0) {
    mHostValuesWaiting.store(false);
    for (int32_t i = 0; i < mHostValueCount; ++i)
      mHostValues[static_cast<size_t>(i)].waiting.store(kNone);
  }
  mHostValueLock.Release(true);
}

void NAudioPluginInterface::ForgetHostValue(int32_t index, double value) noexcept {
  if (index < 0 || index >= mHostValueCount) return;
  HostValue& host = mHostValues[static_cast<size_t>(index)];
  host.waiting.store(kNone);
  host.known.store(value);
}

std::vector<double> NAudioPluginInterface::WaitingHostValues(NAudioPlugin& plugin,
                                                             const std::vector<double>& later) {
  std::vector<double> values(static_cast<size_t>(mHostValueCount), kNone);
  plugin.CopyWaitingHostChanges(values);
  for (size_t i = 0; i < values.size(); ++i) {
    const double waiting = mHostValues[i].waiting.load();
    if (!std::isnan(waiting)) values[i] = waiting;
    if (i < later.size() && !std::isnan(later[i])) values[i] = later[i];
  }
  return values;
}

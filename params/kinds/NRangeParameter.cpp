/*
 * Turns positions into texts and back, through the delegate parameter if there is one and as
 * percent if not. Both conversions take the reentry guard, then the lock, and hold both while the
 * delegate works.
 */
#include "params/kinds/NRangeParameter.h"

#include "core/threads/NReentryGuard.h"
#include "core/threads/NScopedLock.h"
#include "params/parameters/NParameterBase.h"
#include "params/values/NValueTextThroughDisplay.h"
#include "text/format/NUnits.h"

NString NRangeValue::GetValueText() const {
  return ValueTextThroughDisplay(*this);
}

bool NRangeValue::SetValueText(const NString& text) {
  return SetValueTextThroughDisplay(*this, text);
}

NString NRangeValue::GetDisplayText(double position) const {
  NReentryGuard guard(this);
  if (!guard.Entered()) return NString();
  NScopedLock lock = NScopedLock::NScopedLockOptional(GetLock(), true, true);
  // The delegate is fetched under the lock and used before its release.
  if (NParameterBase* delegate = GetDelegate()) return delegate->GetDisplayText(position);
  return FormatPercent(Denormalize(position));
}

double NRangeValue::ParseDisplayText(const NString& text) const {
  NReentryGuard guard(this);
  // Leaves before locking, which ends a delegate chain that leads back to this value.
  if (!guard.Entered()) return 0;
  NScopedLock lock = NScopedLock::NScopedLockOptional(GetLock(), true, true);
  if (NParameterBase* delegate = GetDelegate()) return delegate->ParseDisplayText(text);
  return Normalize(text.ToDouble() * 0.01);
}

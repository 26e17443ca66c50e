/*
 * Hands back the caller's own text object, also when no function is set.
 */
#include "params/values/NValueFormatCallback.h"

NString& NValueFormatCallback::Invoke(NString& out, double value) const {
  if (function) function(out, *this, value);
  return out;
}

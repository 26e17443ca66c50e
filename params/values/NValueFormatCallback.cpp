#include "params/NValueFormatCallback.h"

NString& NValueFormatCallback::Invoke(NString& out, double value) const {
  if (function) function(out, *this, value);
  return out;
}

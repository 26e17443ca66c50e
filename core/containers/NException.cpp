#include "core/containers/NException.h"

#include "text/format/NFormat.h"

NException::~NException() = default;

void NException::Raise(const NString& message, int32_t code) {
  throw NException(NString(), message, code);
}

NException NException::NExceptionFormatted(const NString& context, const NFormat& format,
                                           int32_t code) {
  return NException(context, format.GetText(), code);
}

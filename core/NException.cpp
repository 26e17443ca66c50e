/*
 * Raise throws an NException by value, its first argument an empty string.
 */
#include "core/NException.h"

NException::~NException() = default;

void NException::Raise(const NString& message, int32_t code) {
  throw NException(NString(), message, code);
}

/*
 * Turns a digit into its value by its distance from the start of its range: 'C' gives 67 - 65 + 10
 * = 12.
 */
#include "text/strings/NHexDigit.h"

#include "core/containers/NException.h"

uint8_t HexDigitValue(uint16_t unit) {
  if (unit >= '0' && unit <= '9') return static_cast<uint8_t>(unit - '0');
  if (unit >= 'A' && unit <= 'F') return static_cast<uint8_t>(unit - 'A' + 10);
  if (unit >= 'a' && unit <= 'f') return static_cast<uint8_t>(unit - 'a' + 10);
  NException::Raise("Invalid character to be converted to a number.");
}

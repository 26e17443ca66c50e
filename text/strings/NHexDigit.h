#pragma once
// Values of hexadecimal digits for the readers of hexadecimal data.

#include <cstdint>

// '0' to '9', 'A' to 'F' and 'a' to 'f' give 0 to 15; any other unit raises
// "Invalid character to be converted to a number.".
uint8_t HexDigitValue(uint16_t unit);

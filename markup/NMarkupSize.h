#pragma once
// Reading the attribute values of markup tags.

#include <cstdint>

#include "drawer/NColor.h"
#include "markup/NMarkupElement.h"
#include "text/strings/NString.h"

// A length: leading digits give pixels, or percent when the text holds a
// "%"; any other non-empty text names a style metric (unknown: metric 0);
// an empty text is natural size.
NMarkupSize ReadMarkupSize(const NString& text);
// Optional "-" and decimal digits; reading stops at the first other unit, and
// no digits give 0.
int32_t ReadMarkupDecimal(const NString& text);
// Optional "-" and hexadecimal digits accumulated in 8 bits.
uint8_t ReadMarkupHexByte(const NString& text);
// RRGGBBAA for exactly eight units, else RRGGBB with alpha 255; hexadecimal
// digits are read from the start up to the first other unit.
NColor ReadMarkupColour(const NString& text);

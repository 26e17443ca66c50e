#include "markup/NMarkupSize.h"

NMarkupSize ReadMarkupSize(const NString&) { return {}; }
int32_t ReadMarkupDecimal(const NString&) { return 0; }
uint8_t ReadMarkupHexByte(const NString&) { return 0; }
NColor ReadMarkupColour(const NString&) { return {}; }

#pragma once
// The UTF-8 codec core: whole UTF-16 texts to UTF-8 bytes and back. The
// string conversions and the UTF-8 text codec both call these.

#include <cstdint>

#include "text/NString.h"

// Room EncodeUtf8 may need for n units: 3 bytes per unit covers every case
// (a surrogate pair of two units takes 4).
int64_t Utf8EncodedBound(int32_t units);

// Writes the UTF-8 bytes of text to out, which holds Utf8EncodedBound(length)
// bytes; returns the number written. A literal's bytes count as the units 0 to
// 255. Surrogate pairs become one 4-byte sequence; unpaired surrogates are
// dropped. The code points U+10FE01 to U+10FEFF stand for the raw bytes 0x01 to
// 0xFF and are written as that single byte.
int64_t EncodeUtf8(const NString& text, uint8_t* out);

// The text of size UTF-8 bytes, up to the first zero byte. U+FEFF is dropped
// wherever it occurs; stray continuation bytes and the bytes 0xF8 to 0xFF are
// ignored; a sequence broken by a byte that does not continue it gives U+0001
// and that byte is read again as the start of what follows; an unfinished
// sequence at the end gives nothing. Code points above U+FFFF become pairs.
NString DecodeUtf8(const uint8_t* bytes, int64_t size);

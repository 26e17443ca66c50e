#pragma once
// Ordering of raw texts without ASCII case and accents, and natural order.
// Each comparison reads 8-bit units (Latin-1 bytes of a literal) or 16-bit
// UTF-16 units on either side; texts end at their first unit 0 or after
// `limit` units. Results: negative when a sorts first, 0 equal, positive after.

#include <cstdint>

constexpr int32_t kNWholeText = 0x7FFFFFFF;

// The base letter of an accented unit (case kept); other units unchanged.
uint16_t StripAccent(uint16_t unit);

// Accents and ASCII case ignored: the difference of the first folded units
// that differ.
int32_t CompareNoCase(const char* a, const char* b, int32_t limit);
int32_t CompareNoCase(const char* a, const char16_t* b, int32_t limit);
int32_t CompareNoCase(const char16_t* a, const char* b, int32_t limit);
int32_t CompareNoCase(const char16_t* a, const char16_t* b, int32_t limit);

// As CompareNoCase, but numbers that start a word compare by value, so
// "Take 9" sorts before "Take 10".
int32_t CompareNaturalNoCase(const char* a, const char* b, int32_t limit);
int32_t CompareNaturalNoCase(const char* a, const char16_t* b, int32_t limit);
int32_t CompareNaturalNoCase(const char16_t* a, const char* b, int32_t limit);
int32_t CompareNaturalNoCase(const char16_t* a, const char16_t* b, int32_t limit);

// Accents ignored, case counts: the difference of the first folded units that
// differ; stops after a pair of equal zero units or `count` units.
int32_t CompareNoAccent(const char* a, const char* b, int32_t count);
int32_t CompareNoAccent(const char* a, const char16_t* b, int32_t count);
int32_t CompareNoAccent(const char16_t* a, const char* b, int32_t count);
int32_t CompareNoAccent(const char16_t* a, const char16_t* b, int32_t count);

#pragma once
// Display texts of value objects through their format text. Formats come from
// GUI descriptions and settings files, so a broken one is no error here: it
// formats as an empty text and scans nothing.

#include <cstdint>

#include "text/strings/NString.h"

NString FormatInteger(const NString& format, int64_t value);
NString FormatDouble(const NString& format, double value);

// True when the text, scanned against the format, yields exactly one number;
// an integer beyond 64 bits is limited to the 64-bit range.
bool ScanInteger(const NString& format, const NString& text, int64_t& value);
bool ScanDouble(const NString& format, const NString& text, double& value);

// An optional '-' and the decimal digits after it, up to the first other
// unit; 0 without digits. Limited to the 64-bit range instead of wrapping.
int64_t ReadLeadingInteger(const NString& text);

#pragma once
// Byte blocks as text: base64 whose value 63 is '-' (not '/'), usually behind
// a '$' mark, and for reading also pairs of hexadecimal digits.

#include <cstdint>

#include "io/streams/NStream.h"
#include "text/strings/NString.h"

// Replaces out with the base64 text of what in delivers from its position (its
// start when rewind is set), after "$" when prefix is set. No line breaks; pad
// characters only after the last bytes of a stream that fills every read.
NString& EncodeBase64(NStream& in, NString& out, bool rewind, bool prefix);

// Writes the bytes text stands for to out and returns their number.
// Without textMode the text is base64. With textMode a text that starts with
// '$' is base64 after it, any other text pairs of hexadecimal digits (a last
// unpaired digit is ignored); a non-digit there raises "Invalid character to be
// converted to a number." after the bytes before it were written.
// Base64 reading skips CR, LF, blanks and tabs, reads '/' as 63 like '-', stops
// at '=' and ends the data at any other character, dropping the unfinished
// group in front of it; it never raises.
int32_t DecodeBase64(NStream& out, const NString& text, bool textMode);

#pragma once
// Documents that come from outside (an imported file, pasted text) are read
// into memory first, and neither their bytes nor what their zlib streams
// inflate to may pass a limit: a hostile document raises the caller's
// "too large" message instead of filling the memory.

#include <cstdint>

#include "io/streams/NMemoryStream.h"
#include "io/streams/NStream.h"
#include "io/xml/NXmlElement.h"
#include "text/strings/NString.h"

// Reads source to its end into out (rewound); raises tooLarge once more
// than limit bytes arrive.
void ReadBoundedBytes(NStream& source, NMemoryStream& out, int64_t limit, const NString& tooLarge);
// document becomes the document in bytes, whatever its form (NXmlElement::
// Load); raises tooLarge when a zlib stream in it (directly or inside the
// base64 of a "$" text) inflates past limit, else the loader's errors.
void LoadBoundedDocument(NXmlElement& document, NMemoryStream& bytes, int64_t limit,
                         const NString& tooLarge);

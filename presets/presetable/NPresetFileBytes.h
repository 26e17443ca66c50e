#pragma once
// Preset documents that come from outside (an imported folder file, the
// stores of a backup) are read into memory first, and neither their bytes
// nor what their zlib streams inflate to may pass 64 MiB: a hostile file
// ends with "The preset file is too large." instead of filling the memory.

#include <cstdint>

#include "io/streams/NMemoryStream.h"
#include "io/streams/NStream.h"
#include "io/xml/NXmlElement.h"
#include "text/strings/NString.h"

constexpr int64_t kMaxPresetFileBytes = int64_t{64} << 20;

// Reads source to its end into out (rewound); raises once more than
// kMaxPresetFileBytes arrive.
void ReadPresetBytes(NStream& source, NMemoryStream& out);
// document becomes the document in bytes, whatever its form; raises the
// size error when a zlib stream in it (directly or inside the base64 of a
// "$" text) inflates past the limit, and the loader's errors.
void LoadPresetBytes(NXmlElement& document, NMemoryStream& bytes);
// ReadPresetBytes of the file at path, then LoadPresetBytes.
void LoadBoundedPresetFile(NXmlElement& document, const NString& path);

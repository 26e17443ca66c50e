#pragma once
// Bringing the presets of one store document into another: the restore of a
// backup replaces matching presets, the import of a preset folder adds them.
// Presets match by name, or by content when they have none; folders by name.

#include <cstdint>

#include "text/strings/NString.h"

class NXmlElement;

enum class NPresetMergeMode : int32_t { kReplace = 1, kAdd = 2 };

// Merges source's presets and folders into destination, at every depth.
// exchangeIndex >= 0 marks what is added or replaced with "ExchangeIndex".
// Returns the count of presets added or replaced. Raises "Cannot merge
// presets without names." for a nameless preset with sub-items, and the
// required-attribute error for a folder without "Name"; destination then
// keeps what was merged so far.
int32_t MergePresetFolders(NXmlElement& destination, NXmlElement& source, int32_t exchangeIndex,
                           NPresetMergeMode mode);
// Sets "ExchangeIndex" = marker on every preset below folder; their count.
int32_t MarkExchangePresets(NXmlElement& folder, const NString& marker);
// The preset's name, else its content key.
NString GetPresetMergeKey(NXmlElement& preset);
// The packed value's text, or the attributes as "key=value;" without
// "ExchangeIndex". Raises "Cannot merge presets without names." for a preset
// with sub-items.
NString GetPresetSignature(NXmlElement& preset);

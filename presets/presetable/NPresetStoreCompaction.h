#pragma once
// The packed form of a preset store. A named preset is packed into an element
// that keeps its name, markers and weights ("Probability" with any suffix) as
// attributes and the whole original element, as plain NBX, in its
// zlib-compressed value; the exchange folder's sub-folders are dissolved so
// that it holds only presets.

#include <cstdint>

class NXmlElement;
class NString;

// Element and attribute names of the store (compared without case).
namespace NPresetStoreNames {
extern const NString kPreset;     // "preset"
extern const NString kDirectory;  // "Directory"
extern const NString kFolderName; // "Name"
} // namespace NPresetStoreNames

// Packs every named plain preset and dissolves the exchange folder's
// sub-folders; returns the count of changes, or 0 when a nameless preset
// with content stopped the pass (what was packed before stays packed).
// Empty nameless presets are removed. Never raises on the data it meets.
int32_t CompactPresetStore(NXmlElement& root);

// True for a preset in the packed form (it has a "compressed" attribute).
bool IsPackedPreset(NXmlElement& preset);

// content becomes the element packed into preset's value. A value that
// inflates beyond 64 MiB raises "The preset is too large."; bytes that no
// loader reads raise the loader's error; content is then left as it was.
void UnpackPreset(const NXmlElement& preset, NXmlElement& content);

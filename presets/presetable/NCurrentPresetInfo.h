#pragma once
// Which preset an object that loads presets of its own (a modulation, a
// signal generator, an envelope) holds, kept in its settings element.

#include "io/store/NStoreContext.h"
#include "text/strings/NString.h"

// Both texts are empty for an object that holds no preset.
struct NCurrentPresetInfo {
  NString name; // the display name
  NString id;   // the identifier, which also gives the name when none is stored
};

// Writes the id as "CurrentPresetID" (nothing for an empty id), or reads the
// id back and takes the name from "CurrentPresetName" when the element has
// one, else from the id after its last "~" (the whole id without one). Runs
// inside the owner's Store, on the store driver's thread.
void StoreCurrentPresetInfo(NCurrentPresetInfo& info, const NStoreContext& context);

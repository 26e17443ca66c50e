#pragma once
// The VST2 dispatch behind the library's entry: one plug-in instance wrapped
// in its adapter. Internal to the library (the entry is what it exports).

#include <cstdint>

#include "platform/vst2/VstRecords.h"

class NAudioPluginVSTAdapter;

// 'Orvl', first character in the most significant byte.
constexpr int32_t kVST2UniqueID = ('O' << 24) | ('r' << 16) | ('v' << 8) | 'l';

// Creates the plug-in named name (8-bit, each byte one character) with the
// second text through CreatePlugin and wraps it; null when anything fails
// (shown or logged on the way) or the instance did not come up whole. Host
// thread.
NAudioPluginVSTAdapter* NVST2DispatchCreateInstance(const char* name, const char* text,
                                                    int32_t uniqueId, audioMasterCallback host);

// The entry's body: null when the host answers version 0, else the record
// of a new instance of "Orvela", or null.
AEffect* NVST2CreateEffect(audioMasterCallback host);

#pragma once
// The effect as the host registers it: one effect "Orvela" with a component
// per channel configuration the plug-in supports, each with its context
// fields, stems, properties and the process procedure.

#include <cstdint>

#include "platform/aax/AaxDescription.h"

// Channel count to stem format, plain or ambisonic (0xFF9C0000: no stem).
aax::StemFormat NAAXStemFormat(int32_t channels, bool ambisonic);

// The registration's entry: fills the host's collection.
aax::Result DescribeEffects(aax::Collection* collection);
// One effect from the plug-in's information.
void DescribeEffect(aax::EffectDescriptor& descriptor);
// The components of the chain from the information's minimum to its maximum
// channel count.
void DescribeComponents(aax::EffectDescriptor& descriptor, const NPluginInformation& information);
void DescribeComponent(aax::EffectDescriptor& descriptor, const NPluginInformation& information,
                       int32_t inputs, int32_t outputs, int32_t offset, bool ambisonic);

// The procedures registered for the host's creation of an instance and of
// its editor.
void* NAAXCreateEffectParameters();
// A new NAAXGUI (as void*, the host's procedure form), or null.
void* NAAXCreateEffectGUI();

/*
 * Loads and saves the tuner's settings through one Store method, where the context decides the
 * direction. The detection mode takes its own path: StoreMode writes it as a name, and
 * FindPitchDetectionMode turns the name back into a number.
 */
#include "analysis/tuner/NTunerSettings.h"

#include <algorithm>

#include "core/containers/NVariant.h"
#include "io/xml/NXmlElement.h"
#include "io/xml/NXmlKey.h"
#include "text/strings/KeywordSwitch.h"
#include "text/format/NFormat.h"

// A name's position is the mode's number and its text is what gets stored. Renaming an entry makes
// settings saved under the old name load as mode 0.
const char* const NTunerSettings::kModeNames[kModeCount] = {"Robust", "Spectrum",
                                                            "Loudest frequency"};

namespace {

const KeywordSwitch<NTunerSettings::kModeCount> kModeSwitch(NTunerSettings::kModeNames);

// The mode is written even when it is the default.
void StoreMode(const NStoreContext& context, int32_t& mode) {
  static const NXmlKey kKey("PitchDetectionMode");
  NXmlElement& element = *context.element;
  if (context.IsWriting()) {
    // Keeps the index inside the name table: a mode of 7 is written as "Loudest frequency", while
    // the field itself is unchanged.
    const int32_t written = std::clamp(mode, 0, NTunerSettings::kModeCount - 1);
    element.SetAttribute(kKey, NVariant(NString::FromAnsi(NTunerSettings::kModeNames[written])));
    return;
  }
  // GetAttribute takes no key and relies on the HasAttribute call just before it.
  mode = element.HasAttribute(kKey) ? FindPitchDetectionMode(element.GetAttribute().ToString()) : 0;
}

} // namespace

int32_t FindPitchDetectionMode(const NString& name) {
  return std::max(kModeSwitch.Find(name), 0);
}

NTunerSettings::NTunerSettings() {
  std::copy_n(kDefaultNotes, kSlots, Note);
}

void NTunerSettings::Store(const NStoreContext& context) {
  context.StoreDouble("BaseFrequency", BaseFrequency, 440);
  context.StoreBool("HighAccuracy", HighAccuracy, false);
  context.StoreDouble("MinFrequency", MinFrequency, 20);
  context.StoreDouble("MaxFrequency", MaxFrequency, 1000);
  context.StoreDouble("Stabilization", Stabilization, 0.1);
  StoreMode(context, PitchDetectionMode);
  // The keys run from Note0 to Note7, each with its own default: a missing Note1 loads as 40.
  for (int32_t i = 0; i < kSlots; ++i)
    context.StoreInt(NXmlKey(NFormat("Note{0}").ArgInt(i).GetText()), Note[i], kDefaultNotes[i]);
  context.StoreDouble("LevelThreshold", LevelThreshold, kDefaultLevelThreshold);
  context.StoreDouble("MinAverageLevel", MinAverageLevel, 0.01);
  context.StoreInt("HarmonicCount", HarmonicCount, 4);
  context.StoreDouble("MaxHarmonicDeviation", MaxHarmonicDeviation, 0.05);
  context.StoreBool("TunerEnabled", TunerEnabled, true);
  context.StoreBool("PolyTunerEnabled", PolyTunerEnabled, true);
}

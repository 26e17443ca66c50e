// The stored form of an ADSR: its stage and tremolo settings, the drawn
// shapes of the custom-shape form, the two tempo-sync modes as texts and the
// tremolo generator's own settings.

#include <cmath>

#include "core/containers/NRandomState.h"
#include "core/threads/NScopedLock.h"
#include "io/store/NStoreContext.h"
#include "io/xml/NXmlElement.h"
#include "io/xml/NXmlKey.h"
#include "signal/adsr/NADSR.h"
#include "signal/generator/NSignalGenerator.h"
#include "text/strings/KeywordSwitch.h"

namespace {

using S = NADSRSettings;

// TremoloSync is a position in this list, so the order is tied to the mode numbers and the texts
// to stored presets: a name inserted in the middle would shift the modes after it. Position 3, for
// example, is written as "16". The array length comes from the class's count, so a list that is
// too long does not compile, while a short one would leave null pointers at the end.
const char* const kTremoloSyncNames[NADSR::kTremoloSyncCount] = {
    "Off",   "32",   "32 T",   "16",   "16 T",   "8",     "8 T",   "4",     "4 T",
    "2",     "2 T",  "1",      "1 T",  "1/2",    "1/2 T", "1/4",   "1/4 T", "1/8",
    "1/8 T", "1/16", "1/16 T", "1/32", "1/32 T", "1/64",  "1/64 T"};
const KeywordSwitch kTremoloSyncs(kTremoloSyncNames);
const char* const kStageSyncNames[NADSR::kStageSyncCount] = {"Off",
                                                             "Straight",
                                                             "Straight & Triplets (4)",
                                                             "Straight & Triplets (8)",
                                                             "Straight & Triplets (16)",
                                                             "1/16",
                                                             "1/8",
                                                             "1/4"};
const KeywordSwitch kStageSyncs(kStageSyncNames);

int32_t FindTremoloSync(const NString& text) {
  return kTremoloSyncs.Find(text);
}
int32_t FindStageSync(const NString& text) {
  return kStageSyncs.Find(text);
}

// One stored setting: its key in the element, its index in NADSRSettings, and the value handed to
// StoreScalar as the default, which also replaces a number read that is not finite.
struct Row {
  const char* key;
  int32_t setting;
  double defaultValue;
};
// Read only without the custom shape, which replaces these stages.
constexpr Row kStageRows[] = {{"Delay", S::kDelay, 0},
                              {"Hold", S::kHold, 0},
                              {"HoldLevel", S::kHoldLevel, 1},
                              {"Decay", S::kDecay, 0.01},
                              {"AttackShape", S::kAttackShape, 0},
                              {"DecayShape", S::kDecayShape, 0},
                              {"ReleaseShape", S::kReleaseShape, 0},
                              {"Sustain", S::kSustain, 0.5},
                              {"Smoothing", S::kSmoothing, 0}};
constexpr Row kTremoloRows[] = {{"Tremolo", S::kTremolo, 0},
                                {"TremoloRate", S::kTremoloRate, 0.7781512503836436},
                                {"TremoloFadeIn", S::kTremoloFadeIn, 0}};

// A stored value that is not finite reads as the default.
void StoreSetting(const NStoreContext& context, NADSRSettings& settings, const Row& row) {
  // A reference into the stored settings, so a read lands there directly; the effective settings
  // follow when Store commits.
  double& value = settings.Edited(row.setting);
  StoreScalar(context, NXmlKey(NString::FromAnsi(row.key)), value, row.defaultValue);
  if (!context.IsWriting() && !std::isfinite(value)) value = row.defaultValue;
}

// N is deduced from the table, so a row added to a table is stored without a count to adjust.
template <size_t N>
void StoreRows(const NStoreContext& context, NADSRSettings& settings, const Row (&rows)[N]) {
  for (const Row& row : rows)
    StoreSetting(context, settings, row);
}

} // namespace

void NADSR::Store(const NStoreContext& context) {
  // Held until the end, including the call to Update, which takes the same lock again; this relies
  // on the lock being re-entrant.
  const NScopedLock hold = NScopedLock::NScopedLockOptional(Lock, true, true);
  StoreSettings(context);
  StoreTremoloShape(context);
  // Has to come before Update, which builds the template from the effective settings and would
  // otherwise use those from before the read.
  Settings.CommitEdited();
  StoreCurrentPresetInfo(CurrentPreset, context);
  if (context.IsWriting()) return;
  // Set ahead of the rebuild, so the mark stands even when Update raises.
  Dirty.store(true);
  Update();
}

void NADSR::StoreSettings(const NStoreContext& context) {
  StoreSetting(context, Settings, {"Attack", S::kAttack, 0.01});
  StoreSetting(context, Settings, {"Release", S::kRelease, 0.05});
  // Has to be stored before the branch below: on a read, the value just read decides which of the
  // two forms is looked for.
  StoreScalar(context, "CustomShape", CustomShape, false);
  StoreScalar(context, "ImmediateRelease", ImmediateRelease, true);
  // The custom form neither writes nor reads the stage rows, so reading it leaves the stored
  // delay, hold, decay and sustain settings as they were.
  if (CustomShape) {
    StoreDrawnShapes(context);
  } else {
    StoreRows(context, Settings, kStageRows);
    // Restricted to reads, since writing a preset must not change the shapes in memory.
    if (!context.IsWriting()) ResetDrawnShapes();
  }
  StoreRows(context, Settings, kTremoloRows);
  StoreScalar(context, "TremoloInDecayStage", TremoloInDecayStage, false);
  StoreScalar(context, "TremoloInReleaseStage", TremoloInReleaseStage, false);
  StoreScalar(context, "TremoloRandomPhase", TremoloRandomPhase, false);
  StoreScalar(context, "TremoloBySustain", TremoloBySustain, false);
  // The mode is kept as its text and not as its number; default 0 is "Off".
  StoreIndexByName(context, "TempoSync", TremoloSync, 0, 0, kTremoloSyncNames, kTremoloSyncCount,
                   FindTremoloSync);
  StoreIndexByName(context, "ADSRTempoSync", ADSRTempoSync, 0, 0, kStageSyncNames, kStageSyncCount,
                   FindStageSync);
}

void NADSR::StoreDrawnShapes(const NStoreContext& context) {
  NXmlElement& element = *context.element;
  NXmlElement& attack = element.GetOrAddSubItem(NString::FromAnsi("EnvelopeAttack"));
  EnvelopeAttack.Store(context.ForElement(attack), true);
  NXmlElement& release = element.GetOrAddSubItem(NString::FromAnsi("EnvelopeRelease"));
  EnvelopeRelease.Store(context.ForElement(release), true);
}

void NADSR::StoreTremoloShape(const NStoreContext& context) {
  NXmlElement& shape = context.element->GetOrAddSubItem(NString::FromAnsi("TremoloShape"));
  // Goes through the accessor because TremoloShapeGenerator may still be null when no Update has
  // run yet.
  TremoloGenerator().Store(context.ForElement(shape));
  // Drops the element again when the generator put nothing in it; the reference must not be used
  // after this.
  shape.DeleteIfEmpty();
}

void NADSR::PostProcessRandomPreset() {
  const uint32_t drawn = static_cast<uint32_t>(NRandomState::Draw() >> 16);
  // Drawn before the lock is taken, so the one case in three that keeps the tremolo never waits: 9
  // returns here, while 7 and 8 go on to switch it off.
  if (drawn % 3 == 0) return;
  const NScopedLock hold = NScopedLock::NScopedLockOptional(Lock, true, true);
  // All three places are needed. Left in the stored settings, the tremolo would return with the
  // next commit; left in the template, voices would go on copying it, since no rebuild follows
  // here.
  Settings.Edited(S::kTremolo) = 0;
  Settings.WriteActive(S::kTremolo, 0);
  Template.TremoloOn = false;
}

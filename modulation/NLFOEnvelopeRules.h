#pragma once
// The rules of a modulator's ADSR envelope: the audio gate with its on and
// off thresholds, the table of start and stop actions applied to the voice,
// and which MIDI notes reach an action. Audio thread; allocation-free.

#include <cstdint>

class NADSR;
struct NADSRVoice;

namespace NLFOEnvelopeRules {

enum Action : int32_t {
  kStartSingle = 0,
  kStart = 1,
  kStartForced = 2,
  kStartLegato = 3,
  kStopSingle = 4,
  kStop = 5,
  kIgnore = 6,
};

// The gate after a block of levels r: an open gate (1) closes at the first
// level below off, a closed one (0) opens at the first level above on; at
// most one change per block.
int32_t ScanGate(const float* r, int32_t n, int32_t gate, double on, double off) noexcept;
// The action on the voice offset samples into the block; "Ignore" and
// unknown actions do nothing.
void ApplyAction(NADSR& adsr, NADSRVoice& voice, int32_t action, double offset) noexcept;
// Whether a note-on (or note-off) with heldNotes held after it reaches
// action; the single actions count held notes in counter so that only the
// first note starts and only the last one stops.
bool NoteReachesAction(bool noteOn, int32_t action, int32_t heldNotes, int32_t& counter) noexcept;

} // namespace NLFOEnvelopeRules

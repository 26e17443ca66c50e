/*
 * Holds the envelope's decisions as functions without state: a gate with hysteresis, the step from
 * an action number to a start or release of the voice, and the note filter that runs before that
 * step. The caller keeps the gate and the note counter between calls.
 */
#include "modulation/NLFOEnvelopeRules.h"

#include <algorithm>

#include "signal/adsr/NADSR.h"

namespace NLFOEnvelopeRules {

int32_t ScanGate(const float* r, int32_t n, int32_t gate, double on, double off) noexcept {
  for (int32_t i = 0; i < n; ++i) {
    if (gate != 0 && r[i] < off) return 0;
    if (gate == 0 && r[i] > on) return 1;
  }
  return gate;
}

void ApplyAction(NADSR& adsr, NADSRVoice& voice, int32_t action, double offset) noexcept {
  switch (action) {
  case kStartForced:
    voice.ResetToIdle();
    [[fallthrough]];
  case kStartSingle:
  case kStart:
  case kStartLegato:
    adsr.ProcessVoice(voice, offset);
    break;
  case kStopSingle:
  case kStop:
    adsr.ReleaseVoice(voice, offset, true);
    break;
  default:
    break;
  }
}

bool NoteReachesAction(bool noteOn, int32_t action, int32_t heldNotes, int32_t& counter) noexcept {
  const bool single = action == kStartSingle || action == kStopSingle;
  if (noteOn) {
    if (single) {
      if (heldNotes > 1) return false;
      return counter++ == 0;
    }
    if (action == kStartLegato) return heldNotes >= 2;
  } else if (single) {
    if (heldNotes > 0) return false;
    // Raising 0 to 1 first keeps the counter from going negative: a note-off that finds 0 leaves 0
    // and still reaches the action.
    counter = std::max(counter, 1) - 1;
    return counter == 0;
  }
  counter = 0;
  return true;
}

} // namespace NLFOEnvelopeRules

#pragma once
// A note that restarts something running by itself: an LFO modulator or a
// built-in module holds one as a child MIDI processor, and the trigger calls
// OnTrigger whenever a note passes its tests, so that the owner jumps to
// its start phase. It also tells the owner where a single-shot run ends.
//
// Threads: notes arrive on the host's audio thread with the parent
// processor's lock held; Store runs on the state and preset paths. Nothing
// here allocates or waits.

#include <cstdint>

#include "midi/NMIDIProcessorBase.h"

struct NStoreContext;

class NMIDITrigger : public NMIDIProcessorBase {
public:
  // The last phase of a single shot without "SingleShotReset": 8191 / 8192.
  static constexpr double kShortGate = 0.9998779296875;

  NMIDITrigger();

  // The note tests (after the perform core counted the note); OnTrigger
  // when they pass. Audio thread.
  void ProcessNote(NMIDINoteEvent& event) override;
  // The owner restarts. Audio thread.
  virtual void OnTrigger() = 0;
  // Where an owner running "Enabled" and "SingleShot" stops its phase:
  // 1 with "SingleShotReset", else kShortGate.
  double GetGateLevel() const { return settings.SingleShotReset ? 1.0 : kShortGate; }
  // The thirteen settings as attributes of the context's element, each
  // written when it differs from its default; a missing one (or a double
  // that is not finite) loads its default.
  void Store(const NStoreContext& context);

  // Named as stored.
  struct Settings {
    bool NoteOn = true;
    bool NoteOnOnlyFirst = false; // only the channel's only sounding note
    bool NoteOff = false;
    bool NoteOffOnlyLast = false; // only when no note is left on the channel
    double MinVelocity = 0.0;     // 0..1
    double MaxVelocity = 1.0;
    int32_t MinNote = 0;
    int32_t MaxNote = 127;
    int32_t Channel = 0; // 0 any, 1..16 that channel
    double Phase = 0.0;  // where the owner restarts
    bool Enabled = false;
    bool SingleShot = false;
    bool SingleShotReset = true;
  };
  Settings settings;

private:
  bool Passes(const NMIDINoteEvent& event) const;
};

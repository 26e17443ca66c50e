/*
 * Carries MIDI operations down a tree of processors and counts the notes that sound at a node. An
 * operation typically takes the lock, offers the event to the children and then changes the node's
 * own state. Nested calls take the lock again, so the thread holding it must be able to re-enter
 * it. The counts per note, per channel and overall describe the same notes and have to move
 * together. A pedal defers note-offs in sustainedOffs or holds notes in sostenutoLatched, and
 * lifting it settles them through ReleaseHeldNote, which delivers the late note-offs to
 * ProcessNote.
 */
#include "midi/NMIDIProcessorBase.h"

#include <algorithm>
#include <cstring>

#include "core/threads/NEntryGuard.h"

namespace {

bool IsChannel(int32_t channel) {
  return channel >= 0 && channel < NMIDIProcessorBase::kChannels;
}

bool IsNote(int32_t note) {
  return note >= 0 && note < NMIDIProcessorBase::kNotes;
}

// The swallowing handler of the guarded operations.
constexpr auto kSwallow = [](NException&) {};
constexpr auto kSwallowFalse = [](NException&) { return false; };

NMIDINoteEvent NoteOff(int32_t position, double time, int32_t channel, int32_t note,
                       int32_t activeCount, int32_t channelActive) {
  NMIDINoteEvent event = MakeNoteEvent(position, time, channel, note, kMIDINoteOff, 0.0);
  event.activeCount = activeCount;
  event.channelActive = channelActive;
  return event;
}

} // namespace

NMIDIProcessorBase::NMIDIProcessorBase() {
  ResetAll();
}

// ---------------------------------------------------------------------------
// Forwarding

bool NMIDIProcessorBase::IsReceiving(int32_t channel) const {
  // The range test must come before the shift, which is undefined for a negative channel. Bit n of
  // the mask stands for channel n: a mask of 5 lets channels 0 and 2 through.
  return IsEnabled() && IsChannel(channel) &&
         (channelMask.load(std::memory_order_relaxed) >> channel & 1u) != 0;
}

// The shared route to the children. The filter is asked only after the child's own channel test
// has passed, and a child without a filter takes everything. appliesChildFilters belongs to this
// parent and switches off the filters of all its children at once.
template <class Accepts, class Deliver>
void NMIDIProcessorBase::Forward(int32_t channel, Accepts&& accepts, Deliver&& deliver) {
  for (int32_t i = 0; i < children.Count(); ++i) {
    NMIDIProcessorBase& child = *children[i];
    if (child.IsReceiving(channel) &&
        (child.filter == nullptr || !appliesChildFilters || accepts(*child.filter)))
      deliver(child);
  }
}

// Follows the rules of Forward, with two more tests: the skipped child is left out, and the child
// must take this note number. The copy matters because CountNote in the child writes counts and
// the pedal flag into the event, which would otherwise reach the next child.
void NMIDIProcessorBase::ForwardNoteExcept(const NMIDINoteEvent& event,
                                           const NMIDIProcessorBase* skipped) {
  for (int32_t i = 0; i < children.Count(); ++i) {
    NMIDIProcessorBase& child = *children[i];
    if (&child == skipped || !child.IsReceiving(event.channel) || !child.TakesNote(event.note))
      continue;
    if (child.filter != nullptr && appliesChildFilters && !child.filter->AcceptNote(event))
      continue;
    NMIDINoteEvent copy = event; // the child fills its own counts
    child.ProcessNotePerform(copy, true);
  }
}

// ---------------------------------------------------------------------------
// Resets

void NMIDIProcessorBase::ZeroNoteState() {
  // Parts and sums are cleared in one go. CountNote only adds differences to the sums, so a sum
  // left over here would stay wrong from then on.
  std::memset(sustainedOffs, 0, sizeof sustainedOffs);
  std::memset(sostenutoLatched, 0, sizeof sostenutoLatched);
  std::memset(active, 0, sizeof active);
  std::memset(sumSustainedOffs, 0, sizeof sumSustainedOffs);
  std::memset(sumActive, 0, sizeof sumActive);
  std::memset(channelActive, 0, sizeof channelActive);
  totalActive = 0;
}

// Clears silently: no note-offs are sent, so a caller that needs them, like ProcessAllNotesOff,
// sends them first. Disabled children are skipped and keep their state.
void NMIDIProcessorBase::ResetAll() {
  const NScopedLock lock = Lock();
  for (int32_t i = 0; i < children.Count(); ++i)
    if (children[i]->IsEnabled()) children[i]->ResetAll();
  sustainDown = false;
  sostenutoDown = false;
  ZeroNoteState();
}

// The way out when the counts contradict each other. It can be entered from CountNote or
// ProcessAllNotesOff with the lock already held.
void NMIDIProcessorBase::HardReset() {
  const NScopedLock lock = Lock();
  for (int32_t i = 0; i < children.Count(); ++i)
    if (children[i]->IsEnabled()) children[i]->HardReset();
  ResetAll();
}

// ---------------------------------------------------------------------------
// Notes

void NMIDIProcessorBase::ProcessNote(NMIDINoteEvent&) {}

void NMIDIProcessorBase::ProcessNoteWithLock(NMIDINoteEvent& event) {
  const NScopedLock lock = Lock();
  ProcessNote(event);
}

// Children get the event before this node counts it. Only the counting is guarded here, so an
// NException from it is swallowed, while one from the lock or the forwarding goes on to the
// caller.
void NMIDIProcessorBase::ProcessNotePerform(NMIDINoteEvent& event, bool callProcessNote) {
  const NScopedLock lock = Lock();
  ForwardNote(event);
  NGuardedCall(
      "NMIDIProcessorBase::ProcessNotePerformCore", [&] { CountNote(event, callProcessNote); },
      kSwallow);
}

void NMIDIProcessorBase::ProcessNotePerformCore(NMIDINoteEvent& event, bool callProcessNote) {
  NGuardedCall(
      "NMIDIProcessorBase::ProcessNotePerformCore",
      [&] {
        const NScopedLock lock = Lock();
        CountNote(event, callProcessNote);
      },
      kSwallow);
}

// The sums move by what the note changed: they match their parts before
// (every writer of the counts keeps them so), hence after.
void NMIDIProcessorBase::CountNote(NMIDINoteEvent& event, bool callProcessNote) {
  const int32_t ch = event.channel;
  const int32_t n = event.note;
  if (!IsChannel(ch) || !IsNote(n)) return; // no note to count
  // References, so the changes below go straight into the tables; the values before are kept to
  // work out how far the sums must move.
  int32_t& count = active[ch][n];
  int32_t& channelCount = channelActive[ch];
  const int32_t countBefore = count;
  const int32_t channelBefore = channelCount;
  if (event.kind == kMIDINoteOn) {
    ++count;
    ++channelCount;
    event.heldByPedal = sustainDown;
  } else if (sustainDown) {
    // The active count stays as it is and only the deferred note-off is recorded: two note-ons and
    // one note-off under the pedal leave active at 2 and sustainedOffs at 1. ProcessSustain lowers
    // active later.
    ++sustainedOffs[ch][n]; // the note keeps sounding
    ++sumSustainedOffs[n];
    event.heldByPedal = true;
  } else if (sostenutoLatched[ch][n] >= count) {
    // The latch protects as many soundings as were active when the pedal went down. With 1 latched
    // and 2 active, the first note-off lowers active to 1, and the second finds 1 >= 1 and is
    // held.
    event.heldByPedal = true; // the sostenuto pedal holds it
  } else {
    event.heldByPedal = false;
    if (count > 0) {
      --count;
      --channelCount;
    }
  }
  count = std::max(count, 0);
  channelCount = std::max(channelCount, 0);
  sumActive[n] += count - countBefore;
  totalActive += channelCount - channelBefore;
  event.activeCount = count;
  event.channelActive = channelCount;
  if (channelCount < count) { // the counts contradict each other
    // A channel can't have fewer sounding notes than one of its notes has. The event is then
    // dropped without a call to ProcessNote, since its counts would mean nothing.
    HardReset();
    return;
  }
  if (callProcessNote) ProcessNote(event);
}

// Rebuilds the sums from their parts, for code that changes the tables directly. Note 60 sounding
// once on channel 0 and twice on channel 3 gives sumActive[60] = 3.
void NMIDIProcessorBase::UpdateNoteSums(int32_t note) {
  int32_t offs = 0, sounding = 0, total = 0;
  for (int32_t ch = 0; ch < kChannels; ++ch) {
    offs += sustainedOffs[ch][note];
    sounding += active[ch][note];
    total += channelActive[ch];
  }
  sumSustainedOffs[note] = offs;
  sumActive[note] = sounding;
  totalActive = total;
}

// Sends count note-offs one at a time, each carrying the counts after it: releasing 2 of 3
// soundings reports 2, then 1. A count of zero or less does nothing, which ProcessSustain relies
// on. The note-offs go to this node only, because the children receive the pedal themselves and
// release their own notes.
void NMIDIProcessorBase::ReleaseHeldNote(int32_t position, double time, int32_t channel,
                                         int32_t note, int32_t count) {
  for (int32_t i = 0; i < count; ++i) {
    // Both counts move together, so a deferred note-off of a note that no
    // longer sounds cannot take the channel's total below its notes' sum.
    if (active[channel][note] > 0) {
      --active[channel][note];
      channelActive[channel] = std::max(channelActive[channel] - 1, 0);
    }
    UpdateNoteSums(note);
    NMIDINoteEvent off =
        NoteOff(position, time, channel, note, active[channel][note], channelActive[channel]);
    ProcessNoteWithLock(off);
  }
}

void NMIDIProcessorBase::ProcessAllNotesOff(int32_t position, double time) {
  NGuardedCall(
      "NMIDIProcessorBase::ProcessAllNotesOff",
      [&] {
        const NScopedLock lock = Lock();
        // Children are reached directly, without the channel, enabled or filter tests of Forward.
        for (int32_t i = 0; i < children.Count(); ++i)
          children[i]->ProcessAllNotesOff(position, time);
        for (int32_t ch = 0; ch < kChannels; ++ch) {
          for (int32_t n = 0; n < kNotes; ++n) {
            // Deferred and latched note-offs are dropped first, as the loop below ends every
            // sounding of the note anyway.
            sustainedOffs[ch][n] = 0;
            sostenutoLatched[ch][n] = 0;
            while (active[ch][n] > 0) {
              // The channel total ran out while a note still sounds. Going on would make it
              // negative, so everything is reset and the remaining note-offs are not sent.
              if (channelActive[ch] < 1) {
                HardReset();
                return;
              }
              --active[ch][n];
              --channelActive[ch];
              NMIDINoteEvent off = NoteOff(position, time, ch, n, active[ch][n], channelActive[ch]);
              ProcessNoteWithLock(off);
            }
            UpdateNoteSums(n);
          }
          channelActive[ch] = 0;
        }
        // Also lifts both pedal flags; without this, the next note-off could still be deferred by
        // a pedal pressed earlier.
        ResetAll();
      },
      kSwallow);
}

// ---------------------------------------------------------------------------
// Pedals

void NMIDIProcessorBase::ForwardPedal(PedalAcceptor accept, PedalOperation operation,
                                      int32_t position, double time, int32_t channel, bool down,
                                      double value) {
  // Both pedals share this: the acceptor and the operation take the same arguments, so the child's
  // filter judges exactly what the child would receive.
  Forward(
      channel, [&](NMIDIFilter& f) { return (f.*accept)(position, time, channel, down, value); },
      [&](NMIDIProcessorBase& child) { (child.*operation)(position, time, channel, down, value); });
}

void NMIDIProcessorBase::ForwardSustain(int32_t position, double time, int32_t channel, bool down,
                                        double value) {
  ForwardPedal(&NMIDIFilter::AcceptSustain, &NMIDIProcessorBase::OnSustainPedal, position, time,
               channel, down, value);
}

void NMIDIProcessorBase::OnSustainPedal(int32_t position, double time, int32_t channel, bool down,
                                        double value) {
  const NScopedLock lock = Lock();
  // The children settle their deferred notes before this node does.
  ForwardSustain(position, time, channel, down, value);
  ProcessSustain(position, time, channel, down);
}

void NMIDIProcessorBase::OnSostenutoPedal(int32_t position, double time, int32_t channel, bool down,
                                          double value) {
  const NScopedLock lock = Lock();
  ForwardPedal(&NMIDIFilter::AcceptSostenuto, &NMIDIProcessorBase::OnSostenutoPedal, position, time,
               channel, down, value);
  ProcessSostenuto(position, time, channel, down);
}

// A release frees the deferred notes of every channel, not only the pedal's.
void NMIDIProcessorBase::ProcessSustain(int32_t position, double time, int32_t, bool down) {
  NGuardedCall(
      "NMIDIProcessorBase::ProcessSustain",
      [&] {
        // With sustain disabled, pressing the pedal acts like lifting it, so nothing stays
        // deferred.
        sustainDown = sustainEnabled && down;
        if (sustainDown) return;
        for (int32_t ch = 0; ch < kChannels; ++ch) {
          for (int32_t n = 0; n < kNotes; ++n) {
            if (sustainedOffs[ch][n] <= 0) continue;
            // Soundings that the sostenuto pedal also holds are not released yet: 2 deferred and 1
            // latched release 1 now, and the latched one follows when that pedal is lifted. The
            // result may be negative, and then nothing is released.
            const int32_t owed = sustainedOffs[ch][n] - sostenutoLatched[ch][n];
            sustainedOffs[ch][n] = 0;
            UpdateNoteSums(n); // also when the sostenuto pedal keeps every note
            ReleaseHeldNote(position, time, ch, n, owed);
          }
        }
      },
      kSwallow);
}

// Down latches the given channel only; up releases what the sustain pedal
// does not also hold, on every channel.
void NMIDIProcessorBase::ProcessSostenuto(int32_t position, double time, int32_t channel,
                                          bool down) {
  NGuardedCall(
      "NMIDIProcessorBase::ProcessSostenuto",
      [&] {
        sostenutoDown = sostenutoEnabled && down;
        if (sostenutoDown) {
          // The latch takes the current counts, including notes that only the sustain pedal keeps
          // sounding. Notes struck afterwards are not covered. The copy needs both tables to have
          // the same element type and row length.
          if (IsChannel(channel))
            std::memcpy(sostenutoLatched[channel], active[channel], sizeof active[channel]);
          return;
        }
        for (int32_t ch = 0; ch < kChannels; ++ch) {
          for (int32_t n = 0; n < kNotes; ++n) {
            if (sostenutoLatched[ch][n] <= 0) continue;
            // The mirror of the sum in ProcessSustain: 1 latched and 1 deferred release nothing
            // here, and the sustain pedal's release sends the note-off later. Clearing the latch
            // first is what lets that later release count it.
            const int32_t owed = sostenutoLatched[ch][n] - sustainedOffs[ch][n];
            sostenutoLatched[ch][n] = 0;
            if (owed > 0) ReleaseHeldNote(position, time, ch, n, owed);
          }
        }
      },
      kSwallow);
}

// ---------------------------------------------------------------------------
// Channel messages

void NMIDIProcessorBase::ProcessMonoMode(int32_t position, double time, int32_t channel) {
  const NScopedLock lock = Lock();
  Forward(
      channel, [&](NMIDIFilter& f) { return f.AcceptMonoMode(position, time, channel); },
      [&](NMIDIProcessorBase& child) { child.ProcessMonoMode(position, time, channel); });
  // Ends the notes on all channels, not only the given one, and in the children too, even those
  // whose filter refused the mode change.
  ProcessAllNotesOff(position, time);
}

void NMIDIProcessorBase::ProcessAftertouch(NMIDINoteEvent& event) {
  const NScopedLock lock = Lock();
  Forward(
      event.channel, [&](NMIDIFilter& f) { return f.AcceptAftertouch(event); },
      [&](NMIDIProcessorBase& child) {
        // The operation takes its event by reference, so each child works on its own copy and
        // cannot alter what the next one sees.
        NMIDINoteEvent copy = event;
        child.ProcessAftertouch(copy);
      });
}

void NMIDIProcessorBase::ProcessProgramChange(int32_t position, double time, int32_t channel,
                                              uint8_t program) {
  const NScopedLock lock = Lock();
  Forward(
      channel,
      [&](NMIDIFilter& f) { return f.AcceptProgramChange(position, time, channel, program); },
      [&](NMIDIProcessorBase& child) {
        child.ProcessProgramChange(position, time, channel, program);
      });
}

// The value is kept even when no child accepts it. There is one last value per processor, not per
// channel, so the latest channel wins.
void NMIDIProcessorBase::StoreAndForward(double& last, ValueAcceptor accept,
                                         ValueOperation operation, int32_t position, double time,
                                         int32_t channel, double value) {
  const NScopedLock lock = Lock();
  last = value;
  Forward(
      channel, [&](NMIDIFilter& f) { return (f.*accept)(position, time, channel, value); },
      [&](NMIDIProcessorBase& child) { (child.*operation)(position, time, channel, value); });
}

void NMIDIProcessorBase::ProcessVolume(int32_t position, double time, int32_t channel,
                                       double value) {
  // Passes itself on as the child operation, so each accepting child stores the value too and
  // hands it to its own children. Panorama and pitch bend work the same way.
  StoreAndForward(lastVolume, &NMIDIFilter::AcceptVolume, &NMIDIProcessorBase::ProcessVolume,
                  position, time, channel, value);
}

void NMIDIProcessorBase::ProcessPanorama(int32_t position, double time, int32_t channel,
                                         double value) {
  StoreAndForward(lastPanorama, &NMIDIFilter::AcceptPanorama, &NMIDIProcessorBase::ProcessPanorama,
                  position, time, channel, value);
}

void NMIDIProcessorBase::ProcessPitchBend(int32_t position, double time, int32_t channel,
                                          double value) {
  StoreAndForward(lastPitchBend, &NMIDIFilter::AcceptPitchBend,
                  &NMIDIProcessorBase::ProcessPitchBend, position, time, channel, value);
}

bool NMIDIProcessorBase::ProcessMIDIController(int32_t position, double time, int32_t channel,
                                               uint8_t controller, double value) {
  return NGuardedCall(
      "NMIDIProcessorBase::ProcessMIDIController",
      [&] {
        const NScopedLock lock = Lock();
        bool handled = false;
        // Children see the plain controller first. The numbers known below then also run as
        // operations of this node, which forward again under their own filter test.
        Forward(
            channel,
            [&](NMIDIFilter& f) {
              return f.AcceptController(position, time, channel, controller, value);
            },
            [&](NMIDIProcessorBase& child) {
              // The call stands on the right of |=, so it runs for every child reached, even after
              // one has already handled the controller.
              handled |= child.ProcessMIDIController(position, time, channel, controller, value);
            });
        switch (controller) {
        case 7:
          ProcessVolume(position, time, channel, value);
          return true;
        case 10:
          // Maps 0..1 to -1..1: 0.5, which a controller value of 64 decodes to, gives exactly 0,
          // the centre.
          ProcessPanorama(position, time, channel, std::clamp(2 * value - 1, -1.0, 1.0));
          return true;
        case 64:
          // A value equal to the threshold already counts as down.
          OnSustainPedal(position, time, channel, value >= pedalThreshold, value);
          return true;
        case 66:
          OnSostenutoPedal(position, time, channel, value >= pedalThreshold, value);
          return true;
        case 123:
          ProcessAllNotesOff(position, time);
          return true;
        case 126:
          ProcessMonoMode(position, time, channel);
          return true;
        default:
          return handled;
        }
      },
      kSwallowFalse, false);
}

// Removes the first entry that matches and stops, so the shifted indexes are not used again. False
// means that the child was not in the list.
bool NMIDIProcessorBase::RemoveChild(const NMIDIProcessorBase* child) {
  for (int32_t i = 0; i < children.Count(); ++i) {
    if (children[i] != child) continue;
    children.RemoveAt(i);
    return true;
  }
  return false;
}

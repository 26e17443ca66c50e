#pragma once
// The interface through which MIDI reaches everything that reacts to it, and
// the note bookkeeping every receiver shares: which notes sound on each of the
// 16 channels, the sustain and sostenuto pedals, all notes off, and forwarding
// to child processors, which are always served before the processor itself.
//
// Threads: MIDI arrives on the host's audio thread; set-up calls ResetAll on
// the owner's thread with the lock held. Every default body takes the lock
// (when set) exclusively and waits for it; nested calls re-enter it on the
// same thread. The audio thread hands events on only inside an
// NMIDIReceiverHold, which has taken every receiver's lock by a try, so
// there it never waits. The note arrays live in the object, so no event
// allocates.

#include <atomic>
#include <cstdint>

#include "core/containers/NArray.h"
#include "core/threads/NLockable.h"
#include "core/threads/NScopedLock.h"
#include "midi/NMIDIFilter.h"
#include "midi/NMIDINoteEvent.h"
#include "text/strings/NString.h"

class NMIDIProcessorBase {
public:
  static constexpr int32_t kChannels = 16;
  static constexpr int32_t kNotes = 128;
  static constexpr uint8_t kNoPendingController = 255;

  NMIDIProcessorBase();
  virtual ~NMIDIProcessorBase() = default;
  NMIDIProcessorBase(const NMIDIProcessorBase&) = delete;
  NMIDIProcessorBase& operator=(const NMIDIProcessorBase&) = delete;

  // Enabled children first, then clears the pedals and every note count.
  virtual void ResetAll();
  // The receivers' hook for a counted note; the base does nothing.
  virtual void ProcessNote(NMIDINoteEvent& event);
  // ProcessNote under the lock: the note-offs of pedals and all notes off.
  virtual void ProcessNoteWithLock(NMIDINoteEvent& event);
  // Forwards the note to the children, then counts it (ProcessNotePerformCore).
  virtual void ProcessNotePerform(NMIDINoteEvent& event, bool callProcessNote);
  virtual void ProcessAllNotesOff(int32_t position, double time);
  virtual void OnSustainPedal(int32_t position, double time, int32_t channel, bool down,
                              double value);
  virtual void OnSostenutoPedal(int32_t position, double time, int32_t channel, bool down,
                                double value);
  // Every enabled child's HardReset, then ResetAll.
  virtual void HardReset();
  virtual void ProcessMonoMode(int32_t position, double time, int32_t channel);
  virtual void ProcessAftertouch(NMIDINoteEvent& event);
  virtual void ProcessProgramChange(int32_t position, double time, int32_t channel,
                                    uint8_t program);
  // value 0..1
  virtual void ProcessVolume(int32_t position, double time, int32_t channel, double value);
  // value -1..1
  virtual void ProcessPanorama(int32_t position, double time, int32_t channel, double value);
  // value -1..8191/8192
  virtual void ProcessPitchBend(int32_t position, double time, int32_t channel, double value);
  // value 0..1. True when a child or this processor handled the controller.
  virtual bool ProcessMIDIController(int32_t position, double time, int32_t channel,
                                     uint8_t controller, double value);

  // Takes child out of the children (its first entry); false when it is not
  // one. A child that goes away calls it on its parent.
  bool RemoveChild(const NMIDIProcessorBase* child);
  // Passes a copy of the note to every child that takes its channel and note.
  void ForwardNote(const NMIDINoteEvent& event) { ForwardNoteExcept(event, nullptr); }
  // The same, passing over skipped (a generator that serves it on its own).
  void ForwardNoteExcept(const NMIDINoteEvent& event, const NMIDIProcessorBase* skipped);
  // The note bookkeeping; fills the event's counts and pedal flag.
  void ProcessNotePerformCore(NMIDINoteEvent& event, bool callProcessNote);
  // The sustain pedal to the children only (filter and channel tests as
  // OnSustainPedal); the caller holds the lock.
  void ForwardSustain(int32_t position, double time, int32_t channel, bool down, double value);
  // The pedal cores; their callers hold the lock.
  void ProcessSustain(int32_t position, double time, int32_t channel, bool down);
  void ProcessSostenuto(int32_t position, double time, int32_t channel, bool down);
  // Recomputes the note's sums over the channels and totalActive.
  void UpdateNoteSums(int32_t note);

  // The lockable that serialises this processor (the owner's parameter
  // lock); null: no locking. It must be re-entrant for its holder.
  void SetLock(NLockable* lock) { mLock = lock; }
  NLockable* GetLock() const { return mLock; }

  // The routing filters below are written by a routing rebuild while blocks
  // read them: atomics, read relaxed (each is a switch of its own).
  std::atomic<bool> enabled{true};
  // The switch a parent consults before it forwards to this processor.
  const std::atomic<bool>* enabledRef = &enabled;
  NString name;
  double lastVolume = 0.5;
  double lastPanorama = 0.0;
  double lastPitchBend = 0.0;
  // Not owned: the owner adds and removes them.
  NArray<NMIDIProcessorBase*> children;
  std::atomic<uint32_t> channelMask{0xFFFFFFFFu}; // bit c: receives channel c as a child
  std::atomic<int8_t> minNote{0};
  std::atomic<int8_t> maxNote{127};
  bool sustainEnabled = true;
  bool sostenutoEnabled = true;
  // The coarse controller 0..31 whose fine partner (32..63) may follow.
  uint8_t pendingMSBController = kNoPendingController;
  uint8_t pendingMSBValue = 0;
  double pedalThreshold = 0.5; // a pedal at or above it is down
  bool sustainDown = false;
  bool sostenutoDown = false;

  // Per channel and note. sustainedOffs: note-offs the sustain pedal defers;
  // sostenutoLatched: instances latched when the sostenuto pedal went down;
  // active: note-ons not yet released (a key struck twice counts 2).
  alignas(32) int32_t sustainedOffs[kChannels][kNotes];
  alignas(32) int32_t sostenutoLatched[kChannels][kNotes];
  alignas(32) int32_t active[kChannels][kNotes];
  int32_t sumSustainedOffs[kNotes]; // per note, over the channels
  int32_t sumActive[kNotes];
  int32_t channelActive[kChannels]; // per channel, over its notes
  int32_t totalActive = 0;
  int32_t bank[kChannels] = {};  // last bank select, 7 or 14 bits
  NMIDIFilter* filter = nullptr; // applied when a parent forwards to this one
  // Clear on a plug-in's own decoder: what the plug-in queued for itself
  // reaches it without passing its filter again.
  bool appliesChildFilters = true;

protected:
  // Holds the processor lock exclusively for a scope; raises "Could not
  // acquire lock." when the lockable refuses.
  NScopedLock Lock() const { return NScopedLock::NScopedLockOptional(mLock, true, true); }

private:
  // Calls deliver(child) for every enabled child that takes the channel and
  // whose filter, if any, accepts (accepts(filter)).
  template <class Accepts, class Deliver>
  void Forward(int32_t channel, Accepts&& accepts, Deliver&& deliver);
  bool IsReceiving(int32_t channel) const;
  bool IsEnabled() const { return enabledRef->load(std::memory_order_relaxed); }
  bool TakesNote(int32_t note) const {
    return note >= minNote.load(std::memory_order_relaxed) &&
           note <= maxNote.load(std::memory_order_relaxed);
  }
  using ValueAcceptor = bool (NMIDIFilter::*)(int32_t, double, int32_t, double);
  using ValueOperation = void (NMIDIProcessorBase::*)(int32_t, double, int32_t, double);
  using PedalAcceptor = bool (NMIDIFilter::*)(int32_t, double, int32_t, bool, double);
  using PedalOperation = void (NMIDIProcessorBase::*)(int32_t, double, int32_t, bool, double);
  void ForwardPedal(PedalAcceptor accept, PedalOperation operation, int32_t position, double time,
                    int32_t channel, bool down, double value);
  // Volume, panorama and pitch bend: keeps the value in last, then forwards.
  void StoreAndForward(double& last, ValueAcceptor accept, ValueOperation operation,
                       int32_t position, double time, int32_t channel, double value);
  // Sends the note-offs that a pedal release owes a note: count times, both
  // counts down while the note sounds, then a note-off through ProcessNoteWithLock.
  void ReleaseHeldNote(int32_t position, double time, int32_t channel, int32_t note, int32_t count);
  // The perform core's bookkeeping; the caller holds the lock.
  void CountNote(NMIDINoteEvent& event, bool callProcessNote);
  void ZeroNoteState();

  NLockable* mLock = nullptr;
};

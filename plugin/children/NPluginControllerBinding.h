#pragma once
// The MIDI and note controllers as the plug-in core sees them.

#include <cstdint>

#include "midi/NMIDINoteEvent.h"
#include "text/strings/NString.h"

class NAudioPluginBase;
struct NStoreContext;

// A MIDI or note controller's binding to one parameter, kept by name and
// by registry index (-1: none).
class NPluginControllerBinding {
public:
  virtual ~NPluginControllerBinding() = default;
  // Empty when the controller is bound to nothing.
  virtual NString GetTargetName() const = 0;
  virtual int32_t GetTargetIndex() const = 0;
  virtual void SetTargetIndex(int32_t index) = 0;
  // Back to unassigned: no learned controller, no name, default settings.
  virtual void Reset() {}
  // The settings, written or read by the context's direction. State threads.
  virtual void Store(const NStoreContext& context) = 0;
  virtual void RegisterParameters(NAudioPluginBase& plugin) = 0;
};

class NPluginMIDIController : public NPluginControllerBinding {
public:
  virtual bool IsEnabled() const = 0;
  // The source item 0..150 ("Main 1" to "Main 16" from 135 on).
  virtual int32_t GetSourceItem() const = 0;
  // 0: any channel; 1..16: MIDI channel index + 1.
  virtual int32_t GetChannel() const = 0;
  // A matched source value 0..1 that arrived on channel 0..15 from the
  // resolved source item 0..134. Audio thread, under the processor lock.
  virtual void Apply(double value, int32_t channel, int32_t item) noexcept = 0;
};

class NPluginNoteController : public NPluginControllerBinding {
public:
  // A counted note (the plug-in passes the processor's last pitch bend);
  // true when the binding follows pitch and took the note-on, which makes
  // it the plug-in's last note. Audio thread, under the processor lock.
  virtual bool OnNote(const NMIDINoteEvent& event, double bend) noexcept = 0;
  // A new bend -1..1 (semitones) on channel while notes are held. Audio thread.
  virtual void OnPitchBend(int32_t channel, int32_t lastNote, double bend) noexcept = 0;
};

// The plug-in's MIDI entry points: notes, the sustain pedal, aftertouch,
// pitch bend and controllers reach its MIDI controllers, its note
// controllers and, when it is on, its arpeggiator.

#include "core/threads/NEntryGuard.h"
#include "plugin/object/NAudioPlugin.h"

namespace {

// The source items past the controller numbers.
constexpr int32_t kAftertouchItem = 128;
constexpr int32_t kPitchBendItem = 129;
constexpr int32_t kVelocityItem = 130;
constexpr int32_t kVelocityOnItem = 131;
constexpr int32_t kNoteOnOffItem = 132;
constexpr int32_t kNoteIndexItem = 133;
constexpr int32_t kNoteIndexOnItem = 134;
constexpr int32_t kFirstMainItem = 135;
constexpr int32_t kMainItems = 16;

constexpr auto kSwallow = [](NException&) {};

} // namespace

NPluginArpeggiator* NAudioPlugin::RoutingArpeggiator() const {
  NPluginArpeggiator* arpeggiator = GetArpeggiator();
  return arpeggiator && arpeggiator->IsEnabled() ? arpeggiator : nullptr;
}

void NAudioPlugin::ProcessNotePerform(NMIDINoteEvent& event, bool callProcessNote) {
  NPluginArpeggiator* arpeggiator = callProcessNote ? RoutingArpeggiator() : nullptr;
  if (!arpeggiator) {
    NMIDIProcessorBase::ProcessNotePerform(event, callProcessNote);
    return;
  }
  NMIDINoteEvent played = event; // each perform core fills its own counts
  if (arpeggiator->GetOutputChannel() > 0) NMIDIProcessorBase::ProcessNotePerform(event, true);
  arpeggiator->GetMIDIPart().ProcessNotePerformCore(played, true);
}

void NAudioPlugin::OnSustainPedal(int32_t position, double time, int32_t channel, bool down,
                                  double value) {
  NPluginArpeggiator* arpeggiator = RoutingArpeggiator();
  if (!arpeggiator) {
    NMIDIProcessorBase::OnSustainPedal(position, time, channel, down, value);
    return;
  }
  if (arpeggiator->GetOutputChannel() > 0) {
    NMIDIProcessorBase::OnSustainPedal(position, time, channel, down, value);
    arpeggiator->GetMIDIPart().ProcessSustain(position, time, channel, down);
    return;
  }
  // The children hear only the arpeggiator's notes, which the pedal must
  // not hold.
  {
    const NScopedLock lock = Lock();
    ForwardSustain(position, time, channel, false, value);
  }
  arpeggiator->GetMIDIPart().ProcessSustain(position, time, channel, down);
  ProcessSustain(position, time, channel, down);
}

void NAudioPlugin::ProcessNote(NMIDINoteEvent& event) {
  NGuardedCall(
      "NAudioPlugin::ProcessNote",
      [&] {
        if (event.kind == kMIDINoteOn) mLastNoteOnChannel = event.channel;
        if (mControllersEnabled) ApplyNoteItems(event);
        if (mNoteControllersEnabled) RunNoteControllers(event);
      },
      kSwallow);
}

void NAudioPlugin::ProcessAftertouch(NMIDINoteEvent& event) {
  NGuardedCall(
      "NAudioPlugin::ProcessAftertouch",
      [&] {
        NMIDIProcessorBase::ProcessAftertouch(event);
        if (!mControllersEnabled) return;
        ApplyMatchingControllers(event.channel, false, [&](int32_t item, double& value) {
          value = event.value;
          return item == kAftertouchItem;
        });
      },
      kSwallow);
}

void NAudioPlugin::ProcessPitchBend(int32_t position, double time, int32_t channel, double value) {
  NGuardedCall(
      "NAudioPlugin::ProcessPitchBend",
      [&] {
        NMIDIProcessorBase::ProcessPitchBend(position, time, channel, value);
        if (mControllersEnabled)
          ApplyMatchingControllers(channel, false, [&](int32_t item, double& mapped) {
            mapped = value * 0.5 + 0.5;
            return item == kPitchBendItem;
          });
        if (!mNoteControllersEnabled || mHeldNotes <= 0) return;
        for (auto& controller : mNoteControllers)
          controller->OnPitchBend(channel, mLastNote, lastPitchBend);
      },
      kSwallow);
}

bool NAudioPlugin::ProcessMIDIController(int32_t position, double time, int32_t channel,
                                         uint8_t controller, double value) {
  NGuardedCall(
      "NAudioPlugin::ProcessMIDIController",
      [&] {
        NMIDIProcessorBase::ProcessMIDIController(position, time, channel, controller, value);
        if (!mControllersEnabled) return;
        ApplyMatchingControllers(channel, false, [&](int32_t item, double& mapped) {
          mapped = value;
          return item == controller;
        });
      },
      kSwallow);
  return true;
}

// Controllers, aftertouch and pitch bend: Channel 0 follows the last
// note-on's channel with SingleChannel; notes ignore SingleChannel.
bool NAudioPlugin::ControllerChannelMatches(int32_t bindingChannel, int32_t channel,
                                            bool noteEvent) const {
  if (bindingChannel != 0) return bindingChannel == channel + 1;
  return noteEvent || !mSingleChannel || mLastNoteOnChannel < 0 || channel == mLastNoteOnChannel;
}

// A "Main" item stands for its assignment, once: an assignment of 135 or
// more matches no source.
template <class ValueOf>
void NAudioPlugin::ApplyMatchingControllers(int32_t channel, bool noteEvent,
                                            ValueOf valueOf) noexcept {
  for (auto& binding : mMIDIControllers) {
    if (!binding->IsEnabled()) continue;
    int32_t item = binding->GetSourceItem();
    if (item >= kFirstMainItem && item < kFirstMainItem + kMainItems)
      item = mControllerMap[item - kFirstMainItem];
    double value = 0;
    if (!valueOf(item, value) ||
        !ControllerChannelMatches(binding->GetChannel(), channel, noteEvent))
      continue;
    ApplyMIDIController(*binding, value, channel, item);
  }
}

// The note-off a pedal holds comes again when the pedal releases it; the
// items that act on note-offs take that second one.
void NAudioPlugin::ApplyNoteItems(const NMIDINoteEvent& event) noexcept {
  const bool on = event.kind == kMIDINoteOn;
  if (event.note < 0 || (!on && event.heldByPedal)) return;
  const double index = event.note / 127.0;
  ApplyMatchingControllers(event.channel, true, [&](int32_t item, double& value) {
    switch (item) {
    case kVelocityItem:
      value = event.value;
      return true;
    case kVelocityOnItem:
      value = event.value;
      return on;
    case kNoteOnOffItem:
      value = on ? 1.0 : 0.0;
      return true;
    case kNoteIndexItem:
      value = index;
      return true;
    case kNoteIndexOnItem:
      value = index;
      return on;
    default:
      return false;
    }
  });
}

// The count changes once per note: a held note-off is counted when the
// pedal releases it, and a stray note-off finds the count at 0.
void NAudioPlugin::RunNoteControllers(const NMIDINoteEvent& event) noexcept {
  const bool on = event.kind == kMIDINoteOn;
  if (event.note < 0 || (!on && event.heldByPedal)) return;
  if (on)
    ++mHeldNotes;
  else if (mHeldNotes > 0)
    --mHeldNotes;
  for (auto& controller : mNoteControllers)
    if (controller->OnNote(event, lastPitchBend)) mLastNote = event.note;
}

/*
 * Turns raw MIDI messages from the host into the operations of the base class. ProcessMIDIEvent
 * takes the lock and turns an NException into false, DecodeMessage splits by status, and control
 * changes go on to DecodeController, which remembers a coarse value between calls. Event times
 * rest on tempo, sampleRate and songPosition, so these must be set before the block's events
 * arrive.
 */
#include "midi/NMIDIProcessor.h"

#include <algorithm>

#include "core/threads/NEntryGuard.h"

namespace {

// Pressure 0 is 0, else (p - 1) / 127: 127 gives 126/127.
double PressureValue(uint8_t pressure) {
  return pressure == 0 ? 0.0 : (pressure - 1) / 127.0;
}

} // namespace

bool NMIDIProcessor::ProcessMIDIEvent(int32_t position, const uint8_t* bytes) {
  return NGuardedCall(
      "NMIDIProcessor::ProcessMIDIEvent",
      [&] {
        const NScopedLock lock = Lock();
        return DecodeMessage(position, bytes);
      },
      [](NException&) { return false; }, false);
}

bool NMIDIProcessor::DecodeMessage(int32_t position, const uint8_t* bytes) {
  if (bytes == nullptr) return false;
  const uint8_t status = bytes[0];
  if (status < 0x80 || status >= 0xF0) return false;
  // Samples become quarter notes: at 120 beats per minute and 48000 Hz, position 24000 lies 24000
  // × 120 / (48000 × 60) = 1 quarter after songPosition.
  const double time = position * tempo / (sampleRate * 60) + songPosition;
  const int32_t channel = status & 0x0F;
  const uint8_t data1 = bytes[1];
  const uint8_t data2 = bytes[2];
  switch (status & 0xF0) {
  case 0x80:
  case 0x90: {
    // A note-on with velocity 0 is a note-off.
    const uint8_t kind = (status & 0xF0) == 0x90 && data2 != 0 ? kMIDINoteOn : kMIDINoteOff;
    NMIDINoteEvent event =
        MakeNoteEvent(position, time, channel, data1 & 0x7F, kind, (data2 & 0x7F) / 127.0);
    ProcessNotePerform(event, true);
    return true;
  }
  case 0xA0: {
    NMIDINoteEvent event = MakeNoteEvent(position, time, channel, data1 & 0x7F, kMIDIAftertouch,
                                         PressureValue(data2 & 0x7F));
    ProcessAftertouch(event);
    return true;
  }
  case 0xD0: {
    NMIDINoteEvent event =
        MakeNoteEvent(position, time, channel, -1, kMIDIAftertouch, PressureValue(data1 & 0x7F));
    ProcessAftertouch(event);
    return true;
  }
  case 0xE0: {
    // Data bytes 0 and 64 give 8192 - 8192 = 0, the centre. The range is -1 up to 8191/8192, just
    // short of 1.
    const int16_t bend = static_cast<int16_t>(((data2 << 7) | data1) - 8192);
    ProcessPitchBend(position, time, channel, bend / 8192.0);
    return true;
  }
  case 0xC0:
    ProcessProgramChange(position, time, channel, data1);
    return false;
  default:
    return DecodeController(position, time, channel, data1, data2 & 0x7F);
  }
}

// The pending coarse value is one per processor: a coarse controller is
// reported at once with 7 bits, and again with 14 when its partner comes next.
bool NMIDIProcessor::DecodeController(int32_t position, double time, int32_t channel,
                                      uint8_t controller, uint8_t data) {
  uint8_t reported = controller;
  int32_t raw = data;
  double value = (std::max<int32_t>(data, 1) - 1) / 126.0; // 64 gives exactly 0.5
  if (controller < 32) {
    pendingMSBController = controller;
    pendingMSBValue = data;
  } else if (controller < 64 && controller - 32 == pendingMSBController) {
    // The fine half is reported under the coarse number: controller 7 with 64, then 39 with 0,
    // gives 8192 for controller 7. A fine controller without its pending partner keeps its own
    // number and 7 bits.
    reported = static_cast<uint8_t>(controller - 32);
    raw = (pendingMSBValue << 7) | data;
    value = (std::max(raw, 1) - 1) / 16382.0; // 8192 gives exactly 0.5
    pendingMSBController = kNoPendingController;
  }
  // Keeps the unscaled number: coarse 1 stores 1, and a following fine 2 replaces it with 1 × 128
  // + 2 = 130.
  if (reported == 0) bank[channel] = raw;
  return ProcessMIDIController(position, time, channel, reported, value);
}

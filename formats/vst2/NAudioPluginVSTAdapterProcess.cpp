// The audio road: the host's block with its transport, the MIDI events the
// host delivers between blocks and those the plug-in sends back. Audio
// thread; nothing here allocates or waits beyond a queue's short lock.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "core/threads/NEntryGuard.h"
#include "core/threads/NScopedLock.h"
#include "core/threads/NTriedLock.h"
#include "formats/vst2/NAudioPluginVSTAdapter.h"
#include "platform/ipp/NIppVector.h"
#include "plugin/object/NAudioPlugin.h"

namespace {

// Positions at or below it count as the start of an offline render.
constexpr double kStartEpsilon = 1e-10;

} // namespace

void NAudioPluginVSTAdapter::processReplacing(float** inputs, float** outputs,
                                              int32_t sampleFrames) {
  static_assert(offsetof(OutgoingList, events) == offsetof(VstEvents, events));
  if (!outputs || sampleFrames <= 0) return;
  NGuardedCall(
      "NAudioPluginVSTAdapter::processReplacing",
      [&] {
        NAudioPlugin* plugin = GetPlugin();
        if (!plugin) return;
        const bool offline = IsHostOffline();
        // The set-up an offline switch needs runs on the next main-thread
        // entry; this block already counts as offline for the transport.
        if (offline != plugin->IsOffline()) mPendingOffline.store(offline ? 1 : 0);
        ReadTransport(offline);
        DeliverIncomingMIDI();
        // The interface reads bus count x the larger of the stride and the
        // channel count from each array.
        const int64_t perBus = std::max(plugin->GetChannelStride(), plugin->GetHostChannelCount());
        const int64_t inputSlots = perBus * plugin->GetInputBusCount();
        const int64_t outputSlots = perBus * plugin->GetOutputBusCount();
        // Before a set-up at a usable rate the plug-in has made none of its
        // buffers; it does not run, and the host hears silence.
        if (!(plugin->GetSampleRate() > 0) || inputSlots > kMaxChannelSlots ||
            outputSlots > kMaxChannelSlots) {
          for (int32_t c = 0; c < mHostOutputChannels; ++c)
            if (outputs[c]) ippsZero_32f(outputs[c], sampleFrames);
        } else {
          float* in[kMaxChannelSlots];
          float* out[kMaxChannelSlots];
          std::fill(in, in + inputSlots, nullptr);
          std::fill(out, out + outputSlots, nullptr);
          MapChannels(inputs, mHostInputChannels, plugin->GetInputBusCount(), in);
          MapChannels(outputs, mHostOutputChannels, plugin->GetOutputBusCount(), out);
          ProcessAudio(in, out, sampleFrames);
        }
        SendOutgoingMIDI();
      },
      [](NException&) {});
}

// Bus b's slots take the host's channels from b x C on, C the plug-in's
// current channel count; a host with fewer channels repeats its last one,
// a bus the host does not give is all null. The host's own arrays are never
// written: the interface completes the slot arrays in place.
void NAudioPluginVSTAdapter::MapChannels(float** host, int32_t hostChannels, int32_t buses,
                                         float** slots) const {
  const NAudioPlugin& plugin = *GetPlugin();
  const int32_t c = plugin.GetHostChannelCount();
  const int32_t m = plugin.GetChannelStride();
  for (int32_t b = 0; b < buses; ++b) {
    float** bus = slots + static_cast<ptrdiff_t>(b) * m;
    const int64_t s = int64_t{b} * c;
    if (!host || s >= hostChannels || !host[s]) {
      for (int32_t j = 0; j < m; ++j)
        bus[j] = nullptr;
      continue;
    }
    float* last = nullptr;
    for (int32_t j = 0; j < m; ++j) {
      if (j < c) last = host[std::min<int64_t>(s + j, hostChannels - 1)];
      bus[j] = last;
    }
  }
}

void NAudioPluginVSTAdapter::ReadTransport(bool offline) {
  NTransportInfo& transport = GetTransport();
  transport.Reset();
  const VstTimeInfo* time = getTimeInfo(kTimeInfoFilter);
  if (!time) {
    if (offline) transport.flags |= NTransportInfo::kPlaying;
    return;
  }
  // A field that is not a finite number stays absent.
  if (std::isfinite(time->samplePos) && std::fabs(time->samplePos) < 9e18 &&
      (!offline || time->samplePos > kStartEpsilon))
    transport.samplePosition = std::llround(time->samplePos);
  if ((time->flags & kVstTempoValid) != 0 && time->tempo > 1.0 && std::isfinite(time->tempo))
    transport.tempo = time->tempo;
  if ((time->flags & kVstPpqPosValid) != 0 && std::isfinite(time->ppqPos) &&
      (!offline || time->ppqPos > kStartEpsilon))
    transport.position = time->ppqPos;
  if ((time->flags & kVstTimeSigValid) != 0 && time->timeSigNumerator != 0) {
    transport.numerator = time->timeSigNumerator;
    transport.denominator = time->timeSigDenominator;
  }
  if ((time->flags & kVstBarsValid) != 0 && std::isfinite(time->barStartPos)) {
    // The bar starts on a whole beat of the signature's unit.
    const int32_t q = std::max(transport.denominator / 4, 1);
    transport.barStart = std::round(time->barStartPos * q) / q;
  }
  if (time->cycleEndPos - kStartEpsilon > time->cycleStartPos && std::isfinite(time->cycleEndPos) &&
      std::isfinite(time->cycleStartPos)) {
    transport.cycleStart = time->cycleStartPos;
    transport.cycleEnd = time->cycleEndPos;
  }
  if (offline || (time->flags & kVstTransportPlaying) != 0)
    transport.flags |= NTransportInfo::kPlaying;
}

int32_t NAudioPluginVSTAdapter::processEvents(VstEvents* events) {
  NGuardedCall(
      "NAudioPluginVSTAdapter::processEvents",
      [&] {
        if (events->numEvents <= 0) return;
        NScopedLock lock(mIncomingLock, true, true);
        // The host's list runs past the record's declared two entries.
        VstEvent* const* list = events->events;
        for (int32_t i = 0; i < events->numEvents; ++i) {
          const VstEvent* event = list[i];
          if (!event || event->type != kVstMidiType) continue;
          const auto* midi = reinterpret_cast<const VstMidiEvent*>(event);
          uint8_t bytes[4];
          std::memcpy(bytes, midi->midiData, 4);
          mIncoming->Add(midi->deltaFrames, bytes);
        }
      },
      [](NException&) {});
  return 1;
}

// The block only tries the queue locks: while a host or plug-in thread adds
// to a queue, its events stay there for the next block.
void NAudioPluginVSTAdapter::DeliverIncomingMIDI() {
  {
    const NTriedLock lock(mIncomingLock, true);
    if (!lock.Held() || mIncoming->Count() == 0) return;
    mIncoming.swap(mIncomingSpare);
  }
  NAudioPlugin& plugin = *GetPlugin();
  for (int32_t i = 0; i < mIncomingSpare->Count(); ++i) {
    uint8_t bytes[4];
    mIncomingSpare->BytesAt(i, bytes);
    plugin.ScheduleMIDIEvent(mIncomingSpare->PositionAt(i), bytes);
  }
  mIncomingSpare->Clear();
}

void NAudioPluginVSTAdapter::GenerateMIDIEvent(int32_t position, const uint8_t bytes[4]) {
  NScopedLock lock(mOutgoingLock, true, true);
  mOutgoing->Add(position, bytes);
}

void NAudioPluginVSTAdapter::SendOutgoingMIDI() {
  {
    const NTriedLock lock(mOutgoingLock, true);
    if (!lock.Held() || mOutgoing->Count() == 0) return;
    mOutgoing.swap(mOutgoingSpare);
  }
  const int32_t count = mOutgoingSpare->Count();
  OutgoingList& list = *mOutgoingList;
  list.numEvents = count;
  for (int32_t i = 0; i < count; ++i) {
    VstMidiEvent& event = mOutgoingEvents[static_cast<size_t>(i)];
    event = VstMidiEvent{};
    event.type = kVstMidiType;
    event.byteSize = sizeof(VstMidiEvent);
    event.deltaFrames = mOutgoingSpare->PositionAt(i);
    uint8_t bytes[4];
    mOutgoingSpare->BytesAt(i, bytes);
    std::memcpy(event.midiData, bytes, 4);
    list.events[i] = reinterpret_cast<VstEvent*>(&event);
  }
  mOutgoingSpare->Clear();
  if (HasHost()) sendVstEventsToHost(reinterpret_cast<VstEvents*>(&list));
}

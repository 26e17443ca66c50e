// The modular host's per-voice interface: voice states over the processing
// order, the note filter and the forwarding to the modules.

#include <algorithm>
#include <cmath>
#include <new>

#include "core/containers/NRounding.h"
#include "modular/NAudioPluginModular.h"

// The build lock is held for as long as the caller keeps the returned object.
std::unique_lock<std::recursive_mutex> NAudioPluginModular::HoldVoiceModules() {
  return std::unique_lock<std::recursive_mutex>(mRouting.BuildLock());
}

// Under the hold: the set the next block runs with.
int32_t NAudioPluginModular::GetVoiceModuleCount() const {
  const RoutingSet* set = mRouting.Newest();
  return set ? static_cast<int32_t>(set->processors.size()) : 0;
}

// Needs the hold and an index below GetVoiceModuleCount(). That count is 0 without a routing set,
// so no index is valid then.
NAudioPluginWithFX::HostedPlugin* NAudioPluginModular::GetVoiceModule(int32_t index) const {
  return mRouting.Newest()->processors[static_cast<size_t>(index)]->module;
}

// Called with null it only returns the size; with memory it also builds the voice there. The hold
// spans both the sizing and the building, so they use the same routing set.
int32_t NAudioPluginModular::GetProcessingStateSize(void* memory) {
  const auto hold = HoldVoiceModules();
  const RoutingSet* set = mRouting.Newest();
  const int32_t count = GetVoiceModuleCount();
  int32_t size = NModularVoiceState::FirstRecordOffset(count);
  for (int32_t i = 0; i < count; ++i)
    size +=
        NModularVoiceState::RecordSpace(GetVoiceModule(i)->plugin->GetProcessingStateSize(nullptr));
  if (!memory) return size;

  auto buffers = std::make_unique<std::vector<LaneBuffer>>();
  ResizeLaneBuffers(*buffers, lanes, std::max(2, GetProcessingChannelCount()), GetChannelStride(),
                    std::max(kMinLaneLength, GetMaxBlockLength()));
  auto* voice = new (memory) NModularVoiceState(
      *this, set ? set->generation : routingGeneration.load(), count, std::move(buffers));
  // Without a set the voice has no records, just its stamp and lane buffers.
  if (!set) return size;
  try {
    BuildVoiceRecords(*voice, *set, size);
  } catch (...) {
    // The voice was placed in the caller's block, so it is destroyed by hand, with the records
    // counted so far; the block itself stays with the caller.
    voice->~NModularVoiceState();
    throw;
  }
  return size;
}

void NAudioPluginModular::BuildVoiceRecords(NModularVoiceState& voice, const RoutingSet& set,
                                            int32_t size) {
  int32_t* offsets = voice.Offsets();
  const int32_t table = NModularVoiceState::kHeaderSize;
  int32_t at = NModularVoiceState::FirstRecordOffset(voice.moduleCount);
  for (int32_t i = 0; i < voice.moduleCount; ++i) {
    NAudioPlugin& plugin = *set.processors[static_cast<size_t>(i)]->module->plugin;
    const ModuleLocks locks(plugin);
    const int32_t wanted = locks.Held() ? plugin.GetProcessingStateSize(nullptr) : 0;
    const int32_t space = NModularVoiceState::RecordSpace(wanted);
    // A busy module, or one whose record grew since the block was sized.
    if (!locks.Held() || at + space > size) {
      // A stamp that no longer equals the set's generation marks the voice as stale. Records
      // already built stay counted and are destroyed with it.
      --voice.stamp;
      return;
    }
    // Offsets count from the table, not from the block's start: a first record at 96 is stored as
    // 96 - 72 = 24.
    offsets[i] = at - table;
    unsigned char* memory = voice.RecordMemory(offsets[i]);
    NVoiceRecord* record = nullptr;
    if (wanted >= NVoiceRecord::kMinimumSize) {
      plugin.GetProcessingStateSize(memory);
      record = reinterpret_cast<NVoiceRecord*>(memory);
    } else {
      // A module without a record of its own gets a plain one, so every counted table entry leads
      // to a valid object.
      record = new (memory) NVoiceRecord();
    }
    record->plugin = &plugin;
    record->active = false;
    // Counted only when complete; if the module throws while building, the destructor leaves that
    // record alone.
    ++voice.builtCount;
    at += space;
  }
}

void NAudioPluginModular::PrepareBlock(int32_t samples) noexcept {
  TakeRouting();
  NAudioPluginModuleHost::PrepareBlock(samples);
}

void NAudioPluginModular::NotifyModules(void* argument) {
  // Held for the whole walk, so the count and the indices refer to the same routing set.
  const auto hold = HoldVoiceModules();
  for (int32_t i = 0, n = GetVoiceModuleCount(); i < n; ++i)
    GetVoiceModule(i)->plugin->NotifyModules(argument);
}

bool NAudioPluginModular::ModuleAcceptsNote(int32_t index, const NMIDINoteEvent& note,
                                            NModularVoiceState& state) {
  (void)state;
  const auto& module = static_cast<const Module&>(*GetVoiceModule(index));
  constexpr auto kRelaxed = std::memory_order_relaxed;
  // 0 accepts every channel; other values count from 1 while the note's channel counts from 0, so
  // 3 matches channel 2.
  const int32_t channel = module.midiChannel.load(kRelaxed);
  if (channel != 0 && note.channel != channel - 1) return false;
  // Both limits are inclusive, as are those of the velocity.
  if (note.note < module.noteMin.load(kRelaxed) || note.note > module.noteMax.load(kRelaxed))
    return false;
  const auto& accepts = sustainDown ? module.acceptWhileHeld : module.acceptWhileReleased;
  if (accepts.load(kRelaxed) == 0) return false;
  // Halves go to the even neighbour.
  const auto velocity = static_cast<int32_t>(RoundHalfEven(note.value * 127.0));
  if (velocity < module.velocityMin.load(kRelaxed) || velocity > module.velocityMax.load(kRelaxed))
    return false;
  return !module.plugin->IsBypassed();
}

/*
 * Presents one plug-in instance to an AAX host as its effect parameters. The dispatch creates the
 * plug-in and hands out an adapter only if the plug-in attached; the host's initialisation then
 * supplies the real sample rate and stem formats. The state travels as one extra chunk after the
 * base class's own, through a cache that the size query fills and the chunk query empties. Latency
 * reaches the host once construction is over.
 */
#include "formats/aax/NAudioPluginAAXAdapter.h"

#include "formats/aax/NAAXGUI.h"

#include <algorithm>
#include <cstring>

#include "core/containers/NBuffer.h"
#include "core/threads/NEntryGuard.h"
#include "core/threads/NHostCallScope.h"
#include "formats/NFormatPluginCreator.h"
#include "platform/ui/NGuiLock.h"
#include "plugin/object/NAudioPlugin.h"

namespace {
// Applies only from construction to EffectInit, which sets the rate the controller reports.
constexpr double kConstructionRate = 44100;
} // namespace

NAudioPluginAAXAdapter::NAudioPluginAAXAdapter() {
  // Reserved up front, so the queue can fill to this capacity without allocating.
  mMidiQueue.reserve(kMidiQueueCapacity);
}

NAudioPluginAAXAdapter::~NAudioPluginAAXAdapter() {
  // A GUI object the host keeps reaches this adapter no more; its calls
  // under way on another thread end first. No other thread's editor code,
  // and no tick, may reach the overrides below once their members go.
  {
    // Under the GUI lock, which the GUI object's destruction holds while it
    // unlinks itself: the link read here is to an object still whole.
    const std::lock_guard<NGuiMutex> lock(NGuiLock());
    if (NAAXGUI* gui = mGUI.load()) gui->DetachAdapter();
  }
  EndEditorElsewhere();
  Stop();
}

// The delete is handed to EndInstance instead of being done here. A caller must treat the adapter
// as gone after this call.
void NAudioPluginAAXAdapter::Destroy() {
  EndInstance([this] { delete this; });
}

NAudioPluginAAXAdapter* NAudioPluginAAXAdapter::Create(std::unique_ptr<NAudioPlugin> plugin) {
  // The custom deleter, not a plain delete, ends the adapter on the path that returns null.
  std::unique_ptr<NAudioPluginAAXAdapter, aax::EffectParametersRelease> adapter(
      new NAudioPluginAAXAdapter());
  // Starts false, so an exception that Construct's guard swallows before AttachPlugin has answered
  // counts as a failure.
  bool attached = false;
  adapter->Construct(std::move(plugin), attached);
  // A plug-in that did not initialise is no instance to hand out.
  return attached ? adapter.release() : nullptr;
}

void NAudioPluginAAXAdapter::Construct(std::unique_ptr<NAudioPlugin> plugin, bool& attached) {
  NGuardedCall(
      "NAudioPluginAAXAdapter::NAudioPluginAAXAdapter",
      [&] {
        attached = AttachPlugin(std::move(plugin), NString("AAX"));
        // Not handed out: no set-up for a plug-in that did not initialise.
        if (!attached) return;
        // While this is false, ReportLatency keeps latency changes caused by the set-up from the
        // controller.
        mConstructed = false;
        // The qualified call counts the base class's chunks alone; that number is also the index
        // of the state chunk.
        EffectParameters::GetChunkCount(&mBaseChunkCount);
        SetHostName(NString("ProTools"));
        SetSampleRate(kConstructionRate);
        ApplySetup(false);
        mConstructed = true;
      },
      [](NException&) {});
  // The return above leaves only the lambda, so this runs for a plug-in that did not attach as
  // well.
  DetectHost();
}

aax::Result NAudioPluginAAXAdapter::EffectInit() {
  float rate = 0;
  {
    const NHostCallScope call;
    // A failed query may have written to rate, so it is put back to 0.
    if (GetController()->GetSampleRate(&rate) != aax::kSuccess) rate = 0;
  }
  NGuardedCall(
      "NAudioPluginAAXAdapter::EffectInit",
      [&] {
        SetSampleRate(static_cast<double>(rate));
        ApplySetup(false);
        DeclareParameters();
        RegisterPacket(kBypassId, aax::kFieldBypassPacket);
      },
      [](NException&) {});
  // Stands outside the guard above and has its own, so the stems and the latency are still handled
  // when the set-up threw an NException.
  PreparePlugin();
  return aax::kSuccess;
}

void NAudioPluginAAXAdapter::PreparePlugin() {
  NGuardedCall(
      "NAudioPluginAAXAdapter::PreparePlugin",
      [&] {
        aax::StemFormat input = aax::kStemNone;
        aax::StemFormat output = aax::kStemNone;
        {
          const NHostCallScope call;
          // As with the rate, a failed query counts as no stem, whatever it left in the variable.
          if (GetController()->GetInputStemFormat(&input) != aax::kSuccess) input = aax::kStemNone;
          if (GetController()->GetOutputStemFormat(&output) != aax::kSuccess)
            output = aax::kStemNone;
        }
        mInputChannels.store(aax::StemChannelCount(input));
        mOutputChannels.store(aax::StemChannelCount(output));
        SetChannelCounts(mInputChannels.load(), mOutputChannels.load());
        ApplySetup(false);
        if (NAudioPlugin* plugin = GetPlugin()) {
          // Read after ApplySetup, so it is the latency of the channel counts just set. The host
          // scope opens only afterwards, around the controller call alone.
          const int32_t latency = plugin->GetReportedLatency();
          const NHostCallScope call;
          GetController()->SetSignalLatency(latency);
        }
      },
      [](NException&) {});
}

// Puts this adapter's address into the component's private block, which is valid only as long as
// the adapter lives. Other fields and a null block are left untouched and still answer success.
aax::Result NAudioPluginAAXAdapter::InitializeContextField(int32_t field, void* data,
                                                           uint32_t size) {
  // A block too small for the pointer is left alone.
  if (field != aax::kFieldPrivateData || !data || size < sizeof(void*)) return aax::kSuccess;
  std::memset(data, 0, size);
  NAudioPluginAAXAdapter* self = this;
  // Copied as bytes, since a void pointer promises neither type nor alignment.
  std::memcpy(data, &self, sizeof self);
  return aax::kSuccess;
}

// Answers true only when the stored text was replaced, which is the caller's cue to tell the
// plug-in.
bool NAudioPluginAAXAdapter::TakeHostText(int32_t which, const void* data, uint32_t size) {
  const auto* text = static_cast<const char*>(data);
  // The length is bounded by size because the text may lack its terminator: "Bass" with size 4 and
  // no zero gives 4 characters. Null gives an empty text.
  const size_t length = text ? strnlen(text, size) : 0;
  const NString taken = NString::FromAnsi(std::string(text ? text : "", length).c_str());
  // A change of case alone counts as none: after "Bass", "BASS" is not stored.
  if (EqualsNoCase(taken, GetText(which))) return false;
  GetText(which) = taken;
  return true;
}

aax::Result NAudioPluginAAXAdapter::OnNotification(aax::FourCharCode type, const void* data,
                                                   uint32_t size) {
  NGuardedCall(
      "NAudioPluginAAXAdapter::OnNotification",
      [&] {
        NAudioPlugin* plugin = GetPlugin();
        if (type == kNotifyOffline || type == kNotifyOnline)
          SetOfflineAndApply(type == kNotifyOffline);
        else if (type == kNotifyTrackName || type == kNotifyHostText) {
          const int32_t which = type == kNotifyTrackName ? kTrackName : kSecondHostText;
          // TakeHostText stands first in the condition, so the text is kept even when there is no
          // plug-in to tell.
          if (TakeHostText(which, data, size) && plugin) plugin->OnChannelInfoChanged();
        }
      },
      [](NException&) {});
  // The base class also gets the types handled above, even after their handling raised an
  // NException.
  return EffectParameters::OnNotification(type, data, size);
}

// -- Chunks -------------------------------------------------------------------

aax::Result NAudioPluginAAXAdapter::GetChunkCount(int32_t* count) {
  if (!count) return aax::kErrorNullArgument;
  *count = mBaseChunkCount + 1;
  return aax::kSuccess;
}

aax::Result NAudioPluginAAXAdapter::GetChunkId(int32_t index, aax::FourCharCode* id) {
  // With 2 base chunks GetChunkCount answers 3: indices 0 and 1 go to the base class and index 2
  // is the state. A null id goes to the base class too.
  if (index == mBaseChunkCount && id) {
    *id = kStateChunkId;
    return aax::kSuccess;
  }
  return EffectParameters::GetChunkId(index, id);
}

// Keeps a filled cache as it is, so that the bytes GetChunkSize measured are the ones GetChunk
// copies. After a false answer the caller must clear the cache, because an oversized state stays
// in it and would pass the first test next time.
bool NAudioPluginAAXAdapter::FillChunkCache() {
  if (mChunkCache.GetSize() > 0) return true;
  if (!SaveState(mChunkCache)) return false;
  // The chunk record holds its size as a signed 32-bit number, so a longer state cannot be
  // described.
  return mChunkCache.GetSize() <= INT32_MAX;
}

aax::Result NAudioPluginAAXAdapter::GetChunkSize(aax::FourCharCode id, uint32_t* size) {
  if (id != kStateChunkId) return EffectParameters::GetChunkSize(id, size);
  if (!size) return aax::kErrorNullArgument;
  return NGuardedCall(
      "NAudioPluginAAXAdapter::GetChunkSize",
      [&] {
        // Each size query saves afresh; a state left from an earlier query may be out of date.
        mChunkCache.Clear();
        if (!FillChunkCache()) {
          mChunkCache.Clear();
          return aax::kErrorNullObject;
        }
        *size = static_cast<uint32_t>(mChunkCache.GetSize());
        return aax::kSuccess;
      },
      [](NException&) { return aax::kErrorNullObject; }, aax::kErrorNullObject);
}

aax::Result NAudioPluginAAXAdapter::GetChunk(aax::FourCharCode id, aax::ChunkRecord* chunk) {
  if (id != kStateChunkId) return EffectParameters::GetChunk(id, chunk);
  if (!chunk) return aax::kErrorNullArgument;
  const aax::Result result = NGuardedCall(
      "NAudioPluginAAXAdapter::GetChunk",
      [&] {
        // Takes the state the size query saved, or saves one now if the cache is empty.
        if (!FillChunkCache()) return aax::kErrorNullObject;
        const int64_t size = mChunkCache.GetSize();
        // Only a state that fits the record's room is handed over.
        if (chunk->size < 0 || size > chunk->size) return aax::kErrorIncorrectChunkSize;
        // On entry size is the room offered, on return the bytes written. With room for 100 and a
        // state of 120 the check above has already failed and the record is unchanged.
        chunk->size = static_cast<int32_t>(size);
        chunk->chunkId = kStateChunkId;
        std::memcpy(chunk->data, mChunkCache.GetData(), static_cast<size_t>(size));
        return aax::kSuccess;
      },
      [](NException&) { return aax::kErrorNullObject; }, aax::kErrorNullObject);
  // Cleared after success and error alike, so a later GetChunk cannot hand over an old state.
  mChunkCache.Clear();
  return result;
}

aax::Result NAudioPluginAAXAdapter::SetChunk(aax::FourCharCode id, const aax::ChunkRecord* chunk) {
  if (id != kStateChunkId) return EffectParameters::SetChunk(id, chunk);
  if (!chunk) return aax::kErrorNullArgument;
  // Tested before the size is used as the buffer's length; zero and negative sizes are refused.
  if (chunk->size <= 0) return aax::kErrorIncorrectChunkSize;
  return NGuardedCall(
      "NAudioPluginAAXAdapter::SetChunk",
      [&] {
        NBuffer buffer;
        // The const is cast away only to fit Attach; the record is still the host's, so nothing
        // may be written through this buffer.
        buffer.Attach(const_cast<char*>(chunk->data), chunk->size);
        return LoadState(buffer) ? aax::kSuccess : aax::kErrorIncorrectChunkSize;
      },
      [](NException&) { return aax::kErrorIncorrectChunkSize; }, aax::kErrorIncorrectChunkSize);
}

// -- Latency ------------------------------------------------------------------

void NAudioPluginAAXAdapter::ReportLatency(int32_t latency) {
  NGuardedCall(
      "NAudioPluginAAXAdapter::ReportLatency",
      [&] {
        // The base class hears of each change, even one the host is not told about. A latency held
        // back during construction is sent later by PreparePlugin.
        NAudioPluginInterface::ReportLatency(latency);
        if (mConstructed && GetController()) {
          const NHostCallScope call;
          GetController()->SetSignalLatency(latency);
        }
      },
      [](NException&) {});
}

// -- Dispatch -----------------------------------------------------------------

NAudioPluginAAXAdapter* NAAXDispatchCreateInstance(const char* name, const char* text) {
  return NGuardedCall(
      "AAX Plugin main",
      [&]() -> NAudioPluginAAXAdapter* {
        // Lives until the return expression has been evaluated, so the module is held while Create
        // attaches the plug-in.
        NFormatModuleReference module;
        return NAudioPluginAAXAdapter::Create(CreateFormatPlugin(name, text, module));
      },
      // The creator has shown its own message.
      [](NException&) -> NAudioPluginAAXAdapter* { return nullptr; }, nullptr);
}

void NAAXDispatchGetPluginInformation(const char* name, const char* text,
                                      NPluginInformation* information) {
  // Declared before the plug-in because locals are destroyed in reverse order: the plug-in goes
  // first, while its module is still referenced. There is no guard, so a creation failure reaches
  // the caller.
  NFormatModuleReference module;
  std::unique_ptr<NAudioPlugin> plugin = CreateFormatPlugin(name, text, module);
  plugin->Initialize();
  information->inputBusCount = plugin->GetInputBusCount();
  information->outputBusCount = plugin->GetOutputBusCount();
  information->minChannels = plugin->Config().minChannels;
  information->maxChannels = plugin->Config().maxChannels;
  // MIDI input and output are separate bits of optionA: 0x06 gives both, 0x02 input only.
  information->midiInput = (plugin->Config().optionA & 0x02) != 0 ? 1 : 0;
  information->midiOutput = (plugin->Config().optionA & 0x04) != 0 ? 1 : 0;
  plugin->Uninitialize();
}

// The component outside the audio callback: initialisation, buses and
// arrangements, activation, processing set-up, latency and tail, state.

#include <algorithm>
#include <climits>

#include "core/containers/NBuffer.h"
#include "core/threads/NEntryGuard.h"
#include "core/threads/NHostCallScope.h"
#include "formats/vst3/NAudioPluginVST3Adapter.h"
#include "formats/vst3/NVST3Text.h"
#include "io/streams/NMemoryStream.h"
#include "platform/vst3/NVst3Strings.h"
#include "plugin/object/NAudioPlugin.h"

namespace {

using namespace vst3;

// A state larger than this is no state of ours; a stream that never ends
// stops here.
constexpr int64_t kMaxStateBytes = int64_t{256} << 20;
// The size of setState's stack buffer: a state of exactly the limit above takes 65536 full reads.
constexpr int32_t kStateReadPiece = 4096;

// Answers an empty name when the context has no IHostApplication or getName fails. The reference
// the query took is given back before the text is converted.
NString HostName(FUnknown* context) {
  const NHostCallScope call;
  auto* host = QueryInterface<IHostApplication>(context);
  if (!host) return NString();
  String128 name{};
  const tresult result = host->getName(name);
  host->release();
  // A host may fill all 128 units without a terminator; cutting at 127 keeps the conversion inside
  // the array.
  name[127] = 0;
  return result == kResultOk ? NString::FromWide(name) : NString();
}

// The largest and the smallest channel count of the arrangements (0 and
// INT32_MAX for none).
struct ChannelRange {
  int32_t largest = 0;
  int32_t smallest = INT32_MAX;
};

// Counts of 2 and 6 channels give largest 6 and smallest 2. A null array leaves the defaults
// whatever count says, and the smallest of INT32_MAX then passes a test for "more than 0".
ChannelRange RangeOf(const SpeakerArrangement* arrangements, int32_t count) {
  ChannelRange range;
  for (int32_t i = 0; arrangements && i < count; ++i) {
    const int32_t channels = ChannelCount(arrangements[i]);
    range.largest = std::max(range.largest, channels);
    range.smallest = std::min(range.smallest, channels);
  }
  return range;
}

} // namespace

// The base class decides whether this is a first call; only then are host name, channel counts,
// buses, parameters and timers set up. An NException in those steps is swallowed, and the host
// still gets kResultOk.
vst3::tresult NAudioPluginVST3Adapter::initialize(vst3::FUnknown* context) {
  const tresult base = EditControllerEx1::initialize(context);
  // Initialised before, once as component and once as controller.
  if (base == kResultFalse) return kResultOk;
  if (base != kResultOk) return base;
  NGuardedCall(
      "NAudioPluginVST3Adapter::initialize",
      [&] {
        SetHostName(HostName(context));
        GetResizeGuard().store(0);
        // Set before the buses are made, since CreateAudioBuses gives each new bus the stored
        // arrangement.
        mInputArrangement = mOutputArrangement = vst3::kStereoArrangement;
        SetChannelCounts(2, 2);
        if (!mBuilt) {
          // terminate leaves this set, so a later initialize that gets this far appends no second
          // event bus. Being set ahead of the building, it also keeps a build that threw from
          // being repeated over partly filled lists.
          mBuilt = true;
          CreateAudioBuses();
          NAudioPlugin* plugin = GetPlugin();
          // Bit 0x02 adds the event input and 0x04 the event output: 0x06 makes both, and 0, as
          // without a plug-in, neither.
          const uint8_t options = plugin ? plugin->Config().optionA : 0;
          const char16 midiIn[] = u"Midi In";
          const char16 midiOut[] = u"Midi Out";
          if ((options & 0x02) != 0)
            mEventInputs.Append(
                std::make_unique<vst3::EventBus>(midiIn, vst3::kMain, vst3::kDefaultActive, 16));
          if ((options & 0x04) != 0)
            mEventOutputs.Append(
                std::make_unique<vst3::EventBus>(midiOut, vst3::kMain, vst3::kDefaultActive, 16));
          CreateParameters();
        }
        ApplySetup(false);
        // Records this thread as the one whose later entries may run the timers when the host
        // offers no run loop.
        StartTimers(context);
      },
      [](NException&) {});
  DetectHost();
  return kResultOk;
}

vst3::tresult NAudioPluginVST3Adapter::terminate() {
  // The timer's run loop comes from the host's context, so it is given up before the base class
  // terminates. The destructor calls StopTimers again, so unregistering has to bear a second call.
  StopTimers();
  return EditControllerEx1::terminate();
}

// Rebuilds both audio lists from the plug-in's bus counts and leaves the event lists alone. The
// buses are new objects: pointers to the old ones must not be kept, and activation set on those
// does not carry over. Without a plug-in both lists stay empty.
void NAudioPluginVST3Adapter::CreateAudioBuses() {
  mAudioInputs.Clear();
  mAudioOutputs.Clear();
  NAudioPlugin* plugin = GetPlugin();
  if (!plugin) return;
  vst3::String128 name;
  for (int32_t i = 0; i < plugin->GetInputBusCount(); ++i) {
    CopyTextToField(name, plugin->GetInputBusName(i));
    // Just index 1 is auxiliary: three inputs would come out as main, aux, main.
    mAudioInputs.Append(std::make_unique<vst3::AudioBus>(name, i == 1 ? vst3::kAux : vst3::kMain,
                                                         vst3::kDefaultActive, mInputArrangement));
  }
  for (int32_t i = 0; i < plugin->GetOutputBusCount(); ++i) {
    CopyTextToField(name, plugin->GetOutputBusName(i));
    mAudioOutputs.Append(std::make_unique<vst3::AudioBus>(name, vst3::kMain, vst3::kDefaultActive,
                                                          mOutputArrangement));
  }
}

// A direction other than kInput counts as output. An unknown media type gives null, which the
// callers turn into a count of 0 or kResultFalse.
vst3::BusList* NAudioPluginVST3Adapter::FindBusList(vst3::MediaType type, vst3::BusDirection dir) {
  if (type == vst3::kAudio) return dir == vst3::kInput ? &mAudioInputs : &mAudioOutputs;
  if (type == vst3::kEvent) return dir == vst3::kInput ? &mEventInputs : &mEventOutputs;
  return nullptr;
}

vst3::AudioBus* NAudioPluginVST3Adapter::FindAudioBus(vst3::BusDirection dir, int32_t index) {
  vst3::BusList* list = FindBusList(vst3::kAudio, dir);
  // The list hands out plain buses, hence the cast; a null from At stays null through it.
  return list ? dynamic_cast<vst3::AudioBus*>(list->At(index)) : nullptr;
}

vst3::tresult NAudioPluginVST3Adapter::getControllerClassId(char* classId) {
  (void)classId;
  // No separate controller class exists to name: queryInterface answers the controller from this
  // same object.
  return vst3::kNotImplemented;
}

vst3::tresult NAudioPluginVST3Adapter::setIoMode(vst3::IoMode mode) {
  (void)mode;
  return vst3::kNotImplemented;
}

vst3::tresult NAudioPluginVST3Adapter::getRoutingInfo(vst3::RoutingInfo* inInfo,
                                                      vst3::RoutingInfo* outInfo) {
  (void)inInfo, (void)outInfo;
  return vst3::kNotImplemented;
}

int32_t NAudioPluginVST3Adapter::getBusCount(vst3::MediaType type, vst3::BusDirection dir) {
  const vst3::BusList* list = FindBusList(type, dir);
  return list ? list->Count() : 0;
}

vst3::tresult NAudioPluginVST3Adapter::getBusInfo(vst3::MediaType type, vst3::BusDirection dir,
                                                  int32_t index, vst3::BusInfo* bus) {
  const vst3::BusList* list = FindBusList(type, dir);
  const vst3::Bus* found = list ? list->At(index) : nullptr;
  if (!found || !bus) return kResultFalse;
  bus->mediaType = type;
  bus->direction = dir;
  return found->getInfo(*bus) ? kResultOk : kResultFalse;
}

vst3::tresult NAudioPluginVST3Adapter::activateBus(vst3::MediaType type, vst3::BusDirection dir,
                                                   int32_t index, vst3::TBool state) {
  const vst3::BusList* list = FindBusList(type, dir);
  vst3::Bus* found = list ? list->At(index) : nullptr;
  if (!found) return kResultFalse;
  found->setActive(state != 0);
  return kResultOk;
}

// Flips the flag from 0 to 1 in one atomic step and never waits. It does not nest: a second take
// on the same thread fails too. Each true must be paired with one ReleaseBusy.
bool NAudioPluginVST3Adapter::TryTakeBusy() {
  int32_t expected = 0;
  return mBusy.compare_exchange_strong(expected, 1);
}

vst3::tresult NAudioPluginVST3Adapter::setActive(vst3::TBool state) {
  TickTimers();
  const bool on = state != 0;
  // Inside another set-up step of this object (a host reacting within a
  // restart request): only the state is kept.
  if (!TryTakeBusy()) {
    mActive.store(on);
    return kResultOk;
  }
  // Set-up runs only on the change from inactive to active; a repeated activation skips it. The
  // guard swallows an NException so that ReleaseBusy below is still reached; a flag left taken
  // would turn later set-up calls into mere stores.
  if (on && !mActive.load())
    NGuardedCall(
        "NAudioPluginVST3Adapter::setActive", [&] { ApplySetup(true); }, [](NException&) {});
  mActive.store(on);
  ReleaseBusy();
  return kResultOk;
}

vst3::tresult NAudioPluginVST3Adapter::setProcessing(vst3::TBool state) {
  TickTimers();
  const bool on = state != 0;
  if (!TryTakeBusy()) {
    mProcessing.store(on);
    return kResultOk;
  }
  // The same edge rule as in setActive, but with ApplySetup given false.
  if (on && !mProcessing.load())
    NGuardedCall(
        "NAudioPluginVST3Adapter::setProcessing", [&] { ApplySetup(false); }, [](NException&) {});
  mProcessing.store(on);
  ReleaseBusy();
  return kResultOk;
}

vst3::tresult NAudioPluginVST3Adapter::setBusArrangements(vst3::SpeakerArrangement* inputs,
                                                          int32_t numIns,
                                                          vst3::SpeakerArrangement* outputs,
                                                          int32_t numOuts) {
  NAudioPlugin* plugin = GetPlugin();
  if (!plugin || numIns < 0 || numOuts < 0) return kResultFalse;
  // A null array counts as empty whatever its count says, so the reads of element 0 below never go
  // through null.
  if (!inputs) numIns = 0;
  if (!outputs) numOuts = 0;
  const ChannelRange in = RangeOf(inputs, numIns);
  const ChannelRange out = RangeOf(outputs, numOuts);
  const int32_t channels = plugin->Config().maxChannels;
  // With maxChannels 2, inputs of 2 and 0 channels are refused if the plug-in has an input bus, as
  // the smallest is 0. No inputs at all pass, as the smallest stays INT32_MAX. Nothing has been
  // changed yet when a request is refused.
  const bool accepted = in.largest <= channels &&
                        (plugin->GetInputBusCount() == 0 || in.smallest > 0) &&
                        out.largest <= channels && out.smallest > 0;
  if (!accepted) return kResultFalse;
  return NGuardedCall(
      "NAudioPluginVST3Adapter::setBusArrangements",
      [&] {
        // The first arrangement becomes the pattern for all rebuilt buses, then the loops give
        // each bus its own. For stereo and mono inputs, both buses are made stereo and the second
        // is then set to mono, so the rebuild has to come before the loops.
        if (numIns > 0) mInputArrangement = inputs[0];
        if (numOuts > 0) mOutputArrangement = outputs[0];
        CreateAudioBuses();
        // The widest bus sets the count: 2 and 1 channels give 2.
        SetChannelCounts(in.largest, out.largest);
        // Arrangements beyond the existing buses are ignored; buses beyond the host's list keep
        // the pattern.
        for (int32_t i = 0; i < std::min(numIns, mAudioInputs.Count()); ++i)
          if (vst3::AudioBus* bus = FindAudioBus(vst3::kInput, i)) bus->setArrangement(inputs[i]);
        for (int32_t i = 0; i < std::min(numOuts, mAudioOutputs.Count()); ++i)
          if (vst3::AudioBus* bus = FindAudioBus(vst3::kOutput, i)) bus->setArrangement(outputs[i]);
        return kResultOk;
      },
      [](NException&) { return kResultFalse; }, kResultFalse);
}

vst3::tresult NAudioPluginVST3Adapter::getBusArrangement(vst3::BusDirection dir, int32_t index,
                                                         vst3::SpeakerArrangement* arrangement) {
  const vst3::AudioBus* bus = FindAudioBus(dir, index);
  if (!bus || !arrangement) return kResultFalse;
  *arrangement = bus->getArrangement();
  return kResultOk;
}

vst3::tresult NAudioPluginVST3Adapter::canProcessSampleSize(int32_t symbolicSampleSize) {
  return symbolicSampleSize == vst3::kSample32 ? vst3::kResultTrue : kResultFalse;
}

vst3::tresult NAudioPluginVST3Adapter::setupProcessing(vst3::ProcessSetup* setup) {
  // Refused before anything is changed; only 32-bit samples get past this.
  if (!setup || canProcessSampleSize(setup->symbolicSampleSize) != vst3::kResultTrue)
    return kResultFalse;
  TickTimers();
  NGuardedCall(
      "NAudioPluginVST3Adapter::setupProcessing",
      [&] {
        SetOffline(setup->processMode == vst3::kOffline);
        // Buffers are sized for the longest block the host announces.
        NAudioPlugin* plugin = GetPlugin();
        if (plugin && setup->maxSamplesPerBlock > 0)
          plugin->SetHostMaxBlockLength(setup->maxSamplesPerBlock);
        // A rate of 100 or less, 0 included, keeps the former rate and skips ApplySetup, while the
        // offline mode and block length above have already been taken. The host gets kResultOk
        // either way.
        if (setup->sampleRate > 100.0) {
          SetSampleRate(setup->sampleRate);
          ApplySetup(false);
        }
      },
      [](NException&) {});
  return kResultOk;
}

uint32_t NAudioPluginVST3Adapter::getLatencySamples() {
  NAudioPlugin* plugin = GetPlugin();
  const int32_t latency = plugin ? plugin->GetReportedLatency() : 0;
  // Clamped before the cast, which would turn -1 into 4294967295 samples.
  return static_cast<uint32_t>(std::max(latency, 0));
}

uint32_t NAudioPluginVST3Adapter::getTailSamples() {
  NAudioPlugin* plugin = GetPlugin();
  const int32_t tail = plugin ? plugin->GetHostTailSamples() : 0;
  // A negative tail stands for one that never ends; 0 and above pass through as sample counts.
  return tail < 0 ? vst3::kInfiniteTail : static_cast<uint32_t>(tail);
}

void NAudioPluginVST3Adapter::ReportLatency(int32_t latency) {
  // Read before the base class takes the new latency; afterwards the comparison below could not
  // see a change.
  const int32_t previous = GetReportedLatency();
  NAudioPluginInterface::ReportLatency(latency);
  vst3::IComponentHandler* handler = getComponentHandler();
  // The busy flag is tried last, so it is taken only when the restart request really follows; an
  // early return after taking it would leave it held.
  if (latency == previous || !handler || !TryTakeBusy()) return;
  {
    const NHostCallScope call;
    handler->restartComponent(vst3::kLatencyChanged);
  }
  ReleaseBusy();
}

// Collects the whole stream in memory before LoadState sees any of it, so a state over the size
// limit is refused with the plug-in untouched.
vst3::tresult NAudioPluginVST3Adapter::setState(vst3::IBStream* state) {
  if (!state) return vst3::kInvalidArgument;
  TickTimers();
  return NGuardedCall(
      "NAudioPluginVST3Adapter::setState",
      [&] {
        NMemoryStream collected;
        uint8_t piece[kStateReadPiece];
        for (;;) {
          // Reset on each round: a host that leaves the count unwritten then reads as the end of
          // the stream.
          int32_t read = 0;
          tresult got = kResultFalse;
          {
            const NHostCallScope call;
            got = state->read(piece, kStateReadPiece, &read);
          }
          // An error, an empty read and a negative count all end the collecting; LoadState judges
          // whatever has arrived.
          if (got != kResultOk || read <= 0) break;
          // A host that reports more than it was asked for is not believed.
          read = std::min(read, kStateReadPiece);
          if (collected.GetSize() + read > kMaxStateBytes) return vst3::kInternalError;
          collected.Write(piece, read);
        }
        collected.Seek(0, 0);
        NBuffer buffer;
        collected.DetachBuffer(buffer);
        // On failure the waiting controller values are kept, since they are dropped only after a
        // successful load.
        if (!LoadState(buffer)) return vst3::kInternalError;
        // The loaded values replace what the controller was set to.
        DropPendingValues(kAllPendingValues);
        return kResultOk;
      },
      [](NException&) { return vst3::kInternalError; }, vst3::kInternalError);
}

vst3::tresult NAudioPluginVST3Adapter::getState(vst3::IBStream* state) {
  if (!state) return vst3::kInvalidArgument;
  TickTimers();
  return NGuardedCall(
      "NAudioPluginVST3Adapter::getState",
      [&] {
        // While blocks arrive the processor follows the host's change points:
        // a controller value not handed on yet is only saved.
        NAudioPlugin* plugin = GetPlugin();
        // With no blocks arriving, no change points will bring these values to the processor, so
        // the plug-in takes them now.
        if (plugin && !plugin->AreBlocksArriving()) ApplyPendingValues();
        NMemoryStream saved;
        // A failed save writes nothing: the host keeps no partial state.
        if (!SaveState(saved, PendingValueList()) || saved.GetSize() > INT32_MAX)
          return kResultFalse;
        // The scope opens only after saving is done and covers just the write, whose result goes
        // back to the host as it is. The size check above keeps the cast to 32 bits exact.
        const NHostCallScope call;
        return state->write(saved.GetData(), static_cast<int32_t>(saved.GetSize()), nullptr);
      },
      [](NException&) { return kResultFalse; }, kResultFalse);
}

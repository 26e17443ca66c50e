// Construction, the host's queries and set-up calls, parameters and chunks.

#include "formats/vst2/NAudioPluginVSTAdapter.h"

#include <algorithm>
#include <cstring>
#include <mutex>

#include "core/containers/NBuffer.h"
#include "core/containers/NException.h"
#include "core/module/NSystemMessageBox.h"
#include "core/threads/NEntryGuard.h"
#include "platform/ui/NGuiLock.h"
#include "platform/ui/NTimerService.h"
#include "plugin/channels/NPluginProcessState.h"
#include "plugin/object/NAudioPlugin.h"

namespace {

// Host buffer sizes, the terminating zero included. A parameter's name and
// display get 24 bytes, wider than the interface's 8, which hosts give in
// practice; its label keeps the 8.
constexpr int32_t kParameterNameBound = 24;
constexpr int32_t kParameterDisplayBound = 24;
constexpr int32_t kParameterLabelBound = kVstMaxParamStrLen;
constexpr int32_t kProgramNameBound = kVstMaxProgNameLen;
constexpr int32_t kEffectNameBound = kVstMaxEffectNameLen;
constexpr int32_t kVendorBound = kVstMaxVendorStrLen;
constexpr int32_t kProductBound = kVstMaxProductStrLen;
constexpr int32_t kKeyNameBound = kVstMaxNameLen;
constexpr int32_t kPinLabelBound = kVstMaxLabelLen;
// getHostProductString is told no size, so this length is the adapter's own choice and
// ReadHostProduct ends the text itself.
constexpr int32_t kHostProductBuffer = 256;

const char kVendorName[] = "Vantorix";

// The host whose "offline" level means something else.
const NString kNoOfflineHost("Dream II");

// text as 8-bit bytes into out, at most bound - 1 of them and a zero.
void CopyText(const NString& text, char* out, int32_t bound) {
  const NBuffer bytes = text.ToAnsi(false);
  // One byte of bound is kept for the zero: with a bound of 8, a text of 10 bytes is cut to 7. An
  // empty text copies nothing and leaves just the zero, so out must hold at least one byte.
  const int64_t n = std::min<int64_t>(bytes.GetSize(), bound - 1);
  if (n > 0) std::memcpy(out, bytes.GetData(), static_cast<size_t>(n));
  out[n] = 0;
}

// Each byte one unit, as the host's 8-bit texts come.
NString WidenBytes(const char* text) {
  NString wide;
  // The text must end in a zero, since no length is checked. The step through uint8_t keeps bytes
  // from 0x80 up from being sign-extended: 0xE9 becomes 0x00E9, not 0xFFE9.
  for (const char* p = text; *p; ++p)
    *wide.Extend(1) = static_cast<char16_t>(static_cast<uint8_t>(*p));
  return wide;
}

bool IsConfigurationOn(NPluginProcessState::ConfigurationFlag flag) {
  return PluginProcessState().IsConfigurationOn(flag);
}

} // namespace

// Attaches the plug-in, then tells the host's record its parameters, channels, id and flags.
// mUsable is set last, so it stays unset when the plug-in did not attach or a step raised an
// exception.
NAudioPluginVSTAdapter::NAudioPluginVSTAdapter(audioMasterCallback host,
                                               std::unique_ptr<NAudioPlugin> owned,
                                               int32_t uniqueId)
    : AudioEffectX(host, 1, 0) {
  // Comes before AttachPlugin, so the queues exist by the time there is a plug-in.
  ReserveMIDIQueues();
  if (!AttachPlugin(std::move(owned), NString("VST"))) {
    // AttachPlugin showed the failure; the dispatch frees the instance.
    DetectHost();
    return;
  }
  NAudioPlugin& plugin = *GetPlugin();
  try {
    setNumParams(plugin.GetHostParameterCount());
    const int32_t hostVersion = getMasterVersion();
    ReadHostProduct();
    // Needs the host version read above, and must come before isSynth, because it can change the
    // default channel count that isSynth looks at.
    SetupChannelLayout(hostVersion);
    setUniqueID(uniqueId);
    canProcessReplacing(true);
    programsAreChunks(true);
    const bool takesMIDI = (plugin.Config().optionA & kTakesMIDI) != 0;
    // Taking MIDI is not enough to count as an instrument: an effect with inputs that also takes
    // MIDI stays an effect.
    isSynth(takesMIDI && (plugin.GetDefaultChannelCount() == 0 || plugin.GetInputBusCount() == 0));
    // mUsable is still unset here, so this stores the delay without calling ioChanged on a
    // half-built instance.
    ReportLatency(plugin.GetReportedLatency());
    setEditor(std::make_unique<NEditor>(*this));
    mUsable = true;
  } catch (NException& exception) {
    ShowMessageBox(exception.GetMessage());
  }
  DetectHost();
}

NAudioPluginVSTAdapter::~NAudioPluginVSTAdapter() {
  // No other thread's editor code, and no tick, may reach the members
  // below once they go.
  EndEditorElsewhere();
  Stop();
}

// Makes the two MIDI queues, their spares and the outgoing event storage up front at full size.
void NAudioPluginVSTAdapter::ReserveMIDIQueues() {
  for (std::unique_ptr<NMIDIQueue>* queue :
       {&mIncoming, &mIncomingSpare, &mOutgoing, &mOutgoingSpare}) {
    *queue = std::make_unique<NMIDIQueue>();
    (*queue)->Reserve();
  }
  mOutgoingEvents.resize(NMIDIQueue::kFullCount);
  mOutgoingList = std::make_unique<OutgoingList>();
}

void NAudioPluginVSTAdapter::ReadHostProduct() {
  char product[kHostProductBuffer] = {};
  getHostProductString(product);
  // Ends the text even if the host filled the whole buffer, as WidenBytes runs until it meets a
  // zero.
  product[kHostProductBuffer - 1] = 0;
  SetHostName(WidenBytes(product));
  const NString& name = GetText(kHostName);
  // Equal length and equal letters, case ignored, mean a full match; a name that merely begins the
  // same keeps the detection on.
  mOfflineDetection = !(name.Length() == kNoOfflineHost.Length() &&
                        name.CompareSubNoCase(0, kNoOfflineHost, 0, name.Length()) == 0);
}

void NAudioPluginVSTAdapter::SetupChannelLayout(int32_t hostVersion) {
  NAudioPlugin& plugin = *GetPlugin();
  const int32_t inputBuses = plugin.GetInputBusCount();
  const int32_t outputBuses = plugin.GetOutputBusCount();
  // Both corrections of the default channel count must come before it is read below, since the pin
  // names, the host's totals and the plug-in's channel count all follow from it.
  if (hostVersion <= 2299 && inputBuses >= 1) plugin.SetDefaultChannelCount(2);
  // The dispatch leaves no free channel count: without surround or
  // ambisonics every bus is stereo.
  if (!IsConfigurationOn(NPluginProcessState::kSurround) &&
      !IsConfigurationOn(NPluginProcessState::kAmbisonics))
    plugin.SetDefaultChannelCount(2);
  const int32_t channels = plugin.GetDefaultChannelCount();
  BuildPinNames(mInputPins, plugin, true, channels);
  BuildPinNames(mOutputPins, plugin, false, channels);
  // The totals cover all buses: 2 channels on 3 output buses make 6 host outputs, while
  // SetChannelCounts takes the 2 of a single bus.
  mHostInputChannels = channels * inputBuses;
  mHostOutputChannels = channels * outputBuses;
  mFullLayout = true;
  SetChannelCounts(channels, channels);
  plugin.SetHostChannelCount(channels);
  // A host reporting version 99 or less is told at least two inputs, even when the plug-in has
  // none; mHostInputChannels keeps the real figure.
  setNumInputs(hostVersion <= 99 ? std::max(mHostInputChannels, 2) : mHostInputChannels);
  setNumOutputs(mHostOutputChannels);
}

// Lists the pins bus by bus, channels counted from 1, so the pin of channel c (from 0) on bus b
// stands at b * channels + c.
void NAudioPluginVSTAdapter::BuildPinNames(std::vector<NString>& pins, const NAudioPlugin& plugin,
                                           bool inputs, int32_t channels) {
  pins.clear();
  const int32_t buses = inputs ? plugin.GetInputBusCount() : plugin.GetOutputBusCount();
  for (int32_t b = 0; b < buses; ++b) {
    const NString bus = inputs ? plugin.GetInputBusName(b) : plugin.GetOutputBusName(b);
    const char16_t last = bus.IsEmpty() ? 0 : bus.UnitAt(bus.Length() - 1);
    // A bus name ending in a digit gets " ch " so the numbers do not run together: "Aux 2" gives
    // "Aux 2 ch 1", while "Main" gives "Main 1". An empty name counts as not ending in a digit.
    const NString separator = last >= u'0' && last <= u'9' ? NString(" ch ") : NString(" ");
    for (int32_t c = 1; c <= channels; ++c) {
      NString pin(bus);
      pin.Append(separator);
      pin.Append(NString::FromInt(c, 10, 0, u' '));
      pins.push_back(std::move(pin));
    }
  }
}

// -- Dispatch and idle ---------------------------------------------------------

intptr_t NAudioPluginVSTAdapter::dispatcher(int32_t opcode, int32_t index, intptr_t value,
                                            void* ptr, float opt) {
  // Every host opcode passes here, and an exception ends as the answer 0 instead of reaching the
  // host.
  return NGuardedCall(
      "NAudioPluginVSTAdapter::dispatcher",
      [&]() -> intptr_t {
        switch (opcode) {
        case effOpen:
        case effMainsChanged:
        case effSetSampleRate:
        case effSetBlockSize:
        case effGetChunk:
        case effSetChunk:
        case effSetSpeakerArrangement:
          // Timers and a waiting offline change are dealt with before these set-up and state calls
          // run, so the calls work on the settled state. Other opcodes go straight to the base.
          TickTimers();
          break;
        default:
          break;
        }
        return AudioEffectX::dispatcher(opcode, index, value, ptr, opt);
      },
      [](NException&) -> intptr_t { return 0; }, 0);
}

void NAudioPluginVSTAdapter::destroy() {
  // The deletion is handed to EndInstance rather than done here, so nothing may touch the instance
  // after this call.
  EndInstance([this] { delete this; });
}

// Unlike TickTimers, this also runs the plug-in's own update step, which needs the GUI lock.
void NAudioPluginVSTAdapter::idle() {
  NTimerService::Tick();
  RunUpdateStep();
}

void NAudioPluginVSTAdapter::TickTimers() {
  NTimerService::Tick();
  ApplyPendingOffline();
}

void NAudioPluginVSTAdapter::RunUpdateStep() {
  // Done before the GUI lock is taken, so the set-up it may cause does not run under that lock.
  ApplyPendingOffline();
  NAudioPlugin* plugin = GetPlugin();
  if (!plugin) return;
  // It repaints and relays the editor's controls, which a load on another
  // thread sets up under the GUI lock.
  const std::lock_guard<NGuiMutex> gui(NGuiLock());
  plugin->ProcessUpdate();
}

void NAudioPluginVSTAdapter::ApplyPendingOffline() {
  // The exchange takes the request and clears it in one step, so each is applied once even if two
  // threads arrive together. -1 means none is waiting, 0 online, and above 0 offline.
  const int8_t offline = mPendingOffline.exchange(-1);
  if (offline >= 0) SetOfflineAndApply(offline != 0);
}

// -- Set-up --------------------------------------------------------------------

bool NAudioPluginVSTAdapter::IsHostOffline() {
  // Answers false whenever ReadHostProduct turned the detection off, whatever level the host
  // reports.
  return mOfflineDetection && getCurrentProcessLevel() == kOfflineLevel;
}

void NAudioPluginVSTAdapter::setSampleRate(float rate) {
  AudioEffectX::setSampleRate(rate);
  // The offline state is set before ApplySetup, so one set-up takes in both it and the new rate.
  SetOffline(IsHostOffline());
  // A rate of 100 or less is kept by the base class but does not reach the plug-in, and no set-up
  // runs for it.
  if (rate > 100.0f) {
    SetSampleRate(rate);
    ApplySetup(false);
  }
}

void NAudioPluginVSTAdapter::setBlockSize(int32_t size) {
  AudioEffectX::setBlockSize(size);
  // The plug-in sizes its buffers for it at the next set-up, so blocks of
  // this length never grow them on the audio thread.
  if (NAudioPlugin* plugin = GetPlugin(); plugin && size > 0) plugin->SetHostMaxBlockLength(size);
}

// Asks for MIDI events if the plug-in is an instrument or takes MIDI, then reads the offline state
// afresh before the set-up, as the host may have changed it while suspended.
void NAudioPluginVSTAdapter::resume() {
  // A local array because canDo takes a pointer to non-const characters.
  char receive[] = "receiveVstMidiEvent";
  if ((getAeffect()->flags & effFlagsIsSynth) != 0 || canDo(receive) == 1) wantEvents(1);
  SetOffline(IsHostOffline());
  ApplySetup(false);
}

bool NAudioPluginVSTAdapter::setSpeakerArrangement(VstSpeakerArrangement* input,
                                                   VstSpeakerArrangement* output) {
  NAudioPlugin* plugin = GetPlugin();
  // No output arrangement says nothing the plug-in could take; no input one
  // means no inputs.
  if (!plugin || !output) return false;
  const int32_t c = plugin->GetDefaultChannelCount();
  const int32_t inputBuses = plugin->GetInputBusCount();
  const int32_t outputBuses = plugin->GetOutputBusCount();
  const int32_t in = input ? input->numChannels : 0;
  const int32_t out = output->numChannels;
  // The products are made in 64 bits so they cannot overflow. With 2 channels, 2 input buses and 1
  // output bus, up to 4 inputs and 2 outputs are accepted; a refusal leaves the present layout
  // untouched.
  if (in < 0 || out < 0 || int64_t{in} > int64_t{c} * inputBuses ||
      int64_t{out} > int64_t{c} * outputBuses)
    return false;
  mHostInputChannels = inputBuses > 0 ? in : 0;
  mHostOutputChannels = out;
  // Fewer channels than all buses hold are accepted but noted here: in a layout of 2 channels on 2
  // input buses, a host giving 2 inputs leaves this false.
  mFullLayout = mHostInputChannels == c * inputBuses && mHostOutputChannels == c * outputBuses;
  // The figures for one bus, so each is capped at c. The output count never falls below 1, even
  // for an arrangement without channels.
  SetChannelCounts(inputBuses > 0 ? std::min(mHostInputChannels, c) : 0,
                   std::max(std::min(mHostOutputChannels, c), 1));
  return true;
}

// -- Parameters ----------------------------------------------------------------

void NAudioPluginVSTAdapter::setParameter(int32_t index, float value) {
  // Also reached from the adapter's own PerformEdit, through setParameterAutomated, with the
  // suppression count raised.
  SetHostParameter(index, value);
}

float NAudioPluginVSTAdapter::getParameter(int32_t index) {
  return static_cast<float>(GetHostParameter(index));
}

void NAudioPluginVSTAdapter::getParameterName(int32_t index, char* text) {
  // The name is abbreviated to the 23 characters that fit, while the display and label texts below
  // are simply cut by CopyText.
  CopyText(NString::Abbreviate(ReadHostText(index, HostText::kName), kParameterNameBound - 1), text,
           kParameterNameBound);
}

void NAudioPluginVSTAdapter::getParameterDisplay(int32_t index, char* text) {
  CopyText(ReadHostText(index, HostText::kValueText), text, kParameterDisplayBound);
}

void NAudioPluginVSTAdapter::getParameterLabel(int32_t index, char* label) {
  CopyText(ReadHostText(index, HostText::kLabel), label, kParameterLabelBound);
}

// -- State -----------------------------------------------------------------------

int32_t NAudioPluginVSTAdapter::getChunk(void** data, bool isPreset) {
  (void)isPreset; // bank and program chunks are one document
  *data = nullptr;
  // The host gets a pointer into mChunk and reads it after the call, so the state lives in a
  // member and stays valid until the next getChunk clears it.
  mChunk.Clear();
  // On failure, or for a state too large for the 32-bit answer, the host gets 0 bytes and the null
  // pointer set above.
  if (!SaveState(mChunk) || mChunk.GetSize() > INT32_MAX) return 0;
  *data = mChunk.GetData();
  return static_cast<int32_t>(mChunk.GetSize());
}

int32_t NAudioPluginVSTAdapter::setChunk(void* data, int32_t byteSize, bool isPreset) {
  (void)isPreset;
  NBuffer bytes;
  bytes.Attach(data, byteSize);
  return LoadState(bytes) ? 1 : 0;
}

// -- Names and capabilities --------------------------------------------------------

void NAudioPluginVSTAdapter::getProgramName(char* name) {
  name[0] = 0;
  NAudioPlugin* plugin = GetPlugin();
  if (!plugin) return;
  NString program = plugin->GetProgramName();
  // Searches from the end, so the text after the last tilde is shown: "Bass~Deep" gives "Deep". A
  // name without one is shown whole.
  const int32_t tilde = program.FindLast(NString("~"), program.Length());
  if (tilde >= 0) program = program.Mid(tilde + 1, program.Length());
  CopyText(program, name, kProgramNameBound);
}

bool NAudioPluginVSTAdapter::getEffectName(char* name) {
  name[0] = 0;
  NAudioPlugin* plugin = GetPlugin();
  if (plugin) CopyText(plugin->GetName(), name, kEffectNameBound);
  // True even without a plug-in; the host then reads the empty text set at the top.
  return true;
}

bool NAudioPluginVSTAdapter::getProductString(char* text) {
  text[0] = 0;
  NAudioPlugin* plugin = GetPlugin();
  if (plugin) CopyText(plugin->GetName(), text, kProductBound);
  return true;
}

bool NAudioPluginVSTAdapter::getVendorString(char* text) {
  CopyText(NString(kVendorName), text, kVendorBound);
  return true;
}

// Answers 1 for yes, -1 for no and 0 for a question it does not know. Without a plug-in the
// options are 0, so the MIDI questions get -1.
int32_t NAudioPluginVSTAdapter::canDo(char* text) {
  NAudioPlugin* plugin = GetPlugin();
  const uint8_t options = plugin ? plugin->Config().optionA : 0;
  const auto is = [&](std::initializer_list<const char*> names) {
    for (const char* name : names)
      if (std::strcmp(text, name) == 0) return true;
    return false;
  };
  if (is({"receiveVstEvents", "receiveVstEvent", "receiveVstMidiEvents", "receiveVstMidiEvent"}))
    return (options & kTakesMIDI) != 0 ? 1 : -1;
  if (is({"sendVstEvents", "sendVstEvent", "sendVstMidiEvents", "sendVstMidiEvent"}))
    return (options & kSendsMIDI) != 0 ? 1 : -1;
  if (is({"midiProgramNames", "plugAsChannelInsert", "canMono", "plugAsSend",
          "receiveVstTimeInfo"}))
    return 1;
  if (is({"bypass"})) return -1;
  return 0;
}

int32_t NAudioPluginVSTAdapter::getMidiKeyName(int32_t channel, MidiKeyName* keyName) {
  NAudioPlugin* plugin = GetPlugin();
  if (!plugin) return 0;
  NString name;
  // The host puts the key number into the record and the name goes back in the same one; without a
  // name the record stays as it came and the answer is 0.
  if (!plugin->GetProgramPitchName(channel, keyName->thisKeyNumber, name)) return 0;
  CopyText(NString::Abbreviate(name, kKeyNameBound - 1), keyName->keyName, kKeyNameBound);
  return 1;
}

// Uses the plug-in without a check, so callers must test GetPlugin first, as both below do.
void NAudioPluginVSTAdapter::FillPinProperties(const NString& name,
                                               VstPinProperties& properties) const {
  CopyText(name, properties.label, kPinLabelBound);
  // The arrangement follows the channels of one bus, not the total: two stereo buses still give
  // stereo pins. Counts other than 1, 2 and 8 are told as user-defined.
  switch (GetPlugin()->GetDefaultChannelCount()) {
  case 1:
    properties.flags = kVstPinIsActive;
    properties.arrangementType = kSpeakerArrMono;
    break;
  case 2:
    properties.flags = kVstPinIsActive | kVstPinIsStereo;
    properties.arrangementType = kSpeakerArrStereo;
    break;
  case 8:
    properties.flags = kVstPinIsActive | kVstPinUseSpeaker;
    properties.arrangementType = kSpeakerArr80Music;
    break;
  default:
    properties.flags = kVstPinIsActive | kVstPinUseSpeaker;
    properties.arrangementType = kSpeakerArrUserDefined;
    break;
  }
}

bool NAudioPluginVSTAdapter::getInputProperties(int32_t index, VstPinProperties* properties) {
  // The index is checked before it is cast to size_t, where a negative one would become a huge
  // position.
  if (!GetPlugin() || index < 0 || index >= GetInputPinCount()) return false;
  FillPinProperties(mInputPins[static_cast<size_t>(index)], *properties);
  return true;
}

bool NAudioPluginVSTAdapter::getOutputProperties(int32_t index, VstPinProperties* properties) {
  if (!GetPlugin() || index < 0 || index >= GetOutputPinCount()) return false;
  FillPinProperties(mOutputPins[static_cast<size_t>(index)], *properties);
  return true;
}

// -- The interface's slots -----------------------------------------------------------

void NAudioPluginVSTAdapter::BeginEdit(int32_t index) {
  beginEdit(index);
}

void NAudioPluginVSTAdapter::PerformEdit(int32_t index, double value) {
  NAudioPlugin* plugin = GetPlugin();
  if (!plugin) return;
  // setParameterAutomated runs our own setParameter first: the raised count
  // keeps it from changing the plug-in a second time.
  plugin->RaiseAutomationSuppression();
  setParameterAutomated(index, static_cast<float>(value));
  plugin->LowerAutomationSuppression();
}

void NAudioPluginVSTAdapter::EndEdit(int32_t index) {
  endEdit(index);
}

void NAudioPluginVSTAdapter::ReportLatency(int32_t latency) {
  NAudioPluginInterface::ReportLatency(latency);
  // Compared before setInitialDelay overwrites the old figure; afterwards the two would always be
  // equal and the host would never hear of a change.
  const bool changed = getAeffect()->initialDelay != latency;
  setInitialDelay(latency);
  // The host reads the record after the entry returns; later it hears of
  // changes only.
  if (changed && mUsable) ioChanged();
}

/*
 * Connects the host's C-style calls to a C++ effect object in both directions. Inbound, the static
 * entry functions recover the object from the record's object field and call its virtual methods,
 * with opcodes passing through dispatcher and, for the editor, on to DispatchEditor. Outbound, the
 * wrappers pack their arguments into the index, value, ptr and opt slots and go through CallHost,
 * which answers 0 when there is no host callback. The record lives inside the effect, so the
 * host's pointer to it is good only until the effect is destroyed.
 */
#include "platform/vst2/AudioEffectX.h"

#include "core/threads/NHostCallScope.h"

namespace {

// Packs the first character into the highest byte: "NoEf" becomes 0x4E6F4566. The array reference
// accepts only literals of exactly four characters plus the terminating zero.
constexpr int32_t FourCharacters(const char (&code)[5]) {
  return (code[0] << 24) | (code[1] << 16) | (code[2] << 8) | code[3];
}

} // namespace

AudioEffectX::AudioEffectX(audioMasterCallback host, int32_t numPrograms, int32_t numParams)
    : mHost(host) {
  mEffect.magic = kEffectMagic;
  mEffect.dispatcher = &dispatchEffectClass;
  mEffect.process = &processClass;
  mEffect.setParameter = &setParameterClass;
  mEffect.getParameter = &getParameterClass;
  mEffect.processReplacing = &processClassReplacing;
  mEffect.processDoubleReplacing = &processClassDoubleReplacing;
  mEffect.numPrograms = numPrograms;
  mEffect.numParams = numParams;
  mEffect.numInputs = 1;
  mEffect.numOutputs = 2;
  // Only single-precision replacing is announced. The double-precision pointer is filled in too,
  // but its flag stays clear.
  mEffect.flags = effFlagsCanReplacing;
  mEffect.ioRatio = 1.0f;
  // Every static entry except processClass reads this field, so it must be set before the host
  // receives the record.
  mEffect.object = this;
  mEffect.uniqueID = FourCharacters("NoEf");
  mEffect.version = 1;
}

int32_t AudioEffectX::getPlugCategory() {
  // Follows the flag that isSynth sets, so an effect that calls isSynth(true) reports the synth
  // category without an override.
  return (mEffect.flags & effFlagsIsSynth) != 0 ? kPlugCategSynth : kPlugCategUnknown;
}

// Null text and data pointers are stopped here for most opcodes, so those overrides can write to
// their buffer directly. Opcodes without a case answer 0.
intptr_t AudioEffectX::dispatcher(int32_t opcode, int32_t index, intptr_t value, void* ptr,
                                  float opt) {
  char* text = static_cast<char*>(ptr);
  switch (opcode) {
  case effOpen:
    open();
    return 0;
  case effClose:
    close();
    return 0;
  case effSetProgram:
    setProgram(static_cast<int32_t>(value));
    return 0;
  case effGetProgram:
    return getProgram();
  case effSetProgramName:
    if (text) setProgramName(text);
    return 0;
  case effGetProgramName:
    if (text) getProgramName(text);
    return 0;
  case effGetParamLabel:
    if (text) getParameterLabel(index, text);
    return 0;
  case effGetParamDisplay:
    if (text) getParameterDisplay(index, text);
    return 0;
  case effGetParamName:
    if (text) getParameterName(index, text);
    return 0;
  case effSetSampleRate:
    setSampleRate(opt);
    return 0;
  case effSetBlockSize:
    setBlockSize(static_cast<int32_t>(value));
    return 0;
  case effMainsChanged:
    value != 0 ? resume() : suspend();
    return 0;
  case effEditGetRect:
  case effEditOpen:
  case effEditClose:
  case effEditKeyDown:
  case effEditKeyUp:
  case effSetEditKnobMode:
    return DispatchEditor(opcode, index, value, ptr, opt);
  // With an editor this tick goes to the editor alone; without one it reaches the effect's own
  // idle, as effIdle does.
  case effEditIdle:
    if (mEditor) return DispatchEditor(opcode, index, value, ptr, opt);
    idle();
    return 0;
  case effIdle:
    idle();
    return 0;
  case effGetChunk:
    // A nonzero index asks for a single preset, zero for the whole bank; effSetChunk reads it the
    // same way.
    return ptr ? getChunk(static_cast<void**>(ptr), index != 0) : 0;
  case effSetChunk:
    // The size arrives in 64 bits and is checked before narrowing: 4294967312 (2^32 + 16) would
    // otherwise pass as 16 bytes.
    return ptr && value >= 0 && value <= INT32_MAX
               ? setChunk(ptr, static_cast<int32_t>(value), index != 0)
               : 0;
  case effProcessEvents:
    return ptr ? processEvents(static_cast<VstEvents*>(ptr)) : 0;
  case effCanBeAutomated:
    return canParameterBeAutomated(index) ? 1 : 0;
  case effGetProgramNameIndexed:
    return text && getProgramNameIndexed(static_cast<int32_t>(value), index, text) ? 1 : 0;
  case effGetInputProperties:
    return ptr && getInputProperties(index, static_cast<VstPinProperties*>(ptr)) ? 1 : 0;
  case effGetOutputProperties:
    return ptr && getOutputProperties(index, static_cast<VstPinProperties*>(ptr)) ? 1 : 0;
  case effGetPlugCategory:
    return getPlugCategory();
  case effSetSpeakerArrangement:
    // The input arrangement travels as a pointer inside value and the output one in ptr. Neither
    // is tested for null here, so an override has to do that.
    return setSpeakerArrangement(reinterpret_cast<VstSpeakerArrangement*>(value),
                                 static_cast<VstSpeakerArrangement*>(ptr))
               ? 1
               : 0;
  case effSetBypass:
    return setBypass(value != 0) ? 1 : 0;
  case effGetEffectName:
    return text && getEffectName(text) ? 1 : 0;
  case effGetVendorString:
    return text && getVendorString(text) ? 1 : 0;
  case effGetProductString:
    return text && getProductString(text) ? 1 : 0;
  case effGetVendorVersion:
    return getVendorVersion();
  case effCanDo:
    return text ? canDo(text) : 0;
  case effGetTailSize:
    return getTailSize();
  case effGetVstVersion:
    return getVstVersion();
  case effGetCurrentMidiProgram:
    return -1;
  case effGetMidiKeyName:
    return ptr ? getMidiKeyName(index, static_cast<MidiKeyName*>(ptr)) : 0;
  default:
    return 0;
  }
}

intptr_t AudioEffectX::DispatchEditor(int32_t opcode, int32_t index, intptr_t value, void* ptr,
                                      float opt) {
  if (!mEditor) return 0;
  // A virtual key or modifier mask out of its byte, or not a number, is none.
  const auto byte = [](double v) -> uint8_t {
    // A plain narrowing would turn 300 into 44, a different key; here it gives 0. A NaN fails both
    // comparisons and gives 0 as well.
    return v >= 0 && v < 256 ? static_cast<uint8_t>(v) : 0;
  };
  // Built for every editor opcode but read only by the two key cases; for the others its contents
  // mean nothing.
  VstKeyCode key{index, byte(static_cast<double>(value)), byte(opt)};
  switch (opcode) {
  case effEditGetRect:
    return ptr && mEditor->getRect(static_cast<ERect**>(ptr)) ? 1 : 0;
  case effEditOpen:
    return mEditor->open(ptr) ? 1 : 0;
  case effEditClose:
    mEditor->close();
    return 0;
  case effEditIdle:
    mEditor->idle();
    return 0;
  case effEditKeyDown:
    return mEditor->onKeyDown(key) ? 1 : 0;
  case effEditKeyUp:
    return mEditor->onKeyUp(key) ? 1 : 0;
  case effSetEditKnobMode:
    return mEditor->setKnobMode(static_cast<int32_t>(value)) ? 1 : 0;
  default:
    return 0;
  }
}

// Any previous editor is deleted by the assignment. Passing null removes the editor and clears the
// flag, so the flag and the pointer agree afterwards.
void AudioEffectX::setEditor(std::unique_ptr<AEffEditor> editor) {
  mEditor = std::move(editor);
  SetFlag(effFlagsHasEditor, mEditor != nullptr);
}

intptr_t AudioEffectX::CallHost(int32_t opcode, int32_t index, intptr_t value, void* ptr,
                                float opt) {
  if (!mHost) return 0;
  // Lives until the host's function has returned, so the scope covers the whole call, including
  // any calls the host makes back into the effect meanwhile.
  const NHostCallScope call;
  return mHost(&mEffect, opcode, index, value, ptr, opt);
}

int32_t AudioEffectX::getMasterVersion() {
  return static_cast<int32_t>(CallHost(audioMasterVersion, 0, 0, nullptr, 0));
}

int32_t AudioEffectX::getCurrentProcessLevel() {
  // Without a host the 0 equals kVstProcessLevelUnknown, so callers need no separate case.
  return static_cast<int32_t>(CallHost(audioMasterGetCurrentProcessLevel, 0, 0, nullptr, 0));
}

VstTimeInfo* AudioEffectX::getTimeInfo(int32_t filter) {
  return reinterpret_cast<VstTimeInfo*>(CallHost(audioMasterGetTime, 0, filter, nullptr, 0));
}

bool AudioEffectX::sendVstEventsToHost(VstEvents* events) {
  // Only an answer of exactly 1 counts as accepted, unlike the wrappers below that take any
  // nonzero value.
  return CallHost(audioMasterProcessEvents, 0, 0, events, 0) == 1;
}

void AudioEffectX::setParameterAutomated(int32_t index, float value) {
  // The effect takes the value first, so a host that reads the parameter back during the automate
  // call can already get the new one.
  setParameter(index, value);
  CallHost(audioMasterAutomate, index, 0, nullptr, value);
}

bool AudioEffectX::beginEdit(int32_t index) {
  return CallHost(audioMasterBeginEdit, index, 0, nullptr, 0) != 0;
}

bool AudioEffectX::endEdit(int32_t index) {
  return CallHost(audioMasterEndEdit, index, 0, nullptr, 0) != 0;
}

bool AudioEffectX::ioChanged() {
  return CallHost(audioMasterIOChanged, 0, 0, nullptr, 0) != 0;
}

bool AudioEffectX::updateDisplay() {
  return CallHost(audioMasterUpdateDisplay, 0, 0, nullptr, 0) != 0;
}

bool AudioEffectX::wantEvents(int32_t filter) {
  return CallHost(audioMasterWantMidi, 0, filter, nullptr, 0) != 0;
}

bool AudioEffectX::sizeWindow(int32_t width, int32_t height) {
  // Width travels in the index slot and height in the value slot.
  return CallHost(audioMasterSizeWindow, width, height, nullptr, 0) != 0;
}

bool AudioEffectX::getHostProductString(char* text) {
  return CallHost(audioMasterGetProductString, 0, 0, text, 0) != 0;
}

intptr_t AudioEffectX::dispatchEffectClass(AEffect* effect, int32_t opcode, int32_t index,
                                           intptr_t value, void* ptr, float opt) {
  AudioEffectX* self = Of(effect);
  // close runs through the dispatcher while the object is whole, and destroy comes last. The
  // default destroy deletes the object together with its record, so neither self nor effect may be
  // touched afterwards and the answer is a constant.
  if (opcode == effClose) {
    self->dispatcher(opcode, index, value, ptr, opt);
    self->destroy();
    return 1;
  }
  return self->dispatcher(opcode, index, value, ptr, opt);
}

// An accumulating call adds to what the outputs already hold, so doing nothing contributes silence
// and leaves the buffers as they were.
void AudioEffectX::processClass(AEffect* effect, float** inputs, float** outputs, int32_t frames) {
  (void)effect, (void)inputs, (void)outputs, (void)frames;
}

void AudioEffectX::processClassReplacing(AEffect* effect, float** inputs, float** outputs,
                                         int32_t frames) {
  Of(effect)->processReplacing(inputs, outputs, frames);
}

void AudioEffectX::processClassDoubleReplacing(AEffect* effect, double** inputs, double** outputs,
                                               int32_t frames) {
  Of(effect)->processDoubleReplacing(inputs, outputs, frames);
}

void AudioEffectX::setParameterClass(AEffect* effect, int32_t index, float value) {
  // Comes straight from the host without passing the dispatcher, and the index is not
  // range-checked, so an override must check it itself. The same holds for getParameterClass.
  Of(effect)->setParameter(index, value);
}

float AudioEffectX::getParameterClass(AEffect* effect, int32_t index) {
  return Of(effect)->getParameter(index);
}

/*
 * Turns the options given to the constructor into what a host sees, and keeps traces of the blocks
 * for a test to read back. A host's position lands in a parameter's mValue while rendering reads
 * mApplied, so a change is heard once ApplyNormalized has run; Store does both when it reads a
 * state. ProcessNote and ProcessBasicPlugin share mBlockOffset, which PreProcessBlock sets back to
 * zero.
 */
#include "Vst2TestEffect.h"

#include <cmath>

#include "core/containers/NException.h"
#include "io/store/NStoreContext.h"
#include "io/xml/NXmlKey.h"

Vst2TestEffectParameter::Vst2TestEffectParameter(NParameterOwner* owner, const char* name,
                                                 const char* label, const char* text, double value)
    : mLabel(NString::FromAnsi(label)), mText(NString::FromAnsi(text)), mValue(value),
      mApplied(value) {
  Setup(owner, NString::FromAnsi(name), NString::FromAnsi(name), NString());
  SetFlag(0, kPublic, true);
}

bool Vst2TestEffectParameter::SetNormalized(double position) noexcept {
  // The position is stored either way; the result tells whether it moved: 0.5 to 0.25 gives true,
  // 0.25 again gives false.
  return std::fabs(mValue.exchange(position) - position) > 1e-10;
}

NString Vst2TestEffectParameter::GetValueText() const {
  if (!mText.IsEmpty()) return mText;
  return NString::FromInt(std::lround(GetNormalized() * 100), 10, 0, u' ');
}

Vst2TestEffect::Vst2TestEffect(const Vst2TestEffectOptions& options)
    : NAudioPlugin(NString("Orvela")), gain(this, "Gain", "dB", "", 0.5),
      mix(this, "Band 1 Low Shelf Frequency Offset", "Hz", "", 1.0),
      wide(this, "Wide", "Percentage", "a value text far longer than any host field", 0.0),
      mOptions(options) {
  SetBusCounts(options.inputBuses, 1);
  Config().controllerCount = 0;
  // Clears bits 0x02 and 0x04, then sets them from the options and keeps the rest: with MIDI in
  // alone, 0x07 becomes 0x03.
  Config().optionA = static_cast<uint8_t>(
      (Config().optionA & ~0x06) | (options.takesMIDI ? 0x02 : 0) | (options.sendsMIDI ? 0x04 : 0));
}

void Vst2TestEffect::Initialize() {
  if (mOptions.failInitialize)
    throw NException(NString("Initialize"), NString("The test effect failed."), 0);
  NAudioPlugin::Initialize();
  // Controllers and modulators would set the MIDI bit; the options decide.
  Config().optionA =
      static_cast<uint8_t>((Config().optionA & ~0x06) | (mOptions.takesMIDI ? 0x02 : 0) |
                           (mOptions.sendsMIDI ? 0x04 : 0));
}

void Vst2TestEffect::Store(const NStoreContext& context) {
  if (mOptions.failStore) throw NException(NString("Store"), NString("No state today."), 0);
  NAudioPlugin::Store(context);
  static const NXmlKey kKeys[3] = {NXmlKey("Gain"), NXmlKey("Mix"), NXmlKey("Wide")};
  Vst2TestEffectParameter* parameters[3] = {&gain, &mix, &wide};
  for (int i = 0; i < 3; ++i) {
    double value = parameters[i]->GetNormalized();
    StoreScalar(context, kKeys[i], value, -1.0);
    // A negative value when reading, such as the -1.0 passed above, leaves the parameter as it
    // was.
    if (!context.IsWriting() && value >= 0) {
      parameters[i]->SetNormalized(value);
      parameters[i]->ApplyNormalized(value);
    }
  }
}

void Vst2TestEffect::ProcessBasicPlugin(float** inputs, float** outputs, int32_t samples) noexcept {
  mBlocks.fetch_add(1);
  mTransport = GetTransport();
  // An applied 0.5 gives factor 1, 0.25 halves the input and 1.0 doubles it.
  const float factor = static_cast<float>(2 * gain.GetAppliedNormalized());
  const int32_t channels = GetProcessingChannelCount();
  for (int32_t c = 0; c < channels; ++c)
    for (int32_t i = 0; i < samples; ++i)
      outputs[c][i] = (inputs && inputs[c] ? inputs[c][i] : 0.0f) * factor;
  mMain.store(inputs && inputs[0] ? inputs[0][0] : 0.0f);
  // The second bus's channel pointers start one channel stride after the main bus's.
  float** side = GetInputBusCount() > 1 && inputs ? inputs + GetChannelStride() : nullptr;
  mSideChain.store(side && side[0] ? side[0][0] : 0.0f);
  if (mOptions.sendsMIDI) {
    const uint8_t first[4] = {0xB0, 7, 100, 0};
    const uint8_t last[4] = {0xB1, 10, 64, 0};
    SendMIDIEvent(0, first);
    SendMIDIEvent(samples - 1, last);
  }
  // Moves on after rendering, so with sub-blocks of 64 samples a note at position 10 of the second
  // is recorded at 74.
  mBlockOffset += samples;
}

void Vst2TestEffect::ProcessNote(NMIDINoteEvent& event) {
  // The note is written before the count that reveals it, so a reader seeing n + 1 finds entry n
  // complete. Notes beyond kNoteRoom go unrecorded but still reach the base class.
  const int32_t n = mNoteCount.load();
  if (n < kNoteRoom) {
    mNotes[n] = {mBlockOffset + event.position, event.note};
    mNoteCount.store(n + 1);
  }
  NAudioPlugin::ProcessNote(event);
}

NString Vst2TestEffect::GetProgramName() const {
  return NString::FromAnsi(mOptions.programName);
}

bool Vst2TestEffect::GetProgramPitchName(int32_t channel, int32_t key, NString& name) {
  (void)channel, (void)key;
  if (!mOptions.keyName) return false;
  name = NString::FromAnsi(mOptions.keyName);
  return true;
}

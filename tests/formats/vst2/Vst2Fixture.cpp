/*
 * Gives a test an effect made through the VST2 entry and undoes its global changes afterwards.
 * SetUp resets the shared options and records and puts its own plugin creator and message box
 * handler in place of the previous ones; TearDown closes the effect and puts the previous ones
 * back. Options reach an effect when the creator runs, so a test sets gOptions before it calls
 * Open.
 */
#include "Vst2Fixture.h"

#include <memory>

#include "TestText.h"
#include "formats/NFormatPluginCreator.h"
#include "formats/vst2/NVST2Dispatch.h"
#include "platform/os/NMessageBoxStandIn.h"

namespace vst2test {

Vst2TestEffectOptions gOptions;
int gCreated = 0;
std::vector<std::string> gBoxes;

namespace {

std::unique_ptr<NAudioPlugin> CreateTestEffect(const NPluginDescription& description) {
  (void)description;
  ++gCreated;
  return std::make_unique<Vst2TestEffect>(gOptions);
}

int32_t RecordBox(const NString&, const NString& text, uint32_t) {
  gBoxes.push_back(Printable(text));
  return kNMessageBoxAnswerOk;
}

} // namespace

void Vst2Test::SetUp() {
  SignalTest::SetUp();
  gOptions = Vst2TestEffectOptions();
  gCreated = 0;
  gBoxes.clear();
  mPreviousCreator = reinterpret_cast<void*>(SetFormatPluginCreator(&CreateTestEffect));
  mPreviousBox = reinterpret_cast<void*>(SetMessageBoxHandler(&RecordBox));
}

void Vst2Test::TearDown() {
  // Closing comes first, so that a message box raised during effClose still lands in gBoxes.
  Close();
  SetFormatPluginCreator(reinterpret_cast<NFormatPluginCreator>(mPreviousCreator));
  SetMessageBoxHandler(reinterpret_cast<NMessageBoxHandler>(mPreviousBox));
  SignalTest::TearDown();
}

AEffect* Vst2Test::Open() {
  Close();
  effect = NVST2CreateEffect(FakeVstHost::Callback());
  return effect;
}

void Vst2Test::Start(float rate, int32_t block) {
  Dispatch(effSetSampleRate, 0, 0, nullptr, rate);
  Dispatch(effSetBlockSize, 0, block);
  Dispatch(effMainsChanged, 0, 1);
}

void Vst2Test::Close() {
  // Without an instance this does nothing, so Open and TearDown can call it whether or not one was
  // made.
  if (!effect) return;
  Dispatch(effClose);
  effect = nullptr;
}

std::vector<float> Vst2Test::Process(int32_t frames, float in) {
  std::vector<float> input(static_cast<size_t>(frames), in);
  // The -9 shows samples the effect left unwritten. The result is left then right: Process(64)
  // returns 128 samples, with the right channel from index 64.
  std::vector<float> left(static_cast<size_t>(frames), -9.0f);
  std::vector<float> right(static_cast<size_t>(frames), -9.0f);
  float* inputs[2] = {input.data(), input.data()};
  float* outputs[2] = {left.data(), right.data()};
  effect->processReplacing(effect, inputs, outputs, frames);
  left.insert(left.end(), right.begin(), right.end());
  return left;
}

VstSpeakerArrangement Arrangement(int32_t channels) {
  VstSpeakerArrangement arrangement{};
  arrangement.type = channels == 1 ? kSpeakerArrMono : kSpeakerArrStereo;
  arrangement.numChannels = channels;
  return arrangement;
}

} // namespace vst2test

/*
 * Mixes the connected input buses into the outputs in bus order, where a later bus is either added
 * or merged into the mix of those before it. Set-up makes one merger per input and the scratch
 * channels; the block path then puts the first bus into the outputs and takes the others through
 * Gained and AddToMix or through Merge. The order matters, since a merge works on what the mix
 * holds at that point. Ring products may wait in a RingRun, so the run has to be made before
 * another step touches the outputs. The direct path follows the same mute and solo rules but only
 * adds.
 */
#include "modules/mixer/MixerModule.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "core/memory/NTryGrow.h"
#include "plugin/channels/ChannelBufferHelpers.h"

namespace {

constexpr uint8_t kFlagBit7 = 0x80;
// The length of mScratchChannels; both processing paths refuse a higher channel count, and set-up
// clamps to it.
constexpr int32_t kMaxScratchChannels = 64;
// DeclareList is given the address of this pointer, so the array needs a pointer object that
// outlives the call.
const char* const* const kModeItems = SignalMergerModeItems;

// Appends the number directly, so "Volume" and 2 give "Volume2"; a caller that wants a gap puts it
// in the text, as "Input " does.
NString Numbered(const char* text, int32_t number) {
  NString numbered = NString::FromAnsi(text);
  return numbered.Append(NString::FromInt(number, 10, 0, u' '));
}

// The ramp of a parameter the merger reads itself: from the value of the
// last merged block to the current one.
struct MergeRamp {
  double start = 0, step = 0;
  bool ramp = false;
};

MergeRamp TakeMergeRamp(NParameterDouble& parameter, int32_t samples) {
  const double current = parameter.GetProcessingValue();
  const double previous = parameter.GetRampStart();
  parameter.SetRampStartTo(current);
  if (std::abs(current - previous) < 1e-10) return {current, 0, false};
  return {previous, (current - previous) / samples, true};
}

} // namespace

// Full ring products held back so that a run of them, with the first
// input's copy before them, is made a chunk of the mix at a time; the mix
// must not be read or written otherwise until the run is made.
class MixerModule::RingRun {
public:
  RingRun(float** outputs, int32_t channels) : mOutputs(outputs), mChannels(channels) {}
  // Only the pointers are kept, so the outputs do not hold the first input until Make has run, and
  // its channels must stay unchanged until then.
  void StartFrom(float** first, float gain) { mStart = {first, gain}; }
  void Add(float** bus, float gain, int32_t samples) {
    // A seventeenth product first makes the sixteen held ones; the new one then starts the next
    // run on top of the mix in the outputs.
    if (mCount == kCapacity) Make(samples);
    mInputs[mCount++] = {bus, gain};
  }
  void Make(int32_t samples) {
    // A first input without any product still goes on, because its copy has not reached the
    // outputs yet.
    if (!mStart.channels && mCount == 0) return;
    // With no first input waiting, the mix is already in the outputs and is carried on at unity
    // gain.
    if (!mStart.channels) mStart = {mOutputs, 1.0f};
    NSignalMerger::AddRingProducts(mStart, mInputs, mCount, mOutputs, mChannels, samples);
    // The mix now stands in the outputs. Keeping the old start would make the next run begin again
    // from the first input and lose what was merged.
    mStart = {};
    mCount = 0;
  }

private:
  static constexpr int32_t kCapacity = 16;
  float** mOutputs;
  int32_t mChannels;
  NSignalMerger::RingSource mStart = {};
  NSignalMerger::RingSource mInputs[kCapacity] = {};
  int32_t mCount = 0;
};

MixerModule::MixerModule(const NPluginDescription& description)
    : NModulePlugin(description, "Mixer", "Tools") {
  Config().optionA |= kHostedModule;
}

void MixerModule::CreateParameters() {
  NAudioPlugin::CreateParameters();
  const auto slots = static_cast<size_t>(GetSourceSlotCount());
  // Fits the list to the slot count and keeps the inputs already there. Each input is held by
  // pointer, so growing the vector does not move its parameters.
  mInputs.resize(std::min(mInputs.size(), slots));
  while (mInputs.size() < slots)
    mInputs.push_back(std::make_unique<MixerInput>());
  for (size_t n = 0; n < slots; ++n)
    DeclareInput(*mInputs[n], static_cast<int32_t>(n + 1));
  SetResetOnChangeForAll(false);
}

// The number counts from 1 and goes into the third argument of each declaration, which keeps the
// inputs' parameters apart.
void MixerModule::DeclareInput(MixerInput& input, int32_t number) {
  RegisterButtonParameter(input.panel, this, Numbered("Input ", number), Numbered("Input", number),
                          "<name>Input panel</name> contains settings of a particular input.",
                          false);
  input.panel.SetFlag(0, kFlagBit7, false);
  RegisterSwitchParameter(input.mute, this, "Mute", Numbered("Mute", number),
                          "<name>Mute</name> button mutes this input.", false, 1, false);
  input.mute.SetFlag(0, kFlagBit7, false);
  RegisterSwitchParameter(input.solo, this, "Solo", Numbered("Solo", number),
                          "<name>Solo</name> button solos this input.", false, 1, false);
  input.solo.SetFlag(0, kFlagBit7, false);
  const bool modulatable = HasModulatableParameters();
  // Set before the declaration below, which goes through this pointer; the other form stays
  // undeclared.
  input.volume = modulatable ? &input.directVolume : &input.blockVolume;
  DeclareValue(*input.volume, "Volume", Numbered("Volume", number),
               "<name>Volume</name> defines the volume of the input.", 0, 2, 1, true);
  input.volume->SetFlag(0, kFlagBit7, false);
  DeclareValue(input.gain, "Gain", Numbered("Gain", number),
               "<name>Gain</name> defines the power amplification performed on the input.", -48, 48,
               0, true);
  input.gain.SetFlag(0, kFlagBit7, false);
  DeclareValue(input.panorama, "Panorama", Numbered("Panorama", number),
               "<name>Panorama</name> defines the panorama applied to the input.", -1, 1, 0, true);
  input.panorama.SetFlag(0, kFlagBit7, false);
  // Input 1 has no mix before it to merge into, and the direct path only adds, so neither case
  // gets the three merge parameters.
  if (number < 2 || modulatable) return;
  DeclareValue(input.dryWet, "Dry/Wet", Numbered("DryWet", number),
               "<name>Dry/Wet</name> defines the mix ratio for this input.", -2, 2, 1, false);
  DeclareValue(input.depth, "Depth", Numbered("Depth", number),
               "<name>Depth</name> controls the amount of modulation. It is used in some modes "
               "only.",
               0, 1, 0.5, false);
  input.depth.SetFlag(0, kFlagBit7, true);
  // The mode help's macro part expands to nothing in this product.
  DeclareList(input.mode, "Mode", Numbered("Mode", number),
              "<name>Mode</name> defines the way the input is combined with the previous one. ",
              &kModeItems, kSignalMergerModeCount, 0);
  input.mode.SetFlag(0, kFlagBit7, false);
}

void MixerModule::SetupProcessing() {
  NAudioPlugin::SetupProcessing();
  const int32_t channels = std::clamp(GetProcessingChannelCount(), 0, kMaxScratchChannels);
  const double rate = GetSampleRate();
  // Worked out before the mergers are reserved and kept for Merge, so that a later Setup asks for
  // the same delay that was reserved here.
  mMaxDelay = MaxMergeDelay(rate);
  mMergers.resize(mInputs.size());
  for (auto& merger : mMergers) {
    // A merger from an earlier set-up is kept and reserved again for the present rate and channel
    // count.
    if (!merger) merger = std::make_unique<NSignalMerger>();
    merger->Reserve(channels, rate, mMaxDelay, GetSharedRecord().sinc);
  }
  // Takes the larger of the two block lengths. The result can be ignored, since both processing
  // paths call FitScratch again for their own block.
  FitScratch(std::max(GetMaxBlockLength(), GetHostMaxBlockLength()));
}

// Lays the channels out anew for this block length, so call it before anything is staged in the
// scratch. 100 samples round up to a stride of 104 floats, or 416 bytes, and two channels then
// need 208 floats.
bool MixerModule::FitScratch(int32_t samples) noexcept {
  const int32_t channels = std::clamp(GetProcessingChannelCount(), 0, kMaxScratchChannels);
  // Each channel starts on a 32-byte boundary.
  const int64_t stride = (static_cast<int64_t>(std::max(samples, 1)) + 7) & ~int64_t{7};
  const int64_t needed = stride * channels;
  // The product is made in 64 bits and checked before it is narrowed to the 32-bit count.
  if (needed > INT32_MAX) return false;
  // The storage only grows; a shorter block uses the front part of it. On failure the channel
  // pointers stay as they were.
  if (mScratch.Count() < needed &&
      !TryGrow([&] { mScratch.SetCount(static_cast<int32_t>(needed)); }))
    return false;
  for (int32_t c = 0; c < channels; ++c)
    mScratchChannels[c] = mScratch.Items() + c * stride;
  return true;
}

int32_t MixerModule::ConnectedBuses() const {
  // The upper bound keeps each bus index valid for mInputs, and a negative count becomes 0.
  return std::clamp(std::min(GetActiveInputBusCount(), GetInputBusCount()), 0, GetInputCount());
}

// Only connected buses are asked, so a solo left on an unconnected input does not silence the
// others.
bool MixerModule::AnySolo(int32_t buses) const {
  for (int32_t k = 0; k < buses; ++k)
    if (mInputs[k]->solo.GetState()) return true;
  return false;
}

bool MixerModule::TakesPart(const MixerInput& input, bool anySolo) const {
  // Mute wins over solo. An input with both on is silent, yet its solo still counts in AnySolo and
  // silences the inputs without one.
  return !input.mute.GetState() && (!anySolo || input.solo.GetState());
}

void MixerModule::Merge(int32_t bus, float** source, float** outputs, int32_t samples,
                        RingRun& run) noexcept {
  // The caller has checked that the bus has a merger.
  MixerInput& input = *mInputs[bus];
  const int32_t mode = std::clamp(input.mode.GetValue().GetIndex(), 0, kSignalMergerModeCount - 1);
  // Both ramps are taken before the branches below, so their starts move on even when the block
  // ends up in the ring run.
  const MergeRamp mix = TakeMergeRamp(input.dryWet, samples);
  const MergeRamp depth = TakeMergeRamp(input.depth, samples);
  NSignalMerger& merger = *mMergers[bus];
  if (merger.Mode() != mode)
    merger.Setup(GetProcessingChannelCount(), GetSampleRate(), mode, mMaxDelay,
                 GetSharedRecord().sinc);
  // The run reads the bus later and with one fixed gain. Therefore volume, panorama and gain must
  // stand still, and no channel of the bus may be an output that is written in the meantime.
  if (NSignalMerger::AddsRingProduct(mode, mix.start, mix.ramp) && SteadyAtUnity(input) &&
      Readable(source, outputs)) {
    run.Add(source, SteadyGain(input, samples), samples);
    return;
  }
  // The merger reads and writes the mix, so the products held back must be in the outputs first.
  run.Make(samples);
  float** staged = Staged(input, mode, source, outputs, samples);
  merger.Process(staged, outputs, samples, mix.start, mix.step, mix.ramp, depth.start, depth.step,
                 depth.ramp);
}

bool MixerModule::AtRest(const MixerInput& input) {
  return SteadyAtUnity(input) && RestsAt(input.gain, 0);
}

bool MixerModule::SteadyAtUnity(const MixerInput& input) {
  // Passing the gain its own current value asks only whether it is standing still, whatever its
  // level.
  return RestsAt(*input.volume, 1) && RestsAt(input.panorama, 0) &&
         RestsAt(input.gain, input.gain.GetProcessingValue());
}

// Drops the step, so it is right only for an input that SteadyAtUnity accepts; a moving gain would
// be held at its start.
float MixerModule::SteadyGain(MixerInput& input, int32_t samples) {
  double start = 0, step = 0;
  input.gain.GetRamp(samples, start, step, 1);
  return static_cast<float>(start);
}

// The bus through the input's volume, panorama and gain into the scratch
// channels; with all three resting at unity they would only copy it there,
// so a merge that only reads its input then reads the bus itself.
float** MixerModule::Staged(MixerInput& input, int32_t mode, float** bus, float** outputs,
                            int32_t samples) noexcept {
  // A mode that writes its input must get a copy, or it would change the bus itself. The scratch
  // is shared by the inputs, so the result has to be used up before the next one is staged.
  if (AtRest(input) && !NSignalMerger::WritesInput(mode) && Readable(bus, outputs)) return bus;
  const auto count = static_cast<size_t>(GetProcessingChannelCount());
  ApplyInputStages(input, bus, mScratchChannels, count, samples);
  return mScratchChannels;
}

// Volume and panorama into the destination, then the gain there; resting
// at unity and the centre they would only copy the source, so the gain then
// reads it itself.
void MixerModule::ApplyInputStages(MixerInput& input, float** source, float** destination,
                                   size_t count, int32_t samples) noexcept {
  const std::span<const float* const> from(source, count);
  const std::span<float* const> to(destination, count);
  // The short way goes channel by channel, so it also needs sources that no earlier channel has
  // overwritten.
  if (RestsAt(*input.volume, 1) && RestsAt(input.panorama, 0) && Aligned(source, destination)) {
    AddWithGainParameter(*this, input.gain, from, to, samples, false);
    return;
  }
  // Replaces the destination instead of adding to it; the gain then works in place, so it no
  // longer matters how source and destination overlap.
  AddWithGainAndPanParameters(*this, *input.volume, input.panorama, from, to, samples, false);
  ApplyGainParameter(*this, input.gain, to, samples);
}

// With outputs A and B, a bus of A and C is refused: writing the mix would change its first
// channel while it is still to be read.
bool MixerModule::Readable(float** bus, float** outputs) const {
  const int32_t channels = GetProcessingChannelCount();
  return std::none_of(bus, bus + channels, [&](const float* channel) {
    return !channel || std::find(outputs, outputs + channels, channel) != outputs + channels;
  });
}

// With destination A and B, the source A and B passes, but B and A does not: writing the first
// channel into A would destroy what the second one reads.
bool MixerModule::Aligned(float** source, float** destination) const {
  const int32_t channels = GetProcessingChannelCount();
  for (int32_t c = 0; c < channels; ++c) {
    const float* channel = source[c];
    if (!channel) return false;
    if (channel != destination[c] &&
        std::find(destination, destination + channels, channel) != destination + channels)
      return false;
  }
  return true;
}

// The bus through the input's gain into the scratch channels; a steady
// unity gain would only copy it there, so the mix then reads the bus itself
// (unless a channel of it is missing or is one the mix writes).
float** MixerModule::Gained(MixerInput& input, float** bus, float** outputs,
                            int32_t samples) noexcept {
  const int32_t channels = GetProcessingChannelCount();
  double start = 0, step = 0;
  input.gain.GetRamp(samples, start, step, 1);
  const auto gainStart = static_cast<float>(start), gainStep = static_cast<float>(step);
  if (IsUnityGainRamp(gainStart, gainStep) && Readable(bus, outputs)) return bus;
  for (int32_t c = 0; c < channels; ++c)
    AddWithGainRamp(bus[c], mScratchChannels[c], samples, gainStart, gainStep, false);
  // The next input overwrites these channels, so add them to the mix before calling this again.
  return mScratchChannels;
}

// The gained bus into the mix through the input's volume and panorama;
// resting at unity and the centre, they only add it.
void MixerModule::AddToMix(MixerInput& input, float** gained, float** outputs,
                           int32_t samples) noexcept {
  const int32_t channels = GetProcessingChannelCount();
  if (RestsAt(*input.volume, 1) && RestsAt(input.panorama, 0)) {
    for (int32_t c = 0; c < channels; ++c)
      AddWithGainRamp(gained[c], outputs[c], samples, 1.0f, 0.0f, true);
    return;
  }
  const auto count = static_cast<size_t>(channels);
  // The last argument adds to the mix; replacing would discard the inputs before this one.
  AddWithGainAndPanParameters(*this, *input.volume, input.panorama,
                              std::span<const float* const>(gained, count),
                              std::span<float* const>(outputs, count), samples, true);
}

void MixerModule::ProcessBasicPlugin(float** inputs, float** outputs, int32_t samples) noexcept {
  const int32_t channels = GetProcessingChannelCount();
  // A refused block leaves the outputs untouched.
  if (!outputs || channels < 1 || channels > kMaxScratchChannels || samples <= 0) return;
  const auto count = static_cast<size_t>(channels);
  // Without inputs no bus counts as connected, and the block comes out silent.
  const int32_t buses = inputs ? ConnectedBuses() : 0;
  const bool anySolo = AnySolo(buses);
  // When the scratch cannot grow for this block, the later buses are left out and the first one
  // still plays.
  const bool merging = buses >= 2 && FitScratch(samples);
  RingRun run(outputs, channels);
  if (buses < 1 || !TakesPart(*mInputs[0], anySolo)) {
    // The later inputs add to or merge with the outputs, so these must start from silence when the
    // first input takes no part.
    ClearChannelBuffers(*this, std::span<float* const>(outputs, count), samples);
  } else if (merging && SteadyAtUnity(*mInputs[0]) && Aligned(inputs, outputs)) {
    run.StartFrom(inputs, SteadyGain(*mInputs[0], samples));
  } else {
    ApplyInputStages(*mInputs[0], inputs, outputs, count, samples);
  }
  if (!merging) return;
  for (int32_t k = 1; k < buses; ++k) {
    MixerInput& input = *mInputs[k];
    if (!TakesPart(input, anySolo)) continue;
    float** bus = GetInputBus(inputs, k);
    // Mode 0 needs no merger. An input that has none yet is added as well.
    if (input.mode.GetValue().GetIndex() != 0 && static_cast<size_t>(k) < mMergers.size()) {
      Merge(k, bus, outputs, samples, run);
      continue;
    }
    // AddToMix writes the outputs directly, so the run comes first to keep the bus order.
    run.Make(samples);
    AddToMix(input, Gained(input, bus, outputs, samples), outputs, samples);
  }
  // Needed even when no later input took part, since the first input may still exist only in the
  // run.
  run.Make(samples);
}

void MixerModule::PrepareBlock(int32_t samples) noexcept {
  NAudioPlugin::PrepareBlock(samples);
  // Muted inputs are refreshed too, so their smoothing keeps up with the parameters while they are
  // silent.
  for (int32_t k = 0; k < ConnectedBuses(); ++k) {
    MixerInput& input = *mInputs[k];
    RefreshBlockSmoothing(*input.volume, input.smoothing[0]);
    RefreshBlockSmoothing(input.gain, input.smoothing[1]);
    RefreshBlockSmoothing(input.panorama, input.smoothing[2]);
  }
}

// Keeps nothing in the state passed in, so a null one is fine, and it reads no merge mode.
int32_t MixerModule::ProcessState(NModulationContext& context, void* state, float** inputs,
                                  float** outputs, int32_t samples, bool flag) noexcept {
  (void)state, (void)flag;
  const int32_t channels = GetProcessingChannelCount();
  if (!outputs || channels < 1 || channels > kMaxScratchChannels || samples <= 0) return 0;
  const int32_t buses = inputs ? ConnectedBuses() : 0;
  const bool anySolo = AnySolo(buses);
  if (buses < 1 || !TakesPart(*mInputs[0], anySolo)) {
    ClearChannelBuffers(*this, std::span<float* const>(outputs, static_cast<size_t>(channels)),
                        samples);
  } else {
    MixerInput& first = *mInputs[0];
    ApplyVolumeAndPanorama(*this, context, *first.volume, first.panorama, inputs, outputs, samples,
                           false);
    // The gain can work on the outputs in place here, as they hold nothing but the first input.
    ApplyGain(*this, context, first.gain, outputs, outputs, samples, 1.0f, channels);
  }
  // The first input is already in the outputs, so it is heard even if the scratch cannot grow.
  if (buses < 2 || !FitScratch(samples)) return 0;
  for (int32_t k = 1; k < buses; ++k) {
    MixerInput& input = *mInputs[k];
    if (!TakesPart(input, anySolo)) continue;
    // The gain comes first here, in the scratch: applied after the adding, it would scale the
    // whole mix and not just this input.
    ApplyGain(*this, context, input.gain, GetInputBus(inputs, k), mScratchChannels, samples, 1.0f,
              channels);
    ApplyVolumeAndPanorama(*this, context, *input.volume, input.panorama, mScratchChannels, outputs,
                           samples, true);
  }
  return 0;
}

/*
 * Splits the input into bands by frequency, level, stereo position or spectral content and writes
 * each band to its own lane of output slots. OnReset marks the filters as stale; a pool task then
 * builds a whole new NCrossoverSet and publishes it, and the next audio block takes it and carries
 * the running state over. During set-up the current set is rebuilt in place instead. The build
 * lock keeps the two ways of building apart, and sets the audio thread lets go are freed by the
 * builder. Mutes, band gains and the level value are read in the block and need no build.
 */
#include "modules/crossover/CrossoverModule.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include "core/threads/NEntryGuard.h"
#include "core/containers/NException.h"
#include "core/module/NFrameworkState.h"
#include "core/threads/NScopedLock.h"
#include "multiband/plugin/NAudioPluginMB.h"

namespace {

// Band limits are kept as base-10 logarithms, so 20 to 20000 spans exactly 3 units, which the
// default spacing in CreateParameters relies on.
constexpr double kLog10Of20 = 1.3010299956639813;
constexpr double kLog10Of20000 = 4.301029995663981;
// This is ln(10) / 20, so exp(kDbToLn * 6) gives about 1.995, the linear factor for 6 dB.
constexpr double kDbToLn = 0.11512925464970228;
// Serves two tests: a level value that moved less than this is held, and a band gain closer to 0
// dB than this is skipped.
constexpr double kMoved = 1e-10;
// The most output slots (lanes x lane width) a block splits into.
constexpr int32_t kMaxSlots = 512;

// The reserved items can be selected but have no split of their own: ReadKind clamps an index past
// kTonalTransient down to it.
const char* const kKindItems[] = {"Analog",          "Analog LP",  "Linear-phase", "Hybrid",
                                  "Level",           "Panorama",   "Mid/Side",     "Spectrum",
                                  "Tonal/Transient", "Reserved 1", "Reserved 2",   "Reserved 3",
                                  "Reserved 4"};
const char* const* const kKindList = kKindItems;
// The item's index goes to the builder as analogMode, so the order here has to follow the mode
// numbers.
const char* const kSlopeItems[] = {"6dB/oct A", "6dB/oct B", "12dB/oct", "24dB/oct",
                                   "48dB/oct",  "72dB/oct",  "96dB/oct", "120dB/oct"};
const char* const* const kSlopeList = kSlopeItems;

NString Numbered(const char* text, int32_t k) {
  NString result = NString::FromAnsi(text);
  result.Append(NString::FromInt(k, 10, 0, u' '));
  return result;
}

void Zero(float* buffer, int32_t count) {
  std::fill_n(buffer, count, 0.0f);
}

// Clears a flag when the scope ends, also through an exception.
struct NFlagScope {
  explicit NFlagScope(bool& flag) : flag(flag) { flag = true; }
  ~NFlagScope() { flag = false; }
  bool& flag;
};

} // namespace

void CrossoverModule::NBuildTask::Execute(NThreadPool& pool, NThreadPoolWorker& worker) {
  (void)pool, (void)worker;
  mOwner.RunRequestedBuild();
}

CrossoverModule::CrossoverModule(const NPluginDescription& description)
    : NModulePlugin(description, "Crossover", "Filter") {}

CrossoverModule::~CrossoverModule() {
  // The task holds a reference to this module, so it must be idle before the members it uses are
  // destroyed.
  mBuildTask.SetSkip(true);
  mBuildTask.WaitUntilIdle();
}

void CrossoverModule::CreateParameters() {
  NAudioPlugin::CreateParameters();
  const int32_t lanes = GetSourceSlotCount();
  // Atomics can be neither copied nor moved, so the vector is made at full size and then assigned
  // as a whole. This also clears every mute.
  mMuteFlags = std::vector<std::atomic<uint8_t>>(static_cast<size_t>(lanes));
  // Help texts given as macro keys expand to nothing in this product.
  DeclareList(crossover, "Crossover", "", NString(), &kKindList, 13, kAnalog);
  DeclareList(slope, "Slope", "", NString(), &kSlopeList, 8, kAnalogMode24db);
  DeclareValue(levelValue, "Level value", "LevelValue", NString(), 0, 1, 0.5, false);
  // SplitLevel reads the level value in each block and ramps it, so a change needs no new set. The
  // parameters declared below it are inputs of BuildInto.
  SetResetOnChange(levelValue, false);
  DeclareValue(levelSlope, "Level slope", "LevelSlope", NString(), 0, 1, 0.5, false);
  DeclareValue(transientRelease, "Transient release", "TransientRelease", NString(), 0, 1, 0.05,
               false);
  DeclareValue(transientResolution, "Transient resolution", "TransientResolution", NString(), 0,
               0.2, 0.05, false);
  DeclareValue(smoothing, "Smoothing", "", NString(), 0, 1, 0, false);
  DeclareValue(spectralResolution, "Spectral resolution", "SpectralResolution", NString(), 0, 1,
               0.5, false);
  DeclareValue(tone, "Tone", "", NString(), -12, 12, 0, false);
  // Matches the default, so the first block starts level instead of ramping.
  levelValue.SetRampStartTo(0.5);

  // There is one limit fewer than lanes, and none rather than a huge unsigned count when there are
  // no lanes.
  const size_t limits = static_cast<size_t>(std::max(lanes - 1, 0));
  mBandLimits.resize(limits);
  for (size_t i = 0; i < limits; ++i) {
    // Objects from an earlier call are kept, so pointers to these parameters stay valid.
    if (!mBandLimits[i]) mBandLimits[i] = std::make_unique<NSplitParameter>();
    const auto k = static_cast<int32_t>(i) + 1;
    // The defaults divide the three decades evenly. With 4 lanes the limits lie at 1.301 + 0.75 k,
    // about 112, 632 and 3557.
    DeclareValue(*mBandLimits[i], Numbered("Band limit ", k), Numbered("BandLimit", k), NString(),
                 kLog10Of20, kLog10Of20000, kLog10Of20 + 3.0 * k / lanes, false);
  }
  mBandGains.resize(static_cast<size_t>(lanes));
  for (size_t i = 0; i < mBandGains.size(); ++i) {
    if (!mBandGains[i]) mBandGains[i] = std::make_unique<NDecibelParameter>(-24.0, 24.0);
    const auto k = static_cast<int32_t>(i) + 1;
    DeclareValue(*mBandGains[i], Numbered("Band gain ", k), Numbered("BandGain", k), NString(), -12,
                 12, 0, false);
  }
}

// A lane out of range counts as not muted. The flags are atomic because they can be set while a
// block reads them.
bool CrossoverModule::IsMuted(int32_t lane) const {
  return lane >= 0 && lane < GetLaneCount() && mMuteFlags[static_cast<size_t>(lane)].load() != 0;
}

void CrossoverModule::SetMuted(int32_t lane, bool muted) {
  if (lane >= 0 && lane < GetLaneCount())
    mMuteFlags[static_cast<size_t>(lane)].store(muted ? 1 : 0);
}

void CrossoverModule::Store(const NStoreContext& context) {
  NAudioPlugin::Store(context);
  NXmlElement& element = *context.element;
  for (int32_t i = 0; i < GetLaneCount(); ++i) {
    // Mute keys count lanes from 0, unlike the parameter names, which count from 1.
    const NString key = Numbered("Mute", i);
    if (context.IsWriting()) {
      // Only muted lanes are written, so a missing key has to mean "not muted" on a load.
      if (IsMuted(i)) element.SetAttribute(key, NVariant(true));
      continue;
    }
    NString text;
    // Two notations are accepted, a sub-item with a value or a plain attribute, and the sub-item
    // wins. The Get calls take no key, so each must directly follow the Has call that found the
    // entry.
    if (element.HasSubItem(key))
      text = element.GetSubItem().GetAttributeText("value", NString());
    else if (element.HasAttribute(key))
      text = element.GetAttribute().ToString();
    // Empty text and text starting with 0 clear the mute; other text, such as "1", sets it. The
    // call is made for every lane, so mutes from before the load do not survive.
    SetMuted(i, !text.IsEmpty() && text.UnitAt(0) != u'0');
  }
}

// -- Set-up and rebuild --------------------------------------------------------

void CrossoverModule::Setup_Locked() {
  // While the flag is up, an OnReset builds at once through BuildInPlace instead of queueing a
  // task.
  NFlagScope inPlace(mBuildingInPlace);
  NModulePlugin::Setup_Locked();
}

void CrossoverModule::SetupProcessing() {
  NModulePlugin::SetupProcessing();
  mBandCount = std::min(GetOutputLaneCount(), GetLaneCount());
  // The driver hands on whole output buses: enough of them to hold every
  // lane slot.
  const int32_t stride = std::max(GetChannelStride(), GetProcessingChannelCount());
  // The division below rounds up: 4 bands of width 2 take 8 slots, and with a stride of 2 that
  // makes (8 + 1) / 2 = 4 buses.
  const int32_t slots = std::max(mBandCount, 1) * std::max(GetLaneWidth(), 1);
  SetBusCounts(GetInputBusCount(), std::max((slots + stride - 1) / std::max(stride, 1), 1));
  NThreadPool& pool = GetFrameworkState().GetThreadPool();
  // A pool without threads would leave queued builds waiting, so threads are requested here.
  if (pool.GetThreadCount() == 0) pool.SetThreadCount(-1);
}

void CrossoverModule::OnReset() {
  if (mBuildingInPlace) return BuildInPlace();
  // The mark is set before the request because the task returns early without it. If the request
  // is turned down, the mark makes the next block ask again.
  mDirty.store(true);
  RequestBuild();
}

// Translates an item of the Crossover list into the builder's type number. The two numberings
// differ only for the last two kinds, and BuildInto translates them back.
int32_t CrossoverModule::BuildType(int32_t kind) {
  if (kind == kSpectrum) return kCrossoverSpectrum;
  if (kind >= kTonalTransient) return kCrossoverTonalTransient;
  return kind;
}

int32_t CrossoverModule::ReadKind() const {
  return std::clamp(crossover.GetValue().GetIndex(), int32_t(kAnalog), int32_t(kTonalTransient));
}

// Reads the parameters and builds into the given set, which may be the current one or a fresh one.
// Both callers hold the build lock.
void CrossoverModule::BuildInto(NCrossoverSet& set, bool reset) {
  // At least one band is assumed, as a count of 0 would turn the size of the limits into a huge
  // unsigned number.
  const int32_t bands = std::max(mBandCount, 1);
  std::vector<double> limits(static_cast<size_t>(bands - 1));
  for (size_t i = 0; i < limits.size(); ++i)
    limits[i] = mBandLimits[i]->GetValue().GetValue();
  NCrossoverInputs in;
  in.bandCount = bands;
  in.bandSlots = std::max(GetLaneCount(), 1);
  in.channels = GetProcessingChannelCount();
  // The lane width is raised to the channel count if needed, so that neighbouring bands do not
  // share slots.
  in.stride = std::max(GetLaneWidth(), in.channels);
  in.sampleRate = GetProcessingRate() > 0 ? GetProcessingRate() : GetSampleRate();
  in.largestBlock = std::max(GetMaxBlockLength(), 1);
  in.splitValues = limits.data();
  in.analogMode = slope.GetValue().GetIndex();
  in.levelSlope = levelSlope.GetValue().GetValue();
  in.spectralResolution = spectralResolution.GetValue().GetValue();
  in.tone = tone.GetValue().GetValue();
  in.smoothing = smoothing.GetValue().GetValue();
  in.transientResolution = transientResolution.GetValue().GetValue();
  in.transientRelease = transientRelease.GetValue().GetValue();
  // Fewer than two bands install nothing and keep the kind last built.
  const int32_t kind = bands < 2 ? mEffectiveType.load() : ReadKind();
  BuildCrossover(set, in, BuildType(kind), reset);
  // The result is turned back into list kinds, since GetTailSamples compares mEffectiveType with
  // those.
  int32_t built = set.builtType;
  if (built == kCrossoverSpectrum) built = kSpectrum;
  if (built == kCrossoverTonalTransient) built = kTonalTransient;
  mEffectiveType.store(built);
  BindDisplays(built);
}

// What a band limit means depends on the kind of split, so all limits switch to the display that
// suits the kind just built.
void CrossoverModule::BindDisplays(int32_t kind) {
  const NValue* display = mDisplayValues.For(SplitTemplateFor(BuildType(kind)));
  for (auto& limit : mBandLimits)
    limit->SetTemplate(display);
}

void CrossoverModule::BuildInPlace() {
  std::scoped_lock build(mSet.BuildLock());
  // Without a sample rate nothing can be designed; the return comes before the mark is cleared, so
  // a pending change is not forgotten.
  if (!(GetProcessingRate() > 0 || GetSampleRate() > 0) || mBandCount < 0) return;
  mDirty.store(false);
  // The audio thread is held out: a set it has not taken yet goes first.
  mSet.TakePublished();
  mSet.Collect();
  if (!mSet.Current()) mSet.Install(std::make_unique<NCrossoverSet>());
  // Writing into the current set is possible only because no block runs during set-up.
  // RunRequestedBuild has to fill a separate set.
  BuildInto(*mSet.Current(), true);
  PublishLatency(mSet.Current()->latency);
}

void CrossoverModule::RequestBuild() noexcept {
  // The audio thread calls this and the function is noexcept, so an error ends in the empty
  // handler below.
  NGuardedCall(
      "CrossoverModule::RequestBuild",
      [&] {
        // A running build is left to finish and a busy pool is not waited
        // for: the mark (or the set let go) stays, and the next block asks
        // again.
        if (mBuildTask.GetState() != NTask::kIdle) return;
        GetFrameworkState().GetThreadPool().TryAddTask(mBuildTask,
                                                       NThreadPool::kNormalPriorityLevel);
      },
      [](NException&) {});
}

// The processing lock, shared, keeps a set-up (which holds it exclusively
// and writes what the build reads) out meanwhile; blocks share it.
void CrossoverModule::RunRequestedBuild() {
  // Runs before the test of the mark because a block also requests this task merely to have a
  // retired set freed.
  mSet.Collect();
  if (!mDirty.load()) return;
  int32_t latency = 0;
  {
    // The processing lock is taken before the build lock. BuildInPlace follows the same order, as
    // its caller already holds the processing lock; reversing it here could deadlock.
    NScopedLock processing(GetProcessingLock(), true, false);
    std::scoped_lock build(mSet.BuildLock());
    // The mark is tested again because a set-up may have built in place while this thread waited
    // for the locks.
    if (!mDirty.load() || !(GetProcessingRate() > 0 || GetSampleRate() > 0) || mBandCount < 0)
      return;
    // Cleared before the parameters are read, so a change made during the build marks the set
    // again and leads to another build.
    mDirty.store(false);
    // The audio thread goes on using the current set while this one is built.
    auto set = std::make_unique<NCrossoverSet>();
    BuildInto(*set, false);
    latency = set->latency;
    if (mBuildHook) mBuildHook(mBuildHookContext);
    mSet.Publish(std::move(set));
  }
  // Called after both locks are released, so listeners to the latency event do not run under them.
  PublishLatency(latency);
}

// One latency event per change, when the set that has it is published.
void CrossoverModule::PublishLatency(int32_t latency) {
  mLatency.store(latency);
  // A build task and an in-place build can both publish: one event per change.
  if (mReportedLatency.exchange(latency) == latency) return;
  NLatencyChangeData data;
  GetLatencyChangedEvent().ExecuteImmediately(data);
}

int32_t CrossoverModule::GetTailSamples() {
  switch (mEffectiveType.load()) {
  case kAnalog:
    return kAnalogTail;
  case kLevel:
  case kPanorama:
  case kMidSide:
    return 0;
  // The remaining kinds ring for twice their latency: a latency of 1024 samples gives a tail of
  // 2048.
  default:
    return 2 * mLatency.load();
  }
}

// -- Block ---------------------------------------------------------------------

void CrossoverModule::ProcessBasicPlugin(float** inputs, float** outputs,
                                         int32_t samples) noexcept {
  NGuardedCall(
      "CrossoverModule::ProcessBasicPlugin",
      [&] {
        // Remembered so that a swap can be noticed below: a replaced set needs a build task to
        // free it.
        NCrossoverSet* before = mSet.Current();
        mSet.TakePublished(
            [](NCrossoverSet& from, NCrossoverSet& to) noexcept { CarryCrossoverState(from, to); });
        NCrossoverSet* set = mSet.Current();
        // The set let go is freed on the builder's thread.
        if (set != before || mDirty.load() || mSet.HasRetired()) RequestBuild();
        // Tested only after the swap, so a published set is taken even when the block has no
        // samples.
        if (!inputs || !outputs || samples <= 0) return;
        const int32_t channels = GetProcessingChannelCount();
        const int32_t width = std::max(GetLaneWidth(), 1);
        const bool stereo =
            set && (set->builtType == kCrossoverPanorama || set->builtType == kCrossoverMidSide);
        // The set may have been built for another layout, or need more slots than the arrays below
        // hold. The input then passes unsplit to lane 0.
        if (!set || set->bandCount < 2 || set->buffers.channels != channels ||
            set->bandCount > GetLaneCount() || set->bandCount * width > kMaxSlots ||
            (stereo && channels < 2)) {
          CopyToFirstLane(inputs, outputs, samples);
          // A mono input has no stereo bands: the other lanes fall silent
          // rather than keep an older block.
          if (stereo && set->bandCount <= GetLaneCount())
            for (int32_t b = 1; b < set->bandCount; ++b)
              for (int32_t c = 0; c < channels; ++c)
                if (float* lane = outputs[b * width + c]) Zero(lane, samples);
          return;
        }
        float* in[kMaxSlots] = {};
        float* out[kMaxSlots] = {};
        const int32_t bands = set->bandCount;
        for (int32_t done = 0; done < samples;) {
          // A block longer than the set's buffers is split in chunks: 1000 samples with a capacity
          // of 512 run as 512 and 488. A capacity of 0 would never end the loop.
          const int32_t n = std::min(samples - done, set->buffers.capacity);
          // The input is read from a copy: lane 0 may be the input buffers.
          for (int32_t c = 0; c < channels; ++c) {
            in[c] = set->buffers.Sum(0, c);
            if (inputs[c])
              std::copy_n(inputs[c] + done, n, in[c]);
            else
              Zero(in[c], n);
          }
          for (int32_t b = 0; b < bands; ++b)
            for (int32_t c = 0; c < channels; ++c) {
              float* p = outputs[b * width + c];
              // A missing output gets a throw-away buffer, because the split functions write
              // without testing for null.
              out[b * width + c] = p ? p + done : set->buffers.Discard();
            }
          // The chunk's start and the whole block's length go along so that a level ramp spans the
          // block, not each chunk.
          SplitChunk(*set, in, out, done, n, samples);
          done += n;
        }
        // Moved on only after the last chunk, since SplitLevel reads the ramp's start in every
        // chunk.
        levelValue.SetRampStartTo(levelValue.GetProcessingValue());
      },
      [](NException&) {});
}

void CrossoverModule::CopyToFirstLane(float** inputs, float** outputs, int32_t samples) noexcept {
  if (!inputs || !outputs) return;
  for (int32_t c = 0; c < GetProcessingChannelCount(); ++c) {
    // Buffers processed in place already hold the input and are left alone.
    if (!outputs[c] || inputs[c] == outputs[c]) continue;
    if (inputs[c])
      std::copy_n(inputs[c], samples, outputs[c]);
    else
      Zero(outputs[c], samples);
  }
}

void CrossoverModule::SplitChunk(NCrossoverSet& set, float** in, float** out, int32_t offset,
                                 int32_t count, int32_t total) noexcept {
  switch (set.builtType) {
  case kCrossoverLevel:
    return SplitLevel(set, in, out, offset, count, total);
  case kCrossoverPanorama:
  case kCrossoverMidSide:
    return SplitStereo(set, in, out, count);
  case kCrossoverSpectrum:
  case kCrossoverTonalTransient:
    return SplitSpectral(set, in, out, count);
  // Takes the analog split and the kinds that filter with linear-phase kernels.
  default:
    return SplitFrequency(set, in, out, count);
  }
}

// The filters run for muted bands too, so their state stays current.
void CrossoverModule::SplitFrequency(NCrossoverSet& set, float** in, float** out,
                                     int32_t count) noexcept {
  const int32_t channels = set.buffers.channels;
  const int32_t width = std::max(GetLaneWidth(), 1);
  const int32_t bands = set.bandCount;
  NLinearPhaseCrossover* fir = set.linearPhase.get();
  for (int32_t c = 0; c < channels; ++c)
    for (int32_t b = 0; b < bands; ++b) {
      float* destination = out[b * width + c];
      if (set.builtType == kCrossoverAnalog) {
        const auto slot = static_cast<size_t>(c);
        if (slot < set.banks.size() && set.banks[slot])
          NAudioPluginMB::AnalogSplit(set.iir, *set.banks[slot], b, in[c], destination, count);
        else
          Zero(destination, count);
        continue;
      }
      // The kernel works in place on this copy. A band without a kernel or a state keeps the
      // unfiltered input.
      std::copy_n(in[c], count, destination);
      const auto slot = static_cast<size_t>(c);
      if (fir && b < static_cast<int32_t>(fir->kernels.size()) && slot < set.bandStates.size() &&
          set.bandStates[slot].Count() > b)
        fir->kernels[static_cast<size_t>(b)]->Process(*set.bandStates[slot][b], destination,
                                                      destination, count);
    }
  // A mute or gain covers all channels of a band, so this waits until the channel loop is done.
  for (int32_t b = 0; b < bands; ++b)
    FinishBand(b, out + b * width, count);
}

void CrossoverModule::SplitLevel(NCrossoverSet& set, float** in, float** out, int32_t offset,
                                 int32_t count, int32_t total) noexcept {
  const int32_t channels = set.buffers.channels;
  const int32_t width = std::max(GetLaneWidth(), 1);
  const double v = levelValue.GetProcessingValue();
  const double previous = levelValue.GetRampStart();
  float* levels = set.buffers.LevelCurve();
  const bool moving = std::fabs(v - previous) >= kMoved;
  if (moving) {
    // From 0.5 to 0.6 over 1000 samples the step is 0.0001, so a second chunk at offset 512 starts
    // at 0.5512.
    const auto step = static_cast<float>((v - previous) / total);
    for (int32_t i = 0; i < count; ++i) {
      float x = static_cast<float>(previous) + static_cast<float>(offset + i) * step;
      // The value is squared and floored at 0.0001, which the next line turns into -80 dB; without
      // a floor, 0 would give minus infinity. A value of 0.5 gives 0.25, about -12 dB.
      x = std::max(std::max(x * x, 0.0001f), 1e-15f);
      levels[i] = std::log(x) * 8.68588924407959f;
    }
  } else {
    const auto x = static_cast<float>(v);
    const float level = std::log(std::max(x * x, 0.0001f)) * 8.685889638065037f;
    std::fill_n(levels, count, level); // a level held over the block: one gain
  }
  for (int32_t b = 0; b < set.bandCount; ++b) {
    float** band = out + b * width;
    // These gains depend on no earlier samples, so a muted band can skip the work and is cleared
    // by FinishBand.
    if (!IsMuted(b))
      for (int32_t c = 0; c < channels; ++c) {
        if (!moving) {
          NAudioPluginMB::LevelSplit(set.levelEdges, b, in[c], band[c], count, levels);
          continue;
        }
        // Per sample: a ramp may start on the floor, where two levels match.
        for (int32_t i = 0; i < count; ++i)
          band[c][i] = in[c][i] *
                       static_cast<float>(std::exp(kDbToLn * set.levelEdges.GainDb(b, levels[i])));
      }
    FinishBand(b, band, count);
  }
}

void CrossoverModule::SplitStereo(NCrossoverSet& set, float** in, float** out,
                                  int32_t count) noexcept {
  const int32_t channels = set.buffers.channels;
  const int32_t width = std::max(GetLaneWidth(), 1);
  // Channels past the first two have no place in the stereo image, so each band gets an equal
  // part: with 4 bands a quarter each, which adds up to the input again.
  const float share = 1.0f / static_cast<float>(set.bandCount);
  for (int32_t b = 0; b < set.bandCount; ++b) {
    float** band = out + b * width;
    if (!IsMuted(b)) {
      NAudioPluginMB::StereoSplit(set.weights, b, in[0], in[1], band[0], band[1], count);
      for (int32_t c = 2; c < channels; ++c)
        for (int32_t i = 0; i < count; ++i)
          band[c][i] = in[c][i] * share;
    }
    FinishBand(b, band, count);
  }
}

// Band 0's call analyses the block for every band, so it runs muted too.
void CrossoverModule::SplitSpectral(NCrossoverSet& set, float** in, float** out,
                                    int32_t count) noexcept {
  const int32_t width = std::max(GetLaneWidth(), 1);
  // One object serves all channels, as Process receives the full channel arrays.
  NCrossover* spectral = set.spectral.empty() ? nullptr : set.spectral[0].get();
  for (int32_t b = 0; b < set.bandCount; ++b) {
    float** band = out + b * width;
    if (spectral && (b == 0 || !IsMuted(b))) spectral->Process(b, in, band, count);
    FinishBand(b, band, count);
  }
}

// The last step for each band in every split: a muted band is overwritten with silence, the others
// get their band gain.
void CrossoverModule::FinishBand(int32_t band, float** out, int32_t count) noexcept {
  const int32_t channels = GetProcessingChannelCount();
  if (IsMuted(band)) {
    for (int32_t c = 0; c < channels; ++c)
      Zero(out[c], count);
    return;
  }
  const double gain = GetBandGain(band).GetProcessingValue();
  // A gain of practically 0 dB leaves the samples untouched and saves the multiplication.
  if (std::fabs(gain) < kMoved) return;
  const auto factor = static_cast<float>(std::exp(kDbToLn * gain));
  for (int32_t c = 0; c < channels; ++c)
    for (int32_t i = 0; i < count; ++i)
      out[c][i] *= factor;
}

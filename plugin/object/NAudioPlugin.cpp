/*
 * Builds a plug-in instance, prepares it for a sample rate and channel layout, and answers the
 * host's questions about latency and tail. InitializePlugin creates the sub-objects and the
 * registry and then sets bit 0 of optionB, without which Setup returns at once. Setup takes the
 * processing, parameter and build locks in that order and runs Setup_Locked, where each step reads
 * what earlier ones stored: oversampling choice, factor, rate, channel counts, oversampler,
 * latency lines, buffer sizes. The results that other threads ask for are published in atomics, so
 * a query made during a set-up reads the last settled values instead of waiting.
 */
#include "plugin/object/NAudioPlugin.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <mutex>

#include "core/threads/NEntryGuard.h"
#include "core/threads/NScopedLock.h"
#include "platform/ui/NGuiLock.h"
#include "platform/ui/NGuiOwners.h"
#include "plugin/registry/NAudioPluginInterface.h"

namespace {

// The choice index stored in the parameters selects a text here and a factor in
// kOversamplingFactors, so both keep one order. Up to 8x the index is the factor minus one; index
// 8 already means 16x.
const char* const kOversamplingTexts[NAudioPlugin::kOversamplingChoices] = {
    "1x",  "2x",  "3x",  "4x",   "5x",   "6x",   "7x",   "8x",
    "16x", "32x", "64x", "128x", "256x", "512x", "1024x"};
// SetItems receives the address of this pointer; static storage keeps that address valid for the
// whole run.
const char* const* const kOversamplingTable = kOversamplingTexts;

constexpr uint8_t kFlagByteBit7 = 0x80;
// How long a release waits for another thread to leave the instance's code
// once its dialogs there are cancelled.
constexpr std::chrono::milliseconds kOwnerLeavesWithin{750};

void DeclareOversampling(NParameterList& parameter, const char* name) {
  parameter.GetValue().SetItems(&kOversamplingTable, NAudioPlugin::kOversamplingChoices);
  RegisterListParameter(parameter, nullptr, NString::FromAnsi(name), NString("~"), NString(), 0);
  parameter.SetFlag(0, NParameterBase::kPublic | kFlagByteBit7, false);
}

// Bits count from 0 at the low end: Has(0x20, 5) is true, Has(0x20, 4) is not.
bool Has(uint8_t byte, int bit) {
  return (byte & (1u << bit)) != 0;
}

// The other seven bits stay as they were: clearing bit 3 of 0x0F gives 0x07.
void Set(uint8_t& byte, int bit, bool on) {
  byte = on ? static_cast<uint8_t>(byte | (1u << bit)) : static_cast<uint8_t>(byte & ~(1u << bit));
}

// Appends count objects made by create with the owner and their indexes;
// nothing without a creator.
template <class T>
void AppendCreated(std::vector<std::unique_ptr<T>>& list,
                   std::unique_ptr<T> (*create)(NAudioPlugin&, int32_t), NAudioPlugin& owner,
                   int32_t count) {
  if (!create) return;
  // Indexes start at 0 on each call, whatever the list holds, so an object's index equals its
  // place in the list only when the list starts empty.
  for (int32_t i = 0; i < count; ++i)
    list.push_back(create(owner, i));
}

} // namespace

NAudioPlugin::NAudioPlugin(const NString& name) : NAudioPluginBase(name), mDisplayName(name) {
  // An empty set of lines, so that one is installed before the first set-up builds its own.
  mLatencyLines.Install(std::make_unique<NLatencyLines>());
  Set(mConfig.optionN, 5, PluginProcessState().optionN5.load());
  DeclareStandardParameters();
  GetLatencyChangedEvent().Connect(*this, &NAudioPlugin::OnLatencyChanged);
  GetBlockSizeEvent().Connect(*this, &NAudioPlugin::OnBlockSizeChanged);
  // Connected after DeclareStandardParameters, so that values given while declaring do not reach
  // these handlers. The normal choice and the HQ switch share one handler.
  mOversamplingNormal.NotifyEvent().Connect(*this, &NAudioPlugin::OnRealtimeOversamplingChanged);
  mHQOversampling.NotifyEvent().Connect(*this, &NAudioPlugin::OnRealtimeOversamplingChanged);
  mOversamplingOffline.NotifyEvent().Connect(*this, &NAudioPlugin::OnOfflineOversamplingChanged);
  // Runs once per process, in the first instance to get here; instances constructed meanwhile on
  // other threads wait until it has finished. Should it throw, the next constructor tries again.
  std::call_once(PluginProcessState().configurationRead, [this] { ReadPluginConfiguration(); });
  mSharedBlock = &PluginProcessState().sharedBlock;
}

// The registry goes while the parameters and locks it refers to live. A
// child destroyed without Uninitialize leaves its parent's MIDI list too.
NAudioPlugin::~NAudioPlugin() {
  if (mParent) mParent->RemoveChild(this);
  DiscardParameters();
}

// Declared without an owner: the registration of the plug-in's parameter
// table enters them, and the plug-in stores them itself.
void NAudioPlugin::DeclareStandardParameters() {
  DeclareOversampling(mOversamplingNormal, "Oversampling (normal)");
  DeclareOversampling(mOversamplingOffline, "Oversampling (offline)");
  RegisterSwitchParameter(mHQOversampling, nullptr, NString("HQ oversampling"), NString("~"),
                          NString(), true, 0, false);
  mHQOversampling.SetFlag(0, NParameterBase::kPublic, false);
  RegisterSwitchParameter(mBypass, nullptr, NString("Bypass"), NString("~"), NString(), false, 0,
                          false);
  mBypass.SetFlag(0, NParameterBase::kShownInEditor | kFlagByteBit7, false);
}

// A change that asks for a re-check stores a quarter second of samples, 12000 at 48 kHz. Any other
// change stores 0, which replaces a count still standing from an earlier one.
void NAudioPlugin::OnLatencyChanged(NLatencyChangeData& data) {
  mLatencyRecheck.store(data.recheck ? static_cast<int32_t>(std::lround(mSampleRate * 0.25)) : 0,
                        std::memory_order_relaxed);
}

// Returns the undo suspension in force before this call set it to 0, so the caller can put it
// back. A plug-in with a parent leaves the suspension alone.
int32_t NAudioPlugin::InitializePlugin() {
  CreateParameters();
  SetupChannels();
  if (!Has(mConfig.optionA, 0)) {
    // The base class and OnParametersRegistered run with rebuilds deferred, so that a single build
    // follows them. If the flag was already set on entry, the build is left to whoever set it.
    const bool wasDeferred = (GetRegistryFlags() & kRebuildsDeferred) != 0;
    SetRegistryFlag(kRebuildsDeferred, true);
    NAudioPluginBase::Initialize();
    OnParametersRegistered();
    SetRegistryFlag(kRebuildsDeferred, wasDeferred);
    if (!wasDeferred) BuildParameterRegistry(true);
  }
  UpdateMaxBlockSize();
  const int32_t previous = GetUndoSuspension();
  if (!mParent) ExchangeUndoSuspension(0);
  // Set last: Setup does nothing before this bit is on, so it cannot run on half-created
  // sub-objects.
  Set(mConfig.optionB, 0, true);
  return previous;
}

void NAudioPlugin::CreateParameters() {
  if ((GetObjectFlags(0) & kSubPluginFlag) == 0) SetObjectFlag(0, kParameterOrderFlag, true);
  if (IsChild()) {
    Set(mConfig.optionC, 3, true);
    SetObjectFlag(0, kChildTableFlag, true);
  } else {
    SetModuleName(GetPluginName());
  }
  mBypass.SetFlag(0, NParameterBase::kPublic, false);
  // Raises the maximum only for a plug-in that already allows more than two channels; one limited
  // to 2 stays at 2. SetupChannels sizes the surround settings from this value, so it has to be
  // final by then.
  if (mConfig.maxChannels > 2 && PluginProcessState().ambisonics.load()) mConfig.maxChannels = 64;
  if (mConfig.maxChannels <= 2) Set(mConfig.optionP, 1, false);
  // Without bit 3 of optionN the three options below cannot stay on, whatever was configured.
  if (!Has(mConfig.optionN, 3)) {
    Set(mConfig.optionM, 3, false);
    Set(mConfig.optionN, 0, false);
    Set(mConfig.optionL, 5, false);
  }
  if (!Has(mConfig.optionA, 0)) {
    Set(mConfig.optionF, 7, true);
    // A request of 0 or less keeps the configured count.
    if (mConfig.requestedMultiParameterCount > 0)
      mConfig.multiParameterCount = mConfig.requestedMultiParameterCount;
  }
}

void NAudioPlugin::SetupChannels() {
  mSurround.SetChannelCount(mConfig.maxChannels);
  // With bit 0 of optionA set, no modulators, controllers or other sub-objects are created here,
  // just as InitializePlugin then skips registering parameters.
  if (Has(mConfig.optionA, 0)) {
    if (IsChild() && mParent && !Has(mParent->mConfig.optionG, 2))
      SetRegistryFlag(kKeepsOwnRegistry, false);
    return;
  }
  CreateMultiParameters(mConfig.multiParameterCount);
  CreateModulators(mConfig.modulatorCount);
  // A sub-plug-in with a single input bus and at least one modulator gets a second input bus. This
  // has to follow CreateModulators, because it asks whether any were really made.
  if (GetInputBusCount() == 1 && !mModulators.empty() && Has(mConfig.optionP, 2) && mParent) {
    SetBusCounts(2, GetOutputBusCount());
    mModulatorFlags[1] = 1;
  }
  if (IsChild())
    mConfig.controllerCount = 0;
  else
    CreateMIDIControllers(mConfig.controllerCount);
  // For a child the count was just set to 0, so this call creates nothing.
  CreateNoteControllers(mConfig.controllerCount);
  const NPluginChildCreators& creators = PluginChildCreators();
  if (Has(mConfig.optionM, 5)) {
    // Stays null when no creator is set, although the option bit is turned on either way; users of
    // mArpeggiator test the pointer, as ResetArpeggiator does.
    mArpeggiator = creators.arpeggiator ? creators.arpeggiator(*this) : nullptr;
    Set(mConfig.optionA, 2, true);
  }
  if (Has(mConfig.optionM, 7) && Has(mConfig.optionH, 5))
    mParamLock = creators.parameterLock ? creators.parameterLock(*this) : nullptr;
}

void NAudioPlugin::CreateMultiParameters(int32_t count) {
  if (count <= 0) return;
  // The two bits are steps of size: 15 parameters set neither, 16 to 31 set bit 1, and 32 or more
  // set both.
  if (count > 15) Set(mConfig.optionC, 1, true);
  if (count >= 32) Set(mConfig.optionC, 0, true);
  AppendCreated(mMultiParameters, PluginChildCreators().multiParameter, *this, count);
  Set(mConfig.optionI, 1, true);
}

void NAudioPlugin::CreateModulators(int32_t count) {
  // Created, also when there are none to make.
  mModulatorFlags[0] = 1;
  if (count <= 0) return;
  if (const auto create = PluginChildCreators().modulator) {
    for (int32_t i = 0; i < count; ++i) {
      std::unique_ptr<NPluginModulator> modulator = create(*this, i);
      // Modulators from this index on take their parameter ids from another base. It is set before
      // ApplyInitialSettings and before the modulator joins the list.
      if (i >= mConfig.firstHighIdModulator) modulator->SetParameterIdBase(kHighParameterIdBase);
      // The child list gets the address of a part of the modulator. Moving the unique_ptr into
      // mModulators below does not move the object, so the address holds until the modulator is
      // destroyed.
      children.Add(&modulator->GetMIDIProcessor());
      modulator->ApplyInitialSettings();
      mModulators.push_back(std::move(modulator));
    }
  }
  // Made once, after the loop, so that IndexNames sees the complete set of modulators.
  if (!mModulators.empty() && !mModulatorList) {
    mModulatorList = std::make_unique<NPluginModulatorList>(mModulators);
    mModulatorList->IndexNames();
  }
  Set(mConfig.optionA, 1, true);
}

void NAudioPlugin::CreateMIDIControllers(int32_t count) {
  if (count <= 0) return;
  AppendCreated(mMIDIControllers, PluginChildCreators().midiController, *this, count);
  Set(mConfig.optionA, 1, true);
}

void NAudioPlugin::CreateNoteControllers(int32_t count) {
  if (count <= 0) return;
  AppendCreated(mNoteControllers, PluginChildCreators().noteController, *this, count);
  Set(mConfig.optionA, 1, true);
}

void NAudioPlugin::ResetArpeggiator() {
  if (mArpeggiator) mArpeggiator->ResetNotes();
}

void NAudioPlugin::Uninitialize() {
  ResetArpeggiator();
  // The editor's controls read the parameters until they go.
  DestroyPluginWindow();
  NAudioPluginBase::Uninitialize();
  if (mParent) mParent->RemoveChild(this);
}

void NAudioPlugin::EndEditorElsewhere() noexcept {
  NGuardedCall(
      "NAudioPlugin::EndEditorElsewhere",
      [&] {
        // DestroyPluginWindow calls this with the GUI lock already held, so the lock has to let
        // its owning thread take it again.
        const std::lock_guard<NGuiMutex> gui(NGuiLock());
        NGuiEndOwnerElsewhere(this, kOwnerLeavesWithin);
      },
      [](NException&) {});
}

void NAudioPlugin::EndInstance(const std::function<void()>& free) noexcept {
  std::function<void()> now;
  try {
    const std::lock_guard<NGuiMutex> gui(NGuiLock());
    // A function comes back when the release is to run on this thread; an empty one means it has
    // been handed on, and nothing runs below. It is called after the lock's scope ends.
    now = NGuiEndOwner(this, kOwnerLeavesWithin, free);
  } catch (...) {
    // No room to leave it to another thread: as without one.
    now = free;
  }
  // Without the GUI lock, as a release always ran.
  if (now) NGuardedCall("NAudioPlugin::EndInstance", now, [](NException&) {});
}

void NAudioPlugin::DestroyPluginWindow() noexcept {
  NGuardedCall(
      "NAudioPlugin::DestroyPluginWindow",
      [&] {
        const std::lock_guard<NGuiMutex> gui(NGuiLock());
        // The windows go once no other thread runs this instance's code.
        EndEditorElsewhere();
        // Taken after the GUI lock and once the other threads have left, then the contents go
        // before the window is reset. Keep this order: waiting for another thread while holding
        // this lock could block that thread on it.
        NScopedLock lock(GetGUILock(), true, true);
        DestroyEditorContents();
        mEditorWindow.reset();
      },
      [](NException&) {});
}

std::unique_ptr<NPluginEditorWindow> NAudioPlugin::CreateEditorWindow(NControl* parent,
                                                                      const NString& name) {
  const auto create = PluginChildCreators().editorWindow;
  // Null when no editor creator is set, so callers have to allow for having no window.
  return create ? create(*this, parent, name) : nullptr;
}

void NAudioPlugin::NotifyParameterChanged(int32_t index, double value) {
  NParameterChangeData data;
  data.source = this;
  data.index = index;
  data.value = value;
  // The data lives on this stack frame, so the listeners have to be done with it when the call
  // returns.
  mParameterChange.ExecuteImmediately(data);
}

bool NAudioPlugin::SetBypass(bool on) {
  return mBypass.SetNormalized(on ? 1 : 0);
}

int32_t NAudioPlugin::SetChannelCount(int32_t& count) {
  // Only the lower limit is applied, and the result is also written back to the caller: with a
  // minimum of 2, a count of 1 becomes 2 and 6 stays 6.
  if (count < mConfig.minChannels) count = mConfig.minChannels;
  return count;
}

// More channels mean shorter blocks: the limits at 8, 16 and 32 channels each come to 4096 samples
// across the channels. A request of 1024 stays 1024 with 6 channels and becomes 512 with 12; a
// request of 0 or less becomes 1.
void NAudioPlugin::UpdateMaxBlockSize() {
  int32_t length = mRequestedMaxBlockLength < 1 ? 1 : mRequestedMaxBlockLength;
  const int32_t channels = GetProcessingChannelCount();
  if (channels >= 32)
    length = std::min(length, 128);
  else if (channels >= 16)
    length = std::min(length, 256);
  else if (channels >= 8)
    length = std::min(length, 512);
  mMaxBlockLength.store(length, std::memory_order_relaxed);
}

namespace {

constexpr int32_t kChannelModes = 13;
constexpr int32_t kSurroundMode = 11;
constexpr int32_t kAmbisonicsMode = 12;
// This table and the two below are indexed by channel mode and need kChannelModes entries each.
// This one holds the channels a mode uses, the next one the most host channels it takes, and the
// third is true for modes 3, 4, 5, 9 and 10.
constexpr int32_t kChannelsUsedByMode[kChannelModes] = {2, 1, 1, 1, 1, 2, 2, 1, 1, 1, 1, 8, 64};
constexpr int32_t kChannelLimitOfMode[kChannelModes] = {2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 8, 64};
constexpr bool kMidSideMode[kChannelModes] = {false, false, false, true, true,  true, false,
                                              false, false, true,  true, false, false};
// Entry i is (i + 2) squared, so the setting 0 stands for first order with 4 channels and 6 for 64
// channels. The setting 7 has no entry and takes the custom count instead.
constexpr int32_t kAmbisonicsChannels[7] = {4, 9, 16, 25, 36, 49, 64};
constexpr int32_t kCustomAmbisonicsOrder = 7;
constexpr int32_t kMaxCustomAmbisonicsChannels = 64;
// Negative, so it cannot be mistaken for a countdown that Reset stores.
constexpr int32_t kAsleepMarker = -100000000;
constexpr uint8_t kSleepAsleepMarker = 0x01;
constexpr uint8_t kSleepFlagBits12 = 0x06;
constexpr uint8_t kSleepSetupRunning = 0x08;

int32_t ClampIndex(int32_t value, int32_t low, int32_t high) {
  return std::clamp(value, low, high);
}

bool IsSurroundLike(int32_t mode) {
  return mode == kSurroundMode || mode == kAmbisonicsMode;
}

int32_t AmbisonicsChannelCount(const NSurroundConfiguration& surround) {
  const int32_t order = ClampIndex(surround.GetAmbisonicsOrder(), 0, kCustomAmbisonicsOrder);
  // Tested before the table is read, since 7 is one past its last index. A custom count of 0
  // becomes 1.
  if (order == kCustomAmbisonicsOrder)
    return ClampIndex(surround.GetCustomAmbisonicsChannels(), 1, kMaxCustomAmbisonicsChannels);
  return kAmbisonicsChannels[order];
}

// Appends default-made objects up to count; a smaller count with shrink
// destroys the surplus and trims the capacity.
template <class T>
void ResizeOwned(std::vector<std::unique_ptr<T>>& list, int32_t count, bool shrink) {
  const auto wanted = static_cast<size_t>(std::max(count, 0));
  if (wanted > list.size()) {
    // Growing to 5 reserves 8. Only the owning pointers move when the storage is reallocated, so
    // objects already in the list keep their addresses and state.
    list.reserve(std::bit_ceil(std::max<size_t>(wanted, 2)));
    while (list.size() < wanted)
      list.push_back(std::make_unique<T>());
  } else if (shrink && wanted < list.size()) {
    list.resize(wanted);
    list.shrink_to_fit();
  }
}

// An oversampling stage in one word: factor and samples, both >= 0.
uint64_t PackStage(int32_t factor, int32_t samples) {
  // Factor 4 with 60 samples becomes 4 in the high half and 60 in the low half. Being one word,
  // both parts are loaded and stored together. A factor below 1 is stored as 1, so a reader can
  // divide by it.
  return (uint64_t{static_cast<uint32_t>(std::max(factor, 1))} << 32) |
         static_cast<uint32_t>(std::max(samples, 0));
}
int32_t StageFactor(uint64_t stage) {
  return static_cast<int32_t>(stage >> 32);
}
int32_t StageSamples(uint64_t stage) {
  return static_cast<int32_t>(stage & 0xFFFFFFFFu);
}

} // namespace

void NAudioPlugin::Setup() {
  // A call before InitializePlugin has finished, or before a sample rate is known, changes
  // nothing.
  if (mSampleRate < 1 || !Has(mConfig.optionB, 0)) return;
  NGuardedCall(
      "NAudioPlugin::Setup",
      [&] {
        NScopedLock processing(GetProcessingLock(), true, true);
        NScopedLock parameter(GetParameterLock(), true, true);
        // A change still on its way applies before the set-up drops the
        // ramps, outside the build locks: the drives it runs may rebuild
        // the routing.
        CompleteRamps();
        // A latency re-check on the GUI thread builds from the settings too.
        std::scoped_lock build(mLatencyLines.BuildLock());
        mSleepFlags |= kSleepSetupRunning;
        // Guarded on its own, inside the outer guard, so that an exception in the set-up still
        // lets the lines below settle the latency and clear the running flag.
        NGuardedCall(
            "NAudioPlugin::Setup_Locked", [&] { Setup_Locked(); }, [](NException&) {});
        // Still under the build lock: once it is released, the queries compute for themselves, and
        // those that fail to get it later fall back on these values.
        SettleLatencyAndTail();
        mSleepFlags &= static_cast<uint8_t>(~kSleepSetupRunning);
      },
      [](NException&) {});
}

void NAudioPlugin::Setup_Locked() {
  // What the set-up posts (its editor set-up, its parameters' refreshes) is
  // the instance's work, on whatever thread the host sets it up.
  const NPostOwnerScope instance(GetRoot().GetGuiOwner());
  // Has to come before the new rate is stored, because the choice is made from the previous one;
  // the factor is then read from the parameter chosen here.
  ChooseOversamplingOnce();
  UpdateOversamplingFactor();
  mProcessingRate.store(mConfig.oversamplingFactor * mSampleRate, std::memory_order_relaxed);
  SetBaseSampleRate(GetProcessingRate());
  SetSetupPending(true);
  // 20 ms at the processing rate: 48 kHz at 4x runs at 192000, which gives 3840 samples.
  SetControllerRampLength(static_cast<int32_t>(GetProcessingRate() * 0.02));
  mLastBlockLength = 0;
  mLastBlockPosition = -1;
  mLastNoteOnChannel = -1;
  mHeldNotes = 0;
  // The oversampler states and latency lines below are sized by the counts set here, and the
  // mid-side flag needs the effective mode.
  SetupChannelCounts();
  if (!mParent) GetSharedRecord().midSide = kMidSideMode[mEffectiveChannelMode];
  SetupOversampler(true);
  UpdateModulationFlags();
  for (auto& multiParameter : mMultiParameters)
    multiParameter->RefreshStepCount();
  SetupModulationSources();
  SetupLimiter();
  SettleBypass();
  ResetAll();
  SetupProcessing();
  OnReset();
  mResetPending = false;
  // Follows SetupOversampler, whose published stage goes into the total latency that sets the line
  // lengths.
  SetupLatencyBuffers();
  if (Has(mConfig.optionQ, 4) || !mParent) Reset();
  // Replaces the countdown that Reset has just started, and the next line sets the marker bit that
  // Reset cleared. What remains of Reset is bit 3 of optionQ and, unless it returned early,
  // mAsleep being false.
  mSleepCountdown = kAsleepMarker;
  mSleepFlags |= kSleepAsleepMarker;
  SetupAnalyzers(false);
  mSleepFlags &= static_cast<uint8_t>(~kSleepFlagBits12);
  UpdateMaxBlockSize();
  SetOversamplingPosition(mConfig.oversamplingFactor, mOversamplingOffset);
  NAudioPluginBase::Setup_Locked();
  // The base's set-up leaves a reset pending; it is served here.
  mResetPending = false;
  OnReset();
  // The buffers are sized last, once the factor, the channel counts and the maximum block length
  // are final.
  SizeStageBuffers();
  SizeRoutingBuffers();
  SizeDriverBuffers();
}

// The first set-up finds no previous processing rate, so it chooses 1x. A
// driver pass before it made the choice already.
void NAudioPlugin::ChooseOversamplingOnce() {
  if (!Has(mConfig.optionQ, 6)) return;
  // The exchange stands first so that it runs even when bit 7 is already set; the other way round,
  // the short circuit would skip it.
  const bool chosen = mOversamplingChosen.exchange(true) || Has(mConfig.optionQ, 7);
  Set(mConfig.optionQ, 7, true);
  if (chosen) return;
  // Index 1 is 2x. A previous rate of 96000 selects it, while 48000 selects 1x.
  const int32_t choice = GetProcessingRate() > 80000 ? 1 : 0;
  for (NParameterList* parameter : {&mOversamplingNormal, &mOversamplingOffline}) {
    if (parameter->GetValue().GetIndex() == choice) continue;
    parameter->GetValue().SetIndex(choice);
    parameter->SignalChange(false, false, false);
  }
}

// Works out two counts: the channels the mode uses and those actually processed, never more than
// the host has. In mode 11, a host with 6 channels of which 5 are enabled starts at 8 used and 6
// processed, and both end at 5. In mode 1, a stereo host ends at 1 and 1.
void NAudioPlugin::SetupChannelCounts() {
  const int32_t mode = ClampIndex(mChannelMode, 0, kChannelModes - 1);
  // A plug-in limited to two channels falls back to mode 0 when a surround or ambisonics mode is
  // asked for.
  mEffectiveChannelMode = IsSurroundLike(mode) && mConfig.maxChannels < 3 ? 0 : mode;
  int32_t used = kChannelsUsedByMode[mEffectiveChannelMode];
  int32_t processing = std::min(mHostChannels, kChannelLimitOfMode[mEffectiveChannelMode]);
  if (IsSurroundLike(mEffectiveChannelMode)) {
    if (IsChild()) {
      // A child takes the count its parent gave it in SetupSubPlugin and does not work out a
      // layout of its own.
      used = processing = mHostChannels;
    } else {
      used = mEffectiveChannelMode == kAmbisonicsMode ? AmbisonicsChannelCount(mSurround) : 8;
      processing = std::min(used, mHostChannels);
      mChannelStride = std::max(mHostChannels, 2);
    }
    // The per-channel settings hold no more than the maximum channel count.
    processing = std::min(processing, mSurround.GetEnabled().Count());
    CountEnabledChannels(used);
  }
  mChannelsUsed = used;
  mProcessingChannels = std::min(processing, used);
}

void NAudioPlugin::CountEnabledChannels(int32_t& channelsUsed) {
  NSmallArray<uint8_t, 8>& enabled = mSurround.GetEnabled();
  NSmallArray<uint8_t, 8>& copy = mSurround.GetSetupEnabled();
  int32_t count = 0;
  for (int32_t i = 0; i < enabled.Count(); ++i) {
    // The copy takes over each setting, including those beyond the host's channels, which are not
    // counted. It has to hold at least as many entries as the list it follows.
    copy[i] = enabled[i];
    if (i < channelsUsed && i < mHostChannels && enabled[i] != 0) ++count;
  }
  // With nothing enabled in range, the first channel is switched on, so a set-up does not end with
  // zero channels. The size test keeps an empty list from being indexed.
  if (count == 0 && enabled.Count() > 0) {
    enabled[0] = copy[0] = 1;
    count = 1;
  }
  channelsUsed = std::min(channelsUsed, count);
}

void NAudioPlugin::UpdateOversamplingFactor() {
  int32_t index = mOversamplingNormal.GetValue().GetIndex();
  // Offline processing takes the higher of the two choices, so 4x for normal use is not lowered by
  // 2x for offline.
  if (mOffline) index = std::max(index, mOversamplingOffline.GetValue().GetIndex());
  mConfig.oversamplingFactor = kOversamplingFactors[ClampIndex(index, 0, kOversamplingChoices - 1)];
}

void NAudioPlugin::SetOversampling(int32_t factor) {
  const int32_t index = OversamplingChoiceOf(factor);
  NValueList& value = mOversamplingNormal.GetValue();
  const int32_t old = value.GetIndex();
  value.SetIndex(index);
  value.Validate();
  // Compared after Validate, which may alter the index just set; listeners hear of a real change
  // only.
  if (value.GetIndex() != old) mOversamplingNormal.SignalChange(false, false, false);
}

void NAudioPlugin::Reset() {
  const bool keepsSleeping = Has(mConfig.optionQ, 2);
  Set(mConfig.optionQ, 3, keepsSleeping);
  // With bit 2 of optionQ set, the sleep state and countdown stay untouched. Otherwise the plug-in
  // wakes with two seconds to go, 96000 samples at 48 kHz.
  if (keepsSleeping) return;
  mAsleep = false;
  mSleepCountdown = static_cast<int32_t>(std::lround(2 * mSampleRate));
  mSleepFlags &= static_cast<uint8_t>(~kSleepAsleepMarker);
}

NOversampler& NAudioPlugin::EnsureOversampler() {
  // Made when first needed and kept when the factor returns to 1, so its existence alone does not
  // mean that oversampling is on.
  if (!mOversampler) mOversampler = std::make_unique<NOversampler>();
  return *mOversampler;
}

// The queries read the stage as the last set-up left it, in one load each:
// a set-up running on another thread never shows them half its factor.
int32_t NAudioPlugin::GetTotalLatency(int32_t internalLatency) {
  const uint64_t stage = mStageLatency.load(std::memory_order_acquire);
  const int32_t factor = StageFactor(stage);
  // The internal latency counts processing samples, the stage's own counts host samples. 100
  // internal samples at factor 4 with a stage of 30 give 25 + 30 = 55; the division rounds down.
  int32_t total = internalLatency / std::max(factor, 1);
  if (factor >= 2) total += StageSamples(stage);
  return total;
}

// A set-up on another thread holds the lines' build lock from start to end:
// until it ends, the queries answer what the last one left.
int32_t NAudioPlugin::GetLatency() {
  const std::unique_lock build(mLatencyLines.BuildLock(), std::try_to_lock);
  if (!build.owns_lock()) return mSettledLatency.load(std::memory_order_relaxed);
  return GetTotalLatency(GetInternalLatency());
}

int32_t NAudioPlugin::GetReportedLatency() {
  return mLatencyReporting ? GetLatency() : 0;
}

int32_t NAudioPlugin::GetHostTailSamples() {
  const std::unique_lock build(mLatencyLines.BuildLock(), std::try_to_lock);
  if (!build.owns_lock()) return mSettledTail.load(std::memory_order_relaxed);
  return HostTailOfStage();
}

void NAudioPlugin::SettleLatencyAndTail() {
  mSettledLatency.store(GetTotalLatency(GetInternalLatency()), std::memory_order_relaxed);
  mSettledTail.store(HostTailOfStage(), std::memory_order_relaxed);
}

int32_t NAudioPlugin::HostTailOfStage() {
  const int32_t tail = GetTailSamples();
  const uint64_t stage = mStageTail.load(std::memory_order_acquire);
  const int32_t factor = StageFactor(stage);
  // A negative tail is a marker rather than a length, so it is passed on as -1 and not scaled. A
  // tail of 1000 at factor 4 with 20 stage samples gives 270.
  if (tail < 0) return -1;
  if (factor < 2) return tail;
  return tail / factor + StageSamples(stage);
}

void NAudioPlugin::PublishOversamplingStage() {
  const int32_t factor = mConfig.oversamplingFactor;
  // Until an oversampler exists, a factor of 2 or more is published with 0 samples. Latency and
  // tail are two separate stores: each is consistent in itself, but a reader of both may see one
  // new and one old.
  const bool staged = factor >= 2 && mOversampler;
  mStageLatency.store(PackStage(factor, staged ? mOversampler->GetLatency() : 0),
                      std::memory_order_release);
  mStageTail.store(PackStage(factor, staged ? mOversampler->GetTailLength() : 0),
                   std::memory_order_release);
}

void NAudioPlugin::SetupOversampler(bool rebuild) {
  const int32_t factor = mConfig.oversamplingFactor;
  if (factor <= 1) {
    mOversamplingOffset = 0;
    // Publishes factor 1, so that the queries stop adding the samples of an earlier stage.
    PublishOversamplingStage();
    return;
  }
  NOversampler& oversampler = EnsureOversampler();
  if (!rebuild) {
    PublishOversamplingStage();
    return;
  }
  NScopedLock parameter(GetParameterLock(), true, true);
  oversampler.Setup(mSampleRate, factor, mHQOversampling.GetState());
  // Half the stage's latency in processing samples. Multiplying first keeps the half of an odd
  // latency: 31 at factor 4 gives 62, where halving first would give 60.
  mOversamplingOffset = factor * oversampler.GetLatency() / 2;
  PublishOversamplingStage();
  // One state per channel of the larger bus side: two inputs and one output with 6 channels need
  // 12. States kept from before are reset as well, since the oversampler was just set up anew.
  const int32_t buses = std::max(GetInputBusCount(), GetOutputBusCount());
  ResizeOversamplerStates(buses * mProcessingChannels, true);
  for (auto& state : mOversamplerStates)
    oversampler.ResetChannel(*state);
}

void NAudioPlugin::SetupLatencyBuffers() {
  // Setup already holds this lock when it gets here, so it has to let its owning thread lock it
  // again.
  std::scoped_lock build(mLatencyLines.BuildLock());
  mLatencyLines.Install(BuildLatencyLines());
}

// Fills a new set without touching the installed one, so the caller can install it complete.
// Callers hold the build lock, as it also writes mLinesLatency.
std::unique_ptr<NLatencyLines> NAudioPlugin::BuildLatencyLines() {
  auto lines = std::make_unique<NLatencyLines>();
  const int32_t internal = GetInternalLatency();
  const int32_t total = GetTotalLatency(internal);
  mLinesLatency = total;
  const int32_t smallerBuses = std::min(GetInputBusCount(), GetOutputBusCount());
  // Host channels that are not processed need the same delay as the others: 8 host and 6 processed
  // channels on two buses make 4 lines. Without latency there are none.
  const int32_t surplus = std::max(mHostChannels - mProcessingChannels, 0) * smallerBuses;
  ResizeDelayLines(lines->surplus, total != 0 ? surplus : 0, true);
  SetupRoutingLines(*lines, internal);
  ResizeDelayLines(lines->dry, total >= 1 ? mProcessingChannels * smallerBuses : 0, true);
  for (auto* kind : {&lines->surplus, &lines->dry})
    for (auto& line : *kind)
      line->SetLength(total);
  // Cleared after SetLength, because the length decides how much of the storage is filled.
  for (auto& line : lines->dry)
    std::fill_n(line->Storage(), line->Length(), 0.0f);
  SetupAutomaticGain(*lines, total);
  return lines;
}

void NAudioPlugin::ResizeDelayLines(std::vector<std::unique_ptr<NDelayLine>>& lines, int32_t count,
                                    bool shrink) {
  ResizeOwned(lines, count, shrink);
}

void NAudioPlugin::ResizeOversamplerStates(int32_t count, bool shrink) {
  ResizeOwned(mOversamplerStates, count, shrink);
}

void NAudioPlugin::UpdateModulationFlags() {
  UpdateMultiParameterActivity();
  UpdateModulationActive();
}

NPluginModulatorList* NAudioPlugin::GetModulatorList() {
  // Sub-plug-ins use the list of their root. It is null while the root has no modulators, and
  // CreateModulation then returns null too.
  return GetRoot().mModulatorList.get();
}

std::unique_ptr<NParameterModulation> NAudioPlugin::CreateModulation(NParameter& parameter) {
  NPluginModulatorList* list = GetModulatorList();
  if (!list) return nullptr;
  return std::make_unique<NParameterModulation>(*list, parameter, parameter.GetOwner());
}

void NAudioPlugin::UpdateModulationActive() noexcept {
  const bool active = std::any_of(mModulators.begin(), mModulators.end(), [](const auto& item) {
    return item->IsEnabled() && item->RunsPerBlock() && item->GetLinkCount() > 0;
  });
  // Keeps the result for AnyModulatorDue, which can then answer most idle blocks without walking
  // the modulators. It has to be refreshed when a modulator is enabled or its links change.
  mModulationActive.store(active, std::memory_order_relaxed);
}

void NAudioPlugin::UpdateMultiParameterActivity() {
  const bool active = std::any_of(mMultiParameters.begin(), mMultiParameters.end(),
                                  [](const auto& item) { return item->HasActiveLink(); });
  mMultiParameterLinkSetup.store(active, std::memory_order_relaxed);
}

bool NAudioPlugin::AnyModulatorDue() const {
  if (!ModulatorsCreated() || !IsModulationActive()) return false;
  return std::any_of(mModulators.begin(), mModulators.end(), [](const auto& item) {
    return item->IsEnabled() && !item->IsSuspended() && !item->IsBypassed();
  });
}

// Sets this block's multiparameter flags; true when a link is active.
bool NAudioPlugin::CheckMultiParameterLinks() {
  // Cleared before the early return, so that flags of the previous block do not linger.
  mMultiParameterFlags[0] = mMultiParameterFlags[1] = false;
  if (!mMultiParameterLinkSetup.load(std::memory_order_relaxed)) return false;
  bool due = false;
  for (const auto& item : mMultiParameters) {
    // There is no early exit, because PrepareBlock has to run for each multiparameter. One of
    // kKindFour sets the second flag even without an active link, but does not count in the
    // result.
    if (item->PrepareBlock()) due = mMultiParameterFlags[0] = mMultiParameterFlags[1] = true;
    if (item->GetKind() == NPluginMultiParameter::kKindFour) mMultiParameterFlags[1] = true;
  }
  return due;
}

void NAudioPlugin::PrepareModulation() {
  const bool modulatorsDue = AnyModulatorDue();
  // Evaluated into a variable of its own: inside the condition below, a due modulator would skip
  // the call and leave the previous block's flags standing.
  const bool linksDue = CheckMultiParameterLinks();
  NPluginSharedRecord& shared = GetSharedRecord();
  // Held at 1, so a stored 0 never asks for empty modulation blocks. A
  // module's load may write both beside this block.
  const auto read = [](int32_t& field) {
    return std::max(std::atomic_ref<int32_t>(field).load(std::memory_order_relaxed), 1);
  };
  int32_t limit = read(shared.maxLFOBlockSize);
  if (mOffline) limit = std::min(limit, read(shared.maxLFOBlockSizeOffline));
  const int32_t capped = std::min(limit, GetMaxBlockLength());
  // With a limit of 64 and a maximum block of 512, the first length is 64 when something is due
  // and 512 when nothing is; the second is 64 either way.
  mModulationBlockLengths[0] = modulatorsDue || linksDue ? capped : GetMaxBlockLength();
  mModulationBlockLengths[1] = capped;
}

bool NAudioPlugin::SetupSubPlugin(NAudioPlugin& child, bool runSetup) {
  {
    // A rebuild of the child's on a pool thread reads these under the
    // child's processing lock, shared.
    NScopedLock processing(child.GetProcessingLock(), true, true);
    // Lowers the child's own maximum for good; a later call with a wider parent does not raise it
    // again.
    child.mConfig.maxChannels = std::min(child.mConfig.maxChannels, mConfig.maxChannels);
    child.mChannelStride = mChannelStride;
    const int32_t channels = std::max(mProcessingChannels, child.mConfig.minChannels);
    child.mHostChannels = child.mProcessingChannels = channels;
    // The child runs inside the parent's oversampling: a parent at 48 kHz and 4x hands it 192000,
    // and the child's own factor multiplies that. The processing rate is stored too, so it is
    // right even when no set-up follows.
    child.mSampleRate = GetProcessingRate();
    child.mProcessingRate.store(GetProcessingRate(), std::memory_order_relaxed);
    child.mOffline = mOffline;
    child.mLaneWidth = mLaneWidth;
    child.mOutputLanes = mOutputLanes;
  }
  // Outside the scope above, so the child's processing lock is free before Setup takes it in its
  // own order.
  if (runSetup) child.Setup();
  return child.mOffline;
}

void NAudioPlugin::UpdateLatency() {
  // Runs first, so that the latency kept and reported next is the one the new settings give.
  Setup();
  KeepAndReportLatency(GetLatency());
  InvalidateLatency();
  if (NAudioPluginInterface* host = GetInterface())
    host->MarkLatencyChanged(NAudioPluginInterface::kLatencyMayHaveChanged);
  // Only a child raises the event; a root has told the host through its interface, if it has one.
  if (!IsChild()) return;
  NLatencyChangeData data;
  data.source = this;
  GetLatencyChangedEvent().ExecuteImmediately(data);
}

void NAudioPlugin::OnParameterChanged(int32_t index, double value) {
  // The parameter is changed first, so that listeners reading it during the notification find it
  // already updated.
  ChangeParameterFromMIDI(index, value);
  NotifyParameterChanged(index, value);
}

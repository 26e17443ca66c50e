/*
 * Prepares a plug-in for use and takes it down again. The constructor declares the standard
 * parameters and connects the latency and block size events. InitializePlugin then settles the
 * option bits and counts in mConfig, creates the child objects they ask for, builds the parameter
 * registry and derives the block length. CreateParameters has to run before SetupChannels, which
 * reads the counts and bits it fixes. Uninitialize resets the arpeggiator, shuts down the base and
 * closes the editor.
 */
#include "plugin/NAudioPlugin.h"

#include <cmath>

#include "core/NEntryGuard.h"
#include "core/NScopedLock.h"

namespace {

// The factor is index + 1 up to index 7 and 1 << (index - 4) from index 8 on, so index 8 reads 16x
// and index 14 reads 1024x.
const char* const kOversamplingTexts[NAudioPlugin::kOversamplingChoices] = {
    "1x",  "2x",  "3x",  "4x",   "5x",   "6x",   "7x",   "8x",
    "16x", "32x", "64x", "128x", "256x", "512x", "1024x"};
// SetItems is handed the address of this pointer, which is why it is a static object and not a
// local.
const char* const* const kOversamplingTable = kOversamplingTexts;

constexpr uint8_t kFlagByteBit7 = 0x80;

// Both oversampling lists pass through here, so they share one table of choices and lose the same
// two flags after registration.
void DeclareOversampling(NParameterList& parameter, const char* name) {
  parameter.GetValue().SetItems(&kOversamplingTable, NAudioPlugin::kOversamplingChoices);
  RegisterListParameter(parameter, nullptr, NString::FromAnsi(name), NString("~"), NString(), 0);
  parameter.SetFlag(0, NParameterBase::kPublic | kFlagByteBit7, false);
}

// Bits count from the lowest: bit 5 tests 0x20.
bool Has(uint8_t byte, int bit) {
  return (byte & (1u << bit)) != 0;
}

// The casts narrow the promoted int back to a byte; clearing bit 5 masks with ~0x20 and leaves the
// other seven bits alone.
void Set(uint8_t& byte, int bit, bool on) {
  byte = on ? static_cast<uint8_t>(byte | (1u << bit)) : static_cast<uint8_t>(byte & ~(1u << bit));
}

// Appends count objects made by create with the owner and their indexes;
// nothing without a creator.
template <class T>
void AppendCreated(std::vector<std::unique_ptr<T>>& list,
                   std::unique_ptr<T> (*create)(NAudioPlugin&, int32_t), NAudioPlugin& owner,
                   int32_t count) {
  // The callers set their option bits by the requested count, so a set bit does not prove that the
  // list has entries.
  if (!create) return;
  for (int32_t i = 0; i < count; ++i)
    list.push_back(create(owner, i));
}

} // namespace

NAudioPlugin::NAudioPlugin(const NString& name) : NAudioPluginBase(name) {
  // Copies the process-wide setting as it stands at construction.
  Set(mConfig.optionN, 5, PluginProcessState().optionN5.load());
  DeclareStandardParameters();
  GetLatencyChangedEvent().Connect(*this, &NAudioPlugin::OnLatencyChanged);
  GetBlockSizeEvent().Connect(*this, &NAudioPlugin::OnBlockSizeChanged);
  // Points into the process state, so plug-ins built here share one block and none of them owns
  // it.
  mSharedBlock = &PluginProcessState().sharedBlock;
}

NAudioPlugin::~NAudioPlugin() = default;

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
  // The kPublic flag is left alone here; CreateParameters clears it at initialisation.
  mBypass.SetFlag(0, NParameterBase::kShownInEditor | kFlagByteBit7, false);
}

void NAudioPlugin::OnLatencyChanged(NLatencyChangeData& data) {
  // A quarter of a second in samples, 12000 at 48000 Hz. A change without the recheck flag stores
  // 0 and so drops an earlier pending value.
  mLatencyRecheck = data.recheck ? static_cast<int32_t>(std::lround(mSampleRate * 0.25)) : 0;
}

// Returns the undo suspension as it stood before the exchange below, which a plug-in without a
// parent makes with 0.
int32_t NAudioPlugin::InitializePlugin() {
  CreateParameters();
  SetupChannels();
  if (!Has(mConfig.optionA, 0)) {
    // Rebuilds stay deferred while the base class and OnParametersRegistered add parameters, so
    // one build at the end covers them all. If the caller had already deferred them, the flag
    // stays set and no build is made here.
    const bool wasDeferred = (GetRegistryFlags() & kRebuildsDeferred) != 0;
    SetRegistryFlag(kRebuildsDeferred, true);
    NAudioPluginBase::Initialize();
    OnParametersRegistered();
    SetRegistryFlag(kRebuildsDeferred, wasDeferred);
    if (!wasDeferred) BuildParameterRegistry(true);
  }
  // Comes after SetupChannels, which can still change the channel and bus counts.
  UpdateMaxBlockSize();
  const int32_t previous = GetUndoSuspension();
  if (!mParent) ExchangeUndoSuspension(0);
  // Set after the other steps, so an exception in one of them leaves this bit as it was.
  Set(mConfig.optionB, 0, true);
  return previous;
}

void NAudioPlugin::CreateParameters() {
  if (IsChild()) {
    Set(mConfig.optionC, 3, true);
    SetObjectFlag(0, kChildTableFlag, true);
  } else {
    SetModuleName(GetPluginName());
  }
  mBypass.SetFlag(0, NParameterBase::kPublic, false);
  // Only layouts of more than two channels are changed: 8 becomes 64, while 2 stays 2.
  if (mConfig.maxChannels > 2 && PluginProcessState().ambisonics.load()) mConfig.maxChannels = 64;
  if (mConfig.maxChannels <= 2) Set(mConfig.optionP, 1, false);
  // optionN bit 3 governs the three bits below; without it they are cleared, whatever the
  // configuration asked for.
  if (!Has(mConfig.optionN, 3)) {
    Set(mConfig.optionM, 3, false);
    Set(mConfig.optionN, 0, false);
    Set(mConfig.optionL, 5, false);
  }
  if (!Has(mConfig.optionA, 0)) {
    Set(mConfig.optionF, 7, true);
    // A request of zero or less keeps the configured count. This has to precede SetupChannels,
    // which creates that many multi-parameters.
    if (mConfig.requestedMultiParameterCount > 0)
      mConfig.multiParameterCount = mConfig.requestedMultiParameterCount;
  }
}

void NAudioPlugin::SetupChannels() {
  mSurround.SetChannelCount(mConfig.maxChannels);
  // With optionA bit 0 set no child objects are created at all. The parent is tested for null
  // before its option is read.
  if (Has(mConfig.optionA, 0)) {
    if (IsChild() && mParent && !Has(mParent->mConfig.optionG, 2))
      SetRegistryFlag(kKeepsOwnRegistry, false);
    return;
  }
  CreateMultiParameters(mConfig.multiParameterCount);
  CreateModulators(mConfig.modulatorCount);
  // Tests the list itself, so CreateModulators has to run first and must really have produced
  // modulators. The second input bus is added only to a plug-in that has a parent and exactly one
  // input bus.
  if (GetInputBusCount() == 1 && !mModulators.empty() && Has(mConfig.optionP, 2) && mParent) {
    SetBusCounts(2, GetOutputBusCount());
    mModulatorFlags[1] = 1;
  }
  // Zeroing the count also makes CreateNoteControllers below return at once, so a child gets
  // neither kind of controller.
  if (IsChild())
    mConfig.controllerCount = 0;
  else
    CreateMIDIControllers(mConfig.controllerCount);
  CreateNoteControllers(mConfig.controllerCount);
  const NPluginChildCreators& creators = PluginChildCreators();
  if (Has(mConfig.optionM, 5)) {
    // Without a creator the pointer is null although the option bit is still set; ResetArpeggiator
    // therefore tests the pointer.
    mArpeggiator = creators.arpeggiator ? creators.arpeggiator(*this) : nullptr;
    Set(mConfig.optionA, 2, true);
  }
  if (Has(mConfig.optionM, 7) && Has(mConfig.optionH, 5))
    mParamLock = creators.parameterLock ? creators.parameterLock(*this) : nullptr;
}

void NAudioPlugin::CreateMultiParameters(int32_t count) {
  if (count <= 0) return;
  // The two bits build on each other: 15 multi-parameters set neither, 16 set bit 1, and 32 set
  // both.
  if (count > 15) Set(mConfig.optionC, 1, true);
  if (count >= 32) Set(mConfig.optionC, 0, true);
  AppendCreated(mMultiParameters, PluginChildCreators().multiParameter, *this, count);
  Set(mConfig.optionI, 1, true);
}

void NAudioPlugin::CreateModulators(int32_t count) {
  if (count <= 0) return;
  if (const auto create = PluginChildCreators().modulator) {
    for (int32_t i = 0; i < count; ++i) {
      std::unique_ptr<NPluginModulator> modulator = create(*this, i);
      // The id base is set before the initial settings are applied. With firstHighIdModulator at 4
      // and six modulators, indexes 4 and 5 use the high base.
      if (i >= mConfig.firstHighIdModulator) modulator->SetParameterIdBase(kHighParameterIdBase);
      modulator->ApplyInitialSettings();
      mModulators.push_back(std::move(modulator));
    }
  }
  Set(mConfig.optionA, 1, true);
  mModulatorFlags[0] = 1;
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

// The arpeggiator is reset while the base is still initialised; the window goes last.
void NAudioPlugin::Uninitialize() {
  ResetArpeggiator();
  NAudioPluginBase::Uninitialize();
  DestroyPluginWindow();
}

// The handler discards an NException, so a failure while closing the editor does not reach
// Uninitialize.
void NAudioPlugin::DestroyPluginWindow() noexcept {
  NGuardedCall(
      "NAudioPlugin::DestroyPluginWindow",
      [&] {
        // The GUI lock is held over both steps, and the contents go before the window that holds
        // them.
        NScopedLock lock(GetGUILock(), true, true);
        DestroyEditorContents();
        mEditorWindow.reset();
      },
      [](NException&) {});
}

void NAudioPlugin::NotifyParameterChanged(int32_t index, double value) {
  NParameterChangeData data;
  data.source = this;
  data.index = index;
  data.value = value;
  // The data is a local object, so the event is executed before this method returns.
  mParameterChange.ExecuteImmediately(data);
}

bool NAudioPlugin::SetBypass(bool on) {
  return mBypass.SetNormalized(on ? 1 : 0);
}

// Raises the caller's variable as well as the result; only the lower limit is applied here.
int32_t NAudioPlugin::SetChannelCount(int32_t& count) {
  if (count < mConfig.minChannels) count = mConfig.minChannels;
  return count;
}

void NAudioPlugin::UpdateMaxBlockSize() {
  int32_t length = mRequestedMaxBlockLength < 1 ? 1 : mRequestedMaxBlockLength;
  const int32_t channels = GetProcessingChannelCount();
  // The widest layout is tested first, since 32 channels would also pass the later tests. A
  // request of 1024 gives 512 samples at 8 channels, 256 at 16 and 128 at 32; a request of 0 gives
  // 1.
  if (channels >= 32)
    length = std::min(length, 128);
  else if (channels >= 16)
    length = std::min(length, 256);
  else if (channels >= 8)
    length = std::min(length, 512);
  mMaxBlockLength = length;
}

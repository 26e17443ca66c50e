/*
 * Keeps the plug-in's registry of parameters and the glue that ties it to edits, set-up and queued
 * events. A build collects records from the plug-in's own list and its two groups of sub-objects,
 * settles their order, connects the callbacks and then indexes the records by name and by object.
 * From then on a record's position is the index that look-ups return and that edits pass on to the
 * owner. Building, clearing and look-ups share one registry lock; look-ups only try it and give an
 * empty answer when they can't have it.
 */
#include "plugin/object/NAudioPluginBase.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "core/events/NEventQueue.h"
#include "core/threads/NEntryGuard.h"
#include "core/threads/NScopedLock.h"
#include "core/threads/NTriedLock.h"
#include "params/kinds/NParameterPlain.h"
#include "params/modulation/NParameterModulation.h"
#include "params/parameters/NParameter.h"
#include "text/format/NFormat.h"
#include "text/strings/NTextCompare.h"

namespace {

// The 8-bit form a registry name is interned and looked up in (units below
// 256 as their byte, others as the byte of their base letter) and its hash.
// Short names stay on the stack, so a look-up allocates nothing.
class RegistryBytes {
public:
  explicit RegistryBytes(const NString& text) {
    const int32_t length = text.Length();
    char* bytes = mInline;
    // The terminator needs a byte too: 255 units still fit the inline buffer, while 256 go to the
    // heap with 257 bytes.
    if (length >= static_cast<int32_t>(sizeof(mInline))) {
      mHeap.resize(static_cast<size_t>(length) + 1);
      bytes = mHeap.data();
    }
    text.VisitUnits([&](const auto* units) {
      for (int32_t i = 0; i < length; ++i) {
        uint16_t unit = static_cast<uint16_t>(units[i]);
        // A plain char may be signed, so byte 0xE9 would widen to 0xFFE9 and be taken for a unit
        // above 255; going through unsigned char keeps it at 0xE9.
        if constexpr (sizeof(units[i]) == 1) unit = static_cast<unsigned char>(units[i]);
        // The mask applies only to the stripped unit. Folding loses information, so two names that
        // differ only in such units can end up with the same bytes.
        bytes[i] = static_cast<char>(unit < 256 ? unit : StripAccent(unit) & 0xFF);
      }
    });
    bytes[length] = 0;
    mBytes = bytes;
    // The hash comes from the index's own function and leaves out the terminator, so that Find
    // compares like with like.
    mHash = NParameterNameIndex::Hash(bytes, length);
  }
  const char* Bytes() const { return mBytes; }
  uint32_t Hash() const { return mHash; }

private:
  char mInline[256];
  std::string mHeap;
  const char* mBytes = nullptr;
  uint32_t mHash = 0;
};

// Buses count from 0 but are shown from 1, so bus 0 with the stem "In {0}" reads "In 1".
NString NumberedBusName(const NString& stem, int32_t bus) {
  return NFormat(stem).ArgInt(bus + 1).GetText();
}

} // namespace

void NAudioPluginBase::Parameter::OnEdit(NParameterEventData&) {
  owner->OnParameterChanged(index, parameter->GetNormalized());
}

void NAudioPluginBase::Parameter::OnDeferredChange(NParameterEventData&) {
  owner->SetParameterFromController(index, parameter->GetNormalized());
}

NAudioPluginBase::NAudioPluginBase(const NString& name) : NPluginObject(name) {
  mParametersCleared.Connect(*this, &NAudioPluginBase::OnParametersCleared);
  mParametersRebuilt.Connect(*this, &NAudioPluginBase::OnParametersRebuilt);
  mEditorSetup.Connect(*this, &NAudioPluginBase::OnEditorSetup);
  mEditorSetupHook.Connect(*this, &NAudioPluginBase::OnEditorSetupHook);
  mLatencySetup.Connect(*this, &NAudioPluginBase::OnLatencySetup);
  mProgramChange.Connect(*this, &NAudioPluginBase::OnProgramChangeEvent);
  // The base object has to use the same lock as the parameters; UseLocks repeats this step
  // whenever the locks are replaced.
  SetLock(&GetParameterLock());
  mMIDIProcessor.output = this;
  mMIDIProcessor.children.Add(this);
  mMIDIProcessor.appliesChildFilters = false;
  // Undo records nothing until the top-level plug-in's Initialize.
  mUndoSuspension.store(1);
}

NAudioPluginBase::~NAudioPluginBase() {
  // Unlike Uninitialize, this drops the records without releasing ramps.
  DiscardParameters();
}

void NAudioPluginBase::Initialize() {
  BuildParameterRegistry(true);
  mNameDigest = ComputeParameterNameDigest();
}

void NAudioPluginBase::Uninitialize() {
  GetOwnParameters().Clear();
  ClearParameters();
}

NString NAudioPluginBase::GetInputBusName(int32_t bus) const {
  if (mInputBusCount == 1) return NString("In");
  // Only a plug-in with exactly two inputs has a "Sidechain", which is bus 1. With three inputs
  // the names are "In 1", "In 2" and "In 3".
  if (mInputBusCount == 2) return bus == 1 ? NString("Sidechain") : NString("In");
  return NumberedBusName(NString("In {0}"), bus);
}

double NAudioPluginBase::GetExponentialFalloffOver(int32_t n) const {
  // Remembers the factor for the last block length, so pow runs again only when n changes. The
  // sample rate isn't part of the key, which is why Setup_Locked resets this after computing a new
  // falloff. The method is const but writes this cache.
  if (n != mFalloffOverBlock.samples) mFalloffOverBlock = {n, std::pow(mExponentialFalloff, n)};
  return mFalloffOverBlock.factor;
}

NString NAudioPluginBase::GetOutputBusName(int32_t bus) const {
  if (mOutputBusCount <= 1) return NString("Out");
  return NumberedBusName(NString("Out {0}"), bus);
}

void NAudioPluginBase::Setup_Locked() {
  mTransport.Reset();
  // A rate of practically zero gives falloffs of 0 instead of a division by zero.
  const bool noRate = std::abs(mSampleRate) < 1e-10;
  // Multiplied in once per sample, this decays to 1/e, about 0.368, over one second at any rate.
  // At 48000 Hz, 480 samples give exp(-0.01), about 0.990.
  mExponentialFalloff = noRate ? 0 : std::exp(-1 / mSampleRate);
  // The linear step adds up to 40 over one second: at 48000 Hz it is about 0.00083 per sample.
  mLinearFalloff = noRate ? 0 : 40 / mSampleRate;
  mFalloffOverBlock = {};
  for (Parameter& record : mRecords)
    record.parameter->ApplyStoredValue();
  NArray<NParameterBase*>& own = GetOwnParameters();
  for (int32_t i = 0; i < own.Count(); ++i)
    own[i]->SetRampStart();
  ReleaseRamps();
  ReserveEventStorage();
  MarkRefreshPending();
  // Coalesced: set-ups before the next drain ask for one editor set-up, which
  // reads the settings then, however many a host makes without a drain.
  NEventData data;
  data.source = this;
  mEditorSetup.PostCoalesced(NEventQueue::ProcessQueue(), data);
  NEventData setup = data;
  GetSetupEvent().PostCoalesced(NEventQueue::ProcessQueue(), setup);
}

void NAudioPluginBase::SetupGUI() {
  NArray<NParameterBase*>& own = GetOwnParameters();
  for (int32_t i = 0; i < own.Count(); ++i)
    if (auto* parameter = dynamic_cast<NParameter*>(own[i])) parameter->RefreshControl();
  OnSetupGUI();
  UpdateUndoControls();
  CheckParameterNames(false);
}

// The order here decides the record indexes, apart from the later move of public records: own
// parameters first, then the two groups of sub-objects.
void NAudioPluginBase::RegisterParameters() {
  RegisterParameterList(GetOwnParameters(), NString());
  RegisterSubObjectParameters(mSubObjects[0], NString());
  RegisterSubObjectParameters(mSubObjects[1], NString());
}

NAudioPluginBase::Parameter& NAudioPluginBase::AppendRecord(NParameterBase& parameter,
                                                            const NString& name) {
  Parameter& record = mRecords.emplace_back();
  record.parameter = &parameter;
  record.owner = this;
  // The record keeps a bare pointer into mNames, so the set must live as long as the records do;
  // ClearRegistry replaces both together.
  record.name = mNames->Add(name);
  return record;
}

NAudioPluginBase::Parameter& NAudioPluginBase::RegisterParameter(NParameterBase& parameter,
                                                                 const NString& prefix) {
  Parameter& record = AppendRecord(parameter, JoinWithDash(prefix, parameter.GetName(true)));
  // Ownership is taken only when nobody has it. ConnectRecords later writes the registry index
  // only into parameters this plug-in owns.
  if (!parameter.GetOwner()) parameter.SetOwner(this);
  return record;
}

NAudioPluginBase::Parameter&
NAudioPluginBase::RegisterParameterAs(NParameterBase& parameter, const NString& prefix,
                                      int32_t hostOrder, int publicMode, bool keepHigher) {
  // With keepHigher, a parameter at order 5 stays there when 3 is asked for; without it, it drops
  // to 3.
  if (!(keepHigher && parameter.GetHostOrder() > hostOrder)) parameter.SetHostOrder(hostOrder);
  // A negative mode leaves the public flag alone, 1 sets it and any other value clears it.
  if (publicMode >= 0) parameter.SetFlag(0, NParameterBase::kPublic, publicMode == 1);
  return RegisterParameter(parameter, prefix);
}

// Puts the prefix before the full name the source record already has, and leaves the parameter's
// owner untouched. The borrowed mark makes ConnectRecords skip the deferred-change callback.
NAudioPluginBase::Parameter& NAudioPluginBase::RegisterSubPluginParameter(const Parameter& source,
                                                                          const NString& prefix) {
  Parameter& record =
      AppendRecord(*source.parameter, JoinWithDash(prefix, NString::FromAnsi(source.name)));
  record.borrowed = true;
  return record;
}

// The modulation's own parameters follow directly after their parameter and share its prefix.
void NAudioPluginBase::RegisterWithModulation(NParameter& parameter, const NString& prefix) {
  RegisterParameter(parameter, prefix);
  NParameterModulation* modulation = parameter.GetModulation();
  if (!modulation) return;
  NArray<NParameterBase*> list;
  modulation->ListParameters(list);
  for (int32_t i = 0; i < list.Count(); ++i)
    RegisterParameter(*list[i], prefix);
}

// Walks the list once, treating entries of kind 7 as section headers that set the name prefix for
// what follows. After a top-level "Filter", a header "Env" gives Filter joined with Env; a further
// "LFO" gives Filter joined with LFO, since nested sections hang from the top level and not from
// each other.
void NAudioPluginBase::RegisterParameterList(const NArray<NParameterBase*>& list,
                                             const NString& prefix) {
  NString current = prefix;
  NString top;     // the current top-level section
  NString section; // the current section path
  for (int32_t i = 0; i < list.Count(); ++i) {
    NParameterBase& parameter = *list[i];
    if (parameter.GetKind() == 7) {
      const auto* header = dynamic_cast<const NParameterPlain*>(&parameter);
      const bool end = header && (header->GetOptions() & NParameterPlain::kEndOfSection) != 0;
      const bool topLevel =
          header && (header->GetParameterFlags() & NParameter::kTopLevelSection) != 0;
      const NString name = parameter.GetName(false);
      if (end) {
        if (topLevel) top = section = NString();
      } else if (topLevel) {
        top = section = name;
      } else {
        section = JoinWithDash(top, name);
      }
      current = JoinWithDash(prefix, section);
    }
    // Headers pass through this test as well, after the prefix has been updated, so a registered
    // header carries its own section in its name.
    const uint8_t flags = parameter.GetFlags(0);
    if ((flags & NParameterBase::kRegisteredByDefault) != 0 &&
        (flags & NParameterBase::kMomentary) == 0)
      RegisterParameter(parameter, current);
  }
}

void NAudioPluginBase::RegisterSubObjectParameters(const NArray<NRegistrySubObject*>& objects,
                                                   const NString& prefix) {
  for (int32_t i = 0; i < objects.Count(); ++i) {
    const size_t first = mRecords.size();
    objects[i]->RegisterParameters(*this);
    if (prefix.IsEmpty()) continue;
    // Sub-objects register without knowing the prefix, so the records they have just added, from
    // first onward, are renamed afterwards. This must happen before BuildIndexes, which reads the
    // names.
    for (size_t r = first; r < mRecords.size(); ++r)
      mRecords[r].name = mNames->Add(JoinWithDash(prefix, NString::FromAnsi(mRecords[r].name)));
  }
}

void NAudioPluginBase::BuildParameterRegistry(bool notify) {
  if ((mRegistryFlags & kKeepsOwnRegistry) == 0) return;
  NScopedLock lock(mRegistryLock, true, true);
  // Tested under the lock: of two builds at once, the second finds records.
  if (!mRecords.empty()) return;
  GetSharedRecord().ClearReplacementLog();
  RegisterParameters();
  // Settles the public flags, which both the move below and the count in ConnectRecords read.
  UpdatePublicParameters();
  if (!IsChild()) MovePublicRecordsFirst();
  // Comes after the move because it fixes each record's index and binds callbacks to the record's
  // address.
  ConnectRecords();
  for (Parameter& record : mRecords)
    record.lastValue.store(record.parameter->GetNormalized(), std::memory_order_relaxed);
  // Before the links are resolved, which look names up.
  BuildIndexes();
  FillWordLists();
  if (notify) ResolveControllerTargets();
  for (Parameter& record : mRecords)
    record.parameter->ApplyStoredValue();
}

// The k-th public record changes places with the record at k; the public
// records keep their order. Runs before any record is connected.
void NAudioPluginBase::MovePublicRecordsFirst() {
  // With public records in capitals, a B c D becomes B a c D and then B D c a: the public ones
  // keep their order, the others may not.
  size_t next = 0;
  for (size_t i = 0; i < mRecords.size(); ++i) {
    if ((mRecords[i].parameter->GetFlags(0) & NParameterBase::kPublic) == 0) continue;
    if (i != next) {
      Parameter& a = mRecords[i];
      Parameter& b = mRecords[next];
      std::swap(a.parameter, b.parameter);
      std::swap(a.owner, b.owner);
      std::swap(a.name, b.name);
      // The last value is atomic and can't go through std::swap, hence the loads and stores. The
      // index isn't exchanged, as ConnectRecords assigns it afterwards.
      const double last = a.lastValue.load(std::memory_order_relaxed);
      a.lastValue.store(b.lastValue.load(std::memory_order_relaxed), std::memory_order_relaxed);
      b.lastValue.store(last, std::memory_order_relaxed);
      std::swap(a.borrowed, b.borrowed);
    }
    ++next;
  }
}

void NAudioPluginBase::ConnectRecords() {
  mPublicCount = 0;
  for (size_t i = 0; i < mRecords.size(); ++i) {
    Parameter& record = mRecords[i];
    NParameterBase& parameter = *record.parameter;
    record.index = static_cast<int32_t>(i);
    if (parameter.GetOwner() == this) parameter.SetRegistryIndex(record.index);
    parameter.SetFlag(0, NParameterBase::kDeferred, true);
    parameter.EditEvent().Connect(record, &Parameter::OnEdit);
    parameter.GestureEvent().Connect(record, &Parameter::TouchAutomation);
    // The interface is tested at build time, so one that is set later gets no automation callbacks
    // until the registry is rebuilt.
    if (mInterface) parameter.AutomationEvent().Connect(record, &Parameter::OnAutomation);
    if (!record.borrowed)
      parameter.DeferredChangeEvent().Connect(record, &Parameter::OnDeferredChange);
    // Where the public records were moved to the front, they are exactly the indexes from 0 to
    // mPublicCount - 1.
    if ((parameter.GetFlags(0) & NParameterBase::kPublic) != 0) ++mPublicCount;
  }
}

// Entry i of both arrays comes from record i, so a position found in either index is the record's
// index.
void NAudioPluginBase::BuildIndexes() {
  std::vector<const char*> names;
  std::vector<NParameterBase*> objects;
  names.reserve(mRecords.size());
  objects.reserve(mRecords.size());
  for (const Parameter& record : mRecords) {
    names.push_back(record.name);
    objects.push_back(record.parameter);
  }
  const auto count = static_cast<int32_t>(mRecords.size());
  mNameIndex.Build(names.data(), count);
  mObjectIndex.Build(objects.data(), count);
}

int32_t NAudioPluginBase::LookUpName(const NString& name) const {
  const RegistryBytes bytes(name);
  return mNameIndex.Find(bytes.Bytes(), bytes.Hash());
}

// Tries the name as given, then its translation, then with "Band 1 " in front, so "Gain" can find
// "Band 1 Gain". A result of -1 can also mean that the lock wasn't available or the registry is
// empty; neither case is logged as a missed name.
int32_t NAudioPluginBase::FindParameter(const NString& name) {
  const NTriedLock lock(mRegistryLock);
  if (!lock.Held() || mRecords.empty()) return -1;
  if (name.IsEmpty()) return 0;
  int32_t index = LookUpName(name);
  if (index >= 0) return index;
  // Translation changes its argument, so it works on a copy; the band attempt and the log still
  // use the name as asked for.
  NString translated = name;
  if (TranslateParameterName(translated)) {
    index = LookUpName(translated);
    if (index >= 0) return index;
  }
  NString banded = NString("Band 1 ");
  banded.Append(name);
  index = LookUpName(banded);
  if (index >= 0) return index;
  LogSystemException(NFormat(NString("Parameter doesn't exist! Module '{0}', parameter '{1}'"))
                         .Arg(GetModulePath())
                         .Arg(name)
                         .GetText());
  GetSharedRecord().AddMissedName(name);
  return -1;
}

int32_t NAudioPluginBase::GetParameterIndex(const NParameterBase* parameter) {
  const NTriedLock lock(mRegistryLock);
  if (!lock.Held()) return -1;
  return mObjectIndex.Find(parameter);
}

NString NAudioPluginBase::GetRegisteredName(int32_t index) {
  const NTriedLock lock(mRegistryLock);
  // The range is checked under the lock, since a clear or rebuild could change the count in
  // between.
  if (!lock.Held() || index < 0 || index >= GetParameterCount()) return NString();
  return NString::FromAnsi(mRecords[static_cast<size_t>(index)].name);
}

// Takes no lock itself; both callers hold the registry lock.
void NAudioPluginBase::ClearRegistry(bool releaseRamps) {
  // Ramps address records by index; with no records there are none.
  if (releaseRamps && !mRecords.empty()) ReleaseRamps();
  mPublicCount = 0;
  mNameIndex.Clear();
  mObjectIndex.Clear();
  mWordLists.SetCount(0, false);
  // Destroying a record disconnects its callbacks.
  mRecords.clear();
  // The names go last because the records destroyed above point into this set.
  mNames = std::make_unique<NStringSet>();
}

// An NException raised while clearing ends in the empty handler, so it doesn't leave this noexcept
// method.
void NAudioPluginBase::ClearParameters() noexcept {
  NGuardedCall(
      "NAudioPluginBase::ClearParameters",
      [&] {
        NScopedLock lock(mRegistryLock, true, true);
        ClearRegistry(true);
      },
      [](NException&) {});
}

void NAudioPluginBase::DiscardParameters() noexcept {
  NGuardedCall(
      "NAudioPluginBase::DiscardParameters",
      [&] {
        NScopedLock lock(mRegistryLock, true, true);
        ClearRegistry(false);
      },
      [](NException&) {});
}

void NAudioPluginBase::CancelQueuedSetups() {
  mEditorSetup.CancelPending();
  mEditorSetupHook.CancelPending();
  mLatencySetup.CancelPending();
  mProgramChange.CancelPending();
  GetSetupEvent().CancelPending();
}

// Both handlers take the locks in the plug-in's order: registry,
// processing, parameter.
void NAudioPluginBase::OnParametersCleared(NEventData&) {
  NScopedLock registry(mRegistryLock, true, true);
  NScopedLock processing(GetProcessingLock(), true, true);
  NScopedLock parameters(GetParameterLock(), true, true);
  // Takes the registry lock a second time on the same thread, so that lock has to be re-entrant.
  ClearParameters();
  ResetArpeggiator();
}

void NAudioPluginBase::OnParametersRebuilt(NEventData&) {
  if ((mRegistryFlags & kRebuildsDeferred) != 0) return;
  NScopedLock registry(mRegistryLock, true, true);
  NScopedLock processing(GetProcessingLock(), true, true);
  NScopedLock parameters(GetParameterLock(), true, true);
  RebuildRegistry();
}

void NAudioPluginBase::ProcessProgramChange(int32_t position, double time, int32_t channel,
                                            uint8_t program) {
  // The base class handles the change even when mProgramChangeOn is off; the switch only governs
  // the queued event.
  NMIDIProcessorBase::ProcessProgramChange(position, time, channel, program);
  if (!mProgramChangeOn) return;
  NProgramChangeData data;
  data.source = this;
  // Packs both numbers into one value: channel 2 with program 5 gives 0x0205, or 517, which
  // OnProgramChangeEvent splits again. Only the low eight bits of the channel survive that split.
  data.value = (channel << 8) | program;
  // Posted without coalescing, unlike the set-up events, because each event carries its own
  // channel and program.
  mProgramChange.Post(NEventQueue::ProcessQueue(), data);
}

void NAudioPluginBase::UseLocks(NLockable& processing, NLockable& parameter) {
  NPluginObject::UseLocks(processing, parameter);
  SetLock(&parameter);
}

void NAudioPluginBase::OnProgramChangeEvent(NProgramChangeData& data) {
  OnProgramChange(data.value & 0xFF, (data.value >> 8) & 0xFF);
}

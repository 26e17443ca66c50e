/*
 * Hands a VST3 host the list of classes the module offers and makes their instances. RegisterClass
 * fills the list, the info calls read it by index, and createInstance finds a class by its id and
 * runs its create function with the stored context. Records are copied out, so the host gets no
 * pointer into the list. An atomic slot outside the object can name the live factory and is
 * emptied when that factory goes.
 */
#include "platform/vst3/CPluginFactory.h"

#include <cstring>

#include "platform/vst3/NVst3Strings.h"

namespace vst3 {

CPluginFactory::CPluginFactory(const PFactoryInfo& info) : mInfo(info) {}

CPluginFactory::~CPluginFactory() {
  if (mOwnerSlot) {
    CPluginFactory* self = this;
    // The exchange writes null only while the slot still names this factory, so another one stored
    // there since stays. A failed exchange overwrites its first argument, which is why this goes
    // through a local.
    mOwnerSlot->compare_exchange_strong(self, nullptr);
  }
}

void CPluginFactory::RegisterClass(const PClassInfo2& info, CreateFunction create, void* context) {
  mClasses.push_back({info, create, context});
}

tresult CPluginFactory::queryInterface(const char* iid, void** obj) {
  if (!obj) return kInvalidArgument;
  // The three interfaces form one chain of single inheritance, so one pointer serves all three
  // ids.
  if (IPluginFactory::kIid.Matches(iid) || IPluginFactory2::kIid.Matches(iid) ||
      IPluginFactory3::kIid.Matches(iid))
    return Answer(static_cast<IPluginFactory3*>(this), obj);
  return FObject::queryInterface(iid, obj);
}

bool CPluginFactory::isTypeOf(const char* name, bool askBaseClass) const {
  return IsNamed(name, "CPluginFactory") || (askBaseClass && FObject::isTypeOf(name, true));
}

tresult CPluginFactory::getFactoryInfo(PFactoryInfo* info) {
  if (!info) return kInvalidArgument;
  *info = mInfo;
  return kResultOk;
}

int32_t CPluginFactory::countClasses() {
  return static_cast<int32_t>(mClasses.size());
}

const CPluginFactory::ClassEntry* CPluginFactory::FindClass(int32_t index) const {
  if (index < 0 || index >= static_cast<int32_t>(mClasses.size())) return nullptr;
  // Points into the vector, so it holds only until the next RegisterClass, which may move the
  // entries.
  return &mClasses[static_cast<size_t>(index)];
}

tresult CPluginFactory::getClassInfo(int32_t index, PClassInfo* info) {
  const ClassEntry* entry = FindClass(index);
  if (!entry || !info) return kInvalidArgument;
  std::memcpy(info->cid, entry->info.cid, sizeof(info->cid));
  info->cardinality = entry->info.cardinality;
  std::memcpy(info->category, entry->info.category, sizeof(info->category));
  std::memcpy(info->name, entry->info.name, sizeof(info->name));
  return kResultOk;
}

tresult CPluginFactory::getClassInfo2(int32_t index, PClassInfo2* info) {
  const ClassEntry* entry = FindClass(index);
  if (!entry || !info) return kInvalidArgument;
  *info = entry->info;
  return kResultOk;
}

tresult CPluginFactory::getClassInfoUnicode(int32_t index, PClassInfoW* info) {
  const ClassEntry* entry = FindClass(index);
  if (!entry || !info) return kInvalidArgument;
  const PClassInfo2& from = entry->info;
  std::memcpy(info->cid, from.cid, sizeof(info->cid));
  info->cardinality = from.cardinality;
  std::memcpy(info->category, from.category, sizeof(info->category));
  // These texts are plain chars in the stored record and char16 here, so they are widened, not
  // copied as bytes.
  CopyAscii(info->name, 64, from.name);
  info->classFlags = from.classFlags;
  std::memcpy(info->subCategories, from.subCategories, sizeof(info->subCategories));
  CopyAscii(info->vendor, 64, from.vendor);
  CopyAscii(info->version, 64, from.version);
  CopyAscii(info->sdkVersion, 64, from.sdkVersion);
  return kResultOk;
}

tresult CPluginFactory::setHostContext(FUnknown* context) {
  (void)context;
  return kResultOk;
}

tresult CPluginFactory::createInstance(FIDString cid, FIDString iid, void** obj) {
  if (!obj) return kInvalidArgument;
  *obj = nullptr;
  if (!cid) return kNoInterface;
  for (const ClassEntry& entry : mClasses) {
    // Ids are 16 raw bytes that may contain zeros, hence no string compare. The first match
    // decides; a later entry with the same id is never reached.
    if (std::memcmp(entry.info.cid, cid, 16) != 0) continue;
    // For an FObject the count is 1 here, 2 after a successful query and 1 after the release,
    // which is the host's. A failed query goes from 1 to 0.
    FUnknown* instance = entry.create(entry.context);
    if (!instance) return kNoInterface;
    const tresult result = instance->queryInterface(iid, obj);
    // The creation's own reference; a failed query leaves nothing behind.
    instance->release();
    return result == kResultOk ? kResultOk : kNoInterface;
  }
  return kNoInterface;
}

} // namespace vst3

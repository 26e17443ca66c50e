/*
 * Records the effects a library describes and answers the host's registration calls.
 * RegisterPlugin passes a new Collection to the describe routine, which makes effect descriptors
 * and, from those, component descriptors. Making and adding are separate steps: a made descriptor
 * is owned by its maker at once, but is listed only after AddEffect or AddComponent. The remaining
 * entry points keep no state.
 */
#include "platform/aax/AaxDescription.h"

namespace aax {

namespace {
constexpr uint64_t kSdkVersion = 0x0002040000000000ULL;
constexpr int32_t kAcfNoClass = static_cast<int32_t>(0x80040111);
} // namespace

// The pointer stays valid as more components are made, because the vector moves only the owning
// pointers.
ComponentDescriptor* EffectDescriptor::NewComponentDescriptor() {
  return mMade.emplace_back(new ComponentDescriptor).get();
}

// The first entry added under procId wins; null when there is none.
EffectDescriptor::CreateProc EffectDescriptor::FindProc(int32_t procId) const {
  for (const auto& [id, proc] : mProcs)
    if (id == procId) return proc;
  return nullptr;
}

EffectDescriptor* Collection::NewDescriptor() {
  return mMade.emplace_back(new EffectDescriptor).get();
}

Result Collection::AddEffect(const char* effectId, EffectDescriptor* descriptor) {
  if (!effectId || !descriptor) return kErrorNullArgument;
  mEffects.emplace_back(effectId, descriptor);
  return kSuccess;
}

int32_t RegisterPlugin(DescribeEffectsProc describe, void* host, void** definition) {
  (void)host;
  if (!definition || !describe) return kErrorNullArgument;
  *definition = nullptr;
  // Owned here until describe succeeds, so every failing return below frees the half-filled
  // collection.
  auto collection = std::make_unique<Collection>();
  Result result = kErrorDescriptionFailed;
  try {
    result = describe(collection.get());
  } catch (...) {
    return kErrorDescriptionFailed;
  }
  if (result != kSuccess) return kErrorDescriptionFailed;
  *definition = collection.release();
  return kSuccess;
}

int32_t RegisterComponent(void* host, uint32_t index, void** definition) {
  (void)host, (void)index;
  if (definition) *definition = nullptr;
  return kSuccess;
}

// No class is offered: the factory is nulled and every request gets the same answer.
int32_t GetClassFactory(void* host, const void* classId, const void* interfaceId, void** factory) {
  (void)host, (void)classId, (void)interfaceId;
  if (factory) *factory = nullptr;
  return kAcfNoClass;
}

int32_t CanUnloadNow(void* host) {
  (void)host;
  return kSuccess;
}

int32_t Startup(void* host) {
  (void)host;
  return kSuccess;
}

int32_t Shutdown(void* host) {
  (void)host;
  return kSuccess;
}

int32_t GetSDKVersion(uint64_t* version) {
  if (!version) return kErrorNullArgument;
  *version = kSdkVersion;
  return kSuccess;
}

} // namespace aax

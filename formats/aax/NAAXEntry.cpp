// The library's ACF exports: each hands its arguments to the AAX library's
// routine and answers its result; a routine that raises answers 0x8000FFFF.
// Host's loading thread.

#include "formats/aax/NAAXDescription.h"

namespace {

// The exports are C functions called by the host, and no exception may cross that boundary. Since
// this is noexcept too, one that got past the catch would end the process, so the routine has to
// be called inside the try.
template <class Routine>
int32_t Guarded(Routine&& routine) noexcept {
  try {
    return routine();
  } catch (...) {
    return aax::kAcfUnexpected;
  }
}

} // namespace

extern "C" {

// C linkage and default visibility keep the plain name exported, also when the library is built
// with hidden symbols; the host looks the entry up by it.
__attribute__((visibility("default"))) int32_t ACFRegisterPlugin(void* host, void** definition) {
  // DescribeEffects catches nothing itself, so what it throws during this call can go no further
  // than Guarded.
  return Guarded([&] { return aax::RegisterPlugin(&DescribeEffects, host, definition); });
}

__attribute__((visibility("default"))) int32_t ACFRegisterComponent(void* host, uint32_t index,
                                                                    void** definition) {
  return Guarded([&] { return aax::RegisterComponent(host, index, definition); });
}

__attribute__((visibility("default"))) int32_t
ACFGetClassFactory(void* host, const void* classId, const void* interfaceId, void** factory) {
  return Guarded([&] { return aax::GetClassFactory(host, classId, interfaceId, factory); });
}

__attribute__((visibility("default"))) int32_t ACFCanUnloadNow(void* host) {
  return Guarded([&] { return aax::CanUnloadNow(host); });
}

__attribute__((visibility("default"))) int32_t ACFStartup(void* host) {
  return Guarded([&] { return aax::Startup(host); });
}

__attribute__((visibility("default"))) int32_t ACFShutdown(void* host) {
  return Guarded([&] { return aax::Shutdown(host); });
}

__attribute__((visibility("default"))) int32_t ACFGetSDKVersion(uint64_t* version) {
  return Guarded([&] { return aax::GetSDKVersion(version); });
}

} // extern "C"

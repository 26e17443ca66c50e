// The module's exported functions: the factory with its one class, and the
// load and unload calls. The factory's create function makes the instance
// through NVST3DispatchCreateInstance. Host's loading thread.

#include <atomic>
#include <cstring>

#include "formats/vst3/NAudioPluginVST3Adapter.h"
#include "platform/vst3/CPluginFactory.h"
#include "platform/vst3/NVst3Strings.h"

namespace {

using namespace vst3;

constexpr uint32_t FourCharacters(const char code[5]) {
  return static_cast<uint32_t>(static_cast<unsigned char>(code[0])) << 24 |
         static_cast<uint32_t>(static_cast<unsigned char>(code[1])) << 16 |
         static_cast<uint32_t>(static_cast<unsigned char>(code[2])) << 8 |
         static_cast<uint32_t>(static_cast<unsigned char>(code[3]));
}

// Stored little-endian: the code's characters in reverse order.
void PutReversed(char* bytes, uint32_t code) {
  for (int b = 0; b < 4; ++b)
    bytes[b] = static_cast<char>((code >> (8 * b)) & 0xFF);
}

void PutInOrder(char* bytes, uint32_t code) {
  for (int b = 0; b < 4; ++b)
    bytes[b] = static_cast<char>((code >> (24 - 8 * b)) & 0xFF);
}

const PFactoryInfo& FactoryInfo() {
  static const PFactoryInfo info = [] {
    PFactoryInfo made{};
    CopyAscii(made.vendor, 64, "Vantorix");
    CopyAscii(made.url, 256, "https://www.vantorix.com");
    CopyAscii(made.email, 128, "support@vantorix.com");
    made.flags = kFactoryUnicode;
    return made;
  }();
  return info;
}

const PClassInfo2& ClassInfo() {
  static const PClassInfo2 info = [] {
    PClassInfo2 made{};
    PutReversed(made.cid, FourCharacters("Vtrx"));
    PutReversed(made.cid + 4, FourCharacters("roap"));
    PutInOrder(made.cid + 8, FourCharacters("Orvl"));
    PutInOrder(made.cid + 12, FourCharacters("Orvl"));
    made.cardinality = kManyInstances;
    CopyAscii(made.category, 32, kAudioEffectClass);
    CopyAscii(made.name, 64, "Orvela");
    made.classFlags = 0;
    CopyAscii(made.subCategories, 128, "Fx");
    CopyAscii(made.version, 64, "1.2");
    CopyAscii(made.sdkVersion, 64, "VST 3.6.5");
    return made;
  }();
  return info;
}

FUnknown* CreateInstance(void* context) {
  return NVST3DispatchCreateInstance(context, "Orvela", "");
}

// The factory while any host holds it; its last release clears the slot.
std::atomic<CPluginFactory*> gFactory{nullptr};

} // namespace

extern "C" {

__attribute__((visibility("default"))) IPluginFactory* GetPluginFactory() {
  if (CPluginFactory* factory = gFactory.load()) {
    factory->addRef();
    return factory;
  }
  CPluginFactory* factory = nullptr;
  try {
    factory = new CPluginFactory(FactoryInfo());
    factory->RegisterClass(ClassInfo(), &CreateInstance, nullptr);
  } catch (...) {
    if (factory) factory->release();
    return nullptr; // out of memory: the host sees no module
  }
  factory->SetOwnerSlot(&gFactory);
  gFactory.store(factory);
  return factory;
}

__attribute__((visibility("default"))) bool ModuleEntry(void* sharedLibraryHandle) {
  (void)sharedLibraryHandle;
  return true;
}

__attribute__((visibility("default"))) bool ModuleExit() {
  return true;
}

} // extern "C"

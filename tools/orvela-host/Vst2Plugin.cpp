#include "Vst2Plugin.h"

#include <dlfcn.h>

#include <cstring>

namespace {

// The instance the callback answers for.
Vst2Plugin* gCurrent = nullptr;
VstTimeInfo* gTime = nullptr;

} // namespace

Vst2Plugin::~Vst2Plugin() {
  if (mEffect) {
    Dispatch(effMainsChanged, 0, 0);
    Dispatch(effClose);
  }
  if (mLibrary) dlclose(mLibrary);
  if (gCurrent == this) gCurrent = nullptr, gTime = nullptr;
}

intptr_t Vst2Plugin::Callback(AEffect*, int32_t opcode, int32_t, intptr_t, void* ptr, float) {
  switch (opcode) {
  case audioMasterVersion:
    return 2400;
  case audioMasterGetProductString:
    std::strcpy(static_cast<char*>(ptr), "orvela-host");
    return 1;
  case audioMasterGetVendorString:
    std::strcpy(static_cast<char*>(ptr), "Vantorix");
    return 1;
  case audioMasterGetCurrentProcessLevel:
    return kVstProcessLevelOffline;
  case audioMasterGetTime:
    return reinterpret_cast<intptr_t>(gTime);
  case audioMasterIOChanged:
    return 1;
  default:
    return 0;
  }
}

intptr_t Vst2Plugin::Dispatch(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt) {
  return mEffect->dispatcher(mEffect, opcode, index, value, ptr, opt);
}

bool Vst2Plugin::Load(const std::string& path, std::string& error) {
  mLibrary = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!mLibrary) return error = dlerror(), false;
  using Entry = AEffect* (*)(audioMasterCallback);
  const auto entry = reinterpret_cast<Entry>(dlsym(mLibrary, "VSTPluginMain"));
  if (!entry) return error = path + " has no VSTPluginMain", false;
  gCurrent = this;
  gTime = &mTime;
  mEffect = entry(&Callback);
  if (!mEffect || mEffect->magic != kEffectMagic)
    return mEffect = nullptr, error = path + " made no effect", false;
  if ((mEffect->flags & effFlagsCanReplacing) == 0)
    return error = path + " cannot process replacing", false;
  Dispatch(effOpen);
  return true;
}

bool Vst2Plugin::Start(double rate, int32_t blockSize, std::string& error) {
  (void)error;
  mTime = VstTimeInfo{};
  mTime.sampleRate = rate;
  mTime.tempo = 120;
  mTime.timeSigNumerator = mTime.timeSigDenominator = 4;
  mTime.flags =
      kVstTransportPlaying | kVstTempoValid | kVstPpqPosValid | kVstTimeSigValid | kVstBarsValid;
  Dispatch(effSetSampleRate, 0, 0, nullptr, static_cast<float>(rate));
  Dispatch(effSetBlockSize, 0, blockSize);
  Dispatch(effMainsChanged, 0, 1);
  Dispatch(effStartProcess);
  return true;
}

void Vst2Plugin::Process(float** inputs, float** outputs, int32_t frames) {
  mTime.ppqPos = mTime.samplePos / mTime.sampleRate * mTime.tempo / 60;
  mTime.barStartPos = static_cast<double>(static_cast<int64_t>(mTime.ppqPos / 4) * 4);
  mEffect->processReplacing(mEffect, inputs, outputs, frames);
  mTime.samplePos += frames;
}

int32_t Vst2Plugin::Tail() {
  const intptr_t tail = Dispatch(effGetTailSize);
  // 0 is "unknown", 1 "none".
  return tail > 1 && tail < (1 << 24) ? static_cast<int32_t>(tail) : 0;
}

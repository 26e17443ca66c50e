/*
 * Loads a VST2 library and translates the host's calls into dispatcher opcodes and the effect
 * record's function pointers. Load comes first, then Start, then Process; Load must have succeeded
 * before the others, since they use the effect without testing it. The plug-in's questions come
 * back through a static callback, which answers from file-wide state set by Load and Start.
 */
#include "Vst2Plugin.h"

#include <dlfcn.h>

#include <cstring>

namespace {

// The instance the callback answers for.
Vst2Plugin* gCurrent = nullptr;
// Points into the current instance's mTime, which Process updates, so the plug-in reads the
// position of the block being rendered.
VstTimeInfo* gTime = nullptr;
intptr_t gProcessLevel = kVstProcessLevelOffline;

// Hosts hand more than the 8 bytes the interface names for a parameter name.
constexpr size_t kNameBuffer = 256;

} // namespace

Vst2Plugin::~Vst2Plugin() {
  if (mEffect) {
    // The editor goes first, then processing, then the effect; the library is unmapped last
    // because the effect's code lives in it.
    CloseEditor();
    Dispatch(effMainsChanged, 0, 0);
    Dispatch(effClose);
  }
  if (mLibrary) dlclose(mLibrary);
  if (gCurrent == this) gCurrent = nullptr, gTime = nullptr;
}

intptr_t Vst2Plugin::Callback(AEffect*, int32_t opcode, int32_t index, intptr_t value, void* ptr,
                              float) {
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
    return gProcessLevel;
  case audioMasterGetTime:
    return reinterpret_cast<intptr_t>(gTime);
  case audioMasterIOChanged:
    return 1;
  case audioMasterSizeWindow:
    // The width comes in index and the height in value; 0 tells the plug-in that the size was not
    // taken.
    return gCurrent && gCurrent->ResizeEditorWindow(index, static_cast<int32_t>(value)) ? 1 : 0;
  default:
    return 0;
  }
}

intptr_t Vst2Plugin::Dispatch(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt) {
  return mEffect->dispatcher(mEffect, opcode, index, value, ptr, opt);
}

bool Vst2Plugin::Load(const std::string& path, std::string& error) {
  // RTLD_NOW makes an unresolved symbol fail here rather than in the middle of processing.
  mLibrary = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!mLibrary) return error = dlerror(), false;
  using Entry = AEffect* (*)(audioMasterCallback);
  const auto entry = reinterpret_cast<Entry>(dlsym(mLibrary, "VSTPluginMain"));
  if (!entry) return error = path + " has no VSTPluginMain", false;
  // Set before the entry point is called, because a plug-in may call back while it is still being
  // made and mEffect is not yet known.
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

bool Vst2Plugin::Start(double rate, int32_t blockSize, ProcessMode mode, std::string& error) {
  (void)error;
  gProcessLevel =
      mode == ProcessMode::kRealtime ? kVstProcessLevelRealtime : kVstProcessLevelOffline;
  // A fresh record puts the transport back to sample 0.
  mTime = VstTimeInfo{};
  mTime.sampleRate = rate;
  mTime.tempo = 120;
  mTime.timeSigNumerator = mTime.timeSigDenominator = 4;
  mTime.flags =
      kVstTransportPlaying | kVstTempoValid | kVstPpqPosValid | kVstTimeSigValid | kVstBarsValid;
  // Rate and block size are set before effMainsChanged turns processing on, as VST2 expects them
  // while the effect is suspended.
  Dispatch(effSetSampleRate, 0, 0, nullptr, static_cast<float>(rate));
  Dispatch(effSetBlockSize, 0, blockSize);
  Dispatch(effMainsChanged, 0, 1);
  Dispatch(effStartProcess);
  return true;
}

void Vst2Plugin::Process(float** inputs, float** outputs, int32_t frames) {
  // One second in at 120 BPM is 2 quarter notes. The bar start rounds down to a multiple of 4:
  // position 9.5 lies in the bar starting at 8.
  mTime.ppqPos = mTime.samplePos / mTime.sampleRate * mTime.tempo / 60;
  mTime.barStartPos = static_cast<double>(static_cast<int64_t>(mTime.ppqPos / 4) * 4);
  mEffect->processReplacing(mEffect, inputs, outputs, frames);
  // Moved on only after rendering, so the plug-in sees the position of the block's first sample.
  mTime.samplePos += frames;
}

int32_t Vst2Plugin::Tail() {
  const intptr_t tail = Dispatch(effGetTailSize);
  // 0 is "unknown", 1 "none".
  return tail > 1 && tail < (1 << 24) ? static_cast<int32_t>(tail) : 0;
}

bool Vst2Plugin::EditorSize(int32_t& width, int32_t& height, std::string& error) {
  if ((mEffect->flags & effFlagsHasEditor) == 0) return error = "the effect has no editor", false;
  // The rectangle stays the plug-in's; it is only read here.
  ERect* rect = nullptr;
  if (!Dispatch(effEditGetRect, 0, 0, &rect) || !rect)
    return error = "effEditGetRect gave no size", false;
  width = rect->right - rect->left;
  height = rect->bottom - rect->top;
  return true;
}

bool Vst2Plugin::OpenEditor(unsigned long window, hostkit::HostLoop& loop, std::string& error) {
  // The idle timer doubles as the mark of an open editor. It is made only after effEditOpen
  // succeeds, so a failed opening leaves the editor counted as closed.
  if (mIdle) return error = "the editor is open already", false;
  if (!Dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(static_cast<uintptr_t>(window))))
    return error = "effEditOpen failed", false;
  mIdle.emplace(loop, *mEffect);
  return true;
}

void Vst2Plugin::CloseEditor() {
  if (!mIdle) return;
  // Stopped before effEditClose, so no idle call reaches an editor that has been closed.
  mIdle.reset();
  Dispatch(effEditClose);
}

int32_t Vst2Plugin::ParameterIndex(const std::string& name) {
  for (int32_t i = 0; i < mEffect->numParams; ++i) {
    // Cleared for each parameter, so no name is compared with leftovers of the one before. The
    // match is exact, and the first one wins.
    char text[kNameBuffer] = {};
    Dispatch(effGetParamName, i, 0, text);
    if (name == text) return i;
  }
  return -1;
}

double Vst2Plugin::ParameterValue(int32_t index) {
  // The index is passed on unchecked, so the -1 of a failed ParameterIndex must not get here.
  return mEffect->getParameter(mEffect, index);
}

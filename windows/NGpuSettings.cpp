/*
 * Keeps the process's one set of GUI settings and moves it to and from an XML file. ReadFile and
 * WriteFile both go through Store, which takes its direction from the context, so one list of keys
 * serves both ways. The StoreKey overloads bring an atomic field, or a value kept elsewhere, down
 * to a plain int32_t or bool. The value a missing key reads as is separate from the start value,
 * and the two differ for some keys.
 */
#include "windows/NGpuSettings.h"

#include <algorithm>

#include "core/module/NModule.h"
#include "core/module/NSpecialFolder.h"
#include "dsp/shapers/NShaper.h"
#include "io/streams/NFileStream.h"
#include "io/store/NStoreContext.h"
#include "io/xml/NXmlDocument.h"
#include "io/xml/NXmlElement.h"
#include "plugin/channels/NPluginProcessState.h"
#include "text/files/NFile.h"

namespace {

constexpr auto kRelaxed = std::memory_order_relaxed;

// A key at its default leaves the file: every copy of it goes, as a file
// edited by hand may hold one twice, and a later copy would otherwise be read
// back in place of the default.
void RemoveKey(NXmlElement& element, const NXmlKey& key) {
  while (element.HasAttribute(key)) element.RemoveAttribute(key);
}

// One key: a value at its missing-key value is removed, any other written
// (a bool as an 8-bit integer); a read takes the attribute or the
// missing-key value.
void StoreKey(const NStoreContext& context, const NXmlKey& key, int32_t& value, int32_t missing) {
  NXmlElement& element = *context.element;
  if (context.IsWriting()) {
    if (value == missing)
      RemoveKey(element, key);
    else
      element.SetAttribute(key, NVariant(value));
  } else {
    // GetAttribute takes no key: it returns the attribute that the HasAttribute call just before
    // it found, so nothing may come between the two.
    value = element.HasAttribute(key) ? element.GetAttribute().ToInt() : missing;
  }
}

void StoreKey(const NStoreContext& context, const NXmlKey& key, bool& value, bool missing) {
  NXmlElement& element = *context.element;
  if (context.IsWriting()) {
    if (value == missing)
      RemoveKey(element, key);
    else
      element.SetAttribute(key, NVariant(value));
  } else {
    value = element.HasAttribute(key) ? element.GetAttribute().ToBool() : missing;
  }
}

template <class T>
void StoreKey(const NStoreContext& context, const NXmlKey& key, std::atomic<T>& field, T missing) {
  // Load and store are two steps, so a change made between them would be lost; this relies on the
  // fields being written on the GUI thread. When writing, the same value is stored back.
  T value = field.load(kRelaxed);
  StoreKey(context, key, value, missing);
  field.store(value, kRelaxed);
}

// A setting kept beside its reader, through its getter and setter.
void StoreKey(const NStoreContext& context, const NXmlKey& key, bool (*get)(), void (*set)(bool),
              bool missing) {
  bool value = get();
  StoreKey(context, key, value, missing);
  set(value);
}

bool SleepOnSilence() {
  return PluginProcessState().sleepOnSilence.load(kRelaxed);
}
void SetSleepOnSilence(bool on) {
  PluginProcessState().sleepOnSilence.store(on, kRelaxed);
}
bool TextDocuments() {
  return DisableNBX.load(kRelaxed);
}
void SetTextDocuments(bool on) {
  DisableNBX.store(on, kRelaxed);
}

// Equal whole texts without regard to case.
bool SameTextNoCase(const NString& a, const NString& b) {
  return a.Length() == b.Length() && a.CompareSubNoCase(0, b, 0, a.Length()) == 0;
}

void StoreSampleRoot(const NStoreContext& context, NString& root) {
  const NXmlKey key("SampleRoot");
  NXmlElement& element = *context.element;
  const NString& fallback = NGpuSettings::GetDefaultSampleRoot();
  if (context.IsWriting()) {
    // A root that differs from the default only in case counts as the default and is not written.
    if (SameTextNoCase(root, fallback))
      RemoveKey(element, key);
    else
      element.SetAttribute(key, NVariant(root));
  } else if (element.HasAttribute(key)) {
    element.GetAttribute().ToText(root);
  } else {
    root = fallback;
  }
}

} // namespace

NGpuSettings& GpuSettings() {
  static NGpuSettings settings;
  return settings;
}

// These numbers repeat the initialisers in the header and must change with them.
void NGpuSettings::RestoreStartValues() {
  Enable.store(2, kRelaxed);
  HDPI.store(true, kRelaxed);
  FPS.store(40, kRelaxed);
  EnablePluginKeyboardInput.store(true, kRelaxed);
  ForwardPluginKeyboardInput.store(true, kRelaxed);
  SetSleepOnSilence(true);
  CheckForUpdates.store(true, kRelaxed);
  SetSaturationAntialiasing(true);
  SamplePreloadingLength.store(1, kRelaxed);
  SampleMaxMemory.store(10000, kRelaxed);
  SampleMinimizeSize.store(true, kRelaxed);
  SetTextDocuments(false);
  ParallelLoadingThreads.store(4, kRelaxed);
  SampleRoot = NString();
  TabletMode.store(false, kRelaxed);
}

void NGpuSettings::Store(const NStoreContext& context) {
  // Start value 2, missing-key value 1: reading a file without this key turns 2 into 1, and a
  // write leaves out 1 but puts 2 into the file.
  StoreKey(context, "Enable", Enable, 1);
  StoreKey(context, "HDPI", HDPI, true);
  StoreKey(context, "FPS", FPS, 40);
  StoreKey(context, "EnablePluginKeyboardInput", EnablePluginKeyboardInput, true);
  StoreKey(context, "ForwardPluginKeyboardInput", ForwardPluginKeyboardInput, true);
  StoreKey(context, "PluginSleepOnSilence", &SleepOnSilence, &SetSleepOnSilence, true);
  StoreKey(context, "CheckForUpdates", CheckForUpdates, true);
  StoreKey(context, "SaturationAntialiasing", &SaturationAntialiasing, &SetSaturationAntialiasing,
           true);
  StoreKey(context, "SamplePreloadingLength", SamplePreloadingLength, 1);
  // 10000 at start but 4000 for a missing key, so an untouched start value does get written.
  StoreKey(context, "SampleMaxMemory", SampleMaxMemory, 4000);
  StoreKey(context, "SampleMinimizeSize", SampleMinimizeSize, true);
  StoreKey(context, "DisableNBX", &TextDocuments, &SetTextDocuments, false);
  StoreKey(context, "ParallelLoadingThreads", ParallelLoadingThreads, 4);
  StoreSampleRoot(context, SampleRoot);
  StoreKey(context, "TabletMode", TabletMode, false);
  // Runs after the key is stored, so a write puts the root into the file as it stood before this
  // step.
  SampleRoot = NFile::GetAbsolutePath(SampleRoot);
  // Only a read falls back to the default; a write keeps a root whose folder is absent at the
  // moment, such as one on an unplugged drive.
  if (!context.IsWriting() && !NFile::IsDirectory(SampleRoot)) SampleRoot = GetDefaultSampleRoot();
}

void NGpuSettings::ReadFile() {
  NXmlElement document;
  try {
    NFileStream file(GetFilePath(), NFileStream::kRead);
    document.Load(file);
  } catch (NException&) {
    // Storing from the empty document would set every value to its missing-key value, Enable from
    // 2 to 1 for instance, so a failed load must leave here.
    return;
  }
  try {
    Store(NStoreContext(0, &document));
  } catch (NException&) {
  }
}

void NGpuSettings::WriteFile() {
  NXmlElement document;
  document.SetName(NString("GPU"));
  const NString path = GetFilePath();
  try {
    NFileStream file(path, NFileStream::kRead);
    document.Load(file);
  } catch (NException&) {
  }
  Store(NStoreContext(NStoreContext::kWrite, &document));
  document.SaveXMLToFile(path, false);
}

int32_t NGpuSettings::GetTimerPeriod() const {
  // 40 frames give 25 ms and 60 give 16, the fraction dropped. The clamp keeps a stored 0 from
  // dividing by zero (it gives 1000 ms) and 5000 from giving a period of 0 (it gives 1 ms).
  return 1000 / std::clamp(FPS.load(kRelaxed), 1, 1000);
}

NString NGpuSettings::GetFilePath() {
  return NModule::GetDataPath_File_User_NoModule(NString("GPU.xml"), false);
}

const NString& NGpuSettings::GetDefaultSampleRoot() {
  // Normalised as a stored root is, so that a default root is never written.
  static const NString root = NFile::GetAbsolutePath(
      NFile::CombinePath(GetSpecialFolder(kSpecialFolderProgramFiles), NString("Samples")));
  return root;
}

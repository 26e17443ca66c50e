// libFuzzer target of the global GUI settings file "GPU.xml": the bytes are
// loaded as a document in any form, read into the settings, written into a
// copy of the document and read back from it. Nothing may crash, the timer
// period must stay within 1 to 1000 ms, a rewrite must keep every attribute
// of another name, and the values read back must be those written.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "tests/fuzz/FuzzDocument.h"
#include "io/store/NStoreContext.h"
#include "io/xml/NXmlElement.h"
#include "windows/NGpuSettings.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

// The settings' values, compared after a round trip.
struct Values {
  explicit Values(const NGpuSettings& s)
      : enable(s.Enable.load()), fps(s.FPS.load()), preload(s.SamplePreloadingLength.load()),
        memory(s.SampleMaxMemory.load()), threads(s.ParallelLoadingThreads.load()),
        flags(s.HDPI.load() | s.EnablePluginKeyboardInput.load() << 1 |
              s.ForwardPluginKeyboardInput.load() << 2 | s.CheckForUpdates.load() << 3 |
              s.SampleMinimizeSize.load() << 4 | s.TabletMode.load() << 5),
        root(s.SampleRoot) {}
  bool operator==(const Values& other) const {
    return enable == other.enable && fps == other.fps && preload == other.preload &&
           memory == other.memory && threads == other.threads && flags == other.flags &&
           root == other.root;
  }
  int32_t enable, fps, preload, memory, threads, flags;
  NString root;
};

const NXmlKey kForeign("Theme");

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  NXmlElement document;
  if (!LoadFuzzDocument(data, size, document)) return 0;
  NGpuSettings& settings = GpuSettings();
  try {
    settings.Store(NStoreContext(0, &document));
  } catch (const NException&) {
    return 0;
  }
  const int32_t period = settings.GetTimerPeriod();
  Check(period >= 1 && period <= 1000);

  const bool foreign = document.HasAttribute(kForeign);
  const NString foreignText = foreign ? document.GetAttribute().ToString() : NString();
  const Values written(settings);
  settings.Store(NStoreContext(NStoreContext::kWrite, &document));
  Check(document.HasAttribute(kForeign) == foreign);
  if (foreign) Check(document.GetAttribute().ToString() == foreignText);

  settings.Store(NStoreContext(0, &document));
  Check(Values(settings) == written);
  settings.RestoreStartValues();
  return 0;
}

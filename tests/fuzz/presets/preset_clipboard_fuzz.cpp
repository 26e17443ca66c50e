// libFuzzer target of the clipboard: the bytes, as UTF-8 text, are pasted
// into a recording target. A paste that succeeds has called the target once
// and only then; nothing escapes ClipboardPaste.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "core/containers/NBuffer.h"
#include "io/xml/NXmlElement.h"
#include "platform/ui/NClipboard.h"
#include "presets/manager/NPresetManager.h"
#include "presets/presetable/NPresetable.h"

namespace {

class RecordingTarget : public NPresetable {
public:
  bool LoadPresetInfo(NXmlElement& element) override {
    ++loads;
    element.CountSubItems(NString("x"));
    return (loads & 1) != 0;
  }
  int loads = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  NBuffer bytes;
  bytes.Attach(const_cast<uint8_t*>(data), static_cast<int64_t>(size)); // only read
  NClipboard::PutText(NString::FromUtf8(bytes));
  RecordingTarget target;
  NPresetManager manager;
  manager.SetTarget(&target, NString("fuzz"), nullptr, NString());
  const bool pasted = manager.ClipboardPaste(nullptr);
  if (pasted && target.loads != 1) std::abort();
  if (target.loads > 1) std::abort();
  return 0;
}

// libFuzzer target of the multiband settings: the bytes are loaded as a
// document and read into a multiband plug-in over six test bands, band
// elements and older forms included, then stored again. No input may crash;
// the band count must stay within 1 to 6 and every split point in its range.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "tests/fuzz/FuzzDocument.h"
#include "io/store/NStoreContext.h"
#include "io/xml/NXmlElement.h"
#include "tests/multiband/MultibandTestBands.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  NXmlElement root;
  if (!LoadFuzzDocument(data, size, root)) return 0;
  mbtest::TestMultiband mb(size % 2 ? mbtest::BandKind::kDoubling : mbtest::BandKind::kLatent,
                           0xF8);
  mb.InitializePlugin();
  // Store lets no exception out.
  mb.Store(NStoreContext(0, &root));
  if (mb.GetBandCount() < 1 || mb.GetBandCount() > 6) std::abort();
  for (int32_t i = 0; i < mb.GetSplitCount(); ++i) {
    const NSplitValue& value = mb.GetSplit(i).GetValue();
    if (!(value.GetValue() >= value.GetMin() && value.GetValue() <= value.GetMax())) std::abort();
  }
  NXmlElement saved("Plugin");
  mb.Store(NStoreContext(NStoreContext::kWrite, &saved));
  return 0;
}

#pragma once
// A product definition like Orvela's with MIDI on: the embedded definition
// with a "midi" count, swapped in for the product to load while a test runs.

#include <cstdint>
#include <vector>

#include "io/streams/NMemoryStream.h"
#include "io/xml/NXmlElement.h"
#include "modular/product/ProductDefinitionBlock.h"

namespace producthost {

// The embedded definition with "midi" set to count, as the block the
// product loads: a zlib-compressed NBX document.
inline std::vector<uint8_t> DefinitionWithMIDI(int32_t count) {
  NXmlElement root;
  NMemoryStream in;
  const EmbeddedBlock embedded = GetProductDefinitionBlock();
  in.Attach(const_cast<uint8_t*>(embedded.data), embedded.size);
  root.Load(in);
  root.SetAttribute("midi", NVariant(count));
  NMemoryStream out;
  root.SaveNBX(out, true);
  return {out.GetData(), out.GetData() + out.GetSize()};
}

// While it lives, products are made from the definition with count MIDI
// controllers and note controllers.
class ScopedMIDIDefinition {
public:
  explicit ScopedMIDIDefinition(int32_t count)
      : mDefinition(DefinitionWithMIDI(count)), mBlock{mDefinition.data(),
                                                       static_cast<int64_t>(mDefinition.size())} {
    ReplaceProductDefinitionBlockForTesting(&mBlock);
  }
  ~ScopedMIDIDefinition() { ReplaceProductDefinitionBlockForTesting(nullptr); }
  ScopedMIDIDefinition(const ScopedMIDIDefinition&) = delete;
  ScopedMIDIDefinition& operator=(const ScopedMIDIDefinition&) = delete;

private:
  std::vector<uint8_t> mDefinition;
  EmbeddedBlock mBlock;
};

} // namespace producthost

// libFuzzer target of the signal generator's and the ADSR's stored settings:
// the bytes are loaded as a document and read as generator settings, then as
// ADSR settings (whose tremolo shape is a generator of its own), and a voice
// plays a few blocks with a release and a tempo change. No input may crash;
// a refused generator load must leave the generator playable.

#include <cstddef>
#include <cstdint>

#include "tests/fuzz/FuzzDocument.h"
#include "core/containers/NException.h"
#include "io/store/NStoreContext.h"
#include "io/xml/NXmlElement.h"
#include "signal/adsr/NADSR.h"
#include "signal/generator/NSignalGenerator.h"

namespace {

void LoadGenerator(NXmlElement& root) {
  NSignalGenerator generator;
  try {
    generator.Store(NStoreContext(0, &root));
  } catch (const NException&) {
  }
  generator.Update();
  (void)generator.Wavetable.ValueAt(0.3);
}

void PlayADSR(NXmlElement& root, size_t size) {
  NADSR adsr;
  adsr.SampleRate = 48000;
  adsr.Update();
  try {
    adsr.Store(NStoreContext(0, &root));
  } catch (const NException&) {
    return;
  }
  NADSRVoice voice;
  voice.ResetToIdle();
  adsr.ProcessVoice(voice, static_cast<double>(size % 64));
  for (int32_t block = 0; block < 16; ++block) {
    if (block == 8) adsr.ReleaseVoice(voice, 3, true);
    if (block == 10) adsr.ProcessVoice(voice, 0);
    adsr.SetTempo(adsr.Template, block < 4 ? 120 : 97);
    (void)adsr.NextValue(voice, 512);
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  NXmlElement root;
  if (!LoadFuzzDocument(data, size, root)) return 0;
  LoadGenerator(root);
  PlayADSR(root, size);
  return 0;
}

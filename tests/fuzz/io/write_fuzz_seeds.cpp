// Writes the seed corpora of the document loader and resource library fuzz
// targets with the framework's own writers:
//   write_fuzz_seeds tests/fuzz/corpus
// fills <folder>/document/ with one small document in each stored form and
// <folder>/library/ with two small libraries (stored and compressed entries),
// <folder>/state/ with five host state chunks, <folder>/productstate/ with
// three of the product's, <folder>/productpreset/ with two of the product's
// preset files, <folder>/links/ with a
// link list in the binary forms and <folder>/generator/ with signal generator
// and ADSR settings.

#include <stdlib.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <stdexcept>
#include <string>

#include "core/containers/NBuffer.h"
#include "core/containers/NVariant.h"
#include "io/resources/NResourceLibrary.h"
#include "io/streams/NCompressingStream.h"
#include "io/streams/NMemoryStream.h"
#include "io/streams/NZlibStream.h"
#include "io/xml/NXmlDocument.h"
#include "io/xml/NXmlElement.h"
#include "io/xml/NXmlKey.h"
#include "multiparams/NLinkList.h"
#include "signal/adsr/NADSR.h"
#include "signal/generator/NSignalGenerator.h"
#include "text/strings/NString.h"

#include "modular/product/CustomPlugin.h"
#include "multiparams/NMultiParameter.h"
#include "tests/fuzz/FuzzProductHost.h"
#include "tests/fuzz/FuzzStatePlugin.h"

namespace {

void WriteFile(const std::filesystem::path& path, const void* bytes, int64_t size) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(static_cast<const char*>(bytes), static_cast<std::streamsize>(size));
  if (!file) throw std::runtime_error("cannot write " + path.string());
}

void WriteFile(const std::filesystem::path& path, NMemoryStream& stream) {
  WriteFile(path, stream.GetData(), stream.GetSize());
}

// A small settings document with a value of every type the documents use.
void BuildDocument(NXmlElement& root) {
  static const char16_t kEuroPrice[] = u"12 \u20AC";
  const uint8_t bytes[] = {0, 1, 2, 3, 0xFE, 0xFF};
  root.SetName("settings");
  root.SetAttribute(NXmlKey("version"), NVariant(int32_t{3}));
  root.SetAttribute(NXmlKey("big"), NVariant(int64_t{1} << 40));
  NXmlElement& band = root.AddSubItem("band");
  band.SetAttribute(NXmlKey("name"), NVariant(NString("Low shelf")));
  band.SetAttribute(NXmlKey("gain"), NVariant(-3.25));
  band.SetAttribute(NXmlKey("q"), NVariant(0.5f));
  band.SetAttribute(NXmlKey("on"), NVariant(true));
  band.SetAttribute(NXmlKey("price"), NVariant(NString(kEuroPrice)));
  NVariant block;
  block.SetBuffer(bytes, sizeof bytes, false);
  band.SetAttribute(NXmlKey("curve"), block);
  band.AddSubItem("note").GetValue() = NVariant(NString("a <b> & \"c\""));
  root.AddSubItem("state").SetValueData(bytes, sizeof bytes, true);
  root.AddSubItem("empty");
}

void WriteDocumentSeeds(const std::filesystem::path& folder) {
  NXmlElement document;
  BuildDocument(document);
  NMemoryStream zlibNBX, plainNBX, zlibXML, plainXML;
  document.SaveNBX(zlibNBX, true);
  document.SaveNBX(plainNBX, false);
  document.WriteXML(zlibXML, true, false);
  document.WriteXML(plainXML, false, false);
  WriteFile(folder / "zlib.nbx", zlibNBX);
  WriteFile(folder / "plain.nbx", plainNBX);
  WriteFile(folder / "zlib-xml.bin", zlibXML);
  WriteFile(folder / "plain.xml", plainXML);
  const NBuffer text = document.SaveToText().ToUtf8(false);
  WriteFile(folder / "text.txt", text.GetData(), text.GetSize());
}

void AddEntry(NXmlElement& resources, const NString& id, int32_t offset, int32_t size,
              bool compressed) {
  NXmlElement& entry = resources.AddSubItem("resource");
  entry.SetAttribute(NXmlKey("id"), NVariant(id));
  entry.SetAttribute(NXmlKey("offset"), NVariant(offset));
  entry.SetAttribute(NXmlKey("size"), NVariant(size));
  if (compressed) entry.SetAttribute(NXmlKey("compressed"), NVariant(int32_t{1}));
}

void PutWord(NMemoryStream& stream, int64_t word) {
  const auto value = static_cast<uint32_t>(word);
  const uint8_t bytes[4] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                            static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
  stream.Write(bytes, 4);
}

// The library of index and data block, as NResourceLibrary::Save writes it:
// the layout is put together once, loaded, and saved again.
void WriteLibrary(const std::filesystem::path& path, const NXmlElement& index,
                  NMemoryStream& data) {
  NMemoryStream indexBytes;
  index.SaveNBX(indexBytes, true);
  NMemoryStream image;
  PutWord(image, 0);
  PutWord(image, indexBytes.GetSize());
  PutWord(image, data.GetSize());
  image.Write(indexBytes.GetData(), indexBytes.GetSize());
  image.Write(data.GetData(), data.GetSize());
  image.Seek(0, NStream::kFromStart);
  NResourceLibrary library;
  library.Load(image);
  NMemoryStream saved;
  library.Save(saved);
  WriteFile(path, saved);
}

void WriteLibrarySeeds(const std::filesystem::path& folder) {
  const char first[] = "first resource";
  const char second[] = "the second, a little longer, resource";
  {
    NXmlElement index("library");
    NXmlElement& resources = index.AddSubItem("resources");
    NMemoryStream data;
    data.Write(first, sizeof first - 1);
    data.Write(second, sizeof second - 1);
    AddEntry(resources, "first", 0, sizeof first - 1, false);
    AddEntry(resources, "second", sizeof first - 1, sizeof second - 1, false);
    WriteLibrary(folder / "stored.nrf", index, data);
  }
  {
    NXmlElement index("library");
    NXmlElement& resources = index.AddSubItem("resources");
    NMemoryStream data;
    NZlibStream deflater;
    deflater.Attach(&data, true, NCompressingStream::kBestQuality);
    deflater.Write(second, sizeof second - 1);
    deflater.Finish();
    deflater.Close();
    const auto packedSize = static_cast<int32_t>(data.GetSize());
    data.Write(first, sizeof first - 1);
    AddEntry(resources, "packed", 0, packedSize, true);
    AddEntry(resources, "plain", packedSize, sizeof first - 1, false);
    WriteLibrary(folder / "compressed.nrf", index, data);
  }
}

// A modulated plug-in's chunk, also as text XML: the first modulator
// enabled with two links, the second disabled with three.
void WriteModulatorStateSeed(const std::filesystem::path& folder) {
  fuzzstate::FuzzHost host(std::make_unique<fuzzstate::FuzzModulatedPlugin>());
  auto& plugin = static_cast<fuzzstate::FuzzModulatedPlugin&>(host.Plugin());
  const auto link = [](NAudioPlugin::NLFO& modulator, std::initializer_list<const char*> targets) {
    NXmlElement element("LFO");
    for (const char* target : targets)
      element.AddSubItem("Parameter")
          .SetAttribute("ParameterName", NVariant(NString::FromAnsi(target)));
    modulator.StoreLinks(NStoreContext{0, &element});
  };
  link(plugin.Modulator(0), {"Bypass", "Modulators - Mod 2 - Frequency"});
  plugin.Modulator(0).Enabled.SetState(true);
  link(plugin.Modulator(1), {"Modulators - Mod 1 - Frequency", "Bypass", "Missing"});
  const auto save = [&](const char* name) {
    NMemoryStream chunk;
    if (!host.SaveState(chunk)) throw std::runtime_error("cannot save a state");
    WriteFile(folder / name, chunk);
  };
  save("modulators.bin");
  DisableNBX.store(true);
  save("modulators-xml.bin");
  DisableNBX.store(false);
}

// Chunks as the host gets them: the default state, one with every stored
// value, the same as text XML (DisableNBX) and a modulated plug-in's.
void WriteStateSeeds(const std::filesystem::path& folder) {
  fuzzstate::FuzzHost host;
  const auto save = [&](const char* name) {
    NMemoryStream chunk;
    if (!host.SaveState(chunk)) throw std::runtime_error("cannot save a state");
    WriteFile(folder / name, chunk);
  };
  save("default.bin");
  fuzzstate::FuzzPlugin& plugin = host.Plugin();
  plugin.gain = 0.75;
  plugin.mode = 4;
  plugin.name = NString("Warm");
  plugin.bandGains[1] = -6;
  save("values.bin");
  DisableNBX.store(true);
  save("values-xml.bin");
  DisableNBX.store(false);
  WriteModulatorStateSeed(folder);
}

// The product's ".preset" files as it saves them: after initialisation and
// with two multiparameters moved.
void WriteProductPresetSeeds(const std::filesystem::path& folder) {
  fuzzstate::ProductHost host;
  auto& plugin = static_cast<CustomPlugin&>(*host.GetPlugin());
  const auto save = [&](const char* name) {
    plugin.SavePresetFile(NString(), NString::FromAnsi(name), NString());
    const NBuffer path =
        plugin.GetPresetFilePath(NString(), NString::FromAnsi(name), NString()).ToUtf8(false);
    std::filesystem::copy_file(std::string(reinterpret_cast<const char*>(path.GetData()),
                                           static_cast<size_t>(path.GetSize())),
                               folder / (std::string(name) + ".preset"),
                               std::filesystem::copy_options::overwrite_existing);
  };
  save("default");
  static_cast<NMultiParameter&>(*plugin.GetMultiParameters()[0]).LoadValue(0.25);
  static_cast<NMultiParameter&>(*plugin.GetMultiParameters()[1]).LoadValue(0.75);
  save("values");
}

// The product's chunks: the state after initialisation, one with every key
// and both snapshots set, and the same as text XML.
void WriteProductStateSeeds(const std::filesystem::path& folder) {
  NMultiParameter::InstallCreator();
  fuzzstate::ProductHost host;
  const auto save = [&](const char* name) {
    NMemoryStream chunk;
    if (!host.SaveState(chunk)) throw std::runtime_error("cannot save a product state");
    WriteFile(folder / name, chunk);
  };
  save("default.bin");
  auto& plugin = static_cast<CustomPlugin&>(*host.GetPlugin());
  NPluginDefinition& definition = plugin.Definition();
  plugin.SetBypass(true);
  definition.GetOversamplingChoice().SetValue(2);
  plugin.SetGUISize(1700, 700);
  definition.SetPresetText(true, 0, 0, NString("Mine"));
  definition.SetPresetText(false, 0, 0, NString("Warm"));
  plugin.ToggleAB();
  static_cast<NMultiParameter&>(*plugin.GetMultiParameters()[1]).LoadValue(0.75);
  save("values.bin");
  DisableNBX.store(true);
  save("values-xml.bin");
  DisableNBX.store(false);
}

// A link list as a modulator saves it (typed values, the value backup), in
// both binary forms: a ranged, inverted link with an expression reading a
// multiparameter and another link, and a shaped link with a post-range
// expression.
void WriteLinkSeeds(const std::filesystem::path& folder) {
  NLinkList links;
  links.push_back(std::make_unique<NParameterLink>(nullptr));
  NParameterLink& ranged = *links.back();
  ranged.SetParameterName(NString("Gain"));
  ranged.Value().SetNormalized(0.2);
  ranged.MaxValue().SetNormalized(0.6);
  ranged.SetInverted(true);
  ranged.SetExpressionEnabled(true);
  ranged.SetExpressionText(NString("mp1*p2+x*x"));
  ranged.SetValueBackup(0.5);
  links.push_back(std::make_unique<NParameterLink>(nullptr));
  NParameterLink& shaped = *links.back();
  shaped.SetParameterName(NString("Drive"));
  shaped.SetRangeMode(1);
  shaped.Range().SetNormalized(0.4);
  shaped.SetShapeEnabled(true);
  shaped.SetExpressionEnabled(true);
  shaped.SetExpressionAfterRange(true);
  shaped.SetExpressionText(NString("1-x"));
  NXmlElement document("Links");
  StoreLinkList(NStoreContext{NStoreContext::kWrite, &document}, links, NString("Parameter"), false,
                nullptr, kModulatorLinkList);
  NMemoryStream zlibNBX, plainNBX;
  document.SaveNBX(zlibNBX, true);
  document.SaveNBX(plainNBX, false);
  WriteFile(folder / "zlib.nbx", zlibNBX);
  WriteFile(folder / "plain.nbx", plainNBX);
}

void WriteSettings(const std::filesystem::path& path, const NXmlElement& element) {
  NMemoryStream stream;
  element.WriteXML(stream, false, false);
  WriteFile(path, stream);
}

// Stored defaults, a harmonics document, a FLAC custom sample, the older
// custom sample and spectrum forms, and ADSRs of both forms with a tremolo
// shape of their own.
void WriteGeneratorSeeds(const std::filesystem::path& folder) {
  const auto write = [&](const char* file, NSignalGenerator& generator) {
    NXmlElement element("SignalGenerator");
    generator.Store(NStoreContext{NStoreContext::kWrite, &element});
    WriteSettings(folder / file, element);
  };
  NSignalGenerator defaults;
  write("defaults.xml", defaults);
  NSignalGenerator harmonics;
  harmonics.Mode = 1;
  harmonics.HarmonicCount = 12;
  for (int32_t i = 0; i < 12; ++i)
    harmonics.EditHarmonics.Magnitudes[i] = 1.0f / static_cast<float>(i + 1);
  harmonics.CommitEdit();
  write("harmonics.xml", harmonics);
  NSignalGenerator sample;
  sample.CustomSampleLoaded = 1;
  sample.EditShape.CustomSampleDepth = 0.5;
  for (int32_t i = 0; i < kOscTableSize; ++i)
    sample.CustomSampleTable[i] = static_cast<float>(std::sin(i * 0.0123) * 0.8);
  sample.CommitEdit();
  write("flac_sample.xml", sample);

  NXmlElement older("SignalGenerator");
  NXmlElement& raw = older.AddSubItem("CustomSample");
  raw.SetAttribute(NXmlKey("Depth"), NVariant(0.25));
  raw.SetValueData(sample.CustomSampleTable, kOscTableSize * int32_t{sizeof(float)}, true);
  older.SetAttribute(NXmlKey("Mode"), NVariant(NString("harmonics")));
  NXmlElement& spectrum = older.AddSubItem("Harmonics");
  spectrum.SetAttribute(NXmlKey("Count"), NVariant(int32_t{3}));
  // Magnitudes as numbered attributes, phases as the oldest numbered items.
  for (int32_t i = 0; i < 3; ++i) {
    const std::string number = std::to_string(i);
    spectrum.SetAttribute(NXmlKey(NString::FromAnsi(("X" + number).c_str())),
                          NVariant(0.25 * (i + 1)));
    spectrum.AddSubItem(NString::FromAnsi(("Y" + number).c_str()))
        .SetAttribute(NXmlKey("value"), NVariant(0.125 * i));
  }
  WriteSettings(folder / "older.xml", older);

  for (bool drawn : {false, true}) {
    NADSR adsr;
    adsr.SampleRate = 48000;
    adsr.Update();
    adsr.CustomShape = drawn;
    adsr.ImmediateRelease = false;
    adsr.TremoloSync = 16;
    adsr.ADSRTempoSync = 2;
    adsr.Settings.Edited(NADSRSettings::kTremolo) = 0.4;
    adsr.TremoloShapeGenerator->EditShape.Shape = 3;
    adsr.TremoloShapeGenerator->CommitEdit();
    NXmlElement element("ADSR");
    adsr.Store(NStoreContext{NStoreContext::kWrite, &element});
    WriteSettings(folder / (drawn ? "adsr_drawn.xml" : "adsr_stages.xml"), element);
  }
}

} // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s CORPUS_FOLDER\n", argv[0]);
    return 2;
  }
  const std::filesystem::path root(argv[1]);
  // The product's user folders (its settings, its preset files) in a
  // scratch folder: the seeds do not depend on the user's settings.
  char scratch[] = "/tmp/write_fuzz_seeds_XXXXXX";
  if (mkdtemp(scratch) == nullptr) return 1;
  setenv("HOME", scratch, 1);
  setenv("XDG_CONFIG_HOME", (std::string(scratch) + "/.config").c_str(), 1);
  setenv("XDG_DATA_HOME", (std::string(scratch) + "/.local/share").c_str(), 1);
  std::filesystem::create_directories(root / "document");
  std::filesystem::create_directories(root / "library");
  std::filesystem::create_directories(root / "state");
  std::filesystem::create_directories(root / "productstate");
  std::filesystem::create_directories(root / "productpreset");
  std::filesystem::create_directories(root / "links");
  std::filesystem::create_directories(root / "generator");
  WriteStateSeeds(root / "state");
  WriteProductStateSeeds(root / "productstate");
  WriteProductPresetSeeds(root / "productpreset");
  WriteDocumentSeeds(root / "document");
  WriteLibrarySeeds(root / "library");
  WriteLinkSeeds(root / "links");
  WriteGeneratorSeeds(root / "generator");
  std::filesystem::remove_all(scratch);
  return 0;
}

// Saving and loading one large settings document (modules of parameters,
// each with texts, integers, doubles and byte buffers among its attributes) in
// the three stored forms: zlib-compressed NBX, plain NBX and indented text
// XML. Beside them pugixml parses and saves the same document's text XML.
// Each case reports the bytes of its form per second and that form's size.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <pugixml.hpp>
#include <string>

#include "BenchXmlSupport.h"
#include "core/NVariant.h"
#include "io/NMemoryStream.h"
#include "io/NXmlElement.h"
#include "io/NXmlKey.h"
#include "text/NString.h"

namespace {

// These counts set the document's size: 1 root, 120 modules, 120 notes and 120 x 24 = 2880
// parameters. A modulation under about a quarter of the parameters adds some 720, which makes
// roughly 3840 elements.
constexpr int kModules = 120;
constexpr int kParameters = 24;
constexpr int kCurvePoints = 16;

// A small linear congruential generator, so every run builds the same document.
class Numbers {
public:
  uint32_t Next() {
    // Unsigned arithmetic wraps modulo 2^32, which the generator relies on. The lowest bits of
    // such a sequence repeat after short periods, so the shift drops eight of them and leaves
    // values below 2^24.
    mState = mState * 1664525u + 1013904223u;
    return mState >> 8;
  }
  // Steps of one millionth from 0 to 0.999999, so 1 is not reached; a draw of 3250000 gives 0.25.
  double Unit() { return (Next() % 1000000) / 1e6; }

private:
  uint32_t mState = 2024;
};

// The format must take exactly one int. A result longer than 63 characters is cut to fit the
// array.
NString Text(const char* format, int number) {
  char text[64];
  std::snprintf(text, sizeof text, format, number);
  return NString::FromAnsi(text);
}

// The number of draws taken here depends on the values drawn. Adding, removing or moving one
// shifts the sequence for the rest of the document, and the sizes of the stored forms may change
// with it.
void AddParameter(NXmlElement& module, int index, Numbers& numbers) {
  NXmlElement& parameter = module.AddSubItem(Text("P%d", index));
  parameter.SetAttribute(NXmlKey("min"), NVariant(int32_t{0}));
  parameter.SetAttribute(NXmlKey("max"), NVariant(static_cast<int32_t>(numbers.Next() % 20000)));
  parameter.SetAttribute(NXmlKey("value"), NVariant(numbers.Unit()));
  parameter.SetAttribute(NXmlKey("default"), NVariant(0.5));
  parameter.SetAttribute(NXmlKey("text"), NVariant(Text("%d.5 dB", index)));
  parameter.SetAttribute(NXmlKey("flags"), NVariant(static_cast<int32_t>(numbers.Next() % 256)));
  if (numbers.Next() % 3 == 0) {
    float curve[kCurvePoints];
    for (float& point : curve)
      point = static_cast<float>(numbers.Unit());
    NVariant points;
    // The size is in bytes: 16 floats of 4 bytes give 64.
    points.SetBuffer(curve, sizeof curve, false);
    parameter.SetAttribute(NXmlKey("curve"), points);
  }
  if (numbers.Next() % 4 == 0) {
    NXmlElement& modulation = parameter.AddSubItem("Modulation");
    modulation.SetAttribute(NXmlKey("source"),
                            NVariant(Text("LFO %d", static_cast<int>(numbers.Next() % 8))));
    modulation.SetAttribute(NXmlKey("amount"), NVariant(numbers.Unit()));
    // The shift binds tighter than the or. A draw stays below 2^24 and cannot touch bit 40, so the
    // value is always too large for 32 bits.
    modulation.SetAttribute(NXmlKey("stamp"), NVariant(int64_t{1} << 40 | numbers.Next()));
  }
}

// About 4000 elements, four levels deep.
void BuildSettings(NXmlElement& root) {
  Numbers numbers;
  root.SetName("Orvelasettings");
  root.SetAttribute(NXmlKey("Version"), NVariant(int32_t{66048}));
  root.SetAttribute(NXmlKey("Product"), NVariant(NString("Orvela")));
  for (int m = 0; m < kModules; ++m) {
    NXmlElement& module = root.AddSubItem("Module");
    module.SetAttribute(NXmlKey("name"), NVariant(Text("Module %d", m)));
    module.SetAttribute(NXmlKey("type"), NVariant(static_cast<int32_t>(numbers.Next() % 40)));
    module.SetAttribute(NXmlKey("enabled"), NVariant(true));
    for (int p = 0; p < kParameters; ++p)
      AddParameter(module, p, numbers);
    // XML text cannot hold a bare ampersand or opening angle bracket, so this value puts escaping
    // and decoding into the text cases.
    module.AddSubItem("Notes").GetValue() = NVariant(NString("Notes & \"ideas\" <A>"));
  }
}

template <class Save>
NBuffer Saved(Save save) {
  NMemoryStream stream;
  save(stream);
  NBuffer bytes;
  stream.DetachBuffer(bytes);
  return bytes;
}

// The document and its three stored forms, built once.
struct Forms {
  // The document must be complete before the first save, because the three forms are all written
  // from it. The element count is kept for the check in RunLoad.
  Forms() {
    BuildSettings(document);
    elements = CountElements(document);
    zlibNBX = Saved([this](NStream& stream) { document.SaveNBX(stream, true); });
    plainNBX = Saved([this](NStream& stream) { document.SaveNBX(stream, false); });
    text = Saved([this](NStream& stream) { document.WriteXML(stream, false, false); });
    textCopy.assign(reinterpret_cast<const char*>(text.GetData()),
                    static_cast<size_t>(text.GetSize()));
  }

  NXmlElement document;
  int64_t elements = 0;
  NBuffer zlibNBX;
  NBuffer plainNBX;
  NBuffer text;
  std::string textCopy; // the same text XML for pugixml
};

// Built on the first call and shared by all cases. The cases take it before their loops, so the
// building is not timed.
const Forms& GetForms() {
  static const Forms forms;
  return forms;
}

// The rate counts bytes of the stored form, so a compressed case gets a smaller figure than a
// plain one for the same time. Compare time per iteration across forms.
void Report(benchmark::State& state, int64_t formBytes) {
  state.SetBytesProcessed(state.iterations() * formBytes);
  state.counters["bytes"] = static_cast<double>(formBytes);
  state.counters["elements"] = static_cast<double>(GetForms().elements);
}

// The same memory stream for every iteration: each save overwrites the last.
template <class Save>
void RunSave(benchmark::State& state, int64_t formBytes, Save save) {
  NMemoryStream stream;
  for (auto _ : state) {
    // Without the rewind each save would land after the last one, and the position check below
    // would fail from the second iteration on.
    stream.Seek(0, NStream::kFromStart);
    save(stream);
    benchmark::DoNotOptimize(stream.GetData());
  }
  // Each save starts at 0, so the end position is the length of the last save. It must match the
  // form built in Forms, which holds only while both pass the same flags.
  if (stream.GetPosition() != formBytes) state.SkipWithError("a save gave other bytes");
  Report(state, formBytes);
}

template <class Load>
void RunLoad(benchmark::State& state, const NBuffer& form, Load load) {
  NMemoryStream stream;
  stream.AttachBuffer(form); // only read
  // One root serves all iterations: a load that kept the previous tree would fail the count below.
  NXmlElement root;
  for (auto _ : state) {
    stream.Seek(0, NStream::kFromStart);
    load(root, stream);
    benchmark::DoNotOptimize(root.GetSubItems().First());
  }
  // Only the number of elements is compared, not their names, attributes or values.
  if (CountElements(root) != GetForms().elements) state.SkipWithError("a load gave another tree");
  Report(state, form.GetSize());
}

void SaveCompressedNBX(benchmark::State& state) {
  const Forms& forms = GetForms();
  RunSave(state, forms.zlibNBX.GetSize(),
          [&](NStream& stream) { forms.document.SaveNBX(stream, true); });
}

void LoadCompressedNBX(benchmark::State& state) {
  RunLoad(state, GetForms().zlibNBX, [](NXmlElement& root, NStream& stream) { root.Load(stream); });
}

void SaveNBX(benchmark::State& state) {
  const Forms& forms = GetForms();
  RunSave(state, forms.plainNBX.GetSize(),
          [&](NStream& stream) { forms.document.SaveNBX(stream, false); });
}

void LoadNBX(benchmark::State& state) {
  RunLoad(state, GetForms().plainNBX,
          [](NXmlElement& root, NStream& stream) { root.LoadNBX(stream); });
}

void WriteXML(benchmark::State& state) {
  const Forms& forms = GetForms();
  RunSave(state, forms.text.GetSize(),
          [&](NStream& stream) { forms.document.WriteXML(stream, false, false); });
}

void LoadXML(benchmark::State& state) {
  RunLoad(state, GetForms().text, [](NXmlElement& root, NStream& stream) { root.LoadXML(stream); });
}

void PugixmlLoadBuffer(benchmark::State& state) {
  const std::string& text = GetForms().textCopy;
  pugi::xml_document document;
  for (auto _ : state) {
    // load_buffer parses a private copy of the text and drops the document's previous tree, so the
    // shared string can be parsed again in the next iteration.
    if (!document.load_buffer(text.data(), text.size())) state.SkipWithError("pugixml failed");
    benchmark::DoNotOptimize(document.first_child());
  }
  Report(state, static_cast<int64_t>(text.size()));
}

// Appends to one string whose room is kept from iteration to iteration.
class StringWriter : public pugi::xml_writer {
public:
  // pugixml hands over its output in pieces, so each call has to append rather than replace.
  void write(const void* data, size_t size) override {
    text.append(static_cast<const char*>(data), size);
  }
  std::string text;
};

void PugixmlSave(benchmark::State& state) {
  const std::string& text = GetForms().textCopy;
  pugi::xml_document document;
  // Parsed once before the loop, so that only saving is timed.
  if (!document.load_buffer(text.data(), text.size())) state.SkipWithError("pugixml failed");
  StringWriter writer;
  for (auto _ : state) {
    // Without clearing, the text would grow with every iteration, and the size reported below
    // would cover all saves instead of one.
    writer.text.clear();
    document.save(writer, "  ");
    benchmark::DoNotOptimize(writer.text.data());
  }
  // This is the size of pugixml's own output, which need not equal that of the stored text form.
  Report(state, static_cast<int64_t>(writer.text.size()));
}

BENCHMARK(SaveCompressedNBX)->Unit(benchmark::kMillisecond);
BENCHMARK(LoadCompressedNBX)->Unit(benchmark::kMillisecond);
BENCHMARK(SaveNBX)->Unit(benchmark::kMillisecond);
BENCHMARK(LoadNBX)->Unit(benchmark::kMillisecond);
BENCHMARK(WriteXML)->Unit(benchmark::kMillisecond);
BENCHMARK(LoadXML)->Unit(benchmark::kMillisecond);
BENCHMARK(PugixmlLoadBuffer)->Unit(benchmark::kMillisecond);
BENCHMARK(PugixmlSave)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

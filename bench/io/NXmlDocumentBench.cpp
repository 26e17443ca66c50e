// Loading the 3.9 MB settings document of the parser benchmark from its
// stored forms (zlib-compressed NBX, plain NBX, text XML), and saving and
// loading a typed document (modules of parameters, each with texts, integers,
// doubles and byte buffers among its attributes) in the same forms. Every
// case is a first run and the median of repeated runs, beside pugixml parsing
// (or saving) the same document's text XML and counting its elements as the
// loads do; each ratio is printed beside its goal. Goals: every load within
// 1.5x pugixml's parse and NBX loads faster than it, every plain save within
// 3x pugixml's save, and the compressed save within 1.2x of the plain NBX save
// plus zlib compressing the same bytes at the same level.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <pugixml.hpp>
#include <string>
#include <vector>
#include <zlib.h>

#include "bench/BenchXmlSupport.h"
#include "core/containers/NVariant.h"
#include "io/streams/NMemoryStream.h"
#include "io/xml/NXmlElement.h"
#include "io/xml/NXmlKey.h"
#include "text/strings/NString.h"

namespace {

constexpr int kModules = 120;
constexpr int kParameters = 24;
constexpr int kCurvePoints = 16;

// A small linear congruential generator, so every run builds the same document.
class Numbers {
public:
  uint32_t Next() {
    mState = mState * 1664525u + 1013904223u;
    return mState >> 8;
  }
  double Unit() { return (Next() % 1000000) / 1e6; }

private:
  uint32_t mState = 2024;
};

NString Text(const char* format, int number) {
  char text[64];
  std::snprintf(text, sizeof text, format, number);
  return NString::FromAnsi(text);
}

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
    points.SetBuffer(curve, sizeof curve, false);
    parameter.SetAttribute(NXmlKey("curve"), points);
  }
  if (numbers.Next() % 4 == 0) {
    NXmlElement& modulation = parameter.AddSubItem("Modulation");
    modulation.SetAttribute(NXmlKey("source"),
                            NVariant(Text("LFO %d", static_cast<int>(numbers.Next() % 8))));
    modulation.SetAttribute(NXmlKey("amount"), NVariant(numbers.Unit()));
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

// A document in its three stored forms, and its text XML parsed by pugixml
// the way the references load it.
struct Forms {
  explicit Forms(NXmlElement& tree) {
    elements = CountElements(tree);
    zlibNBX = Saved([&](NStream& stream) { tree.SaveNBX(stream, true); });
    plainNBX = Saved([&](NStream& stream) { tree.SaveNBX(stream, false); });
    text = Saved([&](NStream& stream) { tree.WriteXML(stream, false, false); });
    textCopy.assign(reinterpret_cast<const char*>(text.GetData()),
                    static_cast<size_t>(text.GetSize()));
  }

  int64_t elements = 0;
  NBuffer zlibNBX;
  NBuffer plainNBX;
  NBuffer text;
  std::string textCopy; // the same text XML for pugixml
};

// The typed document (texts, integers, doubles and buffers), kept for saving.
NXmlElement& TypedDocument() {
  static NXmlElement document;
  if (document.GetName().IsEmpty()) BuildSettings(document);
  return document;
}

const Forms& TypedForms() {
  static const Forms forms(TypedDocument());
  return forms;
}

// The 3.9 MB settings document of the parser benchmark in the same forms.
const Forms& SettingsForms() {
  static const Forms forms = [] {
    NMemoryStream stream;
    stream.Attach(const_cast<char*>(SettingsDocument().data()),
                  static_cast<int64_t>(SettingsDocument().size()));
    NXmlElement tree;
    tree.ParseXML(stream);
    return Forms(tree);
  }();
  return forms;
}

void Report(benchmark::State& state, const Forms& forms, int64_t formBytes) {
  state.SetBytesProcessed(formBytes);
  state.counters["bytes"] = static_cast<double>(formBytes);
  state.counters["elements"] = static_cast<double>(forms.elements);
}

// pugixml parsing the form's text XML, counting its elements as the loads do.
Reference PugixmlParse(const Forms& forms, double goal, int64_t& elements) {
  return {"pugixml_parse", goal, [&forms, &elements] {
            pugi::xml_document document;
            document.load_buffer(forms.textCopy.data(), forms.textCopy.size());
            elements = CountPugiElements(document);
          }};
}

// pugixml saving the parsed text XML into one string whose room is kept.
class StringWriter : public pugi::xml_writer {
public:
  void write(const void* data, size_t size) override {
    text.append(static_cast<const char*>(data), size);
  }
  std::string text;
};

// The same memory stream for every run: each save overwrites the last.
template <class Save>
void RunSave(benchmark::State& state, int64_t formBytes, double goal, Save save,
             std::vector<Reference> more = {}) {
  const Forms& forms = TypedForms();
  pugi::xml_document document;
  document.load_buffer(forms.textCopy.data(), forms.textCopy.size());
  StringWriter writer;
  NMemoryStream stream;
  std::vector<Reference> references = {{"pugixml_save", goal, [&] {
                                          writer.text.clear();
                                          document.save(writer, "  ");
                                          benchmark::DoNotOptimize(writer.text.data());
                                        }}};
  references.insert(references.end(), more.begin(), more.end());
  RunBeside(
      state,
      [&] {
        stream.Seek(0, NStream::kFromStart);
        save(stream);
        benchmark::DoNotOptimize(stream.GetData());
      },
      references);
  if (stream.GetPosition() != formBytes) state.SkipWithError("a save gave other bytes");
  Report(state, forms, formBytes);
}

// Every run, ours as pugixml's, builds a new tree and ends it, so the first
// run does the same work as the repeated ones.
template <class Load>
void RunLoad(benchmark::State& state, const Forms& forms, const NBuffer& form, double goal,
             Load load) {
  NMemoryStream stream;
  stream.AttachBuffer(form); // only read
  const auto loaded = [&](NXmlElement& root) {
    stream.Seek(0, NStream::kFromStart);
    load(root, stream);
    benchmark::DoNotOptimize(root.GetSubItems().First());
  };
  int64_t pugixmlElements = 0;
  RunBeside(state,
            [&] {
              NXmlElement root;
              loaded(root);
            },
            {PugixmlParse(forms, goal, pugixmlElements)});
  NXmlElement root;
  loaded(root);
  if (CountElements(root) != forms.elements || pugixmlElements != forms.elements)
    state.SkipWithError("a load gave another tree");
  Report(state, forms, form.GetSize());
}

void LoadAny(NXmlElement& root, NStream& stream) {
  root.Load(stream);
}

void LoadPlainNBX(NXmlElement& root, NStream& stream) {
  root.LoadNBX(stream);
}

void LoadText(NXmlElement& root, NStream& stream) {
  root.LoadXML(stream);
}

constexpr double kLoadGoal = 1.5;
constexpr double kNBXLoadGoal = 1.0;
constexpr double kSaveGoal = 3.0;
constexpr double kCompressedSaveGoal = 1.2;
constexpr int kZlibLevel = 9; // the level of the compressed streams' best quality

void SettingsLoadCompressedNBX(benchmark::State& state) {
  const Forms& forms = SettingsForms();
  RunLoad(state, forms, forms.zlibNBX, kLoadGoal, LoadAny);
}

void SettingsLoadNBX(benchmark::State& state) {
  const Forms& forms = SettingsForms();
  RunLoad(state, forms, forms.plainNBX, kNBXLoadGoal, LoadPlainNBX);
}

void SettingsLoadXML(benchmark::State& state) {
  const Forms& forms = SettingsForms();
  RunLoad(state, forms, forms.text, kLoadGoal, LoadText);
}

// The plain NBX save, then zlib's one-call compression of the same bytes.
Reference PlainSaveAndZlib() {
  static NMemoryStream plain;
  static std::vector<Bytef> packed;
  return {"nbx_save_and_zlib", kCompressedSaveGoal, [] {
            plain.Seek(0, NStream::kFromStart);
            TypedDocument().SaveNBX(plain, false);
            const NBuffer& bytes = TypedForms().plainNBX;
            uLongf size = compressBound(static_cast<uLong>(bytes.GetSize()));
            packed.resize(size);
            compress2(packed.data(), &size, bytes.GetData(), static_cast<uLong>(bytes.GetSize()),
                      kZlibLevel);
            benchmark::DoNotOptimize(packed.data());
          }};
}

void SaveCompressedNBX(benchmark::State& state) {
  RunSave(state, TypedForms().zlibNBX.GetSize(), 0,
          [](NStream& stream) { TypedDocument().SaveNBX(stream, true); }, {PlainSaveAndZlib()});
}

void LoadCompressedNBX(benchmark::State& state) {
  const Forms& forms = TypedForms();
  RunLoad(state, forms, forms.zlibNBX, kLoadGoal, LoadAny);
}

void SaveNBX(benchmark::State& state) {
  RunSave(state, TypedForms().plainNBX.GetSize(), kSaveGoal,
          [](NStream& stream) { TypedDocument().SaveNBX(stream, false); });
}

void LoadNBX(benchmark::State& state) {
  const Forms& forms = TypedForms();
  RunLoad(state, forms, forms.plainNBX, kNBXLoadGoal, LoadPlainNBX);
}

void WriteXML(benchmark::State& state) {
  RunSave(state, TypedForms().text.GetSize(), kSaveGoal,
          [](NStream& stream) { TypedDocument().WriteXML(stream, false, false); });
}

void LoadXML(benchmark::State& state) {
  const Forms& forms = TypedForms();
  RunLoad(state, forms, forms.text, kLoadGoal, LoadText);
}

#define ORVELA_CASE(name)                                                                          \
  BENCHMARK(name)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond)

ORVELA_CASE(SettingsLoadCompressedNBX);
ORVELA_CASE(SettingsLoadNBX);
ORVELA_CASE(SettingsLoadXML);
ORVELA_CASE(SaveCompressedNBX);
ORVELA_CASE(LoadCompressedNBX);
ORVELA_CASE(SaveNBX);
ORVELA_CASE(LoadNBX);
ORVELA_CASE(WriteXML);
ORVELA_CASE(LoadXML);

} // namespace

BENCHMARK_MAIN();

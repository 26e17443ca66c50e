// The host's state chunk of a plug-in with 2000 parameters: SaveState beside
// SaveNBX of the same document (compressed), and LoadState beside Load of
// the chunk alone. SaveState adds the driver and the plug-in's Store to the
// save, LoadState the driver, the Store and the notice after a load. The
// goals: SaveState within 1.5x of SaveNBX, LoadState within 3x of Load; the
// ratios are printed after the runs.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchRatioReporter.h"
#include "core/containers/NBuffer.h"
#include "core/containers/NVariant.h"
#include "io/streams/NMemoryStream.h"
#include "io/xml/NXmlAttribute.h"
#include "io/xml/NXmlElement.h"
#include "io/xml/NXmlKey.h"
#include "params/parameters/NParameter.h"
#include "plugin/object/NAudioPlugin.h"
#include "plugin/registry/NAudioPluginInterface.h"

namespace {

constexpr double kSaveGoal = 1.5;
constexpr double kLoadGoal = 3;
constexpr int kParameters = 2000;

class BenchParameter : public NParameter {
public:
  BenchParameter(NParameterOwner* owner, const std::string& name) {
    Setup(owner, NString::FromAnsi(name.c_str()), NString::FromAnsi(name.c_str()), NString());
  }
  double GetNormalized() const override { return value; }
  double value = 0;
};

// Every parameter under "#" and its name; a load takes the attributes in
// the order a save wrote them and searches only for one out of place.
class BenchPlugin : public NAudioPlugin {
public:
  BenchPlugin() : NAudioPlugin(NString("Bench Plug")) {
    for (int i = 0; i < kParameters; ++i) {
      // NBX drops the blanks of attribute names, so stored names have none.
      const std::string name =
          "Module" + std::to_string(i / 40 + 1) + "_Parameter" + std::to_string(i);
      parameters.push_back(std::make_unique<BenchParameter>(this, name));
      parameters.back()->value = (i % 97) / 97.0;
      keys.emplace_back(NString::FromAnsi(("#" + name).c_str()));
    }
  }
  void Store(const NStoreContext& context) override {
    NXmlElement& element = *context.element;
    if (context.IsWriting()) {
      for (int i = 0; i < kParameters; ++i)
        element.SetAttribute(keys[static_cast<size_t>(i)], NVariant(parameters[i]->value));
      return;
    }
    const NXmlAttribute* node = element.GetAttributes().First();
    for (int i = 0; i < kParameters; ++i) {
      const NXmlKey& key = keys[static_cast<size_t>(i)];
      if (node && NXmlKey::Compare(node->GetKey(), key) == 0) {
        parameters[i]->value = node->GetValue().ToDouble();
        node = node->Next();
      } else if (element.HasAttribute(key)) {
        parameters[i]->value = element.GetAttribute().ToDouble();
      }
    }
  }
  std::vector<std::unique_ptr<BenchParameter>> parameters;
  std::vector<NXmlKey> keys;
};

class BenchHost : public NAudioPluginInterface {
public:
  BenchHost() {
    AttachPlugin(std::make_unique<BenchPlugin>(), NString("VST3"));
    GetPlugin()->SetSampleRate(48000);
  }
  ~BenchHost() override { Stop(); }
  void BeginEdit(int32_t) override {}
  void PerformEdit(int32_t, double) override {}
  void EndEdit(int32_t) override {}
  void GenerateMIDIEvent(int32_t, const uint8_t[4]) override {}
};

struct Fixture {
  Fixture() {
    host.SaveState(chunkStream);
    chunk.Resize(chunkStream.GetSize());
    std::copy_n(chunkStream.GetData(), chunkStream.GetSize(), chunk.GetData());
    chunkStream.Seek(0, NStream::kFromStart);
    document.Load(chunkStream);
  }
  BenchHost host;
  NMemoryStream chunkStream;
  NBuffer chunk;
  NXmlElement document; // the document SaveState writes
};

Fixture& TheFixture() {
  static Fixture fixture;
  return fixture;
}

void BM_SaveState(benchmark::State& state) {
  Fixture& f = TheFixture();
  for (auto _ : state) {
    NMemoryStream stream;
    benchmark::DoNotOptimize(f.host.SaveState(stream));
  }
}

void BM_SaveNBX(benchmark::State& state) {
  Fixture& f = TheFixture();
  for (auto _ : state) {
    NMemoryStream stream;
    f.document.SaveNBX(stream, true);
    benchmark::DoNotOptimize(stream.GetSize());
  }
}

void BM_LoadState(benchmark::State& state) {
  Fixture& f = TheFixture();
  for (auto _ : state)
    benchmark::DoNotOptimize(f.host.LoadState(f.chunk));
}

void BM_Load(benchmark::State& state) {
  Fixture& f = TheFixture();
  for (auto _ : state) {
    NMemoryStream stream;
    stream.AttachBuffer(f.chunk);
    NXmlElement document;
    document.Load(stream);
    benchmark::DoNotOptimize(document.GetAttributes().First());
  }
}

BENCHMARK(BM_SaveState)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SaveNBX)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoadState)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Load)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
  BenchRatioReporter reporter;
  RunBenchmarks(argc, argv, reporter);
  const double save = reporter.Ratio("BM_SaveState", "BM_SaveNBX");
  const double load = reporter.Ratio("BM_LoadState", "BM_Load");
  if (save > 0)
    std::printf("SaveState / SaveNBX: %.2fx (goal: within %.1fx) %s\n", save, kSaveGoal,
                GoalVerdict(save, kSaveGoal));
  if (load > 0)
    std::printf("LoadState / Load: %.2fx (goal: within %.0fx) %s\n", load, kLoadGoal,
                GoalVerdict(load, kLoadGoal));
  return 0;
}

// Creating the product's plug-in object beside what its construction cannot
// avoid: inflating and loading the embedded definition block alone. Goal:
// the whole creation within 3x of the load.

#include <benchmark/benchmark.h>

#include "bench/BenchPair.h"
#include "io/streams/NMemoryStream.h"
#include "io/xml/NXmlElement.h"
#include "modular/product/CreatePlugin.h"
#include "modular/product/ProductDefinitionBlock.h"

namespace {

void LoadDefinition(NXmlElement& root) {
  const EmbeddedBlock block = GetProductDefinitionBlock();
  NMemoryStream stream;
  stream.Attach(const_cast<uint8_t*>(block.data), block.size);
  root.Load(stream);
}

void CreatePluginBesideTheDefinitionLoad(benchmark::State& state) {
  const NPluginDescription description{nullptr, NString("Orvela"), NString()};
  BenchPair pair;
  for (auto _ : state) {
    pair.Run(
        [&] {
          auto plugin = CreatePlugin(description);
          benchmark::DoNotOptimize(plugin.get());
        },
        [] {
          NXmlElement root(NString("plugin"));
          LoadDefinition(root);
          benchmark::DoNotOptimize(&root);
        });
  }
  pair.Report(state, 1, 3.0);
}
BENCHMARK(CreatePluginBesideTheDefinitionLoad)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();

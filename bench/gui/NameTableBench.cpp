// The standard icon look-up beside a std::unordered_map from the lower-cased
// name, which must fold each name it is asked for as the look-up's case-blind
// comparison does. Both are asked for the 138 icon names in the spelling of
// the descriptions (lower case, every fifth capitalised) and for names they
// do not hold, through an NString; the goal is 1.5 times the map's time.

#include <benchmark/benchmark.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "bench/BenchPair.h"
#include "gui/descriptions/NStandardNames.h"

namespace {

std::vector<NString> Queries() {
  std::vector<NString> queries;
  int32_t index = 0;
  const auto add = [&](const char* name) {
    std::string text = name;
    if (index++ % 5 == 0) text[0] = static_cast<char>(text[0] - 'a' + 'A');
    queries.push_back(NString::FromAnsi(text.c_str()));
  };
  for (const char* name : NStandardNames::kStdIcons)
    add(name);
  for (const char* name : {"arrows", "rotate", "zoom", "bookmark", "trash"})
    add(name);
  return queries;
}

std::u16string Folded(const char* name) {
  std::u16string text;
  for (; *name; ++name)
    text += *name >= 'A' && *name <= 'Z' ? static_cast<char16_t>(*name + 32) : *name;
  return text;
}

void StdIconFromNameBesideUnorderedMap(benchmark::State& state) {
  std::unordered_map<std::u16string, int32_t> icons;
  for (int32_t i = 0; i < NStandardNames::kStdIconCount; ++i)
    icons.emplace(Folded(NStandardNames::kStdIcons[i]), i);
  const std::vector<NString> queries = Queries();
  StdIconFromName(queries[0]); // the look-up builds its table on first use
  std::u16string key;
  key.reserve(64);
  BenchPair pair;
  for (auto _ : state) {
    pair.Run(
        [&] {
          for (const NString& name : queries)
            benchmark::DoNotOptimize(StdIconFromName(name));
        },
        [&] {
          for (const NString& name : queries) {
            key.clear();
            for (int32_t i = 0; i < name.Length(); ++i) {
              const char16_t unit = name.UnitAt(i);
              key += unit >= u'A' && unit <= u'Z' ? static_cast<char16_t>(unit + 32) : unit;
            }
            const auto found = icons.find(key);
            benchmark::DoNotOptimize(found == icons.end() ? -1 : found->second);
          }
        });
  }
  pair.Report(state, static_cast<int64_t>(queries.size()), 1.5);
}
BENCHMARK(StdIconFromNameBesideUnorderedMap);

} // namespace

BENCHMARK_MAIN();

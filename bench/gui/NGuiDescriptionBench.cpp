// The GUI description registry's look-up beside a std::unordered_map from
// the lower-cased name, which must fold each name it is asked for as the
// registry's case-blind look-up does. Both are asked for the 77 registered
// names in the spelling of the descriptions (lower case, a few capitalised)
// and for names they do not hold, through the element's NString name; no goal
// is set, the ratio is reported.

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "bench/BenchPair.h"
#include "gui/descriptions/NGuiDescription.h"

namespace {

std::vector<NString> Queries() {
  std::vector<NString> queries;
  const auto add = [&](const char* name, int32_t index) {
    std::string text = name;
    if (index % 5 == 0) text[0] = static_cast<char>(text[0] - 'a' + 'A');
    queries.push_back(NString::FromAnsi(text.c_str()));
  };
  int32_t index = 0;
  for (const char* name : NGuiDescriptionNames::kElements) add(name, index++);
  for (const char* name : NGuiDescriptionNames::kValues) add(name, index++);
  for (const char* name : {"item", "value", "maxvalue", "gridx", "labels"}) add(name, index++);
  return queries;
}

std::u16string Folded(const NString& name) {
  std::u16string text;
  for (int32_t i = 0; i < name.Length(); ++i) {
    const char16_t unit = name.UnitAt(i);
    text += unit >= u'A' && unit <= u'Z' ? static_cast<char16_t>(unit + 32) : unit;
  }
  return text;
}

void LookUpBesideUnorderedMap(benchmark::State& state) {
  const NGuiDescription registry;
  std::unordered_map<std::u16string, const NGuiDescriptionType*> elements;
  std::unordered_map<std::u16string, const NGuiDescriptionType*> values;
  for (const char* name : NGuiDescriptionNames::kElements)
    elements.emplace(Folded(NString::FromAnsi(name)), registry.FindElementType(NString::FromAnsi(name)));
  for (const char* name : NGuiDescriptionNames::kValues)
    values.emplace(Folded(NString::FromAnsi(name)), registry.FindValueType(NString::FromAnsi(name)));
  const std::vector<NString> queries = Queries();
  std::u16string key;
  key.reserve(64);
  BenchPair pair;
  for (auto _ : state) {
    pair.Run(
        [&] {
          for (const NString& name : queries) {
            benchmark::DoNotOptimize(registry.FindElementType(name));
            benchmark::DoNotOptimize(registry.FindValueType(name));
          }
        },
        [&] {
          for (const NString& name : queries) {
            key.clear();
            for (int32_t i = 0; i < name.Length(); ++i) {
              const char16_t unit = name.UnitAt(i);
              key += unit >= u'A' && unit <= u'Z' ? static_cast<char16_t>(unit + 32) : unit;
            }
            const auto element = elements.find(key);
            benchmark::DoNotOptimize(element == elements.end() ? nullptr : element->second);
            const auto value = values.find(key);
            benchmark::DoNotOptimize(value == values.end() ? nullptr : value->second);
          }
        });
  }
  pair.Report(state, static_cast<int64_t>(2 * queries.size()), 0);
}
BENCHMARK(LookUpBesideUnorderedMap);

} // namespace

BENCHMARK_MAIN();

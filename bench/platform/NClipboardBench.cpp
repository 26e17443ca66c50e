// A document through the clipboard in its packed form: CopyXml (NBX, zlib
// level 9, "$" and base64, put as Unicode text) and PasteXml (the text read
// back, decoded, inflated and parsed) of a document of about 100 KB of
// NBX, beside compress2 (level 9) and uncompress of the same NBX bytes with
// a plain base64 encode and decode between them. Goal: within 2x.

#include <benchmark/benchmark.h>

#include <zlib.h>

#include <string>
#include <vector>

#include "bench/BenchPair.h"
#include "io/streams/NMemoryStream.h"
#include "io/xml/NXmlElement.h"
#include "platform/ui/NClipboard.h"

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+-";

// A preset store of varied values whose plain NBX is about 100 KB.
void BuildDocument(NXmlElement& root) {
  root.SetName(NString("presets"));
  uint32_t seed = 2654435761u;
  for (int32_t p = 0; p < 545; ++p) {
    NXmlElement& preset = root.AddSubItem(NString("preset"));
    preset.SetAttribute(NXmlKey("name"),
                        NVariant(NString::FromAnsi(("Preset " + std::to_string(p)).c_str())));
    for (int32_t a = 0; a < 12; ++a) {
      seed = seed * 1664525u + 1013904223u;
      preset.SetAttribute(NXmlKey(NString::FromAnsi(("p" + std::to_string(a)).c_str())),
                          NVariant(double(seed % 100000u) / 100000.0));
    }
  }
}

std::string Base64(const std::vector<Bytef>& bytes, size_t size) {
  std::string text;
  text.reserve((size + 2) / 3 * 4);
  for (size_t i = 0; i < size; i += 3) {
    const uint32_t group = uint32_t(bytes[i]) << 16 |
                           (i + 1 < size ? uint32_t(bytes[i + 1]) << 8 : 0) |
                           (i + 2 < size ? bytes[i + 2] : 0);
    text += kAlphabet[group >> 18];
    text += kAlphabet[group >> 12 & 63];
    text += i + 1 < size ? kAlphabet[group >> 6 & 63] : '=';
    text += i + 2 < size ? kAlphabet[group & 63] : '=';
  }
  return text;
}

std::vector<Bytef> FromBase64(const std::string& text) {
  int8_t value[256];
  for (int8_t& v : value)
    v = -1;
  for (int i = 0; i < 64; ++i)
    value[uint8_t(kAlphabet[i])] = int8_t(i);
  std::vector<Bytef> bytes;
  bytes.reserve(text.size() / 4 * 3);
  uint32_t group = 0;
  int count = 0;
  for (const char c : text) {
    const int8_t v = value[uint8_t(c)];
    if (v < 0) break;
    group = group << 6 | uint32_t(v);
    if (++count == 4) {
      bytes.push_back(Bytef(group >> 16));
      bytes.push_back(Bytef(group >> 8));
      bytes.push_back(Bytef(group));
      count = 0;
      group = 0;
    }
  }
  if (count >= 2) bytes.push_back(Bytef(group >> (count == 2 ? 4 : 10)));
  if (count == 3) bytes.push_back(Bytef(group >> 2));
  return bytes;
}

void CopyAndPaste(benchmark::State& state) {
  NXmlElement document;
  BuildDocument(document);
  NMemoryStream nbx;
  document.SaveNBX(nbx, false);
  const std::vector<Bytef> plain(nbx.GetData(), nbx.GetData() + nbx.GetSize());
  std::vector<Bytef> packed(compressBound(uLong(plain.size())));
  std::vector<Bytef> unpacked(plain.size());

  BenchPair pair;
  for (auto _ : state) {
    pair.Run(
        [&] {
          NClipboard::CopyXml(document, false);
          NXmlElement pasted;
          NClipboard::PasteXml(pasted);
          benchmark::DoNotOptimize(pasted.CountSubItems(NString("preset")));
        },
        [&] {
          uLongf size = uLongf(packed.size());
          compress2(packed.data(), &size, plain.data(), uLong(plain.size()), 9);
          const std::vector<Bytef> decoded = FromBase64(Base64(packed, size));
          uLongf out = uLongf(unpacked.size());
          uncompress(unpacked.data(), &out, decoded.data(), uLong(decoded.size()));
          benchmark::DoNotOptimize(unpacked.data());
        });
  }
  state.counters["nbx_bytes"] = double(plain.size());
  pair.Report(state, 1, 2.0);
}

} // namespace

BENCHMARK(CopyAndPaste)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();

// Build-time tool: turns an XML source document into the C++ source of a
// constant block holding the document as zlib-compressed NBX, the form the
// library embeds and loads with NXmlElement::Load.
//
//   orvela_embed_document <source.xml> <output.cpp> <symbol>
//
// The output defines <symbol>Data (the bytes) and <symbol>Size. In the
// source, a <nested-document> element stands for a document inside its
// parent: its only child becomes the parent's value as "$" and the base64
// text of that child's zlib-compressed NBX form. A <doubles> element's
// blank-separated numbers become its parent's value as little-endian
// doubles, and a <wow-sample seed="n"/> element its parent's value as the
// FLAC stream of one cycle of a tape-wow curve drawn from that seed. Every
// element value is trimmed of the layout's blanks and line breaks.

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <locale>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/containers/NBase64.h"
#include "core/containers/NException.h"
#include "dsp/kernels/oscillator/NOscTable.h"
#include "io/streams/NMemoryStream.h"
#include "io/xml/NXmlElement.h"
#include "signal/samples/NAudioSamples.h"

namespace {

const NString kNestedName("nested-document");
const NString kDoublesName("doubles");
const NString kWowName("wow-sample");

// The wow cycle: a few low harmonics of one period, amplitudes falling with
// their number, peak 0.95, so the table loops without a step.
constexpr int32_t kWowHarmonics = 6;
constexpr double kWowPeak = 0.95;
constexpr double kTwoPi = 6.283185307179586;

void TrimValue(NXmlElement& element) {
  if (element.GetValue().GetType() != NVariant::kText) return;
  NString text = element.GetValue().ToString();
  text.TrimLeft();
  text.TrimRight();
  element.GetValue() = NVariant(text);
}

NString NestedValue(const NXmlElement& nested) {
  const NXmlElement* document = nested.GetSubItems().First();
  if (!document || document->Next())
    NException::Raise("A nested-document element holds exactly one element.");
  NMemoryStream stream;
  document->SaveNBX(stream, true);
  NString text;
  return EncodeBase64(stream, text, true, true);
}

std::vector<double> ParseDoubles(const NXmlElement& element) {
  static_assert(std::endian::native == std::endian::little, "the values are stored as in memory");
  const NBuffer bytes = element.GetValue().ToString().ToUtf8(true);
  std::istringstream in(reinterpret_cast<const char*>(bytes.GetData()));
  in.imbue(std::locale::classic());
  std::vector<double> values;
  for (double value; in >> value;)
    values.push_back(value);
  if (!in.eof() || values.empty())
    NException::Raise("A doubles element holds blank-separated numbers only.");
  return values;
}

// xorshift64: the same seed gives the same curve on every build machine.
class SeededDraws {
public:
  explicit SeededDraws(uint64_t seed) : mState(seed * 0x9E3779B97F4A7C15ull + 1) {}
  double Next() {
    mState ^= mState << 13;
    mState ^= mState >> 7;
    mState ^= mState << 17;
    return static_cast<double>(mState >> 11) / 9007199254740992.0;
  }

private:
  uint64_t mState;
};

std::vector<float> WowCycle(uint64_t seed) {
  SeededDraws draws(seed);
  double amplitude[kWowHarmonics], phase[kWowHarmonics];
  for (int32_t h = 0; h < kWowHarmonics; ++h) {
    amplitude[h] = (0.5 + 0.5 * draws.Next()) / (h + 1);
    phase[h] = kTwoPi * draws.Next();
  }
  std::vector<double> curve(kOscTableSize);
  double peak = 0;
  for (int32_t i = 0; i < kOscTableSize; ++i) {
    const double t = kTwoPi * i / kOscTableSize;
    for (int32_t h = 0; h < kWowHarmonics; ++h)
      curve[i] += amplitude[h] * std::sin((h + 1) * t + phase[h]);
    peak = std::max(peak, std::fabs(curve[i]));
  }
  std::vector<float> cycle(kOscTableSize);
  for (int32_t i = 0; i < kOscTableSize; ++i)
    cycle[i] = static_cast<float>(curve[i] * kWowPeak / peak);
  return cycle;
}

void SetWowSample(NXmlElement& target, const NXmlElement& wow) {
  const int64_t seed = wow.GetRequiredAttribute("seed").ToInt64();
  std::vector<float> cycle = WowCycle(static_cast<uint64_t>(seed));
  float* channel = cycle.data();
  NAudioSamples samples;
  samples.AttachExternal(&channel, 1, kOscTableSize, 0);
  NMemoryStream stream;
  samples.WriteFlac(stream);
  samples.DetachExternal();
  target.SetValueData(stream.GetData(), stream.GetSize(), false);
}

void ReplaceByValue(NXmlElement& element) {
  NXmlElement& parent = *element.GetParent();
  if (element.GetName() == kNestedName) {
    parent.GetValue() = NVariant(NestedValue(element));
  } else if (element.GetName() == kDoublesName) {
    const std::vector<double> values = ParseDoubles(element);
    parent.SetValueData(values.data(), static_cast<int64_t>(values.size() * sizeof(double)), false);
  } else {
    SetWowSample(parent, element);
  }
  element.Delete();
}

bool IsDirective(const NXmlElement& element) {
  const NString& name = element.GetName();
  return name == kNestedName || name == kDoublesName || name == kWowName;
}

// Pre-order collects parents before children; replacing in reverse order
// embeds inner documents into their parents first.
void ApplyDirectives(NXmlElement& root) {
  std::vector<NXmlElement*> directives;
  NXmlTreeIterator walk;
  for (walk.Begin(root); walk.Next();) {
    TrimValue(*walk.Current());
    if (IsDirective(*walk.Current())) directives.push_back(walk.Current());
  }
  TrimValue(root);
  for (auto at = directives.rbegin(); at != directives.rend(); ++at)
    ReplaceByValue(**at);
}

std::string ReadFile(const char* path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error(std::string("cannot read ") + path);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string CppSource(NMemoryStream& block, const std::string& symbol) {
  std::ostringstream out;
  out << "// Generated at build time by orvela_embed_document; not edited by hand.\n"
      << "#include <cstdint>\n\n"
      << "extern const uint8_t " << symbol << "Data[] = {";
  for (int64_t i = 0; i < block.GetSize(); ++i)
    out << (i % 16 == 0 ? "\n   " : "") << ' ' << static_cast<int>(block.GetData()[i]) << ',';
  out << "\n};\nextern const int64_t " << symbol << "Size = " << block.GetSize() << ";\n";
  return out.str();
}

} // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s <source.xml> <output.cpp> <symbol>\n", argv[0]);
    return 2;
  }
  try {
    std::string text = ReadFile(argv[1]);
    NMemoryStream source;
    source.Attach(text.data(), static_cast<int64_t>(text.size()));
    NXmlElement root;
    root.LoadXML(source);
    ApplyDirectives(root);
    NMemoryStream block;
    root.SaveNBX(block, true);
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out << CppSource(block, argv[3]);
    if (!out) throw std::runtime_error(std::string("cannot write ") + argv[2]);
  } catch (NException& error) {
    const NBuffer message = error.GetMessage().ToUtf8(true);
    std::fprintf(stderr, "%s: %s\n", argv[1], reinterpret_cast<const char*>(message.GetData()));
    return 1;
  } catch (std::exception& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 1;
  }
  return 0;
}

#pragma once
// What the product's format checks share: the product made as the shipped
// library makes it (its creators are installed when the program loads, by
// the library's own entry source), the signals the blocks carry, and the
// delay an impulse comes out with.

#include <gtest/gtest.h>

#include "SanitizerBuild.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "core/threads/NScopedLock.h"
#include "io/streams/NMemoryStream.h"
#include "io/xml/NXmlElement.h"
#include "io/xml/NXmlWriter.h"
#include "modular/product/CustomPlugin.h"
#include "multiparams/NMultiParameter.h"
#include "params/ParameterTestSupport.h"
#include "platform/os/NMessageBoxStandIn.h"

namespace producthost {

// Another product's state as text XML, whose root is not the product's.
constexpr char kForeignState[] = "<OtherProductsettings Bypass=\"0\"/>";

// Test sample rate and the largest block the hosts announce.
constexpr double kRate = 48000;
constexpr int32_t kMaxBlock = 512;

// The sanitizer builds run the product several times slower: the longest
// checks take fewer of their cases there.
#if defined(TESTS_UNDER_ASAN) || defined(TESTS_UNDER_TSAN)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

// Sample i of channel c of one long test signal: two sines and a little
// broadband content, so every band of the product carries something.
inline float Signal(int32_t c, int64_t i) {
  const double t = static_cast<double>(i);
  const double noise = std::sin(t * t * 1e-5 + c); // a slow chirp
  return static_cast<float>(0.3 * std::sin(0.013 * (c + 1) * t) + 0.2 * std::sin(0.31 * t) +
                            0.1 * noise);
}

// The host's parameters: the public multiparameters, in their order.
constexpr int32_t kPublicMultiParameters = 56;

// A name as the formats hand it to hosts: 8-bit text.
inline std::string HostText(const NString& text) {
  const NBuffer bytes = text.ToAnsi(false);
  return std::string(reinterpret_cast<const char*>(bytes.GetData()),
                     static_cast<size_t>(bytes.GetSize()));
}

// Multiparameter i's own name, shortened to limit characters.
inline std::string MultiParameterName(NAudioPlugin& plugin, int32_t i, int32_t limit = 128) {
  auto& multi = static_cast<NMultiParameter&>(*plugin.GetMultiParameters()[static_cast<size_t>(i)]);
  return HostText(NString::Abbreviate(multi.Name(), limit));
}

// Renames multiparameter i, as its editor does, and runs the editor's
// set-up that follows.
inline void RenameMultiParameter(NAudioPlugin& plugin, int32_t i, const std::string& name) {
  auto& multi = static_cast<NMultiParameter&>(*plugin.GetMultiParameters()[static_cast<size_t>(i)]);
  {
    const NScopedLock registry(plugin.GetRegistryLock(), true, true);
    multi.Name() = NString::FromAnsi(name.c_str());
  }
  plugin.SetupGUI();
}

// The value a preset document of the product holds for multiparameter i.
inline double StoredPresetValue(NAudioPlugin& plugin, int32_t i) {
  NXmlElement root(NString("preset"));
  static_cast<CustomPlugin&>(plugin).StorePresetDocument(root, NString());
  return root.GetAttributeText(NString::FromInt(i + 1, 10, 0, u' '), NString()).ToDouble();
}

// Draws of a normalised value for every public multiparameter: 100, 10
// under the sanitizers. Every fifth draw puts each value on an end.
inline std::vector<std::vector<double>> ParameterDraws(uint32_t seed) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  std::vector<std::vector<double>> draws(kSanitized ? 10 : 100);
  for (size_t k = 0; k < draws.size(); ++k)
    for (int32_t i = 0; i < kPublicMultiParameters; ++i)
      draws[k].push_back(k % 5 == 4 ? (random() % 2 ? 1.0 : 0.0) : unit(random));
  return draws;
}

// The parameters whose value differs between two read-backs, as
// "index: before -> after" lines; empty when all agree.
inline std::string ChangedValues(const std::vector<double>& before,
                                 const std::vector<double>& after) {
  std::string changed;
  for (size_t i = 0; i < before.size() && i < after.size(); ++i)
    if (before[i] != after[i])
      changed += std::to_string(i) + ": " + std::to_string(before[i]) + " -> " +
                 std::to_string(after[i]) + "\n";
  return changed;
}

// A state document as the formats save it whose A snapshot is a text, no
// block of values.
inline std::vector<uint8_t> StateWithDamagedSnapshot(const std::vector<uint8_t>& good,
                                                     const char* text = "no values") {
  NMemoryStream stream;
  stream.Write(good.data(), static_cast<int64_t>(good.size()));
  stream.Seek(0, NStream::kFromStart);
  NXmlElement root;
  root.Load(stream);
  NXmlElement* snapshot = root.FindSubItem(NString("a"));
  EXPECT_NE(snapshot, nullptr);
  if (snapshot) snapshot->GetValue() = NVariant(NString::FromAnsi(text));
  NMemoryStream saved;
  root.SaveNBX(saved, true);
  return std::vector<uint8_t>(saved.GetData(), saved.GetData() + saved.GetSize());
}

// A saved state as indented XML text, for a failed comparison to show.
inline std::string StateText(const std::vector<uint8_t>& state) {
  NMemoryStream stream;
  stream.Write(state.data(), static_cast<int64_t>(state.size()));
  stream.Seek(0, NStream::kFromStart);
  NXmlElement root;
  root.Load(stream);
  NMemoryStream text;
  NXmlWriter writer(text);
  writer.WriteIndented(root);
  writer.Finish();
  return std::string(reinterpret_cast<const char*>(text.GetData()),
                     static_cast<size_t>(text.GetSize()));
}

// The sample offset of the loudest output sample: the delay of an impulse.
inline int32_t PeakOffset(const std::vector<float>& out) {
  int32_t at = 0;
  for (int32_t i = 1; i < static_cast<int32_t>(out.size()); ++i)
    if (std::fabs(out[i]) > std::fabs(out[at])) at = i;
  return at;
}

// The largest sample difference of two renders; infinite when their
// lengths differ.
inline double MaxDifference(const std::vector<float>& a, const std::vector<float>& b) {
  if (a.size() != b.size()) return INFINITY;
  double largest = 0;
  for (size_t i = 0; i < a.size(); ++i)
    largest = std::max(largest, static_cast<double>(std::fabs(a[i] - b[i])));
  return largest;
}

inline bool AllFinite(const std::vector<float>& samples) {
  for (float sample : samples)
    if (!std::isfinite(sample)) return false;
  return true;
}

// The event queue on and message boxes answered without a window.
class ProductHostTest : public parametertest::SignalTest {
protected:
  void SetUp() override {
    SignalTest::SetUp();
    mPrevious = SetMessageBoxHandler(
        [](const NString&, const NString&, uint32_t) { return int32_t{kNMessageBoxAnswerOk}; });
  }
  void TearDown() override {
    SetMessageBoxHandler(mPrevious);
    SignalTest::TearDown();
  }

private:
  NMessageBoxHandler mPrevious = nullptr;
};

} // namespace producthost

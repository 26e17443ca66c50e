// The product's state through its host interface: what a saved instance
// sounds like comes back in the instance that loads it, and every stored
// form loads back to the same bytes.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cfenv>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "ProductTestSupport.h"
#include "SanitizerBuild.h"
#include "ShownPresetsWindows.h"
#include "core/containers/NBuffer.h"
#include "io/TestFolder.h"
#include "io/store/NStoreContext.h"
#include "io/streams/NMemoryStream.h"
#include "io/xml/NXmlDocument.h"
#include "io/xml/NXmlElement.h"
#include "modular/product/CreatePlugin.h"
#include "modular/product/CustomPlugin.h"
#include "modular/product/NPluginPresetsWindow.h"
#include "modular/product/NPresetDisplay.h"
#include "multiparams/NMultiParameter.h"
#include "platform/os/NMessageBoxStandIn.h"
#include "plugin/FakeHostInterface.h"

namespace productstatetest {

constexpr int32_t kRate = 48000;
constexpr int32_t kBlock = 512;
constexpr int32_t kPublic = 56;
constexpr int32_t kBlocks = 40;

int32_t NoBox(const NString&, const NString&, uint32_t) {
  return kNMessageBoxAnswerOk;
}

// The product with a documents folder of its own for its preset files.
class FiledProduct : public CustomPlugin {
public:
  explicit FiledProduct(const std::string& documents)
      : CustomPlugin(NPluginDescription{nullptr, NString("Orvela"), NString()}),
        mDocuments(NString::FromAnsi(documents.c_str())) {}

protected:
  NString GetDocumentsFolder(bool) override { return mDocuments; }

private:
  NString mDocuments;
};

std::string Utf8Text(const NString& text) {
  const NBuffer bytes = text.ToUtf8(false);
  return std::string(reinterpret_cast<const char*>(bytes.GetData()),
                     static_cast<size_t>(bytes.GetSize()));
}

// One product instance behind a host interface, set up for stereo blocks.
struct Instance {
  Instance() { plugin = producttest::AttachProduct(host, kRate, kBlock); }
  // Its preset files in documents.
  explicit Instance(const std::string& documents) {
    plugin =
        producttest::AttachProduct(host, std::make_unique<FiledProduct>(documents), kRate, kBlock);
  }
  NMultiParameter& Multi(int32_t i) {
    return static_cast<NMultiParameter&>(*plugin->GetMultiParameters()[static_cast<size_t>(i)]);
  }
  // The host's change of public multiparameter i (from 0).
  void Set(int32_t i, double value) {
    const int32_t index = plugin->GetParameterIndex(&Multi(i).GetHostParameter());
    plugin->SetParameterNormalized(0x7FFFFFFF, index, value);
  }
  std::vector<uint8_t> Save() {
    NMemoryStream stream;
    EXPECT_TRUE(host.SaveState(stream));
    return std::vector<uint8_t>(stream.GetData(), stream.GetData() + stream.GetSize());
  }
  // The state as SaveState makes it, in one of the stored forms.
  std::vector<uint8_t> Save(NXmlDocument::Form form) {
    NXmlElement root(host.GetStateRootName());
    plugin->StoreLock(NStoreContext{NStoreContext::kWrite | NStoreContext::kHashKeys, &root}, true,
                      true);
    DisableNBX = form == NXmlDocument::kZlibXML || form == NXmlDocument::kPlainXML;
    NMemoryStream stream;
    root.SaveNBX(stream, form == NXmlDocument::kZlibNBX || form == NXmlDocument::kZlibXML);
    DisableNBX = false;
    return std::vector<uint8_t>(stream.GetData(), stream.GetData() + stream.GetSize());
  }
  // A slot's preset folder and name in a saved state, as "folder|name".
  static std::string SavedPresetPlace(const std::vector<uint8_t>& state, const char* slot) {
    NMemoryStream stream;
    stream.Write(state.data(), static_cast<int64_t>(state.size()));
    stream.Seek(0, NStream::kFromStart);
    NXmlElement root;
    try {
      root.Load(stream);
    } catch (NException& error) {
      return "unreadable: " + Utf8Text(error.GetMessage());
    }
    const auto text = [&](const char* key) {
      return Utf8Text(
          root.GetAttributeText(NString::FromAnsi(key).Append(NString::FromAnsi(slot)), NString()));
    };
    return text("PresetFolder") + "|" + text("PresetName");
  }
  bool Load(std::vector<uint8_t> bytes) {
    NBuffer buffer;
    buffer.Attach(bytes.data(), static_cast<int64_t>(bytes.size()));
    return host.LoadState(buffer);
  }
  // Both outputs of blocks of a fixed signal, one channel after the other
  // in each block.
  std::vector<float> Render() {
    std::vector<float> in[2], out[2], rendered;
    float* inputs[2];
    float* outputs[2];
    for (int32_t c = 0; c < 2; ++c) {
      in[c].resize(kBlock);
      out[c].resize(kBlock);
      inputs[c] = in[c].data();
      outputs[c] = out[c].data();
    }
    for (int32_t b = 0; b < kBlocks; ++b) {
      for (int32_t c = 0; c < 2; ++c)
        for (int32_t i = 0; i < kBlock; ++i) {
          const double t = static_cast<double>(b * kBlock + i);
          in[c][static_cast<size_t>(i)] =
              static_cast<float>(0.3 * std::sin(0.013 * (c + 1) * t) + 0.2 * std::sin(0.31 * t));
        }
      plugin->ProcessBlock(inputs, outputs, kBlock, nullptr);
      for (int32_t c = 0; c < 2; ++c)
        rendered.insert(rendered.end(), out[c].begin(), out[c].end());
    }
    return rendered;
  }

  FakeHostInterface host;
  NAudioPlugin* plugin = nullptr;
};

// The first sample where two renderings differ, or -1.
int64_t FirstDifference(const std::vector<float>& a, const std::vector<float>& b) {
  if (a.size() != b.size()) return 0;
  const auto hit = std::mismatch(a.begin(), a.end(), b.begin());
  return hit.first == a.end() ? -1 : hit.first - a.begin();
}

// A position away from the multiparameter's present one, spread over the
// range by its number; a stepped one (a switch) moves to its next step, as a
// host sends it.
double Moved(NMultiParameter& multi, int32_t i) {
  const double now = multi.Value().GetNormalized();
  const int32_t steps = multi.GetReportedStepCount();
  if (steps >= 2) {
    const int64_t step = (std::llround(now * (steps - 1)) + 1) % steps;
    return static_cast<double>(step) / (steps - 1);
  }
  const double spread = std::fmod(0.37 + 0.61 * i, 1.0);
  return std::fabs(spread - now) > 0.2 ? spread : std::fmod(now + 0.5, 1.0);
}

class ProductStateTest : public ::testing::Test {
protected:
  void SetUp() override {
    mPrevious = SetMessageBoxHandler(NoBox);
    NMultiParameter::InstallCreator();
  }
  void TearDown() override {
    PluginChildCreators() = NPluginChildCreators();
    SetMessageBoxHandler(mPrevious);
  }

private:
  NMessageBoxHandler mPrevious = nullptr;
};

// Band 1's gain has two writers: its own Gain and Bypass B1, which holds it
// at 0 dB while the band is bypassed. A fresh instance plays what its
// parameters show: the same as one whose host moved every parameter away and
// back (the bypasses stay off, as they are).
TEST_F(ProductStateTest, AFreshInstanceSoundsAsItsParametersRead) {
  Instance fresh, set;
  std::vector<double> values;
  for (int32_t i = 0; i < kPublic; ++i)
    values.push_back(set.Multi(i).Value().GetNormalized());
  for (const bool back : {false, true})
    for (int32_t i = 0; i < kPublic; ++i)
      if (!set.Multi(i).ControlsMPs())
        set.Set(i, back ? values[static_cast<size_t>(i)] : Moved(set.Multi(i), i));
  set.plugin->Setup();
  EXPECT_EQ(FirstDifference(fresh.Render(), set.Render()), -1);
}

// The host toggles every band bypass at run time, the last toggles as the
// case says, with other changes in between: each band then sounds as its
// parameters read, the same as a fresh instance set to the final values.
TEST_F(ProductStateTest, BandBypassTogglesLeaveEachBandAsItsParametersRead) {
  struct Case {
    const char* what;
    std::vector<double> toggles;
    bool gainMovedWhileBypassed;
  };
  const Case cases[] = {Case{"on, off", {1, 0}, false}, Case{"on, off, on", {1, 0, 1}, false},
                        Case{"on, off, on, off", {1, 0, 1, 0}, false},
                        Case{"gain moved while bypassed, then off", {1, 0}, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Instance fresh, toggled;
    std::vector<int32_t> bypasses;
    for (int32_t i = 0; i < kPublic; ++i)
      if (toggled.Multi(i).ControlsMPs()) bypasses.push_back(i);
    ASSERT_EQ(bypasses.size(), 5u);
    for (size_t t = 0; t < c.toggles.size(); ++t) {
      for (const int32_t b : bypasses)
        toggled.Set(b, c.toggles[t]);
      // The bands' gains and every other continuous control move while
      // the bands are bypassed.
      if (c.gainMovedWhileBypassed && t == 0)
        for (int32_t i = 0; i < kPublic; ++i)
          if (toggled.Multi(i).GetReportedStepCount() < 2)
            toggled.Set(i, Moved(toggled.Multi(i), i));
    }
    if (c.gainMovedWhileBypassed)
      for (int32_t i = 0; i < kPublic; ++i)
        fresh.Set(i, toggled.Multi(i).Value().GetNormalized());
    for (const int32_t b : bypasses)
      fresh.Set(b, c.toggles.back());
    toggled.plugin->Setup();
    fresh.plugin->Setup();
    EXPECT_EQ(FirstDifference(fresh.Render(), toggled.Render()), -1);
  }
}

TEST_F(ProductStateTest, AReloadedInstanceSoundsAsTheSavedOne) {
  struct Case {
    const char* what;
    bool moved;
  };
  for (const Case& c : {Case{"default patch", false}, Case{"every multiparameter moved", true}}) {
    SCOPED_TRACE(c.what);
    Instance saved, loaded;
    if (c.moved)
      for (int32_t i = 0; i < kPublic; ++i)
        saved.Set(i, Moved(saved.Multi(i), i));
    saved.plugin->Setup();
    ASSERT_TRUE(loaded.Load(saved.Save()));
    for (int32_t i = 0; i < kPublic; ++i)
      ASSERT_EQ(loaded.Multi(i).GetProcessingValue(), saved.Multi(i).GetProcessingValue()) << i;
    EXPECT_EQ(FirstDifference(saved.Render(), loaded.Render()), -1);
  }
}

// The host's changes, both slots different, and an editor size: the state
// has something in every key it writes.
void MoveEverything(Instance& instance) {
  for (int32_t i = 0; i < kPublic; ++i)
    instance.Set(i, Moved(instance.Multi(i), i));
  instance.plugin->SetGUISize(1100, 875);
  auto& product = static_cast<CustomPlugin&>(*instance.plugin);
  product.ToggleAB();
  instance.Set(1, 0.125);
  instance.Set(2, 0.875);
}

constexpr NXmlDocument::Form kForms[] = {NXmlDocument::kZlibNBX, NXmlDocument::kPlainNBX,
                                         NXmlDocument::kZlibXML, NXmlDocument::kPlainXML};

TEST_F(ProductStateTest, EveryStoredFormLoadsBackToItself) {
  for (const NXmlDocument::Form form : kForms) {
    SCOPED_TRACE(form);
    Instance saved, loaded;
    MoveEverything(saved);
    const std::vector<uint8_t> state = saved.Save(form);
    ASSERT_TRUE(loaded.Load(state));
    EXPECT_TRUE(loaded.Save(form) == state);
    NPluginDefinition& mine = static_cast<CustomPlugin&>(*saved.plugin).Definition();
    NPluginDefinition& theirs = static_cast<CustomPlugin&>(*loaded.plugin).Definition();
    for (int32_t slot = 0; slot < 2; ++slot)
      for (int32_t i = 0; i < kPublic; ++i)
        EXPECT_EQ(theirs.GetSnapshot(slot)[i], mine.GetSnapshot(slot)[i]) << slot << " " << i;
  }
}

// A text state written with the snapshots as compressed blocks (what every
// save writes) loads its snapshots whole.
TEST_F(ProductStateTest, ATextStateLoadsItsCompressedSnapshots) {
  Instance saved, loaded;
  MoveEverything(saved);
  ASSERT_TRUE(loaded.Load(saved.Save(NXmlDocument::kPlainXML)));
  for (int32_t i = 0; i < kPublic; ++i)
    EXPECT_EQ(loaded.Multi(i).GetProcessingValue(), saved.Multi(i).GetProcessingValue()) << i;
  static_cast<CustomPlugin&>(*saved.plugin).ToggleAB();
  static_cast<CustomPlugin&>(*loaded.plugin).ToggleAB();
  for (int32_t i = 0; i < kPublic; ++i)
    EXPECT_EQ(loaded.Multi(i).GetProcessingValue(), saved.Multi(i).GetProcessingValue()) << i;
}

// A host may call us in any rounding mode: the values its changes give and
// the texts it reads are those of the default mode.
TEST_F(ProductStateTest, ValuesAndTextsDoNotDependOnTheRoundingMode) {
  struct Seen {
    std::vector<double> values;
    std::vector<std::string> texts;
  };
  const auto observe = [](int mode) {
    Seen seen;
    std::fesetround(mode);
    {
      Instance instance;
      for (int32_t i = 0; i < kPublic; ++i)
        instance.Set(i, std::fmod(0.137 + 0.389 * i, 1.0));
      instance.plugin->Setup();
      for (int32_t i = 0; i < kPublic; ++i) {
        seen.values.push_back(instance.Multi(i).GetProcessingValue());
        const NBuffer text = instance.Multi(i).GetHostParameter().GetValueText().ToUtf8(false);
        seen.texts.emplace_back(reinterpret_cast<const char*>(text.GetData()),
                                static_cast<size_t>(text.GetSize()));
      }
    }
    std::fesetround(FE_TONEAREST);
    return seen;
  };
  const Seen expected = observe(FE_TONEAREST);
  for (const int mode : {FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO}) {
    SCOPED_TRACE(mode);
    const Seen seen = observe(mode);
    for (int32_t i = 0; i < kPublic; ++i) {
      EXPECT_NEAR(seen.values[i], expected.values[i], 1e-9) << i;
      EXPECT_EQ(seen.texts[i], expected.texts[i]) << i;
    }
  }
}

// A state whose snapshot is no block of values (a text, a cut or an empty
// block) is refused, and the instance keeps every value it had.
TEST_F(ProductStateTest, AStateWithAnUnusableSnapshotIsRefusedAndChangesNothing) {
  Instance saved, loading;
  MoveEverything(saved);
  const std::vector<uint8_t> before = loading.Save();
  const auto withSnapshot = [&](const char* slot, auto&& spoil) {
    NXmlElement root(saved.host.GetStateRootName());
    saved.plugin->StoreLock(NStoreContext{NStoreContext::kWrite | NStoreContext::kHashKeys, &root},
                            true, true);
    NXmlElement* snapshot = root.FindSubItem(NString::FromAnsi(slot));
    EXPECT_NE(snapshot, nullptr);
    if (snapshot) spoil(*snapshot);
    NMemoryStream stream;
    root.SaveNBX(stream, true);
    return std::vector<uint8_t>(stream.GetData(), stream.GetData() + stream.GetSize());
  };
  const std::vector<std::vector<uint8_t>> spoilt = {
      withSnapshot("a", [](NXmlElement& e) { e.GetValue() = NVariant(NString("no values")); }),
      withSnapshot("b", [](NXmlElement& e) { e.GetValue() = NVariant(NString("$#!")); }),
  };
  for (size_t k = 0; k < spoilt.size(); ++k) {
    SCOPED_TRACE(k);
    EXPECT_FALSE(loading.Load(spoilt[k]));
    EXPECT_TRUE(loading.Save() == before);
  }
  // A shorter block is no damage: the values it lacks keep theirs.
  const double values[3] = {0.25, 0.5, 0.75};
  EXPECT_TRUE(loading.Load(
      withSnapshot("a", [&](NXmlElement& e) { e.SetValueData(values, sizeof values, true); })));
}

// The editor size in six decimals; the earlier forms still load, and a size
// never set ("0,0") brings the default size back on load.
TEST_F(ProductStateTest, TheEditorSizeIsStoredInDecimalsAndEveryFormLoads) {
  Instance instance;
  const auto stored = [&] {
    NXmlElement root(instance.host.GetStateRootName());
    instance.plugin->StoreLock(NStoreContext{NStoreContext::kWrite, &root}, true, true);
    return root.GetAttributeText("EditorSize2", NString()).ToUtf8(true);
  };
  instance.plugin->SetGUISize(1100, 875);
  EXPECT_STREQ(reinterpret_cast<const char*>(stored().GetData()), "1100.000000,875.000000");
  for (const char* text : {"1100.000000,875.000000", "1100,875", "1100;875"}) {
    SCOPED_TRACE(text);
    instance.plugin->SetGUISize(640, 480);
    NXmlElement state(instance.host.GetStateRootName());
    state.SetAttribute("EditorSize2", NVariant(NString::FromAnsi(text)));
    instance.plugin->StoreLock(NStoreContext{0, &state}, true, true);
    EXPECT_EQ(instance.plugin->GetGUIWidth(), 1100);
    EXPECT_EQ(instance.plugin->GetGUIHeight(), 875);
  }

  Instance unsized;
  const std::vector<uint8_t> state = unsized.Save();
  ASSERT_TRUE(instance.Load(state));
  EXPECT_EQ(instance.plugin->GetGUIWidth(), 0);
  EXPECT_EQ(instance.plugin->GetGUIHeight(), 0);
  EXPECT_TRUE(instance.Save() == state);
}

// A load on a host thread sets the preset slot and the preset texts while
// the editor's preset display reads them on the GUI thread: under
// ThreadSanitizer a read outside the load's rule is a report.
TEST_F(ProductStateTest, ThePresetDisplayReadsItsTextBesideALoadOnAHostThread) {
  Instance instance;
  auto& product = dynamic_cast<NModularTemplatePlugin&>(*instance.plugin);
  NPluginDefinition& definition = product.Definition();
  definition.SetPresetText(false, 1, 0, NString::FromAnsi("Warm"));
  definition.SetCurrentSlot(1);
  const std::vector<uint8_t> state = instance.Save();
  definition.SetCurrentSlot(0);
  const NPresetDisplay display(product);
  std::atomic<bool> loaded{false};
  std::thread loader([&] {
    for (int32_t i = 0; i < 20; ++i)
      EXPECT_TRUE(instance.Load(state));
    loaded.store(true);
  });
  while (!loaded.load())
    display.GetText(false);
  loader.join();
  EXPECT_STREQ(reinterpret_cast<const char*>(display.GetText(false).ToUtf8(true).GetData()),
               "Warm");
}

// A host saves on a thread of its own while the GUI thread loads presets
// from the presets window, steps through them with the editor's buttons and
// copies slot A into B: every folder and name saved in either slot is a pair
// some load set, whole. Names of 40 letters and longer ones.
TEST_F(ProductStateTest, AHostSaveBesidePresetLoadsStoresOnlyWholePlacesALoadSet) {
  // ThreadSanitizer reports an unordered pair of accesses however far
  // apart; elsewhere a fault needs the two threads to meet.
#if defined(TESTS_UNDER_TSAN)
  constexpr int32_t kLoads = 100;
#elif defined(TESTS_UNDER_ASAN)
  constexpr int32_t kLoads = 300;
#else
  constexpr int32_t kLoads = 600;
#endif
  constexpr int32_t kSaves = 100;
  // The editor's copy of A into B after each load: a cheap writer of B's
  // texts.
  constexpr int32_t kCopies = 32;
  const ShownViews views;
  for (const size_t length : {size_t{40}, size_t{72}}) {
    SCOPED_TRACE(length);
    TestFolder documents;
    Instance instance(documents / "docs");
    auto& product = dynamic_cast<NModularTemplatePlugin&>(*instance.plugin);
    const std::string root = Utf8Text(product.GetPresetFolder(NString(), false));
    // "folder|name" of what a load may set; the fresh instance's first.
    std::set<std::string> places = {"|INIT"};
    for (char k = 0; k < 4; ++k) {
      const std::string folder(length, static_cast<char>('F' + k));
      const std::string name(length, static_cast<char>('a' + k));
      std::filesystem::create_directories(root + "/" + folder);
      std::ofstream(root + "/" + folder + "/" + name + ".preset") << "<preset/>";
      places.insert(folder + "|" + name);
    }
    product.TogglePresetsWindow(nullptr, NString());
    NPluginPresetsWindow* window = product.GetPresetsWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(window->GetFolderList().items.Count(), 5);

    std::vector<std::vector<uint8_t>> states;
    std::atomic<int32_t> loads{0};
    std::atomic<bool> saved{false};
    std::thread host([&] {
      while (static_cast<int32_t>(states.size()) < kSaves || loads.load() < kLoads)
        states.push_back(instance.Save());
      saved.store(true);
    });
    for (int32_t round = 0; !saved.load(); ++round, ++loads) {
      if (round % 2 == 1) {
        product.OnStepPresetButton(1, NPresetStepEvent{});
      } else {
        window->SelectFolder(1 + round / 2 % 4);
        window->ActivatePreset(0);
      }
      for (int32_t i = 0; i < kCopies; ++i)
        product.CopyABSlot();
    }
    host.join();
    int32_t torn = 0;
    std::string first;
    for (const std::vector<uint8_t>& state : states)
      for (const char* slot : {"A", "B"}) {
        const std::string place = Instance::SavedPresetPlace(state, slot);
        if (places.count(place) != 0) continue;
        if (torn++ == 0) first = std::string(slot) + " " + place;
      }
    EXPECT_EQ(torn, 0) << "of " << states.size() << " saves, the first: " << first;
  }
}

} // namespace productstatetest

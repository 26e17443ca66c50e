#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "TestText.h"
#include "core/threads/NHostCallScope.h"
#include "plugin/object/NAudioPlugin.h"
#include "tests/LockHolder.h"
#include "tests/plugin/FakeHostInterface.h"
#include "tests/plugin/PluginTestSupport.h"

namespace {

using Kind = FakeHostInterface::Kind;

// A public parameter that names itself for the host.
class NamedParameter : public TestParameter {
public:
  NamedParameter(NParameterOwner* owner, const char* name) : TestParameter(owner, name) {}
  bool HasCustomName() const override { return true; }
  NString GetCustomName(bool full) const override {
    return NString::FromAnsi((full ? "Long " + custom : custom).c_str());
  }
  std::string custom = "Cutoff";
};

class NamesTest : public PluginTest {};

TEST_F(NamesTest, HostNamesInTheLongAndShortForms) {
  TestPluginBase plugin;
  TestParameter gain(nullptr, "Band 2 - Gain");
  TestParameter nested(nullptr, "Band 2 - Dynamics - Gain");
  TestParameter output(nullptr, "Output");
  NamedParameter own(nullptr, "MultiParameters - Param 1");
  TestPluginBase child("Child");
  NamedParameter borrowed(nullptr, "Band 2 - Param 3");
  child.RegisterParameter(borrowed, NString());
  for (TestParameter* parameter : {&gain, &nested, &output, static_cast<TestParameter*>(&own)})
    plugin.RegisterParameter(*parameter, NString());
  plugin.RegisterSubPluginParameter(child.GetParameterRecord(0), NString("Module 1"));
  struct Case {
    int32_t index;
    const char *full, *brief;
  };
  const Case cases[] = {
      {0, "Band 2 - Gain", "Gain (Band 2)"},
      {1, "Band 2 - Dynamics - Gain", "Gain (Band 2 - Dynamics)"},
      {2, "Output", "Output"},
      {3, "Long Cutoff", "Cutoff"},
      {4, "Long Cutoff", "Module 1 Band 2 Cutoff"},
      {5, "", ""},
      {-1, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    EXPECT_EQ(Printable(plugin.GetParameterName(c.index, true)), c.full);
    EXPECT_EQ(Printable(plugin.GetParameterName(c.index, false)), c.brief);
  }
  plugin.ClearParameters();
  child.ClearParameters();
}

class DigestPlugin : public NAudioPlugin {
public:
  explicit DigestPlugin(const char* second = "Band 2 - Width")
      : NAudioPlugin(NString("Orvela")), gain(this, "Gain"), width(this, second),
        cutoff(this, "Filter") {}
  TestParameter gain, width;
  NamedParameter cutoff;
};

struct Attached {
  explicit Attached(const char* second = "Band 2 - Width", bool child = false) {
    auto owned = std::make_unique<DigestPlugin>(second);
    plugin = owned.get();
    if (child) plugin->SetObjectFlag(0, NPluginObject::kChildFlag, true);
    host.AttachPlugin(std::move(owned), NString("VST3"));
  }
  FakeHostInterface host;
  DigestPlugin* plugin = nullptr;
};

TEST_F(NamesTest, EqualNamesGiveEqualDigests) {
  Attached first, second, other("Band 2 - Pan");
  const std::string digest = Printable(first.plugin->ComputeParameterNameDigest());
  EXPECT_EQ(digest.size(), 32u);
  EXPECT_EQ(digest.find_first_not_of("0123456789ABCDEF"), std::string::npos) << digest;
  // The MD5 of "GainBand 2 - WidthLong Cutoff": the long names back to back.
  EXPECT_EQ(digest, "CD94F4ABA6F32943B799F68B64AD5366");
  EXPECT_EQ(Printable(second.plugin->ComputeParameterNameDigest()), digest);
  EXPECT_NE(Printable(other.plugin->ComputeParameterNameDigest()), digest);
  DigestPlugin detached;
  detached.Initialize();
  EXPECT_TRUE(detached.ComputeParameterNameDigest().IsEmpty());
  Attached child("Band 2 - Width", true);
  EXPECT_TRUE(child.plugin->ComputeParameterNameDigest().IsEmpty());
}

TEST_F(NamesTest, ARenameUpdatesTheHostOnceAtTheNextEditorSetup) {
  Attached attached;
  attached.plugin->SetupGUI();
  EXPECT_EQ(attached.host.Count(Kind::UpdateParameterNames), 0);
  attached.plugin->cutoff.custom = "Resonance";
  EXPECT_EQ(attached.host.Count(Kind::UpdateParameterNames), 0);
  attached.plugin->SetupGUI();
  EXPECT_EQ(attached.host.Count(Kind::UpdateParameterNames), 1);
  attached.plugin->SetupGUI();
  EXPECT_EQ(attached.host.Count(Kind::UpdateParameterNames), 1);
  attached.plugin->CheckParameterNames(true);
  EXPECT_EQ(attached.host.Count(Kind::UpdateParameterNames), 2);

  Attached child("Band 2 - Width", true);
  child.plugin->cutoff.custom = "Resonance";
  child.plugin->SetupGUI();
  EXPECT_EQ(child.host.Count(Kind::UpdateParameterNames), 0);
}

// A host that, told that the names changed, copies the names it shows
// through the interface's reads, as the VST3 adapter fills its titles before
// it asks the host to read them; with blockAtRead, a block holds the
// parameter lock on another thread meanwhile.
class CopyingHost : public FakeHostInterface {
public:
  void UpdateParameterNames() override {
    FakeHostInterface::UpdateParameterNames();
    std::optional<LockHolder> block;
    if (blockAtRead) block.emplace(GetPlugin()->GetParameterLock(), true);
    shown.clear();
    for (int32_t i = 0; i < GetPlugin()->GetHostParameterCount(); ++i)
      shown.push_back(Printable(ReadHostText(i, HostText::kFullName)));
  }
  bool blockAtRead = true;
  std::vector<std::string> shown;
};

// A rename checked beside a block that holds the parameter lock, or from
// inside a call into the host: the host is told once, by the check or by
// the first tick after it that finds the lock free, and reads the new names.
TEST_F(NamesTest, ARenameReachesTheHostOnceWhateverHoldsTheParameterLock) {
  enum class At { kFree, kBusy, kInsideHostCall };
  for (const At at : {At::kFree, At::kBusy, At::kInsideHostCall}) {
    SCOPED_TRACE(static_cast<int>(at));
    CopyingHost host;
    auto owned = std::make_unique<DigestPlugin>();
    DigestPlugin& plugin = *owned;
    host.AttachPlugin(std::move(owned), NString("VST3"));
    plugin.cutoff.custom = "Resonance";
    {
      std::optional<LockHolder> block;
      std::optional<NHostCallScope> call;
      if (at == At::kBusy) {
        host.blockAtRead = false; // this block is still there
        block.emplace(plugin.GetParameterLock(), true);
      }
      if (at == At::kInsideHostCall) call.emplace();
      plugin.SetupGUI();
      if (at == At::kBusy) host.Idle();
    }
    host.blockAtRead = true;
    EXPECT_EQ(host.Count(Kind::UpdateParameterNames), at == At::kFree ? 1 : 0);
    host.Idle();
    host.Idle();
    EXPECT_EQ(host.Count(Kind::UpdateParameterNames), 1);
    EXPECT_EQ(host.shown, (std::vector<std::string>{"Gain", "Band 2 - Width", "Long Resonance"}));
  }
}

} // namespace

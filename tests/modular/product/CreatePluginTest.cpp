/*
 * Makes plug-ins through CreatePlugin and checks their names, the definition tree read from the
 * embedded block, and how a failed creation is reported. The fixture routes message boxes to
 * RecordBox, which collects their texts in gBoxes, so a test can count the boxes and compare their
 * wording. A test that needs a bad definition swaps the block before it calls CreatePlugin and
 * takes the expected error text from LoaderMessage, which loads the same bytes directly. The last
 * test repeats the creation with failing allocations.
 */
#include "modular/product/CreatePlugin.h"

#include <gtest/gtest.h>

#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "core/containers/NException.h"
#include "io/streams/NMemoryStream.h"
#include "io/xml/NXmlElement.h"
#include "modular/product/CustomPlugin.h"
#include "modular/product/ProductDefinitionBlock.h"
#include "platform/os/NMessageBoxStandIn.h"

namespace createplugintest {

std::string Utf8(const NString& text) {
  const NBuffer bytes = text.ToUtf8(false);
  return std::string(reinterpret_cast<const char*>(bytes.GetData()),
                     static_cast<size_t>(bytes.GetSize()));
}

// At namespace scope because RecordBox gets no context argument through which a test could hand it
// a list.
std::vector<std::string> gBoxes;

int32_t RecordBox(const NString&, const NString& text, uint32_t) {
  gBoxes.push_back(Utf8(text));
  return kNMessageBoxAnswerOk;
}

NPluginDescription Description() {
  return NPluginDescription{nullptr, NString("Orvela"), NString()};
}

// The cast is unchecked, so pass only plug-ins that came from CreatePlugin, not the base classes
// built directly in the name test.
NPluginDefinition& DefinitionOf(NAudioPlugin& plugin) {
  return static_cast<CustomPlugin&>(plugin).Definition();
}

class CreatePluginTest : public ::testing::Test {
protected:
  void SetUp() override {
    gBoxes.clear();
    mPrevious = SetMessageBoxHandler(RecordBox);
  }
  void TearDown() override {
    // A replaced block is a local of its test, so its address must not stay installed for the next
    // test. GoogleTest runs TearDown after a failed ASSERT too.
    ReplaceProductDefinitionBlockForTesting(nullptr);
    SetMessageBoxHandler(mPrevious);
  }

private:
  NMessageBoxHandler mPrevious = nullptr;
};

TEST_F(CreatePluginTest, TheClassChainNamesItsPlugins) {
  const auto plugin = CreatePlugin(Description());
  EXPECT_EQ(Utf8(plugin->GetName()), "Orvela");
  EXPECT_EQ(Utf8(plugin->GetProductName()), "Orvela");
  // The base classes get the same description yet answer with names of their own, so "Orvela" is
  // not simply the description's name handed through.
  EXPECT_EQ(Utf8(NModularTemplatePlugin(Description()).GetName()), "NXXX1");
  EXPECT_EQ(Utf8(NModularSubPlugin(Description(), 6).GetName()), "NXXX");
  EXPECT_TRUE(gBoxes.empty());
}

TEST_F(CreatePluginTest, TheDefinitionIsLoadedAndItsFeatureOptionsRead) {
  const auto plugin = CreatePlugin(Description());
  NPluginDefinition& definition = DefinitionOf(*plugin);
  EXPECT_EQ(plugin->GetDefinition(), &definition);
  EXPECT_EQ(definition.GetRoot().CountSubItems(NString("control")), 126);
  EXPECT_EQ(ReadPublicMultiCount(definition.GetRoot()), 56);
  const NProductFeatureOptions& options = plugin->GetSharedRecord().featureOptions;
  EXPECT_EQ(options.modularExMods, 1);
  EXPECT_EQ(options.modularExMPs, 0);
  EXPECT_FALSE(options.oscAutomateHarmonics);
  EXPECT_TRUE(definition.GetButtonValue(0).GetValue() != 0);
  EXPECT_FALSE(definition.GetButtonValue(1).GetValue() != 0);
  // Initialize has not run yet, so these are the counts from before the definition is applied.
  // CustomPluginTest finds 58 and 0 in the same two fields after Initialize.
  EXPECT_EQ(plugin->Config().multiParameterCount, 100);
  EXPECT_EQ(plugin->Config().modulatorCount, 16);
}

TEST_F(CreatePluginTest, TwoInstancesHoldTheirOwnDefinitionTrees) {
  const auto first = CreatePlugin(Description());
  const auto second = CreatePlugin(Description());
  NXmlElement& root = DefinitionOf(*first).GetRoot();
  // Changes both an attribute and the list of children, since a tree could be shared at either
  // level.
  root.SetAttribute("name", NVariant(NString("Changed")));
  root.GetSubItems().First()->Delete();
  NXmlElement& other = DefinitionOf(*second).GetRoot();
  EXPECT_EQ(Utf8(other.GetAttributeText("name", NString())), "Orvela");
  EXPECT_EQ(other.CountSubItems(NString("control")), 126);
  EXPECT_NE(&first->GetSharedRecord(), &second->GetSharedRecord());
}

// The message the definition loader gives for a block.
std::string LoaderMessage(const EmbeddedBlock& block) {
  NXmlElement root;
  NMemoryStream stream;
  stream.Attach(const_cast<uint8_t*>(block.data), block.size);
  try {
    root.Load(stream);
  } catch (NException& error) {
    return Utf8(error.GetMessage());
  }
  // Empty stands for a block that loaded. The caller asserts against it, because an empty
  // expectation would equal the empty text of a creation that raised nothing.
  return "";
}

TEST_F(CreatePluginTest, ACorruptBlockShowsOneBoxAndRaisesTheLoadersExceptionAgain) {
  const EmbeddedBlock real = GetProductDefinitionBlock();
  // One block stops nine bytes short of the real one, the other is 64 equal bytes, so both cut and
  // meaningless data are tried.
  std::vector<uint8_t> truncated(real.data, real.data + real.size - 9);
  std::vector<uint8_t> garbage(64, 0x5A);
  for (const std::vector<uint8_t>* bytes : {&truncated, &garbage}) {
    gBoxes.clear();
    const EmbeddedBlock corrupt{bytes->data(), static_cast<int64_t>(bytes->size())};
    const std::string expected = LoaderMessage(corrupt);
    ASSERT_FALSE(expected.empty());
    // The block is handed over by address: corrupt and the vector behind it must live until
    // CreatePlugin has returned.
    ReplaceProductDefinitionBlockForTesting(&corrupt);
    std::string raised;
    try {
      CreatePlugin(Description());
    } catch (NException& error) {
      raised = Utf8(error.GetMessage());
    }
    EXPECT_EQ(raised, expected);
    ASSERT_EQ(gBoxes.size(), 1u);
    EXPECT_EQ(gBoxes[0], "Could not create plugin Orvela.\n\nError: " + expected);
  }
}

// Whatever allocation fails during construction: an NException shows one
// box and passes on, any other exception passes without a box, and nothing
// is left behind (the sanitizer build sees leaks).
TEST_F(CreatePluginTest, AnAllocationFailureDuringConstructionIsReportedOnlyAsAnNException) {
  int foreign = 0;
  // A plug-in made despite the failure goes in the check, once allocations
  // no longer fail.
  std::unique_ptr<NAudioPlugin> made;
  const int64_t runs = allocationtest::SweepAllocationFailures(
      [] { gBoxes.clear(); }, [&] { made = CreatePlugin(Description()); },
      [&](int64_t n, const std::exception_ptr& error) {
        made.reset();
        const std::string outcome = allocationtest::OutcomeOf(error);
        // Searching backwards from position 0 can match only at the start, so this tests for a
        // prefix.
        if (outcome.rfind("NException: ", 0) == 0) {
          ASSERT_EQ(gBoxes.size(), 1u) << n;
          EXPECT_EQ(gBoxes[0].rfind("Could not create plugin Orvela.\n\nError: ", 0), 0u) << n;
        } else {
          // Covers runs that ended without an exception as well. Their outcome is empty, so they
          // must show no box but do not count as foreign.
          EXPECT_TRUE(gBoxes.empty()) << n << " " << outcome;
          if (!outcome.empty()) ++foreign;
        }
      });
  // Guards against a sweep that proves nothing: more than one run must have happened, and at least
  // one failure must have surfaced as something other than an NException.
  EXPECT_GT(runs, 1);
  EXPECT_GT(foreign, 0);
}

} // namespace createplugintest

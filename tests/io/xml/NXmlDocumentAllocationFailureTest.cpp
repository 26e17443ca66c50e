// The document loader with one heap block failing at every point of a load:
// each run ends in std::bad_alloc or an NException, or succeeds with the
// whole document, and a failed load leaves the element as it was. Leaks show
// in the sanitizer build's leak check.

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <set>
#include <string>

#include "AllocationCounter.h"
#include "tests/io/AllocationFailureSupport.h"
#include "tests/io/TestFolder.h"
#include "tests/io/XmlTestSupport.h"
#include "io/streams/NMemoryStream.h"
#include "io/xml/NXmlElement.h"

namespace {

using Loader = std::function<void(NXmlElement&, NMemoryStream&)>;

// A stored form together with the loader that has to read it; the name ends up in the test's name.
struct SweepCase {
  const char* name;
  StoredForm form;
  Loader load;
};

void LoadAnyForm(NXmlElement& element, NMemoryStream& stream) {
  element.Load(stream);
}
void LoadNBXForm(NXmlElement& element, NMemoryStream& stream) {
  element.LoadNBX(stream);
}
void LoadXMLForm(NXmlElement& element, NMemoryStream& stream) {
  element.LoadXML(stream);
}

class DocumentAllocationFailure : public ::testing::TestWithParam<SweepCase> {};

// Sweeps load over the stored bytes; returns the distinct outcomes of the runs.
std::set<std::string> SweepLoad(const std::string& stored, const Loader& load) {
  // The runs of the sweep attach their streams to this one copy, so it has to stay alive and
  // unchanged until the last of them.
  std::string bytes = stored;
  NXmlElement loaded;
  NMemoryStream whole;
  whole.Attach(bytes.data(), static_cast<int64_t>(bytes.size()));
  // A load with no block failing gives the tree that a successful run must reach.
  load(loaded, whole);
  const std::string expected = DumpTree(loaded);
  NXmlElement previous;
  FillPreviousDocument(previous);
  const std::string before = DumpTree(previous);

  // Target and stream live outside the callbacks because the setup, the load and the check of a
  // run share them.
  NXmlElement target;
  std::optional<NMemoryStream> stream;
  std::set<std::string> outcomes;
  const int64_t runs = allocationtest::SweepAllocationFailures(
      [&] {
        // A successful run leaves the loaded tree in the target, so the earlier document is put
        // back before the next. Emplacing destroys the last run's stream and attaches a new one to
        // the same bytes.
        FillPreviousDocument(target);
        stream.emplace();
        stream->Attach(bytes.data(), static_cast<int64_t>(bytes.size()));
      },
      [&] { load(target, *stream); },
      [&](int64_t n, const std::exception_ptr& error) {
        const std::string outcome = allocationtest::OutcomeOf(error);
        outcomes.insert(outcome);
        // An empty outcome stands for a load that returned normally and must match the whole
        // document; after an error the target must still dump as it did before.
        EXPECT_EQ(DumpTree(target), outcome.empty() ? expected : before)
            << "block " << n << " failing, outcome \"" << outcome << '"';
      });
  EXPECT_GT(runs, 1) << "the load took no heap block";
  return outcomes;
}

TEST_P(DocumentAllocationFailure, EveryFailingBlockEndsInAnErrorAndLeavesTheElement) {
  NXmlElement sample;
  FillSampleDocument(sample);
  const std::set<std::string> outcomes = SweepLoad(Store(sample, GetParam().form), GetParam().load);
  // The tree checks alone would also pass if the loader turned every std::bad_alloc into an
  // NException.
  EXPECT_TRUE(outcomes.count("std::bad_alloc")) << "no failure reached the caller";
}

// Load has to recognise the form itself; the two direct loaders get the zlib and the plain variant
// of their own form.
const SweepCase kCases[] = {
    {"LoadZlibNBX", StoredForm::kZlibNBX, LoadAnyForm},
    {"LoadPlainNBX", StoredForm::kPlainNBX, LoadAnyForm},
    {"LoadZlibXML", StoredForm::kZlibXML, LoadAnyForm},
    {"LoadPlainXML", StoredForm::kPlainXML, LoadAnyForm},
    {"LoadIndentedXML", StoredForm::kIndentedXML, LoadAnyForm},
    {"LoadBase64Text", StoredForm::kBase64Text, LoadAnyForm},
    {"LoadNBXZlib", StoredForm::kZlibNBX, LoadNBXForm},
    {"LoadNBXPlain", StoredForm::kPlainNBX, LoadNBXForm},
    {"LoadXMLZlib", StoredForm::kZlibXML, LoadXMLForm},
    {"LoadXMLPlain", StoredForm::kPlainXML, LoadXMLForm},
};

INSTANTIATE_TEST_SUITE_P(Forms, DocumentAllocationFailure, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DocumentAllocationFailure, AFileLoadLeavesTheElementOnEveryFailingBlock) {
  NXmlElement sample;
  FillSampleDocument(sample);
  TestFolder folder;
  const NString path = ToText(folder.Write("preset.xml", Store(sample, StoredForm::kZlibNBX)));
  NXmlElement loaded;
  loaded.LoadFromFile(path);
  NXmlElement previous;
  FillPreviousDocument(previous);
  NXmlElement target;
  // LoadFromFile gets just the path, so the setup has no stream to renew and refills the target
  // alone.
  allocationtest::SweepAllocationFailures(
      [&] { FillPreviousDocument(target); }, [&] { target.LoadFromFile(path); },
      [&](int64_t n, const std::exception_ptr& error) {
        const std::string outcome = allocationtest::OutcomeOf(error);
        EXPECT_EQ(DumpTree(target), DumpTree(outcome.empty() ? loaded : previous))
            << "block " << n << " failing, outcome \"" << outcome << '"';
      });
}

} // namespace

// The resource library with one heap block failing at every point of a load
// and of reading a compressed entry: a failed load leaves the old library
// whole, and so does reading an entry. Leaks show in the sanitizer build's
// leak check.

#include "io/resources/NResourceLibrary.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "AllocationCounter.h"
#include "tests/io/AllocationFailureSupport.h"
#include "tests/io/StreamTestSupport.h"
#include "tests/io/TestFolder.h"
#include "tests/io/XmlTestSupport.h"
#include "io/streams/NMemoryStream.h"

namespace resourcelibraryallocationfailuretest {

const std::string kPlainContent = "stored as it is";
const std::string kPackedContent = "inflated on reading, inflated on reading, inflated on reading";

// Writes the low 32 bits of the word, lowest byte first, whatever the byte order of the machine.
// For example 300 becomes the bytes 44, 1, 0, 0.
void AppendWord(std::string& out, size_t word) {
  for (int shift = 0; shift < 32; shift += 8)
    out += static_cast<char>((word >> shift) & 255);
}

// A library of two entries, prefix + "plain" stored and prefix + "packed"
// compressed, its index in the given form.
std::string LibraryImage(const std::string& prefix, StoredForm indexForm) {
  // Compressed before the index is built, because the index has to state the packed size and not
  // the size after inflating.
  const std::string packed = ZlibBytes(kPackedContent);
  NXmlElement index;
  index.SetName("library");
  NXmlElement& resources = index.AddSubItem("resources");
  NXmlElement& plain = resources.AddSubItem("resource");
  plain.SetAttribute("id", NVariant(ToText(prefix + "plain")));
  // Offsets count from the start of the data block, not from the start of the image, so they do
  // not depend on how long the index turns out to be.
  plain.SetAttribute("offset", NVariant(int32_t{0}));
  plain.SetAttribute("size", NVariant(static_cast<int32_t>(kPlainContent.size())));
  // The element name merely begins with "resource", which is enough for the library to take it as
  // an entry.
  NXmlElement& compressed = resources.AddSubItem("resourcePacked");
  compressed.SetAttribute("id", NVariant(ToText(prefix + "packed")));
  // The packed bytes follow the plain ones directly: the plain text has 15 bytes, so this offset
  // is 15.
  compressed.SetAttribute("offset", NVariant(static_cast<int32_t>(kPlainContent.size())));
  compressed.SetAttribute("size", NVariant(static_cast<int32_t>(packed.size())));
  compressed.SetAttribute("compressed", NVariant(int32_t{1}));
  const std::string indexBytes = Store(index, indexForm);
  std::string image;
  AppendWord(image, 0);
  AppendWord(image, indexBytes.size());
  // This word must equal the length of the data block appended below, here 15 plus the packed
  // size.
  AppendWord(image, kPlainContent.size() + packed.size());
  return image + indexBytes + kPlainContent + packed;
}

// A compressed entry is inflated here, while its stream is read, so this call can itself raise
// when a heap block fails.
std::string ContentOf(NResourceLibrary& library, const std::string& name) {
  return ReadAll(library.FindResource(ToText(name)).GetStream());
}

enum class Entry { kLoad, kLoadFromMemory, kLoadFile };

struct LoadCase {
  const char* name;
  Entry entry;
  StoredForm indexForm;
};

class ResourceLibraryAllocationFailure : public ::testing::TestWithParam<LoadCase> {};

TEST_P(ResourceLibraryAllocationFailure, AFailedLoadLeavesTheOldLibrary) {
  const LoadCase& c = GetParam();
  // The two images differ in their entry names, "oldplain" against "newplain", so the check can
  // tell which library is in place after a run. The old image is declared before the library
  // because a memory load borrows its bytes, and they have to outlive it.
  std::string oldImage = LibraryImage("old", StoredForm::kZlibNBX);
  std::string newImage = LibraryImage("new", c.indexForm);
  TestFolder folder;
  const NString path = ToText(folder.Write("library.nrf", newImage));

  NResourceLibrary library;
  library.LoadFromMemory(oldImage.data(), static_cast<int32_t>(oldImage.size()));
  const std::string oldTree = DumpTree(library);
  // Held in an optional so that the preparation step can build a new stream at position zero for
  // the next run; the one used before may have been read part of the way.
  std::optional<NMemoryStream> source;
  const auto load = [&] {
    switch (c.entry) {
    case Entry::kLoad:
      library.Load(*source);
      break;
    case Entry::kLoadFromMemory:
      library.LoadFromMemory(*source);
      break;
    case Entry::kLoadFile:
      library.LoadFile(path);
      break;
    }
  };
  // Guards against an empty success: if no failing block ever surfaced as std::bad_alloc, the
  // checks for a failed load would have proved nothing.
  bool failureReachedCaller = false;
  // The three callables prepare a run, perform the load under test and judge its outcome. Only the
  // middle one is the operation whose allocations are meant to fail.
  allocationtest::SweepAllocationFailures(
      [&] {
        // Puts the old library back, since a run that succeeded has left the new one in place.
        library.LoadFromMemory(oldImage.data(), static_cast<int32_t>(oldImage.size()));
        source.emplace();
        source->Attach(newImage.data(), static_cast<int64_t>(newImage.size()));
      },
      load,
      [&](int64_t n, const std::exception_ptr& error) {
        const std::string outcome = allocationtest::OutcomeOf(error);
        SCOPED_TRACE("block " + std::to_string(n) + " failing, outcome \"" + outcome + '"');
        // An empty outcome means that the load raised nothing. Then the new library must be
        // complete, both entries included; a half-filled library without an error fails here.
        if (outcome.empty()) {
          ASSERT_EQ(library.GetResourceCount(), 2);
          EXPECT_EQ(ContentOf(library, "newplain"), kPlainContent);
          EXPECT_EQ(ContentOf(library, "newpacked"), kPackedContent);
          return;
        }
        // Outcomes other than std::bad_alloc are accepted as failures too, but they do not count
        // as proof that the failed allocation reached the caller.
        failureReachedCaller |= outcome == "std::bad_alloc";
        // The tree comparison covers the index alone. The reads below show that the old entries
        // still lead to their bytes.
        EXPECT_EQ(DumpTree(library), oldTree);
        ASSERT_EQ(library.GetResourceCount(), 2);
        EXPECT_EQ(ContentOf(library, "oldplain"), kPlainContent);
        EXPECT_EQ(ContentOf(library, "oldpacked"), kPackedContent);
      });
  EXPECT_TRUE(failureReachedCaller);
}

const LoadCase kCases[] = {
    {"LoadZlibNBXIndex", Entry::kLoad, StoredForm::kZlibNBX},
    {"LoadPlainXMLIndex", Entry::kLoad, StoredForm::kPlainXML},
    {"LoadFromMemoryPlainNBXIndex", Entry::kLoadFromMemory, StoredForm::kPlainNBX},
    {"LoadFromMemoryZlibXMLIndex", Entry::kLoadFromMemory, StoredForm::kZlibXML},
    {"LoadFile", Entry::kLoadFile, StoredForm::kZlibNBX},
};

// The generator takes the test name from the case, so these names must be unique and made of
// letters and digits.
INSTANTIATE_TEST_SUITE_P(Loads, ResourceLibraryAllocationFailure, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ResourceLibraryAllocationFailure, ReadingACompressedEntryLeavesTheLibrary) {
  std::string image = LibraryImage("new", StoredForm::kZlibNBX);
  NResourceLibrary library;
  library.LoadFromMemory(image.data(), static_cast<int32_t>(image.size()));
  const std::string before = DumpTree(library);
  bool failureReachedCaller = false;
  allocationtest::SweepAllocationFailures(
      [] {}, [&] { ContentOf(library, "newpacked"); },
      [&](int64_t n, const std::exception_ptr& error) {
        const std::string outcome = allocationtest::OutcomeOf(error);
        SCOPED_TRACE("block " + std::to_string(n) + " failing, outcome \"" + outcome + '"');
        failureReachedCaller |= outcome == "std::bad_alloc";
        EXPECT_EQ(DumpTree(library), before);
        EXPECT_EQ(library.GetResourceCount(), 2);
        // Reading again after a failure must give the content from its first byte, so an inflating
        // stream left half-way must not affect the next read.
        EXPECT_EQ(ContentOf(library, "newpacked"), kPackedContent);
        EXPECT_EQ(ContentOf(library, "newplain"), kPlainContent);
      });
  EXPECT_TRUE(failureReachedCaller);
}

} // namespace resourcelibraryallocationfailuretest

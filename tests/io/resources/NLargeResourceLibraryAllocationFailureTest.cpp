// The large resource library with one heap block failing at every point of
// reading a trailer and of opening and reading a resource, for every way the
// definition and the resources are stored. A failed read leaves the library
// as it was: its definition, its flags and the stream its resources come
// from. Leaks show in the sanitizer build's leak check.

#include "io/resources/NLargeResourceLibrary.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "AllocationCounter.h"
#include "tests/io/AllocationFailureSupport.h"
#include "tests/io/StreamTestSupport.h"
#include "tests/io/TestFolder.h"
#include "tests/io/XmlTestSupport.h"
#include "io/streams/NMemoryStream.h"

namespace {

using Library = NLargeResourceLibrary;

// Each "file" element's resource is its "content" attribute.
class ContentSource : public NLargeResourceSource {
public:
  std::unique_ptr<NStream> Open(const NString&, NXmlElement& element) override {
    if (!element.HasAttribute("content")) return nullptr;
    NString content;
    // GetAttribute takes no name: it yields the attribute that the HasAttribute call above found,
    // so no other lookup on the element may come between the two.
    element.GetAttribute().ToText(content);
    const std::string bytes = Printable(content);
    auto stream = std::make_unique<NMemoryStream>();
    stream->Write(bytes.data(), static_cast<int64_t>(bytes.size()));
    // The write leaves the position behind the last byte; without the seek a reader would start
    // there and get nothing.
    stream->Seek(0, NStream::kFromStart);
    return stream;
  }
};

// A library of two resources, each element carrying its content; built one
// resource after the other, so that the bytes are the same every time.
std::string LibraryBytes(const std::string& prefix, uint32_t flags) {
  NXmlElement definition;
  definition.SetName(ToText(prefix + "backup"));
  for (const char* name : {"first", "second"}) {
    NXmlElement& file = definition.AddSubItem("file");
    // The prefix goes into the content, so the "old" and "new" libraries hold different bytes, and
    // a library that mixes one definition with the other's stream is caught.
    file.SetAttribute("content",
                      NVariant(ToText(prefix + " content of the " + name + " resource, " + prefix +
                                      " content of the " + name)));
  }
  NMemoryStream output;
  ContentSource source;
  // kSerial is added to whatever the caller asks for, so LibraryBytes("old", 0) yields a library
  // whose stored flags are kSerial, the value the tests expect after a failed read.
  Library::Build(NString(), definition, output, source, flags | Library::kSerial);
  return BytesOf(output);
}

std::string ContentOf(Library& library, NXmlElement& element) {
  return ReadAll(*library.OpenResource(element));
}

// Checks each resource against the content attribute of its own element, so the definition and the
// data stream have to belong together. A library without elements passes untested, which is why
// the tests that swap libraries count the "file" elements first.
void ExpectWholeResources(Library& library) {
  for (NXmlElement* file = library.GetSubItems().First(); file != nullptr; file = file->Next()) {
    NString expected;
    file->GetRequiredAttribute("content").ToText(expected);
    EXPECT_EQ(ContentOf(library, *file), Printable(expected));
  }
}

struct StorageCase {
  const char* name;
  uint32_t flags;
};

class LargeLibraryAllocationFailure : public ::testing::TestWithParam<StorageCase> {};

TEST_P(LargeLibraryAllocationFailure, AFailedTrailerReadLeavesTheOpenLibrary) {
  const uint32_t flags = GetParam().flags | Library::kSerial;
  std::string oldBytes = LibraryBytes("old", 0);
  std::string newBytes = LibraryBytes("new", flags);
  NMemoryStream oldSource;
  oldSource.Attach(oldBytes.data(), static_cast<int64_t>(oldBytes.size()));
  Library library;
  std::optional<NMemoryStream> newSource;
  bool failureReachedCaller = false;
  allocationtest::SweepAllocationFailures(
      [&] {
        // The old trailer is read first to bind the library to oldSource again. After a round in
        // which the new trailer was read, the library draws on newSource, and emplace destroys
        // that stream before it makes a fresh one.
        library.ReadTrailer(oldSource);
        newSource.emplace();
        newSource->Attach(newBytes.data(), static_cast<int64_t>(newBytes.size()));
      },
      [&] { library.ReadTrailer(*newSource); },
      [&](int64_t n, const std::exception_ptr& error) {
        const std::string outcome = allocationtest::OutcomeOf(error);
        SCOPED_TRACE("block " + std::to_string(n) + " failing, outcome \"" + outcome + '"');
        // An empty outcome is a read that went through and has to show the new library; a failure,
        // whatever its exception, has to leave the old one. The flag records that std::bad_alloc
        // itself came out at least once, so a sweep in which no block failed can't pass.
        failureReachedCaller |= outcome == "std::bad_alloc";
        EXPECT_EQ(Printable(library.GetName()), outcome.empty() ? "newbackup" : "oldbackup");
        EXPECT_EQ(library.GetFlags(), outcome.empty() ? flags : uint32_t{Library::kSerial});
        EXPECT_EQ(library.CountSubItems("file"), 2);
        ExpectWholeResources(library);
      });
  EXPECT_TRUE(failureReachedCaller);
}

TEST_P(LargeLibraryAllocationFailure, AFailedResourceReadLeavesTheLibrary) {
  const uint32_t flags = GetParam().flags | Library::kSerial;
  std::string bytes = LibraryBytes("new", flags);
  NMemoryStream source;
  source.Attach(bytes.data(), static_cast<int64_t>(bytes.size()));
  Library library;
  library.ReadTrailer(source);
  const std::string before = DumpTree(library);
  // The reference stays good through the sweep because nothing in it reads a trailer again. The
  // second resource lies behind the first, so the read has to find its place in the data.
  NXmlElement& second = *library.GetSubItems().First()->Next();
  bool failureReachedCaller = false;
  // The setup does nothing: one library serves all rounds, so damage from a failed read would
  // carry over and show in a later one.
  allocationtest::SweepAllocationFailures(
      [] {}, [&] { ContentOf(library, second); },
      [&](int64_t n, const std::exception_ptr& error) {
        const std::string outcome = allocationtest::OutcomeOf(error);
        SCOPED_TRACE("block " + std::to_string(n) + " failing, outcome \"" + outcome + '"');
        failureReachedCaller |= outcome == "std::bad_alloc";
        EXPECT_EQ(DumpTree(library), before);
        ExpectWholeResources(library);
      });
  EXPECT_TRUE(failureReachedCaller);
}

TEST_P(LargeLibraryAllocationFailure, AFailedOpenLeavesTheOpenLibrary) {
  const uint32_t flags = GetParam().flags | Library::kSerial;
  TestFolder folder;
  const NString oldPath = ToText(folder.Write("old.nlr", LibraryBytes("old", 0)));
  const NString newPath = ToText(folder.Write("new.nlr", LibraryBytes("new", flags)));
  Library library;
  bool failureReachedCaller = false;
  allocationtest::SweepAllocationFailures(
      [&] { library.Open(oldPath); }, [&] { library.Open(newPath); },
      [&](int64_t n, const std::exception_ptr& error) {
        const std::string outcome = allocationtest::OutcomeOf(error);
        SCOPED_TRACE("block " + std::to_string(n) + " failing, outcome \"" + outcome + '"');
        failureReachedCaller |= outcome == "std::bad_alloc";
        EXPECT_EQ(library.CountSubItems("file"), 2);
        if (outcome.empty()) {
          EXPECT_EQ(Printable(library.GetName()), "newbackup");
          ExpectWholeResources(library);
          return;
        }
        EXPECT_EQ(Printable(library.GetName()), "oldbackup");
        EXPECT_EQ(library.GetFlags(), uint32_t{Library::kSerial});
        ExpectWholeResources(library);
      });
  EXPECT_TRUE(failureReachedCaller);
}

// The flags shape the new library only; the old one, in the tests that have one, is built with 0.
// A failed read or open thus has to keep a plainly stored library whatever the new one looks like.
const StorageCase kCases[] = {
    {"Stored", 0},
    {"CompressedDefinition", Library::kCompressDefinition},
    {"Zlib", Library::kCompressResources | Library::kCompressDefinition},
    {"ZlibScrambled",
     Library::kCompressResources | Library::kCompressDefinition | Library::kScramble},
    {"Bzip2", Library::kCompressResources | Library::kCompressDefinition | Library::kBzip2},
};

// googletest builds the test names from these strings, which have to be unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(Storage, LargeLibraryAllocationFailure, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace

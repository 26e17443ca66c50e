/*
 * Builds resource libraries into files and memory streams, opens them again and checks contents,
 * layout and errors. Build asks a source for an element's stream, appends the data, records
 * filestart and filesize in the definition it was given, and ends with that definition and a
 * trailer. Open or ReadTrailer finds the trailer at the end, and OpenResource reads the window an
 * element names. The fixture feeds Build real files, and the scripted source feeds it generated or
 * failing streams. LibraryAround lays out library bytes by hand, so that a test can choose windows
 * and flags freely.
 */
#include "io/resources/NLargeResourceLibrary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <new>
#include <random>
#include <string>
#include <vector>

#include "tests/io/StreamTestSupport.h"
#include "tests/io/TestFolder.h"
#include "TestText.h"
#include "io/streams/NFileStream.h"
#include "io/streams/NHashStream.h"
#include "io/streams/NMemoryStream.h"

namespace largeresourcelibrarytest {

// The folder's own path, in the canonical form without a trailing '/'.
NString FolderPath(const TestFolder& folder) {
  std::string path = folder / "";
  path.pop_back();
  return ToText(path);
}

using Library = NLargeResourceLibrary;

std::string Noise(size_t size, unsigned seed) {
  std::mt19937 random(seed);
  std::string bytes(size, '\0');
  for (char& c : bytes)
    c = static_cast<char>(random());
  return bytes;
}

std::string Text(size_t size) {
  // Whole lines are added, so the result can overshoot: 4879 lines of 41 bytes make Text(200000)
  // 200039 bytes long.
  std::string text;
  while (text.size() < size)
    text += "<preset name=\"Warm Bass\" cutoff=\"0.25\"/>\n";
  return text;
}

std::string Bytes(NMemoryStream& stream) {
  return std::string(reinterpret_cast<const char*>(stream.GetData()),
                     static_cast<size_t>(stream.GetSize()));
}

void Attach(NMemoryStream& stream, std::string& bytes) {
  stream.Attach(bytes.data(), static_cast<int64_t>(bytes.size()));
}

std::string LittleEndian(uint64_t value, int count) {
  // Lowest byte first: LittleEndian(260, 4) is 4, 1, 0, 0. The value shifts down by eight bits per
  // round, so places beyond its top byte come out as zero.
  std::string bytes;
  for (int i = 0; i < count; ++i, value >>= 8)
    bytes += static_cast<char>(value & 255);
  return bytes;
}

std::string Md5(const std::string& bytes) {
  NMD5Stream md5;
  md5.Write(bytes.data(), static_cast<int64_t>(bytes.size()));
  md5.Finish();
  NMemoryStream digest;
  md5.WriteDigest(digest);
  return Bytes(digest);
}

// A library whose definition is the given document bytes, stored as they are.
std::string LibraryAround(const std::string& data, const std::string& document,
                          uint32_t flags = 0) {
  // The trailer is 28 bytes: 16 of digest, 8 of document size, 4 of flags. The digest covers the
  // document alone, not the data before it. The document goes in as plain text, so the flags must
  // not announce a compressed definition.
  return data + document + Md5(document) + LittleEndian(document.size(), 8) +
         LittleEndian(flags, 4);
}

// Files in a temporary folder, listed in a definition by their full paths.
class LargeLibraryFiles : public ::testing::Test {
protected:
  void SetUp() override {
    mContents = {{"empty", ""},
                 {"text", Text(200000)},
                 {"noise", Noise(70000, 5)},
                 {"block", std::string(65536, 'x')}};
    // The map iterates by key, so the paths, and with them the definition, run block, empty,
    // noise, text, not in the order written above.
    for (const auto& [name, bytes] : mContents)
      mPaths.Add(ToText(mFolder.Write(name, bytes)));
    mDefinition.SetName("backup");
    Library::AddFileElements(mPaths, mDefinition);
    // The folder itself becomes a "dir" element behind the files; it has no content and must get
    // no filestart.
    Library::AddFileElement(FolderPath(mFolder), mDefinition);
  }

  NString LibraryPath() const { return ToText(mFolder / "backup.lib"); }

  void BuildFile(uint32_t flags) {
    // The output is closed when the function returns, so callers can open the finished library
    // right away. Build writes the positions into mDefinition, which is why a test can read them
    // there without opening the library.
    NFileStream output(LibraryPath(), NFileStream::kWrite | NFileStream::kCreate);
    Library::Build(NString(), mDefinition, output, mSource, flags);
  }

  // Every file element of the opened library read back by its element, all
  // streams open at once.
  void ExpectContents(Library& library) {
    std::vector<std::unique_ptr<NLargeResourceStream>> streams;
    std::vector<std::string> expected;
    NXmlSubItemIterator files;
    for (files.Begin(library, "file"); files.Next();) {
      const std::string path = Printable(files.Current()->GetAttributeText("path", NString()));
      // The map key is the part behind the last '/': "/tmp/x/noise" gives "noise". An unknown name
      // makes at() throw.
      expected.push_back(mContents.at(path.substr(path.rfind('/') + 1)));
      streams.push_back(library.OpenResource(*files.Current()));
    }
    ASSERT_EQ(streams.size(), mContents.size());
    for (size_t i = 0; i < streams.size(); ++i) {
      EXPECT_EQ(ReadAll(*streams[i]), expected[i]) << i;
      EXPECT_TRUE(streams[i]->IsEndOfStream());
    }
  }

  TestFolder mFolder;
  std::map<std::string, std::string> mContents;
  NStringArray mPaths;
  NXmlElement mDefinition;
  NResourceFileSource mSource;
};

// The "filestart" of each file element, in definition order.
std::vector<int64_t> Starts(NXmlElement& definition) {
  std::vector<int64_t> starts;
  NXmlSubItemIterator files;
  for (files.Begin(definition, "file"); files.Next();)
    starts.push_back(files.Current()->GetRequiredAttribute("filestart").ToInt64());
  return starts;
}

TEST_F(LargeLibraryFiles, RoundTripsUnderEveryFlagCombination) {
  for (uint32_t flags :
       {0u, 1u, 1u | 8u, 1u | 4u, 1u | 16u, 2u, 2u | 4u, 2u | 16u, 1u | 2u | 16u}) {
    SCOPED_TRACE(flags);
    BuildFile(flags);
    Library library;
    library.Open(LibraryPath());
    EXPECT_EQ(library.GetFlags(), flags);
    EXPECT_EQ(library.GetName(), NString("backup"));
    EXPECT_FALSE(library.GetRequiredSubItem("dir").HasAttribute("filestart"));
    ExpectContents(library);
  }
}

TEST_F(LargeLibraryFiles, RawResourcesLieByteForByteInDefinitionOrder) {
  BuildFile(0);
  const std::string file = ReadFileBytes(Printable(LibraryPath()));
  Library library;
  library.Open(LibraryPath());
  // With blocks in definition order and no padding, the starts are 0, 65536, 65536 and 135536:
  // block takes 65536 bytes, empty none, noise 70000, and text runs up to 335575.
  int64_t next = 0;
  NXmlSubItemIterator files;
  for (files.Begin(library, "file"); files.Next();) {
    NXmlElement& element = *files.Current();
    const int64_t start = element.GetRequiredAttribute("filestart").ToInt64();
    const int64_t size = element.GetRequiredAttribute("filesize").ToInt64();
    const std::string path = Printable(element.GetAttributeText("path", NString()));
    EXPECT_EQ(start, next);
    EXPECT_EQ(file.substr(start, size), mContents.at(path.substr(path.rfind('/') + 1)));
    next = start + size;
  }
}

TEST_F(LargeLibraryFiles, SerialCompressionKeepsDefinitionOrder) {
  BuildFile(1 | 8);
  const std::vector<int64_t> starts = Starts(mDefinition);
  EXPECT_TRUE(std::is_sorted(starts.begin(), starts.end()));
  EXPECT_EQ(starts.front(), 0);
}

TEST_F(LargeLibraryFiles, TheSizeWindowEndsTheContentAtFilesize) {
  BuildFile(1 | 8);
  Library library;
  library.Open(LibraryPath());
  NXmlElement& text = *library.FindSubItemByAttribute("file", "path", ToText(mFolder / "text"));
  // The text is 200039 bytes long, so the compressed stream still has data after 1000 bytes; the
  // end has to come from the attribute. A read beyond it returns 0 and raises nothing.
  text.SetAttribute("filesize", NVariant(int64_t{1000}));
  auto stream = library.OpenResource(text);
  EXPECT_EQ(stream->GetSize(), 1000);
  EXPECT_EQ(ReadAll(*stream), mContents.at("text").substr(0, 1000));
  char more;
  EXPECT_EQ(stream->Read(&more, 1), 0);
}

TEST_F(LargeLibraryFiles, AVanishedSourceFileRaisesItsOpenError) {
  for (uint32_t flags : {0u, 1u}) {
    // In the second round the file is already gone and remove merely fails, which is ignored. The
    // definition still lists the path.
    std::remove((mFolder / "noise").c_str());
    try {
      BuildFile(flags);
      ADD_FAILURE() << "built without the noise file";
    } catch (const NException& e) {
      EXPECT_EQ(e.GetCode(), kNExceptionOpen);
      EXPECT_GE(e.GetMessage().FindNoCase(ToText(mFolder / "noise"), 0), 0)
          << Printable(e.GetMessage());
    }
  }
}

// A resource whose reading fails after its first bytes.
class FailingStream : public ScriptedStream {
public:
  FailingStream() : ScriptedStream(std::string(100000, 'f')) {}
  int64_t Read(void* buffer, int64_t count) override {
    // position is zero until the first read has delivered bytes, so that read passes and the next
    // one raises: the failure comes when packing is already under way.
    if (position > 0) NException::Raise("Disk went away.", kNExceptionData);
    return ScriptedStream::Read(buffer, count);
  }
};

// A resource whose reading runs out of memory.
class ExhaustingStream : public ScriptedStream {
public:
  int64_t Read(void*, int64_t) override { throw std::bad_alloc(); }
};

// Resources "0" ... for the elements named "item", each its name repeated;
// the elements named "bad" and "exhausted" fail while they are read.
class ScriptedSource : public NLargeResourceSource {
public:
  std::unique_ptr<NStream> Open(const NString&, NXmlElement& element) override {
    if (element.GetName() == NString("bad")) return std::make_unique<FailingStream>();
    if (element.GetName() == NString("exhausted")) return std::make_unique<ExhaustingStream>();
    if (element.GetName() != NString("item")) return nullptr;
    const std::string name = Printable(element.GetAttributeText("n", NString()));
    std::string bytes;
    // Item 12 becomes 600 bytes of "12". Different numbers give different bytes or lengths, so
    // resources swapped between elements show.
    for (int i = 0; i < 300; ++i)
      bytes += name;
    return std::make_unique<ScriptedStream>(bytes);
  }
};

void AddItems(NXmlElement& definition, int count) {
  for (int i = 0; i < count; ++i)
    definition.AddSubItem("item").SetAttribute("n", NVariant(NString::FromInt(i, 10, 0, '0')));
}

TEST(NLargeResourceLibrary, ManyResourcesPackedInBatchesReadBackByTheirElements) {
  for (uint32_t flags : {1u, 1u | 4u | 16u}) {
    SCOPED_TRACE(flags);
    NXmlElement definition("many");
    AddItems(definition, 200);
    NMemoryStream output;
    ScriptedSource source;
    Library::Build(NString(), definition, output, source, flags);
    Library library;
    library.ReadTrailer(output);
    int i = 0;
    NXmlSubItemIterator items;
    for (items.Begin(library, "item"); items.Next(); ++i) {
      std::string expected;
      for (int k = 0; k < 300; ++k)
        expected += std::to_string(i);
      EXPECT_EQ(ReadAll(*library.OpenResource(*items.Current())), expected) << i;
    }
    EXPECT_EQ(i, 200);
  }
}

TEST(NLargeResourceLibrary, AResourceThatFailsToPackReachesTheBuildCaller) {
  // The failing resource sits among the parallel build's first tasks, or
  // after the first 64 have been let go.
  for (int before : {10, 150}) {
    for (uint32_t flags : {0u, 1u, 1u | 8u, 1u | 4u}) {
      SCOPED_TRACE(testing::Message() << before << " " << flags);
      NXmlElement definition("many");
      AddItems(definition, before);
      definition.AddSubItem("bad");
      AddItems(definition, 100);
      NMemoryStream output;
      ScriptedSource source;
      ExpectRaises([&] { Library::Build(NString(), definition, output, source, flags); },
                   "Disk went away.", kNExceptionData);
    }
  }
}

TEST(NLargeResourceLibrary, AnAllocationFailureInATaskReachesTheBuildCallerAsItself) {
  NXmlElement definition("many");
  AddItems(definition, 3);
  definition.AddSubItem("exhausted");
  NMemoryStream output;
  ScriptedSource source;
  // std::bad_alloc is no NException, so a task that kept only a message text could not hand it on;
  // the type has to survive the way from the task to the caller.
  EXPECT_THROW(Library::Build(NString(), definition, output, source, 1), std::bad_alloc);
}

TEST(NLargeResourceLibrary, DefinitionSizeLimit) {
  // The size is one above 2 MiB, and the stream holds just the 28 trailer bytes. The limit is
  // tested first: a size within it that exceeds the data is reported as a corrupt file instead.
  std::string trailer = std::string(16, '\0') + LittleEndian(2097153, 8) + LittleEndian(0, 4);
  NMemoryStream tooLarge;
  Attach(tooLarge, trailer);
  Library library;
  ExpectRaises([&] { library.ReadTrailer(tooLarge); },
               "Invalid large resource library format (incorrect definition size 2097153).", 0);

  // A text document of exactly 2 MiB opens.
  const std::string head = "<big pad=\"";
  const std::string tail = "\"/>";
  // Head and tail take 13 bytes, so 2097139 bytes of padding make a document of exactly 2097152.
  // The library object is the one whose read was refused above, and it has to be usable again.
  std::string bytes =
      LibraryAround("", head + std::string(2097152 - head.size() - tail.size(), 'p') + tail);
  NMemoryStream largest;
  Attach(largest, bytes);
  library.ReadTrailer(largest);
  EXPECT_EQ(library.GetName(), NString("big"));
  EXPECT_EQ(library.GetAttributeText("pad", NString()).Length(), 2097152 - 13);
}

TEST(NLargeResourceLibrary, AWriterRefusesADefinitionNoReaderWouldOpen) {
  NXmlElement definition("huge");
  const std::string noise = Noise(2100000, 9);
  definition.SetValueData(noise.data(), static_cast<int64_t>(noise.size()), false);
  NMemoryStream output;
  try {
    Library::WriteTrailer(definition, output, 0);
    ADD_FAILURE() << "wrote an oversized definition";
  } catch (const NException& e) {
    // Position 0 means that the message begins with this text; the size behind it depends on how
    // the document encodes the value, so it is left open.
    EXPECT_EQ(e.GetMessage().FindNoCase("Invalid large resource library format (incorrect "
                                        "definition size ",
                                        0),
              0);
  }
  // The size is checked before the first byte is written, so a refused definition leaves the
  // output empty.
  EXPECT_EQ(output.GetSize(), 0);
}

TEST(NLargeResourceLibrary, OneChangedDefinitionByteIsCorrupt) {
  NXmlElement definition("backup");
  definition.AddSubItem("item").SetAttribute("n", NVariant(NString("7")));
  NMemoryStream output;
  ScriptedSource source;
  Library::Build(NString(), definition, output, source, 0);
  std::string bytes = Bytes(output);
  const size_t definitionEnd = bytes.size() - Library::kTrailerSize;
  size_t definitionSize = 0;
  // The size lies behind the 16 digest bytes, lowest byte first, and is put together from the top:
  // for 260 the second byte gives 1, and 1 << 8 | 4 is 260. The uint8_t cast keeps bytes above 127
  // from turning negative.
  for (int i = 7; i >= 0; --i)
    definitionSize = definitionSize << 8 | static_cast<uint8_t>(bytes[definitionEnd + 16 + i]);
  for (size_t at : {definitionEnd - definitionSize, definitionEnd - 1}) {
    std::string damaged = bytes;
    damaged[at] = static_cast<char>(damaged[at] ^ 1);
    NMemoryStream stream;
    Attach(stream, damaged);
    Library library;
    ExpectRaises([&] { library.ReadTrailer(stream); }, "Resource library file is corrupt.", 0);
  }
}

TEST(NLargeResourceLibrary, TrailersThatDoNotFitTheDataAreRefused) {
  const std::string document = "<d/>";
  // The short trailer lacks the first of its 28 bytes. The size beyond the file claims 5 bytes
  // where none precede the trailer. The negative size is -1 as a signed number, yet the message
  // prints it unsigned.
  struct Case {
    const char* what;
    std::string bytes;
    const char* message;
    int32_t code;
  } cases[] = {
      {"empty", "", "Could not read the required data from stream.", 256},
      {"short trailer", (Md5(document) + LittleEndian(0, 12)).substr(1),
       "Could not read the required data from stream.", 256},
      {"size beyond the file", Md5(document) + LittleEndian(5, 8) + LittleEndian(0, 4),
       "Resource library file is corrupt.", 0},
      {"negative size",
       document + Md5(document) + LittleEndian(~uint64_t{0}, 8) + LittleEndian(0, 4),
       "Invalid large resource library format (incorrect definition size "
       "18446744073709551615).",
       0},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    NMemoryStream stream;
    Attach(stream, c.bytes);
    Library library;
    ExpectRaises([&] { library.ReadTrailer(stream); }, NString::FromAnsi(c.message), c.code);
  }
}

TEST(NLargeResourceLibrary, ResourceWindowsOutsideTheDataAreRefused) {
  // The data is ten digits, and most of these windows start or end outside it, have a negative
  // size or lack an attribute. The last one lies within the data, but the digits are no compressed
  // stream, so its error comes from unpacking.
  struct Case {
    const char* attributes;
    uint32_t flags;
    const char* message;
    int32_t code;
  } cases[] = {
      {"filestart=\"-1\" filesize=\"1\"", 0, "Resource library file is corrupt.", 0},
      {"filestart=\"0\" filesize=\"-1\"", 1, "Resource library file is corrupt.", 0},
      {"filestart=\"4\" filesize=\"1000\"", 0, "Resource library file is corrupt.", 0},
      {"filestart=\"100000\" filesize=\"0\"", 1, "Resource library file is corrupt.", 0},
      {"filesize=\"1\"", 0, "Could not find required attribute (filestart).", 0},
      {"filestart=\"1\"", 0, "Could not find required attribute (filesize).", 0},
      {"filestart=\"0\" filesize=\"5\"", 1, "Source compressed stream has invalid content.",
       kNExceptionData},
  };
  TestFolder folder;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attributes);
    std::string bytes =
        LibraryAround("0123456789", std::string("<d><r ") + c.attributes + "/></d>", c.flags);
    // Both ways in have to refuse alike: Open maps the file, ReadTrailer works on a stream. The
    // mapped library ends with each round, before the next round writes the same file again.
    Library mapped;
    mapped.Open(ToText(folder.Write("library", bytes)));
    NMemoryStream stream;
    Attach(stream, bytes);
    Library inMemory;
    inMemory.ReadTrailer(stream);
    for (Library* library : {&mapped, &inMemory}) {
      ExpectRaises([&] { ReadAll(*library->OpenResource(library->GetRequiredSubItem("r"))); },
                   NString::FromAnsi(c.message), c.code);
    }
  }
}

TEST(NLargeResourceLibrary, AResourceEndingAtTheDataEndReadsFromAnyStream) {
  // The document follows right behind the ten digits. The window of r ends at 6 + 4 = 10, the last
  // position allowed, and e starts there with nothing to read; one byte more would be the '<' of
  // the document.
  std::string bytes = LibraryAround(
      "0123456789",
      "<d><r filestart=\"6\" filesize=\"4\"/><e filestart=\"10\" filesize=\"0\"/></d>");
  NMemoryStream stream;
  Attach(stream, bytes);
  Library library;
  library.ReadTrailer(stream);
  EXPECT_EQ(ReadAll(*library.OpenResource(library.GetRequiredSubItem("r"))), "6789");
  EXPECT_EQ(ReadAll(*library.OpenResource(library.GetRequiredSubItem("e"))), "");
}

TEST(NLargeResourceLibrary, AResourceNeedsAnOpenLibrary) {
  Library library;
  NXmlElement element("r");
  ExpectRaises([&] { library.OpenResource(element); }, "Large resource library is not open.",
               kNExceptionNotInitialized);
}

TEST(NLargeResourceLibrary, AnUnmappableFileRaisesTheMappingError) {
  TestFolder folder;
  Library library;
  EXPECT_THROW(library.Open(ToText(folder / "missing")), NException);
  EXPECT_THROW(library.Open(ToText(folder.Write("empty", ""))), NException);
}

} // namespace largeresourcelibrarytest

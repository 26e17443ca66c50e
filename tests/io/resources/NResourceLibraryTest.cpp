/*
 * Builds library images by hand, loads them into NResourceLibrary and checks the entries found,
 * the refusals, saving and the borrowing of memory. LibraryImage joins an index, as text XML or
 * NBX and optionally zlib-compressed, with a data block from whose start the entry offsets count.
 * The ResourceLibraryLoad tests run once per loader: LoadImage keeps a copy of the image and
 * passes it to Load, LoadFromMemory or LoadFile. Where a load must fail, LoadKeptLibrary comes
 * first and ExpectKeptLibrary afterwards shows that the earlier library survived. The tests
 * outside the fixture cover restarting compressed entries, borrowed bytes, a save and reload, and
 * a missing file.
 */
#include "io/resources/NResourceLibrary.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/io/CompressingStreamSupport.h"
#include "tests/io/StreamTestSupport.h"
#include "tests/io/TestFolder.h"
#include "TestText.h"
#include "core/containers/NException.h"
#include "io/streams/NMemoryStream.h"
#include "io/streams/NZlibStream.h"

namespace {

Bytes ToBytes(const std::string& text) {
  return Bytes(text.begin(), text.end());
}

// Appends four bytes, lowest first. The shifts work on the unsigned value, so a negative word
// keeps its bit pattern: -1 becomes four bytes of 255.
void AppendWord(Bytes& out, int32_t word) {
  const auto value = static_cast<uint32_t>(word);
  for (int shift = 0; shift < 32; shift += 8)
    out.push_back(static_cast<uint8_t>(value >> shift));
}

// A library in the file layout: the three words, the index, the data block.
// The size words default to the true sizes.
struct LibraryImage {
  Bytes index;
  Bytes data;
  // When set, this replaces the true index size in the header, which lets a test state a size that
  // the bytes do not bear out. The data word below works the same way.
  std::optional<uint32_t> indexWord;
  std::optional<uint32_t> dataWord;

  Bytes Build() const {
    Bytes out;
    // The first of the three words is zero, as it also is in a library written by Save.
    AppendWord(out, 0);
    // The word passes through int32_t unchanged in its bits, so 0x80000000 is written as 0, 0, 0,
    // 128 and reads back as a negative size.
    AppendWord(out, static_cast<int32_t>(indexWord.value_or(static_cast<uint32_t>(index.size()))));
    AppendWord(out, static_cast<int32_t>(dataWord.value_or(static_cast<uint32_t>(data.size()))));
    out.insert(out.end(), index.begin(), index.end());
    out.insert(out.end(), data.begin(), data.end());
    return out;
  }
};

// An index of text XML whose "resources" holds the given entry elements.
Bytes TextIndex(const std::string& entries) {
  return ToBytes("<library version=\"1\"><resources>" + entries + "</resources></library>");
}

// The extra text goes inside the tag right behind the size, so it must begin with a space. Offset
// and size are not checked, which lets tests write negative or oversized values.
std::string Entry(const std::string& id, int64_t offset, int64_t size,
                  const std::string& extra = std::string()) {
  return "<resource id=\"" + id + "\" offset=\"" + std::to_string(offset) + "\" size=\"" +
         std::to_string(size) + "\"" + extra + "/>";
}

// Reads on from the current position, without rewinding, until Read returns zero or less. A short
// piece does not end the loop, so streams that deliver less than asked for are read whole as well.
Bytes ReadAllBytes(NStream& stream) {
  Bytes bytes;
  uint8_t piece[1000];
  for (int64_t n; (n = stream.Read(piece, sizeof piece)) > 0;)
    bytes.insert(bytes.end(), piece, piece + n);
  return bytes;
}

enum class Loader { kStream, kMemory, kFile };

std::string LoaderName(const testing::TestParamInfo<Loader>& info) {
  switch (info.param) {
  case Loader::kStream:
    return "Stream";
  case Loader::kMemory:
    return "Memory";
  case Loader::kFile:
    return "File";
  }
  // Reached only by a value that is none of the enumerators; without it the function could end
  // without returning a string.
  return "";
}

// Loads a library image through each of the three loaders. The image stays
// alive for the whole test, as memory-loaded libraries need.
class ResourceLibraryLoad : public testing::TestWithParam<Loader> {
protected:
  void LoadImage(const Bytes& image) {
    // The copy belongs to the fixture, because a library loaded from memory goes on pointing into
    // these bytes after this method returns.
    mImage = image;
    switch (GetParam()) {
    case Loader::kStream: {
      // This stream is gone when the case ends, while the tests read entries later. A library
      // loaded through Load therefore has to own what it needs.
      NMemoryStream stream;
      stream.Write(mImage.data(), static_cast<int64_t>(mImage.size()));
      // Writing leaves the position at the end, and Load reads from the current position.
      stream.Seek(0, NStream::kFromStart);
      library.Load(stream);
      break;
    }
    case Loader::kMemory:
      mSource.Attach(mImage.data(), static_cast<int64_t>(mImage.size()));
      library.LoadFromMemory(mSource);
      break;
    case Loader::kFile:
      library.LoadFile(
          ToText(mFolder.Write("library.nrf", std::string(mImage.begin(), mImage.end()))));
      break;
    }
  }

  // A library of one entry, "kept" holding "old", from a block of its own:
  // the library a failed load must leave.
  void LoadKeptLibrary() {
    // The kept library has its own block because LoadImage overwrites mImage before it loads. If
    // both shared one block, the old entry's bytes would change under the library whatever the
    // load did.
    mKept = LibraryImage{TextIndex(Entry("kept", 0, 3)), ToBytes("old"), {}, {}}.Build();
    library.LoadFromMemory(mKept.data(), static_cast<int32_t>(mKept.size()));
  }
  void ExpectKeptLibrary() {
    // A failed assertion here leaves this helper but not the calling test. It comes first because
    // the lookup below raises when the entry is missing.
    ASSERT_EQ(library.GetResourceCount(), 1);
    EXPECT_EQ(Printable(library.GetName()), "library");
    EXPECT_EQ(ReadAllBytes(library.FindResource("kept").GetStream()), ToBytes("old"));
  }

  NResourceLibrary library;

private:
  TestFolder mFolder;
  Bytes mImage;
  Bytes mKept;
  NMemoryStream mSource;
};

INSTANTIATE_TEST_SUITE_P(Loaders, ResourceLibraryLoad,
                         testing::Values(Loader::kStream, Loader::kMemory, Loader::kFile),
                         LoaderName);

// The text XML document as NBX.
Bytes ToNBX(const Bytes& text) {
  // Attach takes a pointer to writable bytes, so the constant input is copied first; the copy
  // lives until the parse is done.
  Bytes copy = text;
  NMemoryStream source;
  source.Attach(copy.data(), static_cast<int64_t>(copy.size()));
  NXmlElement root;
  root.ParseXML(source);
  NMemoryStream target;
  root.SaveNBX(target, false);
  return StreamBytes(target);
}

// Two stored entries and one compressed one, the index plain or zlib-compressed.
LibraryImage MixedImage(bool compressIndex, bool nbxIndex = false) {
  const Bytes packed = CompressInChunks<NZlibStream>(TextLikeBytes(5000), 4096, false);
  LibraryImage image;
  // The data block is "alpha" in bytes 0 to 4, "beta" in 5 to 8 and the zlib bytes from 9 on,
  // which is where the offsets 0, 5 and 9 in the index come from.
  image.data = ToBytes("alphabeta");
  image.data.insert(image.data.end(), packed.begin(), packed.end());
  image.index =
      TextIndex(Entry("Alpha", 0, 5) + Entry("beta", 5, 4) +
                Entry("packed", 9, static_cast<int64_t>(packed.size()), " compressed=\"1\""));
  // The conversion has to come before the compression, since ToNBX parses text XML and could not
  // read a compressed index.
  if (nbxIndex) image.index = ToNBX(image.index);
  if (compressIndex) image.index = CompressInChunks<NZlibStream>(image.index, 4096, false);
  return image;
}

TEST_P(ResourceLibraryLoad, StoredAndCompressedEntriesAreFoundByNameWithoutCase) {
  // The two low bits choose the form of the index: 0 is text, 1 zlib-compressed text, 2 NBX and 3
  // zlib-compressed NBX. The library has to recognise the form from the bytes, as the loaders are
  // not told.
  for (int form = 0; form < 4; ++form) {
    const bool compressIndex = (form & 1) != 0;
    const bool nbxIndex = (form & 2) != 0;
    SCOPED_TRACE(testing::Message() << "compressed " << compressIndex << ", NBX " << nbxIndex);
    LoadImage(MixedImage(compressIndex, nbxIndex).Build());
    EXPECT_EQ(library.GetName(), NString("library"));
    EXPECT_EQ(library.GetAttributeText(NXmlKey("version"), NString()), NString("1"));
    ASSERT_EQ(library.GetResourceCount(), 3);
    EXPECT_EQ(ReadAllBytes(library.FindResource("ALPHA").GetStream()), ToBytes("alpha"));
    EXPECT_EQ(ReadAllBytes(library.FindResource("Beta").GetMemoryStream()), ToBytes("beta"));
    NResourceLibrary::Resource& packed = library.FindResource("Packed");
    EXPECT_TRUE(packed.IsCompressed());
    EXPECT_EQ(ReadAllBytes(packed.GetStream()), TextLikeBytes(5000));
    EXPECT_TRUE(library.HasResource("PACKED"));
    // The start of a name is no match: "pack" is not found although "packed" exists.
    EXPECT_FALSE(library.HasResource("pack"));
  }
}

TEST_P(ResourceLibraryLoad, ReadErrorsAndCorruptSizesAreRefused) {
  struct Case {
    const char* what;
    LibraryImage image;
    const char* message;
    int32_t code;
  };
  const char* const kCorrupt = "Resource library file is corrupt.";
  // The entry fills the four data bytes exactly, so in the rows that use this index the size words
  // are the sole thing wrong.
  const Bytes index = TextIndex(Entry("a", 0, 4));
  const Bytes data = ToBytes("data");
  // The first four rows falsify a size word; 0xFFFFFFFF, for instance, reads as -1, and 5 is one
  // more than the four data bytes. The next ones keep the words true and spoil the entry: offset 1
  // with size 4 ends at 5. In the wrapping row the sum 0x7FFFFFFF + 0x7FFFFFFF would be -2 in 32
  // bits and slip below the limit, so the range check must not add that way. The rest leave out an
  // attribute or hold no markup.
  const Case cases[] = {
      {"negative index size", {index, data, 0x80000000u, {}}, kCorrupt, 0},
      {"negative data size", {index, data, {}, 0xFFFFFFFFu}, kCorrupt, 0},
      {"index beyond the end", {index, data, 0x7FFFFFFFu, {}}, kCorrupt, 0},
      {"data beyond the end", {index, data, {}, 5u}, kCorrupt, 0},
      {"entry beyond the data", {TextIndex(Entry("a", 1, 4)), data, {}, {}}, kCorrupt, 0},
      {"negative offset", {TextIndex(Entry("a", -1, 2)), data, {}, {}}, kCorrupt, 0},
      {"negative size", {TextIndex(Entry("a", 0, -1)), data, {}, {}}, kCorrupt, 0},
      {"offset and size wrap",
       {TextIndex(Entry("a", 0x7FFFFFFF, 0x7FFFFFFF)), data, {}, {}},
       kCorrupt,
       0},
      {"no id",
       {ToBytes("<l><resources><resource offset=0 size=1/></resources></l>"), data, {}, {}},
       "Could not find required attribute (id).",
       0},
      {"no size",
       {ToBytes("<l><resources><resource id=a offset=0/></resources></l>"), data, {}, {}},
       "Could not find required attribute (size).",
       0},
      {"no offset",
       {ToBytes("<l><resources><resource id=a size=0/></resources></l>"), data, {}, {}},
       "Could not find required attribute (offset).",
       0},
      {"index of no markup",
       {ToBytes("just text"), data, {}, {}},
       "Text outside of any element. 'just text'",
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Loaded anew for each row, so that one row's failure does not spoil the start of the next.
    LoadKeptLibrary();
    ExpectRaises([&] { LoadImage(c.image.Build()); }, NString::FromAnsi(c.message), c.code);
    ExpectKeptLibrary();
  }
}

TEST_P(ResourceLibraryLoad, TruncatedLibrariesAreRefused) {
  const Bytes whole = MixedImage(true).Build();
  // Sizes 0, 8 and 11 end inside the twelve header bytes, so reading the words fails with the
  // stream's own error and code 256. From 12 on the header is whole but promises more than
  // follows, which is reported as a corrupt library with code 0. The last size lacks a single byte
  // of the data block.
  for (size_t size : {size_t{0}, size_t{8}, size_t{11}, size_t{12}, size_t{40}, whole.size() - 1}) {
    SCOPED_TRACE(size);
    const Bytes cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(size));
    LoadKeptLibrary();
    ExpectRaises([&] { LoadImage(cut); },
                 NString::FromAnsi(size < 12 ? "Could not read the required data from stream."
                                             : "Resource library file is corrupt."),
                 size < 12 ? 256 : 0);
    ExpectKeptLibrary();
  }
}

TEST_P(ResourceLibraryLoad, OnlySubItemsNamedResourceSomethingAreEntries) {
  LibraryImage image;
  image.data = ToBytes("xyz");
  // The three accepted names show that the match ignores case and asks just for the beginning
  // "resource". The element named "other" is passed over, and so is the entry that stands beside
  // "resources" instead of inside it.
  image.index = ToBytes("<l><resources>"
                        "<resource id=one offset=0 size=1/>"
                        "<ResourceA id=two offset=1 size=1/>"
                        "<other id=three offset=2 size=1/>"
                        "<resourcE_b id=one offset=2 size=1/>"
                        "</resources><resource id=outside offset=0 size=1/></l>");
  LoadImage(image.Build());
  ASSERT_EQ(library.GetResourceCount(), 3);
  EXPECT_EQ(library.GetResource(1).GetName(), NString("two"));
  // Compares addresses: an entry refers to the very element in the library's tree, not to a copy
  // of it. The element is the second child of "resources".
  EXPECT_EQ(&library.GetResource(1).GetElement(),
            library.GetSubItems().First()->GetSubItems().First()->Next());
  EXPECT_FALSE(library.HasResource("three"));
  EXPECT_FALSE(library.HasResource("outside"));
  // Of two entries with one name, the first is found.
  EXPECT_EQ(ReadAllBytes(library.FindResource("ONE").GetStream()), ToBytes("x"));
}

TEST_P(ResourceLibraryLoad, AnIndexWithoutResourcesGivesAnEmptyLibrary) {
  LibraryImage image;
  // The root has no "resources" element at all, and the data block is empty. Both are accepted.
  image.index = ToBytes("<l a=1/>");
  LoadImage(image.Build());
  EXPECT_EQ(library.GetResourceCount(), 0);
  ExpectRaises([&] { library.FindResource("any"); }, "Cannot find requested resource (any).", 0);
}

TEST_P(ResourceLibraryLoad, ALoadReplacesThePreviousLibrary) {
  LoadImage(MixedImage(false).Build());
  LibraryImage other;
  other.data = ToBytes("new");
  other.index = ToBytes("<second><resources>" + Entry("fresh", 0, 3) + "</resources></second>");
  LoadImage(other.Build());
  EXPECT_EQ(library.GetName(), NString("second"));
  // The first library had a version attribute and the second has none, so getting the fallback
  // shows that the old root's attributes went with it.
  EXPECT_EQ(library.GetAttributeText(NXmlKey("version"), NString("none")), NString("none"));
  ASSERT_EQ(library.GetResourceCount(), 1);
  EXPECT_FALSE(library.HasResource("alpha"));
  EXPECT_EQ(ReadAllBytes(library.FindResource("fresh").GetStream()), ToBytes("new"));
}

TEST(NResourceLibrary, CompressedEntriesRestartAndRefuseTheMemoryStream) {
  NResourceLibrary library;
  Bytes image = MixedImage(false).Build();
  NMemoryStream source;
  source.Attach(image.data(), static_cast<int64_t>(image.size()));
  library.LoadFromMemory(source);
  NResourceLibrary::Resource& packed = library.FindResource("packed");
  // A compressed entry has no plain bytes in memory to hand out, so it is available through
  // GetStream alone.
  ExpectRaises([&] { packed.GetMemoryStream(); },
               "Attempt to attach compressed resource using memory-stream.", 0);
  uint8_t head[10];
  // Leaves the entry's stream ten bytes in. The next GetStream must start from the beginning
  // again, or the full reads below would lack those ten bytes; the second full read checks the
  // same after the stream has reached its end.
  ASSERT_EQ(packed.GetStream().Read(head, sizeof head), 10);
  EXPECT_EQ(ReadAllBytes(packed.GetStream()), TextLikeBytes(5000));
  EXPECT_EQ(ReadAllBytes(packed.GetStream()), TextLikeBytes(5000));
}

TEST(NResourceLibrary, MemoryLoadBorrowsTheSourceBytesBehindTheIndex) {
  // The library lies behind three bytes of other data.
  Bytes image = ToBytes("pre");
  const Bytes libraryBytes = MixedImage(true).Build();
  image.insert(image.end(), libraryBytes.begin(), libraryBytes.end());
  // Building the image a second time gives the same index, so its size can be used to work out
  // where the data block begins.
  const size_t indexSize = MixedImage(true).index.size();
  NMemoryStream source;
  source.Attach(image.data(), static_cast<int64_t>(image.size()));
  source.Seek(3, NStream::kFromStart);
  NResourceLibrary library;
  library.LoadFromMemory(source);
  // The load starts at the stream's current position, 3, and passes the 12 header bytes and the
  // index. It stops at the data block, which it does not read through the stream.
  EXPECT_EQ(source.GetPosition(), static_cast<int64_t>(3 + 12 + indexSize));
  NMemoryStream& beta = library.FindResource("beta").GetMemoryStream();
  EXPECT_TRUE(beta.IsBorrowed());
  // The pointer lies inside the caller's image, at the start of the data block plus beta's offset
  // of 5. Entries of a memory load are thus not copied, and the image has to stay alive and
  // unmoved while they are used.
  EXPECT_EQ(beta.GetData(), image.data() + 3 + 12 + indexSize + 5);
  EXPECT_EQ(beta.GetSize(), 4);
  // Clear removes the entries together with the attributes and sub-items of the root, but the
  // cleared library still has the name "library".
  library.Clear();
  EXPECT_EQ(library.GetResourceCount(), 0);
  EXPECT_EQ(library.GetName(), NString("library"));
  EXPECT_EQ(library.GetAttributes().First(), nullptr);
  EXPECT_EQ(library.GetSubItems().First(), nullptr);
}

TEST(NResourceLibrary, SaveThenLoadGivesTheSameEntries) {
  Bytes image = MixedImage(false).Build();
  NMemoryStream source;
  source.Attach(image.data(), static_cast<int64_t>(image.size()));
  NResourceLibrary saved;
  saved.LoadFromMemory(source);
  NMemoryStream file;
  saved.Save(file);
  const Bytes bytes = StreamBytes(file);
  // Stops the test before the first four bytes are taken from a file too short to have them.
  ASSERT_GE(bytes.size(), 12u);
  EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 4), Bytes(4, 0));
  file.Seek(0, NStream::kFromStart);
  NResourceLibrary loaded;
  loaded.Load(file);
  EXPECT_EQ(loaded.GetName(), NString("library"));
  ASSERT_EQ(loaded.GetResourceCount(), saved.GetResourceCount());
  for (int32_t i = 0; i < saved.GetResourceCount(); ++i) {
    NResourceLibrary::Resource& before = saved.GetResource(i);
    NResourceLibrary::Resource& after = loaded.GetResource(i);
    EXPECT_EQ(after.GetName(), before.GetName());
    EXPECT_EQ(after.IsCompressed(), before.IsCompressed());
    // Equal offsets show that saving keeps the place of the entries in the data block, besides
    // their content.
    EXPECT_EQ(after.GetElement().GetRequiredAttribute(NXmlKey("offset")).ToInt(),
              before.GetElement().GetRequiredAttribute(NXmlKey("offset")).ToInt());
    EXPECT_EQ(ReadAllBytes(after.GetStream()), ReadAllBytes(before.GetStream()));
  }
}

TEST(NResourceLibrary, DamagedCompressedBytesFailWhileReading) {
  LibraryImage image;
  image.data = ToBytes("not a zlib stream");
  image.index =
      TextIndex(Entry("bad", 0, static_cast<int64_t>(image.data.size()), " compressed=\"1\""));
  Bytes bytes = image.Build();
  NMemoryStream source;
  source.Attach(bytes.data(), static_cast<int64_t>(bytes.size()));
  NResourceLibrary library;
  // The load itself succeeds, because it checks where the entry lies and does not inflate it. The
  // bad bytes are noticed once the entry is read.
  library.LoadFromMemory(source);
  ExpectRaises([&] { ReadAllBytes(library.FindResource("bad").GetStream()); },
               "Source compressed stream has invalid content.", 256);
}

TEST(NResourceLibrary, CompressedIsTakenAsOneByte) {
  LibraryImage image;
  image.data = ToBytes("raw");
  // 256 has a low byte of zero, so "a" counts as stored, just like "b" with 0 and "c" without the
  // attribute. All three entries name the same three bytes, so overlapping ranges are accepted.
  image.index = TextIndex(Entry("a", 0, 3, " compressed=\"256\"") +
                          Entry("b", 0, 3, " compressed=\"0\"") + Entry("c", 0, 3));
  Bytes bytes = image.Build();
  NMemoryStream source;
  source.Attach(bytes.data(), static_cast<int64_t>(bytes.size()));
  NResourceLibrary library;
  library.LoadFromMemory(source);
  for (const char* name : {"a", "b", "c"})
    EXPECT_FALSE(library.FindResource(NString::FromAnsi(name)).IsCompressed()) << name;
}

TEST(NResourceLibrary, AMissingFileRaisesTheOpenError) {
  TestFolder folder;
  NResourceLibrary library;
  // Written out because just the code is compared here, while ExpectRaises also wants an exact
  // message.
  try {
    library.LoadFile(ToText(folder / "missing.nrf"));
    ADD_FAILURE() << "no exception";
  } catch (const NException& e) {
    EXPECT_EQ(e.GetCode(), 257);
  }
}

} // namespace

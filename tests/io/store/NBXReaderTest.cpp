/*
 * Feeds byte strings and saved trees to the NBX reader and compares what comes back, mostly as
 * DumpTree text. A document is a four-byte signature followed by commands: X opens an element, A
 * adds an attribute, V sets the value of the open element, a slash closes it and a tilde ends the
 * document. Commands puts the signature before hand-written bytes and ReadDocument passes them to
 * ReadNBX, which expects it, whereas ParseNBX starts at an offset behind it. Malformed documents
 * must raise with code zero, and a failed ReadNBX must leave the target tree unchanged.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "TestText.h"
#include "io/store/NBXReader.h"
#include "io/streams/NMemoryStream.h"
#include "io/xml/NXmlElement.h"
#include "io/xml/NXmlParser.h"
#include "io/StreamTestSupport.h"
#include "io/XmlTestSupport.h"

namespace {

// The length is given because the literal contains zero bytes, at which a plain conversion would
// stop. After the signature come element "s", its attribute "v" with tag 1 and the byte 5, element
// "c", a slash closing "c" and the end. In the source \0001 is a zero byte and then the digit 1,
// as an octal escape takes at most three digits.
const std::string kExample("\x00NBXXs\0Av\0001\x05Xc\0/~", 17);

// Reads a whole document (signature included) from a stream.
void ReadDocument(NXmlElement& root, const std::string& bytes) {
  ScriptedStream stream(bytes);
  root.ReadNBX(stream);
}

// The signature, then the bytes of a literal (its own zero bytes included).
template <size_t N>
std::string Commands(const char (&bytes)[N]) {
  // The array size counts the zero that the compiler adds to a literal, so one is taken off; zero
  // bytes written in the literal itself stay.
  return std::string("\0NBX", 4) + std::string(bytes, N - 1);
}

TEST(NBXReader, ReadsTheSeventeenByteExample) {
  // The old name and attribute are there to be replaced: the read must not merge the document into
  // the existing tree.
  NXmlElement root("old");
  root.SetAttribute("gone", NVariant(int32_t{1}));
  ReadDocument(root, kExample);
  EXPECT_EQ(DumpTree(root), "s[v=5]{c}");
  EXPECT_EQ(root.GetRequiredAttribute("v").GetType(), NVariant::kInt8);
}

TEST(NBXReader, RoundTripKeepsValueTypesAndNames) {
  NXmlElement root(NString(u"r\u00E9\u4E2D"));
  // Saving picks a type by the value: 300 goes in as a 64-bit integer and comes back as kInt16,
  // while 2 to the power of 40 below needs and keeps kInt64.
  root.SetAttribute("i", NVariant(int64_t{300}));
  root.SetAttribute("f", NVariant(0.25f));
  root.SetAttribute("d", NVariant(0.1));
  root.SetAttribute(NXmlKey(NString(u"\u20AC")), NVariant(NString(u"\u00E9\u20AC")));
  NVariant packed;
  const uint8_t raw[] = {1, 2, 3, 4, 5, 6, 7, 8};
  packed.SetBuffer(raw, sizeof raw, true);
  root.AddSubItem("blob").GetValue() = packed;
  root.AddSubItem("x").AddSubItem("y").GetValue() = NVariant(int64_t{1} << 40);

  NMemoryStream stream;
  root.SaveNBX(stream, false);
  stream.Seek(0, NStream::kFromStart);
  NXmlElement back;
  back.ReadNBX(stream);

  EXPECT_EQ(back.GetName(), root.GetName());
  EXPECT_EQ(DumpTree(back), DumpTree(root));
  EXPECT_EQ(back.GetRequiredAttribute("i").GetType(), NVariant::kInt16);
  EXPECT_EQ(back.GetRequiredAttribute("f").GetType(), NVariant::kFloat);
  // An exact comparison on purpose: a double stored with fewer bits, such as a float, would not
  // give 0.1 back.
  EXPECT_EQ(back.GetRequiredAttribute("d").ToDouble(), 0.1);
  EXPECT_EQ(back.GetRequiredAttribute(NXmlKey(NString(u"\u20AC"))).ToString(),
            NString(u"\u00E9\u20AC"));
  const NVariant& blob = back.GetRequiredSubItem("blob").GetValue();
  EXPECT_TRUE(blob.IsCompressed());
  // The content is compared apart from the flag above, so a buffer that is marked compressed but
  // holds other bytes fails.
  EXPECT_EQ(blob.Compare(packed), 0);
  EXPECT_EQ(back.GetRequiredSubItem("x").GetRequiredSubItem("y").GetValue().GetType(),
            NVariant::kInt64);
}

TEST(NBXReader, NamesThatAreNotUtf8AreReadByteByByte) {
  NXmlElement root;
  // A lone E9 or FF byte is not valid UTF-8. Such a name is taken one character per byte, so FF
  // becomes the character U+00FF; the name is not refused.
  ReadDocument(root, Commands("X\xE9t\xE9\0A\xFF\0s\0~"));
  EXPECT_EQ(root.GetName(), NString(u"\u00E9t\u00E9"));
  EXPECT_EQ(root.GetAttributes().First()->GetKey().GetName(), NString(u"\u00FF"));
}

TEST(NBXReader, AttributeNamesLoseWhitespaceElementNamesKeepIt) {
  NXmlElement root;
  ReadDocument(root, Commands("XMy Root\0ABand 1 Gain\0001\x02~"));
  EXPECT_EQ(root.GetName(), NString("My Root"));
  EXPECT_TRUE(root.HasAttribute("Band1Gain"));
}

TEST(NBXReader, RepeatedAttributesStayAndTheFirstIsFound) {
  NXmlElement root;
  // The literal is split because a hex escape takes all the hex digits that follow it: \x01
  // directly before "Ak" would be read as \x1A.
  ReadDocument(root, Commands("Xr\0Ak\0001\x01"
                              "Ak\0001\x02V1\x03V1\x04~"));
  EXPECT_EQ(root.GetAttributes().Count(), 2);
  ASSERT_TRUE(root.HasAttribute("k"));
  // The lookup gives 1, the value of the first "k", although the second one is still in the list.
  EXPECT_EQ(root.GetAttribute().ToInt(), 1);
  EXPECT_EQ(root.GetValue().ToInt(), 4); // a later value replaces an earlier one
}

// Names are decoded once and then found again by their bytes: names that
// differ only in case or accents, or in one byte, stay distinct however often
// they repeat, from a stream in memory and from one that is not; so do more
// distinct names than the reader keeps, which replace each other.
TEST(NBXReader, RepeatedNamesKeepTheirOwnSpelling) {
  const NString names[] = {"Gain",
                           "gain",
                           "GAIN",
                           NString(u"G\u00E4in"),
                           NString(u"G\u00C4in"),
                           "Gains",
                           "Gai",
                           NString(u"g\u00E4in")};
  NXmlElement root("root");
  // The eight names turn up again and again as element names and as attribute keys, so nearly all
  // of the decoding here meets names seen before. The value of an attribute repeats its key as
  // text, which gives the check a second copy of the spelling.
  for (int round = 0; round < 40; ++round) {
    for (const NString& name : names) {
      NXmlElement& item = root.AddSubItem(name);
      for (const NString& key : names)
        item.GetAttributes().Append(NXmlAttribute::Create(NXmlKey(key), NVariant(NString(key))));
    }
  }
  for (int round = 0; round < 2; ++round) {
    for (int i = 0; i < 600; ++i) {
      // The names run n0, N0, n1, N1 up to N299, so neighbours differ in case alone. The second
      // round asks for names again after hundreds of others have been read.
      const NString name = NString::FromAnsi(((i % 2 ? "N" : "n") + std::to_string(i / 2)).c_str());
      root.AddSubItem(name).GetAttributes().Append(
          NXmlAttribute::Create(NXmlKey(name), NVariant(name)));
    }
  }
  NMemoryStream stream;
  root.SaveNBX(stream, false);
  // Copied out so that the same bytes can also be read from a ScriptedStream, the source that does
  // not lie in memory.
  const std::string bytes(reinterpret_cast<const char*>(stream.GetData()),
                          static_cast<size_t>(stream.GetSize()));
  stream.Seek(0, NStream::kFromStart);
  NXmlElement fromMemory;
  fromMemory.ReadNBX(stream);
  NXmlElement fromStream;
  ReadDocument(fromStream, bytes);
  for (const NXmlElement* back : {&fromMemory, &fromStream}) {
    ASSERT_EQ(back->GetSubItems().Count(), root.GetSubItems().Count());
    const NXmlElement* original = root.GetSubItems().First();
    for (const NXmlElement* item = back->GetSubItems().First(); item; item = item->Next()) {
      EXPECT_EQ(item->GetName(), original->GetName());
      const NXmlAttribute* expected = original->GetAttributes().First();
      for (const NXmlAttribute* node = item->GetAttributes().First(); node; node = node->Next()) {
        EXPECT_EQ(node->GetKey().GetName(), expected->GetKey().GetName());
        // The hash is compared as well as the name, since a key with the right spelling but
        // another hash could be missed in lookups.
        EXPECT_EQ(node->GetKey().GetHash(), expected->GetKey().GetHash());
        EXPECT_EQ(node->GetValue().ToString(), NString(expected->GetKey().GetName()));
        expected = expected->Next();
      }
      original = original->Next();
    }
  }
}

// Reads a whole document from memory that ends where its bytes end, so that
// a read past them is caught by the sanitizers.
void ReadExactBytes(NXmlElement& root, const std::string& bytes) {
  std::vector<char> exact(bytes.begin(), bytes.end());
  NMemoryStream stream;
  stream.Attach(exact.data(), static_cast<int64_t>(exact.size()));
  root.ReadNBX(stream);
}

// Names and texts of every length up to 40 bytes, each the start of the next
// one, come back whole: names are told apart by all of their bytes and texts
// are widened whatever their length, also when they end a few bytes before
// the end of the data.
TEST(NBXReader, NamesAndTextsOfEveryLengthComeBack) {
  const std::string pattern = "ModulationAmountOfTheLeftAndRightChannel";
  const auto start = [&pattern](size_t n) { return NString::FromAnsi(pattern.substr(0, n).c_str()); };
  NXmlElement root("r");
  // The names have n + 1 characters so that none is empty, while the texts begin with the empty
  // one. At the last step substr stops at the 40 characters there are, so the last two items share
  // the full name.
  for (size_t n = 0; n <= pattern.size(); ++n) {
    NXmlElement& item = root.AddSubItem(start(n + 1));
    item.SetAttribute(NXmlKey(start(n + 1)), NVariant(start(n)));
    item.GetValue() = NVariant(start(n));
  }
  NMemoryStream stream;
  root.SaveNBX(stream, false);
  const std::string bytes(reinterpret_cast<const char*>(stream.GetData()),
                          static_cast<size_t>(stream.GetSize()));
  NXmlElement fromMemory;
  ReadExactBytes(fromMemory, bytes);
  EXPECT_EQ(DumpTree(fromMemory), DumpTree(root));
  NXmlElement fromStream;
  ReadDocument(fromStream, bytes);
  EXPECT_EQ(DumpTree(fromStream), DumpTree(root));

  for (size_t n = 1; n <= 20; ++n) {
    const std::string name = pattern.substr(0, n);
    NXmlElement back;
    // Written by hand so that the text, and in the second document the name, ends just two bytes
    // before the end of the block. Code that handles several bytes at a time would step over the
    // end there for the short lengths.
    ReadExactBytes(back, std::string("\0NBXX", 5) + name + std::string("\0Vs", 3) + name +
                             std::string("\0~", 2));
    EXPECT_EQ(DumpTree(back), name + '"' + name + '"');
    // Reads into the element that already holds the first document, so its value must be gone
    // afterwards.
    ReadExactBytes(back, std::string("\0NBXX", 5) + name + std::string("\0~", 2));
    EXPECT_EQ(DumpTree(back), name);
  }
}

TEST(NBXReader, BytesAfterTheEndAreIgnored) {
  NXmlElement root;
  ReadDocument(root, kExample + "garbage");
  EXPECT_EQ(DumpTree(root), "s[v=5]{c}");
}

TEST(NBXReader, ParsesFromAnOffset) {
  NBuffer data;
  data.Attach(const_cast<char*>(kExample.data()), static_cast<int64_t>(kExample.size()));
  NXmlElement root;
  // Offset 4 is the first command behind the signature.
  root.ParseNBX(data, 4);
  EXPECT_EQ(DumpTree(root), "s[v=5]{c}");
}

TEST(NBXReader, ReadsStreamsLongerThanOneBlock) {
  NXmlElement root("r");
  // 70000 units make a single value that is larger than one block, so it has to be put together
  // across a block boundary.
  root.GetValue() = NVariant(Units(70000));
  NMemoryStream stream;
  root.SaveNBX(stream, false);
  stream.Seek(0, NStream::kFromStart);
  NXmlElement back;
  back.ReadNBX(stream);
  EXPECT_EQ(back.GetValue().ToString(), root.GetValue().ToString());
}

struct BadDocument {
  const char* name;
  std::string bytes; // signature included
  const char* message;
};

class NBXReaderRefusals : public testing::TestWithParam<BadDocument> {};

TEST_P(NBXReaderRefusals, RaiseWithCodeZero) {
  NXmlElement root;
  // Stream errors elsewhere carry codes such as 256; a malformed document is reported with code 0,
  // even when it just ends too early.
  ExpectRaises([&] { ReadDocument(root, GetParam().bytes); }, NString::FromAnsi(GetParam().message),
               0);
}

// Raised when a read wants more bytes than are left. In BufferPastEnd the length field holds 16
// while four bytes follow it.
const char* const kRange = "Data range not available.";

// The ending rows turn on which element is open. The root is not closed by a slash, so a slash
// there is refused, and the end is accepted only while the root is the open element: after r, a, b
// and one slash, "a" is still open. Commands that need an open element get the same message before
// the root as an unknown command.
INSTANTIATE_TEST_SUITE_P(
    Corrupt, NBXReaderRefusals,
    testing::Values(
        BadDocument{"Empty", "", "Not an NBX file."},
        BadDocument{"ShortSignature", std::string("\0NB", 3), "Not an NBX file."},
        BadDocument{"OtherSignature", "<?xml", "Not an NBX file."},
        BadDocument{"NoCommands", Commands(""), kRange},
        BadDocument{"UnknownCommand", Commands("Xr\0Q~"), "Incorrect NBX command identifier."},
        BadDocument{"AttributeBeforeRoot", Commands("Ak\0001\x01~"),
                    "Incorrect NBX command identifier."},
        BadDocument{"EndBeforeRoot", Commands("~"), "Incorrect NBX command identifier."},
        BadDocument{"SlashAtRoot", Commands("Xr\0/~"), "Incorrect NBX ending."},
        BadDocument{"EndOneLevelTooDeep", Commands("Xr\0Xa\0Xb\0/~"), "Unexpected NBX end."},
        BadDocument{"Truncated", kExample.substr(0, 16), kRange},
        BadDocument{"NameCutShort", Commands("Xro"),
                    "Not a terminated string for GetStringLength."},
        BadDocument{"NameMissing", Commands("X"), "Invalid buffer GetStringLength call."},
        BadDocument{"ValueCutShort", Commands("Xr\0V4\x01\x02"), kRange},
        BadDocument{"ValueTagMissing", Commands("Xr\0V"), kRange},
        BadDocument{"BufferPastEnd", Commands("Xr\0Vb\x10\0\0\0abc~"), kRange},
        BadDocument{"UnknownValueTag", Commands("Xr\0Vq~"), "Unknown variant type."}),
    [](const testing::TestParamInfo<BadDocument>& info) { return std::string(info.param.name); });

// As deep as a text document may be, and no deeper: the recursive walks of
// a loaded tree rely on it.
TEST(NBXReader, NestingIsBoundedAsInTextDocuments) {
  // The limit itself must be read and one level more must be refused, which pins the bound from
  // both sides.
  for (int32_t elements : {NXmlParser::kMaxDepth, NXmlParser::kMaxDepth + 1}) {
    std::string bytes("\0NBX", 4);
    for (int32_t i = 0; i < elements; ++i)
      bytes += std::string("Xe\0", 3);
    // One slash fewer than there are elements, because the root stays open until the end command.
    // For three elements that is two slashes.
    bytes += std::string(static_cast<size_t>(elements - 1), '/') + "~";
    NXmlElement root("kept");
    if (elements > NXmlParser::kMaxDepth) {
      ExpectRaises([&] { ReadDocument(root, bytes); }, NString("Error parsing a NBX file."), 0);
      EXPECT_EQ(DumpTree(root), "kept");
      continue;
    }
    ReadDocument(root, bytes);
    int32_t depth = 1;
    // Follows the first child down from the root; as the document has one element per level, the
    // steps plus the root give its depth.
    for (const NXmlElement* e = &root; e->GetSubItems().First() != nullptr;
         e = e->GetSubItems().First())
      ++depth;
    EXPECT_EQ(depth, elements);
  }
}

TEST(NBXReader, AFailedReadLeavesTheTreeAsItWas) {
  // The first document fails late, when r, a and an attribute have been read and the value of b is
  // missing its tag. The second already fails at the signature. Neither may touch the existing
  // tree.
  for (const std::string& bytes : {Commands("Xr\0Xa\0Ak\0001\x07Xb\0V"), std::string("<?xml")}) {
    NXmlElement root("kept");
    root.SetAttribute("k", NVariant(int32_t{1}));
    root.AddSubItem("child").GetValue() = NVariant(NString("v"));
    EXPECT_THROW(ReadDocument(root, bytes), NException);
    EXPECT_EQ(DumpTree(root), "kept[k=1]{child\"v\"}");
  }
}

} // namespace

/*
 * Saves element trees in their stored forms, loads them back and compares them, through memory
 * streams and through files. Load has to find out the form by itself, so cut, damaged and foreign
 * input is tried on it too; a refused load must raise NException and leave the target's old tree.
 * DumpTree compares trees as text, while Compare also sees value types and suits just the forms
 * that keep them. Saves obey the global DisableNBX, which TextXmlOnly sets for a scope. The file
 * tests add that a failed save leaves the old file alone.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tests/io/StreamTestSupport.h"
#include "tests/io/TestFolder.h"
#include "tests/io/XmlTestSupport.h"
#include "core/containers/NBase64.h"
#include "core/containers/NException.h"
#include "io/streams/NFileReplacement.h"
#include "io/streams/NMemoryStream.h"
#include "io/xml/NXmlElement.h"
#include "io/xml/NXmlParser.h"
#include "io/streams/NZlibStream.h"

namespace xmldocumenttest {

// A settings document of a few thousand elements: nested groups, attributes
// of several value types, element values, a buffer and non-ASCII names.
void BuildSettings(NXmlElement& root, int groups) {
  root.SetName("settings");
  root.SetAttribute("version", NVariant(int32_t{3}));
  // With 150 groups this gives 150 group elements, 3000 parameters and the blob under the root,
  // 3152 elements in total.
  for (int g = 0; g < groups; ++g) {
    NXmlElement& group = root.AddSubItem("group");
    group.SetAttribute("name", NVariant(NString("group")));
    group.SetAttribute("index", NVariant(int64_t{g} * 1000003));
    for (int p = 0; p < 20; ++p) {
      // Parameters 0, 5, 10 and 15 of a group get a name with letters that take two and three
      // bytes in UTF-8.
      NXmlElement& parameter = group.AddSubItem(p % 5 == 0 ? NString(u"p\u00E4r\u20AC") : "param");
      // Multiples of 0.125 are exact in binary, so writing them as text need not lose anything:
      // group 1, parameter 3 gives 2.875.
      parameter.SetAttribute("value", NVariant(0.125 * (g * 20 + p)));
      parameter.SetAttribute("on", NVariant(p % 2 == 0));
      parameter.GetValue() = NVariant(NString(u"text <&> \u00E9"));
    }
  }
  // Zero bytes and bytes above 127 would show up a path that takes the buffer for text.
  const uint8_t block[] = {0, 1, 2, 250, 255, 0, 42};
  root.AddSubItem("blob").GetValue().SetBuffer(block, sizeof block, false);
}

// A root that must survive every failed load unchanged.
void BuildKept(NXmlElement& root) {
  root.SetName("kept");
  root.SetAttribute("a", NVariant(int32_t{1}));
  root.AddSubItem("child").GetValue() = NVariant(NString("v"));
}

// A save leaves the position behind what it wrote, so a stream passes through here before it is
// read.
NMemoryStream& Rewound(NMemoryStream& stream) {
  stream.Seek(0, NStream::kFromStart);
  return stream;
}

// The result refers to the caller's stream, which must outlive its use.
NMemoryStream& HoldingBytes(NMemoryStream& stream, const std::string& bytes) {
  stream.Write(bytes.data(), static_cast<int64_t>(bytes.size()));
  return Rewound(stream);
}

std::string Bytes(NMemoryStream& stream) {
  return std::string(reinterpret_cast<const char*>(stream.GetData()),
                     static_cast<size_t>(stream.GetSize()));
}

// Sets DisableNBX for the lifetime of the object.
class TextXmlOnly {
public:
  TextXmlOnly() { DisableNBX = true; }
  // Sets false rather than an earlier value, so scopes of this class must not be nested.
  ~TextXmlOnly() { DisableNBX = false; }
};

// How a document is written in one of its stored forms.
struct StoredForm {
  const char* name;
  std::function<void(const NXmlElement&, NMemoryStream&)> save;
  bool keepsValueTypes; // text XML turns values into texts
  bool compressed;      // a zlib checksum guards the bytes
};

const StoredForm kForms[] = {
    {"CompressedNBX", [](const NXmlElement& r, NMemoryStream& s) { r.SaveNBX(s, true); }, true,
     true},
    {"NBX", [](const NXmlElement& r, NMemoryStream& s) { r.SaveNBX(s, false); }, true, false},
    {"CompressedText", [](const NXmlElement& r, NMemoryStream& s) { r.WriteXML(s, true, false); },
     false, true},
    {"Text", [](const NXmlElement& r, NMemoryStream& s) { r.WriteXML(s, false, false); }, false,
     false},
    {"DollarText", [](const NXmlElement& r, NMemoryStream& s) { s.WriteText(r.SaveToText()); },
     true, true},
    {"DollarTextOfTextXml",
     [](const NXmlElement& r, NMemoryStream& s) {
       // Must live until SaveToText returns. It ends with the lambda, so the load that follows
       // runs with DisableNBX off again.
       TextXmlOnly textOnly;
       s.WriteText(r.SaveToText());
     },
     false, true},
};

class DocumentForms : public testing::TestWithParam<StoredForm> {};

std::string FormName(const testing::TestParamInfo<StoredForm>& info) {
  return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(EveryForm, DocumentForms, testing::ValuesIn(kForms), FormName);

void ExpectSameTree(const NXmlElement& original, NXmlElement& loaded, bool keepsValueTypes) {
  EXPECT_EQ(DumpTree(loaded), DumpTree(original));
  // A number that comes back as text can dump alike and still differ in type, so Compare is left
  // to the forms that keep types.
  if (keepsValueTypes) {
    EXPECT_EQ(original.Compare(loaded), 0);
  }
}

TEST_P(DocumentForms, ALargeTreeRoundTrips) {
  NXmlElement original;
  BuildSettings(original, 150);
  NMemoryStream stored;
  GetParam().save(original, stored);
  NXmlElement loaded;
  loaded.Load(Rewound(stored));
  ExpectSameTree(original, loaded, GetParam().keepsValueTypes);
}

// A zero unit once ended an 8-bit text early, and the byte after it was then
// read as a command.
TEST(NXmlDocument, TextsHoldingZeroUnitsLoadBackWholeFromEveryTypedForm) {
  NXmlElement original("doc");
  // The explicit lengths keep the zero units, at which a terminated string would end.
  original.SetAttribute("bytes", NVariant(NString::FromUnits(u"a\0b", 3)));
  original.SetAttribute("zero", NVariant(NString::FromUnits(u"\0", 1)));
  // U+20AC does not fit in 8 bits, so this text cannot be stored with one byte per unit, unlike
  // the two above.
  original.AddSubItem("wide").GetValue() = NVariant(NString::FromUnits(u"\u20AC\0x\0", 4));
  for (const StoredForm& form : kForms) {
    if (!form.keepsValueTypes) continue; // text XML turns a zero unit into a space
    SCOPED_TRACE(form.name);
    NMemoryStream stored;
    form.save(original, stored);
    NXmlElement loaded;
    loaded.Load(Rewound(stored));
    EXPECT_EQ(original.Compare(loaded), 0);
    // The length counts the zero unit too; a text cut there would give 1.
    EXPECT_EQ(loaded.GetAttributeText("bytes", NString()).Length(), 3);
    EXPECT_EQ(loaded.GetSubItems().First()->GetValue().ToString().Length(), 4);
  }
}

// Between its attempts a load returns to where the document starts, not to
// the start of the stream.
TEST_P(DocumentForms, ADocumentBehindOtherDataLoadsFromItsPosition) {
  NXmlElement original;
  BuildSettings(original, 2);
  NMemoryStream stored;
  // These ten bytes start with a complete element, so a load that went back to position 0 would
  // meet another document.
  stored.Write("<x/>prefix", 10);
  GetParam().save(original, stored);
  stored.Seek(10, NStream::kFromStart);
  NXmlElement loaded;
  loaded.Load(stored);
  ExpectSameTree(original, loaded, GetParam().keepsValueTypes);
}

// A cut document of each form, and a damaged one of the forms a checksum
// guards, is refused, and the element keeps what it held.
TEST_P(DocumentForms, TruncatedAndDamagedDocumentsAreRefusedKeepingTheElement) {
  NXmlElement original;
  BuildSettings(original, 3);
  NMemoryStream stored;
  GetParam().save(original, stored);
  const std::string whole = Bytes(stored);
  // The first cut loses a third of the document, the second just two bytes. A zlib stream ends in
  // a four-byte checksum, so there the short cut leaves the compressed data whole and the checksum
  // incomplete.
  std::vector<std::string> inputs = {whole.substr(0, whole.size() * 2 / 3),
                                     whole.substr(0, whole.size() - 2)};
  // Without a checksum a changed byte can still give a valid but different document, so no error
  // could be demanded.
  if (GetParam().compressed) {
    std::string damaged = whole;
    damaged[damaged.size() / 2] ^= 0x5A;
    inputs.push_back(damaged);
  }
  for (const std::string& bytes : inputs) {
    NMemoryStream input;
    NXmlElement target;
    BuildKept(target);
    EXPECT_THROW(target.Load(HoldingBytes(input, bytes)), NException);
    EXPECT_EQ(DumpTree(target), "kept[a=1]{child\"v\"}");
  }
}

TEST(NXmlDocument, EachFormReportsItsOwnError) {
  NXmlElement original;
  BuildSettings(original, 20);
  struct Case {
    const char* name;
    std::function<void(NMemoryStream&)> save;
    // Reads the form directly, without the attempts Load makes, and so supplies the error to
    // expect.
    std::function<void(NXmlElement&, NStream&)> readThatForm;
  };
  const Case cases[] = {
      {"NBX", [&](NMemoryStream& s) { original.SaveNBX(s, false); },
       [](NXmlElement& e, NStream& s) { e.ReadNBX(s); }},
      {"CompressedNBX", [&](NMemoryStream& s) { original.SaveNBX(s, true); },
       [](NXmlElement& e, NStream& s) {
         NZlibStream inflater;
         inflater.Attach(&s, false, 100);
         e.ReadNBX(inflater);
       }},
      {"Text", [&](NMemoryStream& s) { original.WriteXML(s, false, false); },
       [](NXmlElement& e, NStream& s) { e.ParseCompleteXML(s); }},
      {"CompressedText", [&](NMemoryStream& s) { original.WriteXML(s, true, false); },
       [](NXmlElement& e, NStream& s) {
         NZlibStream inflater;
         inflater.Attach(&s, false, 100);
         e.ParseCompleteXML(inflater);
       }},
  };
  for (const Case& c : cases) {
    NMemoryStream stored;
    c.save(stored);
    // Both readers get the same cut bytes, so their messages can be compared.
    const std::string cut = Bytes(stored).substr(0, static_cast<size_t>(stored.GetSize()) / 2);
    NString expected;
    try {
      NMemoryStream input;
      NXmlElement direct;
      c.readThatForm(direct, HoldingBytes(input, cut));
      ADD_FAILURE() << c.name << ": the cut document read";
    } catch (const NException& e) {
      expected = e.GetMessage();
    }
    try {
      NMemoryStream input;
      NXmlElement loaded;
      loaded.Load(HoldingBytes(input, cut));
      ADD_FAILURE() << c.name << ": the cut document loaded";
    } catch (const NException& e) {
      // Load also attempts other forms, and their errors must not hide the one that fits the
      // document.
      EXPECT_EQ(e.GetMessage(), expected) << c.name;
    }
  }
}

TEST(NXmlDocument, NoDataAndNoDocumentAreRefusedKeepingTheElement) {
  struct Case {
    std::string bytes;
    NString message; // empty: any error
  };
  const Case cases[] = {
      {"", "Could not read the required data from stream."},
      {"hello", "Text outside of any element. 'hello'"},
      {"<a><b></a>", NString()},
      {"$!!!!", NString()},     // base64 of nothing
      {"$AE5CWA==", NString()}, // the NBX signature alone
  };
  for (const Case& c : cases) {
    NMemoryStream input;
    NXmlElement target;
    BuildKept(target);
    try {
      target.Load(HoldingBytes(input, c.bytes));
      ADD_FAILURE() << "loaded: " << c.bytes;
    } catch (const NException& e) {
      // An empty message skips just the text comparison; the exception and the kept tree are still
      // required.
      if (!c.message.IsEmpty()) {
        EXPECT_EQ(e.GetMessage(), c.message);
      }
    }
    EXPECT_EQ(DumpTree(target), "kept[a=1]{child\"v\"}") << c.bytes;
  }
}

TEST(NXmlDocument, ANestedDollarTextLoads) {
  NXmlElement original;
  BuildSettings(original, 1);
  NMemoryStream inner;
  inner.WriteText(original.SaveToText());
  NString outer;
  // SaveToText already gives base64 text. Encoding it again makes Load unwrap two layers before it
  // meets the document.
  EncodeBase64(Rewound(inner), outer, true, true);
  NMemoryStream stored;
  stored.WriteText(outer);
  NXmlElement loaded;
  loaded.Load(Rewound(stored));
  EXPECT_EQ(original.Compare(loaded), 0);
}

TEST(NXmlDocument, DirectLoadersPassOnThePlainErrorAndKeepTheElement) {
  NMemoryStream text;
  HoldingBytes(text, "<doc a=\"1\"/>");
  NXmlElement target;
  BuildKept(target);
  ExpectRaises([&] { target.LoadNBX(text); }, "Not an NBX file.", 0);
  EXPECT_EQ(DumpTree(target), "kept[a=1]{child\"v\"}");
  // The refused load may have moved the position, so the same stream is rewound first.
  target.LoadXML(Rewound(text));
  EXPECT_EQ(DumpTree(target), "doc[a=1]");

  NMemoryStream nbx;
  target.SaveNBX(nbx, false);
  NXmlElement other;
  BuildKept(other);
  // The direct loaders refuse the other's form instead of trying it.
  EXPECT_THROW(other.LoadXML(Rewound(nbx)), NException);
  EXPECT_EQ(DumpTree(other), "kept[a=1]{child\"v\"}");
  other.LoadNBX(Rewound(nbx));
  EXPECT_EQ(DumpTree(other), "doc[a=1]");
}

TEST(NXmlDocument, DisableNbxMakesEverySaveWriteTextXml) {
  NXmlElement root("doc");
  root.SetAttribute("a", NVariant(int32_t{7}));
  root.AddSubItem("sub");
  TextXmlOnly textOnly;
  NMemoryStream plain;
  // With the flag set the argument still decides on compression, but the content is text XML.
  root.SaveNBX(plain, false);
  EXPECT_EQ(Bytes(plain),
            "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<doc a=\"7\">\n\t<sub/>\n</doc>\n");
  NMemoryStream compressed;
  root.SaveNBX(compressed, true);
  NXmlElement loaded;
  // LoadXML refuses NBX, so its success shows that the compressed bytes hold text.
  loaded.LoadXML(Rewound(compressed));
  EXPECT_EQ(DumpTree(loaded), "doc[a=7]{sub}");
}

class DocumentFiles : public testing::Test {
protected:
  void SetUp() override { BuildSettings(original, 30); }

  void ExpectLoadsBack(const std::string& path, bool keepsValueTypes) {
    NXmlElement loaded;
    loaded.LoadFromFile(ToText(path));
    ExpectSameTree(original, loaded, keepsValueTypes);
  }

  TestFolder folder;
  NXmlElement original;
};

TEST_F(DocumentFiles, SavedFilesOfEachKindLoadBack) {
  const std::string path = folder / "doc.bin";
  for (bool compress : {false, true}) {
    // The saves share one path, so the later ones also replace a file of another kind. Their order
    // matters: the check after the loop sees what the last one wrote, compressed text XML.
    original.SaveToFile(ToText(path), compress);
    ExpectLoadsBack(path, true);
    original.SaveXMLToFile(ToText(path), compress);
    ExpectLoadsBack(path, false);
  }
  EXPECT_EQ(ReadFileBytes(path).substr(0, 2), "\x78\xDA"); // zlib, best compression
}

TEST_F(DocumentFiles, SaveToFileWithDisableNbxWritesTheIndentedText) {
  const std::string path = folder / "doc.xml";
  NXmlElement root("doc");
  root.AddSubItem("sub");
  TextXmlOnly textOnly;
  root.SaveToFile(ToText(path), false);
  EXPECT_EQ(ReadFileBytes(path),
            "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<doc>\n\t<sub/>\n</doc>\n");
}

TEST_F(DocumentFiles, ASaveReplacesTheFileAndLeavesNothingElseBehind) {
  const std::string path = folder.Write("doc.bin", "old");
  // 0666 is wider than the usual process mask allows a new file.
  for (mode_t mode : {0640u, 0666u}) {
    // The process mask does not apply to chmod. Under a mask of 022 a new file asked for as 0666
    // would get 0644, so this mode survives only if the save carries it over.
    chmod(path.c_str(), mode);
    original.SaveToFile(ToText(path), true);
    ExpectLoadsBack(path, true);
    struct stat status;
    ASSERT_EQ(stat(path.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, mode);
  }
  int entries = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder / ""))
    entries += entry.is_regular_file() ? 1 : 0;
  // A temporary file left beside the document would make this 2.
  EXPECT_EQ(entries, 1);
}

TEST_F(DocumentFiles, AFailedLoadOrSaveKeepsWhatIsThere) {
  NXmlElement target;
  BuildKept(target);
  EXPECT_THROW(target.LoadFromFile(ToText(folder / "missing")), NException);
  EXPECT_EQ(DumpTree(target), "kept[a=1]{child\"v\"}");
  EXPECT_THROW(original.SaveToFile(ToText(folder / "no-folder/doc.bin"), true), NException);
  EXPECT_FALSE(std::filesystem::exists(folder / "no-folder"));
}

// The readers refuse elements nested deeper than their limit, so a save of
// such a tree raises in either form and the file keeps what it held.
TEST_F(DocumentFiles, ATreeTooDeepToReadIsNotSaved) {
  const std::string path = folder.Write("doc.xml", "old");
  NXmlElement deep("e");
  NXmlElement* last = &deep;
  // The root is level 1 and the loop adds kMaxDepth - 1 more, so the tree has the greatest depth
  // that still loads back.
  for (int depth = 1; depth < NXmlParser::kMaxDepth; ++depth)
    last = &last->AddSubItem("e");
  for (bool compress : {false, true}) {
    deep.SaveXMLToFile(ToText(path), compress);
    NXmlElement loaded;
    loaded.LoadFromFile(ToText(path));
    EXPECT_EQ(loaded.Compare(deep), 0);
  }
  const std::string saved = ReadFileBytes(path);
  // One level past the limit. From here on the file must keep the bytes of the last good save.
  last->AddSubItem("e");
  for (bool compress : {false, true}) {
    EXPECT_THROW(deep.SaveXMLToFile(ToText(path), compress), NException);
    EXPECT_THROW(deep.SaveToFile(ToText(path), compress), NException);
    // Declared after the first two checks, so SaveToFile is tried as NBX above and as text XML
    // below.
    TextXmlOnly textOnly;
    EXPECT_THROW(deep.SaveToFile(ToText(path), compress), NException);
  }
  EXPECT_EQ(ReadFileBytes(path), saved);
}

// NBX ends names at their zero byte: a name holding U+0000 is refused and
// the file keeps what it held.
TEST_F(DocumentFiles, ANameHoldingAZeroUnitIsNotSavedAsNBX) {
  const std::string path = folder.Write("doc.bin", "old");
  NXmlElement root("doc");
  // A reader that ends names at a zero byte would take this one for "a".
  root.AddSubItem(NString::FromUnits(u"a\0b", 3));
  for (bool compress : {false, true})
    EXPECT_THROW(root.SaveToFile(ToText(path), compress), NException);
  EXPECT_EQ(ReadFileBytes(path), "old");
}

TEST_F(DocumentFiles, AReplacementNotCommittedLeavesTheOldFile) {
  const std::string path = folder.Write("doc.bin", "old");
  {
    // The scope ends without Commit, so the destructor has to drop the new content.
    NFileReplacement file(ToText(path));
    file.GetStream().Write("new", 3);
  }
  EXPECT_EQ(ReadFileBytes(path), "old");
  NFileReplacement file(ToText(path));
  file.GetStream().Write("new", 3);
  file.Commit();
  // Read while the object still exists: Commit itself has to put the new content in place, not the
  // destructor.
  EXPECT_EQ(ReadFileBytes(path), "new");
  int entries = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder / ""))
    entries += entry.is_regular_file() ? 1 : 0;
  // Would also count a file left over from the replacement dropped above.
  EXPECT_EQ(entries, 1);
}

} // namespace xmldocumenttest

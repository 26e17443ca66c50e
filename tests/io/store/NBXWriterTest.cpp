/*
 * Saves small element trees through the NBX writer and compares the exact bytes, then loads some
 * of them back. The usual path runs through WriteDocument: an NBXWriter is put over a
 * ScriptedStream, the root writes itself at depth 0, Finish closes the output, and the bytes the
 * stream recorded are returned. The stream also records the size of each write, which shows how
 * the writer gathers small pieces into blocks.
 */
#include <gtest/gtest.h>

#include "core/containers/NException.h"

#include <cstdint>
#include <string>

#include "TestText.h"
#include "io/store/NBXWriter.h"
#include "io/streams/NMemoryStream.h"
#include "io/xml/NXmlElement.h"
#include "io/StreamTestSupport.h"

namespace {

// The caller passes the stream in when it also wants to look at target.writes. Finish has to come
// before target.written is read, because small pieces wait in the writer's block until then.
std::string WriteDocument(const NXmlElement& root, ScriptedStream& target) {
  NBXWriter writer(target);
  root.WriteNBX(writer, 0);
  writer.Finish();
  return target.written;
}

std::string WriteDocument(const NXmlElement& root) {
  ScriptedStream target;
  return WriteDocument(root, target);
}

// The length is given because the literal starts with a zero byte; taken as a C string it would be
// empty.
const std::string kSignature("\0NBX", 4);

TEST(NBXWriter, WritesTheSeventeenByteExample) {
  NXmlElement root("s");
  root.SetAttribute("v", NVariant(int32_t{5}));
  root.AddSubItem("c");
  ScriptedStream target;
  const std::string bytes = WriteDocument(root, target);
  // In "\0001" the escape ends after three octal digits, so it is a zero byte followed by the tag
  // '1'. The count is 4 for the signature, 3 for "Xs\0", 5 for the attribute, 4 for "Xc\0/" and 1
  // for '~'.
  EXPECT_EQ(bytes, std::string("\x00NBXXs\0Av\0001\x05Xc\0/~", 17));
  EXPECT_EQ(target.writes.size(), 1u); // one block for the whole document
}

TEST(NBXWriter, EmptyRootAndCommandOrder) {
  EXPECT_EQ(WriteDocument(NXmlElement("r")), kSignature + std::string("Xr\0~", 4));

  NXmlElement root("r");
  root.GetValue() = NVariant(int32_t{0}); // a number is never empty
  NXmlElement& a = root.AddSubItem("a");
  a.GetValue() = NVariant(NString("")); // an empty text gets no 'V'
  a.AddSubItem("b").AddSubItem("c");
  root.AddSubItem("d").SetAttribute("k", NVariant(NString("x")));
  // The three slashes close c, b and a, innermost first; the root is closed by '~' instead of a
  // slash. Its value stands before its first child.
  EXPECT_EQ(WriteDocument(root),
            kSignature + std::string("Xr\0V1\0Xa\0Xb\0Xc\0///Xd\0Ak\0sx\0/~", 29));
}

TEST(NBXWriter, SubtreeAtDepthEndsWithSlash) {
  NXmlElement root("r");
  NXmlElement& sub = root.AddSubItem("a");
  ScriptedStream target;
  NBXWriter writer(target);
  // The depth argument picks the closing byte: WriteDocument passes 0 and gets '~', while 1 gives
  // '/', even when nothing was written before this element.
  sub.WriteNBX(writer, 1);
  writer.Finish();
  EXPECT_EQ(target.written, kSignature + std::string("Xa\0/", 4));
}

TEST(NBXWriter, NamesAreUtf8) {
  NXmlElement root(NString(u"\u00E9"));
  root.SetAttribute(NXmlKey(NString(u"\u20AC")), NVariant(int32_t{1}));
  root.AddSubItem("a");
  EXPECT_EQ(WriteDocument(root),
            kSignature + std::string("X\xC3\xA9\0A\xE2\x82\xAC\0001\x01Xa\0/~", 16));
}

// A name cut at its zero would load back as another name, and UTF-8 has no
// form for an unpaired surrogate.
TEST(NBXWriter, NamesHoldingAZeroUnitOrAnUnpairedSurrogateAreRefused) {
  // FromUnits takes a count, so the zero inside the first name is kept instead of ending it.
  const struct {
    NString name;
    const char* message;
  } cases[] = {
      {NString::FromUnits(u"a\0b", 3), "A name holding a zero character cannot be stored as NBX."},
      {NString::FromUnits(u"a\xD800", 2),
       "A name holding an unpaired surrogate cannot be stored as NBX."},
      {NString::FromUnits(u"\xDC00z", 2),
       "A name holding an unpaired surrogate cannot be stored as NBX."},
  };
  for (const auto& c : cases) {
    NXmlElement element("r");
    element.AddSubItem(c.name);
    NXmlElement attribute("r");
    attribute.SetAttribute(NXmlKey(c.name), NVariant(int32_t{1}));
    // The same name is tried as an element name and as an attribute name, since both are stored up
    // to a zero byte and both must be refused.
    for (const NXmlElement* root : {&element, &attribute}) {
      try {
        WriteDocument(*root);
        ADD_FAILURE() << "the name " << c.message << " was written";
      } catch (const NException& e) {
        EXPECT_EQ(e.GetMessage(), NString::FromAnsi(c.message));
      }
    }
  }
}

// A text's units come back as they were, plain and compressed, whatever
// surrogates it holds unpaired.
TEST(NBXWriter, AnAttributeHoldingUnpairedSurrogatesSurvivesARoundTrip) {
  // The nine units are a valid pair, a space, a lone high surrogate, a space, x, a space, a lone
  // low surrogate and a high one at the very end, where no partner can follow.
  const NString text = NString::FromUnits(u"\xD83D\xDE00 \xD83D x \xDE00\xDBFF", 9);
  NXmlElement root("r");
  root.AddSubItem("area").SetAttribute("name", NVariant(text));
  for (const bool compress : {false, true}) {
    SCOPED_TRACE(compress ? "compressed" : "plain");
    NMemoryStream stored;
    root.SaveNBX(stored, compress);
    stored.Seek(0, NStream::kFromStart);
    NXmlElement back;
    back.Load(stored);
    const NString name = back.GetRequiredSubItem("area").GetAttributeText("name", "");
    // A fatal check, so that the loop below never asks a shorter name for units it does not have.
    ASSERT_EQ(name.Length(), text.Length());
    for (int32_t i = 0; i < text.Length(); ++i)
      EXPECT_EQ(name.UnitAt(i), text.UnitAt(i)) << "unit " << i;
  }
}

TEST(NBXWriter, LargePiecesFlushTheBlockThenGoStraightToTheTarget) {
  NXmlElement root("r");
  root.GetValue() = NVariant(Units(1500));
  ScriptedStream target;
  const std::string bytes = WriteDocument(root, target);
  // The terms are the signature, "Xr\0", 'V', the tag 's', the text, its terminator and '~'. The
  // first four make the 9 bytes that must leave the block before the text does, or the order would
  // break.
  ASSERT_EQ(bytes.size(), 4 + 3 + 1 + 1 + 1500 + 1 + 1u);
  // Block so far, the text itself, then the terminator and '~'.
  EXPECT_EQ(target.writes, (std::vector<int64_t>{9, 1500, 2}));
  EXPECT_EQ(bytes.substr(9, 3), "abc");
}

TEST(NBXWriter, ManySmallPiecesKeepTheirOrderAcrossBlocks) {
  // The numbers take 1, 2 or 4 bytes: 0 fits in one, 1000 to 32000 in two, and 33000 upwards in
  // four. Elements are therefore 7, 8 or 10 bytes long, and block ends do not fall at one fixed
  // place within them.
  NXmlElement root("r");
  for (int32_t i = 0; i < 400; ++i)
    root.AddSubItem("e").GetValue() = NVariant(int64_t{i} * 1000);
  ScriptedStream target;
  const std::string bytes = WriteDocument(root, target);
  EXPECT_GT(target.writes.size(), 2u);
  for (const int64_t count : target.writes)
    EXPECT_LE(count, NBXWriter::kBlockSize);
  NXmlElement back;
  NBuffer data;
  data.Attach(const_cast<char*>(bytes.data()), static_cast<int64_t>(bytes.size()));
  // Parsing starts at 4, just past the signature.
  back.ParseNBX(data, 4);
  ASSERT_EQ(back.GetSubItems().Count(), 400);
  EXPECT_EQ(back.GetSubItems().Last()->GetValue().ToInt64(), 399000);
}

} // namespace

/*
 * Drives NClipboard against the in-memory clipboard, from raw blocks and text up to whole XML
 * documents. Tests put data in one form, read it back through GetText, GetData or PasteXml, and
 * compare code units, messages or attributes. The memory clipboard and the DisableNBX switch are
 * shared by all the tests, so the fixture empties the one before each test and resets the other
 * after it. Failures are armed with FailNext and observed through MessageOf, which turns a raised
 * NException into its text.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/containers/NException.h"
#include "io/xml/NXmlDocument.h"
#include "io/xml/NXmlElement.h"
#include "platform/ui/NClipboard.h"
#include "platform/ui/NClipboardBackend.h"

namespace clipboardtest {

NBuffer BytesOf(const std::string& bytes) {
  NBuffer block;
  block.Resize(int64_t(bytes.size()));
  std::memcpy(block.GetData(), bytes.data(), bytes.size());
  return block;
}

// Copies the units in the machine's byte order, two bytes each, and adds no terminator; a test
// that wants a zero unit includes it.
NBuffer UnitsOf(const std::u16string& units) {
  return BytesOf(std::string(reinterpret_cast<const char*>(units.data()), units.size() * 2));
}

std::u16string UnitsOfText(const NString& text) {
  std::u16string units;
  for (int32_t i = 0; i < text.Length(); ++i)
    units.push_back(text.UnitAt(i));
  return units;
}

// The message of the NException that call raises; empty when none.
template <class Call>
std::string MessageOf(Call call) {
  try {
    call();
  } catch (const NException& error) {
    EXPECT_TRUE(error.GetContext().IsEmpty());
    std::string message;
    for (int32_t i = 0; i < error.GetMessage().Length(); ++i)
      message.push_back(char(error.GetMessage().UnitAt(i)));
    return message;
  }
  return std::string();
}

class ClipboardTest : public ::testing::Test {
protected:
  void SetUp() override { NMemoryClipboard::Get().Empty(); }
  // Clears a failure that was armed but not used up, and checks after every test that no path left
  // the clipboard open.
  void TearDown() override {
    DisableNBX = false;
    NMemoryClipboard::Get().FailNext(0);
    EXPECT_FALSE(NMemoryClipboard::Get().IsOpen());
  }
};

TEST_F(ClipboardTest, TextReadsBackCleanedOfControlUnits) {
  struct Case {
    std::u16string put;
    std::u16string read;
  };
  const Case cases[] = {
      {u"a\r\nb", u"a\n\nb"},         // CR LF: two line feeds
      {u"a\rb", u"a\nb"},             // a lone CR: one
      {u"a\fb\tc\x01\x1F", u"ab\tc"}, // form feed and the others go, tabs stay
      {u"\u00E9t\u00E9 \u4E2D", u"\u00E9t\u00E9 \u4E2D"},
      {u"", u""},
  };
  for (const Case& c : cases) {
    NClipboard::PutText(NString::FromUnits(c.put.data(), int32_t(c.put.size())));
    EXPECT_EQ(UnitsOfText(NClipboard::GetText()), c.read);
  }
}

TEST_F(ClipboardTest, UnicodeDataEndsAtItsFirstZeroUnitOrItsEnd) {
  // The explicit length 5 carries the inner zero and "cd" into the block; without it the literal
  // would end at "ab".
  NClipboard::PutData(kClipboardUnicodeText, UnitsOf(std::u16string(u"ab\0cd", 5)));
  EXPECT_EQ(UnitsOfText(NClipboard::GetText()), u"ab");
  // Unterminated, with an odd last byte: only the whole units before it.
  NClipboard::PutData(kClipboardUnicodeText, BytesOf(std::string("x\0y\0z", 5)));
  EXPECT_EQ(UnitsOfText(NClipboard::GetText()), u"xy");
}

TEST_F(ClipboardTest, EightBitTextIsTheFallbackEachByteOneUnit) {
  // The 12 bytes include the zero and "tail". Byte 0xE9 becomes unit U+00E9, CR LF becomes two
  // line feeds, and reading stops at the zero.
  NClipboard::PutData(kClipboardText, BytesOf(std::string("caf\xE9\r\n!\0tail", 12)));
  EXPECT_EQ(UnitsOfText(NClipboard::GetText()), u"caf\u00E9\n\n!");
}

TEST_F(ClipboardTest, AnEmptyBlockChangesNothingAndAnEmptyTextIsAZeroUnit) {
  NClipboard::PutText(NString("kept"));
  // A block of no bytes leaves the earlier text in place, unlike the empty text below, which is
  // stored as one two-byte zero unit and so replaces it.
  NClipboard::PutData(kClipboardUnicodeText, NBuffer());
  EXPECT_EQ(UnitsOfText(NClipboard::GetText()), u"kept");
  NClipboard::PutText(NString());
  NBuffer block;
  NClipboard::GetData(kClipboardUnicodeText, block);
  EXPECT_EQ(block.GetSize(), 2);
}

TEST_F(ClipboardTest, EachFailureRaisesItsMessageAndLeavesTheClipboardClosed) {
  struct Case {
    uint32_t failure;
    bool put;
    const char* message;
  };
  // A refused open is worded by direction: "opening" for a put, "accessing" for a read. Failure 0
  // with a read stands for the plain empty clipboard.
  const Case cases[] = {
      {0, false, "No data present in clipboard. "},
      {NMemoryClipboard::kRefuseOpen, true, "Error opening system clipboard. "},
      {NMemoryClipboard::kRefuseSet, true, "Error accessing system clipboard. "},
      {NMemoryClipboard::kRefuseAllocation, true, "System memory error occurred. "},
      {NMemoryClipboard::kRefuseOpen, false, "Error accessing system clipboard. "},
      {NMemoryClipboard::kRefuseAllocation, false, "System memory error occurred. "},
  };
  for (const Case& c : cases) {
    NMemoryClipboard::Get().Empty();
    // A read that is to fail for another reason needs data present, or it could report "No data"
    // instead. This put comes before FailNext so that the armed failure meets the call under test.
    if (!c.put && c.failure != 0) NClipboard::PutData(kClipboardText, BytesOf("old"));
    NMemoryClipboard::Get().FailNext(c.failure);
    const std::string message = MessageOf([&] {
      NBuffer block;
      if (c.put)
        NClipboard::PutData(kClipboardText, BytesOf("new"));
      else
        NClipboard::GetData(kClipboardText, block);
    });
    // The fixed text, then the system's text for the failure.
    EXPECT_EQ(message.substr(0, std::strlen(c.message)), c.message);
    EXPECT_GT(message.size(), std::strlen(c.message)) << message;
    EXPECT_FALSE(NMemoryClipboard::Get().IsOpen()) << message;
    if (c.put) {
      NBuffer left;
      // The clipboard was emptied at the top of the loop, so a read that raises nothing here would
      // mean the failed put had stored its block.
      EXPECT_NE(MessageOf([&] { NClipboard::GetData(kClipboardText, left); }), "")
          << "a failed put left data: " << message;
    }
  }
  // Neither text form there: the 8-bit read's error reaches the caller, and
  // so it does for a paste.
  NMemoryClipboard::Get().Empty();
  // The fixed text is 30 characters long with its closing blank; what follows it is the system's
  // own wording.
  EXPECT_EQ(MessageOf([] { NClipboard::GetText(); }).substr(0, 30),
            "No data present in clipboard. ");
  NXmlElement kept(NString("kept"));
  EXPECT_EQ(MessageOf([&] { NClipboard::PasteXml(kept); }).substr(0, 30),
            "No data present in clipboard. ");
  EXPECT_EQ(kept.GetName(), NString("kept"));
}

void Document(NXmlElement& root) {
  root.SetName(NString("preset"));
  root.SetAttribute(NXmlKey("title"), NVariant(NString(u"Caf\u00E9")));
  // The attribute goes on the new child that AddSubItem returns, not on root. 0.25 is exact in
  // binary, so its text form has no rounding tail.
  root.AddSubItem(NString("band")).SetAttribute(NXmlKey("gain"), NVariant(0.25));
}

void ExpectPastedDocument(const char* form) {
  NXmlElement pasted;
  NClipboard::PasteXml(pasted);
  EXPECT_EQ(UnitsOfText(pasted.GetAttributeText(NXmlKey("title"), NString())), u"Caf\u00E9")
      << form;
  const NXmlElement* band = pasted.FindSubItem(NString("band"));
  // ASSERT leaves only this helper, not the calling test; it keeps the line below from following a
  // null pointer.
  ASSERT_NE(band, nullptr) << form;
  EXPECT_EQ(UnitsOfText(band->GetAttributeText(NXmlKey("gain"), NString())), u"0.25") << form;
}

TEST_F(ClipboardTest, DocumentsPasteInEveryFormTheyAreCopiedIn) {
  NXmlElement original;
  Document(original);
  for (const bool disabled : {false, true}) {
    for (const bool asXml : {false, true}) {
      DisableNBX = disabled;
      NClipboard::CopyXml(original, asXml);
      const std::u16string text = UnitsOfText(NClipboard::GetText());
      // The first characters tell the forms apart: "<?xml" for XML text, "$" for the compact one.
      EXPECT_EQ(text.substr(0, asXml ? 5 : 1), asXml ? u"<?xml" : u"$");
      // Pasted where the other setting holds.
      DisableNBX = !disabled;
      ExpectPastedDocument(asXml ? "XML text" : "compact");
    }
    // The compact text broken into lines of 16, with CR LF.
    DisableNBX = disabled;
    NClipboard::CopyXml(original, false);
    const std::u16string text = UnitsOfText(NClipboard::GetText());
    std::u16string broken;
    // A text of 20 units becomes 16, CR LF, 4, CR LF. Each break reads back as two line feeds,
    // which the paste has to skip.
    for (size_t i = 0; i < text.size(); i += 16)
      broken += text.substr(i, 16) + u"\r\n";
    NClipboard::PutText(NString::FromUnits(broken.data(), int32_t(broken.size())));
    DisableNBX = !disabled;
    ExpectPastedDocument("compact in lines");
  }
}

TEST_F(ClipboardTest, AnEmptyTextClearsTheDocumentAndBadTextKeepsIt) {
  NXmlElement document;
  Document(document);
  // The failing paste comes first, while the document still has content to lose; the empty text
  // then succeeds and clears it.
  NClipboard::PutText(NString("<broken"));
  EXPECT_NE(MessageOf([&] { NClipboard::PasteXml(document); }), "");
  EXPECT_EQ(document.GetName(), NString("preset"));
  NClipboard::PutText(NString());
  NClipboard::PasteXml(document);
  EXPECT_FALSE(document.HasAttribute(NXmlKey("title")));
  EXPECT_EQ(document.FindSubItem(NString("band")), nullptr);
}

TEST_F(ClipboardTest, APastedDocumentInflatingPast64MiBIsRefused) {
  // 65 MiB of blanks in one element, deflated to a few dozen kilobytes.
  std::string xml = "<a v=\"" + std::string((size_t(65) << 20), ' ') + "\"/>";
  // compressBound gives the worst case for the buffer; compress2 then sets size to the bytes
  // really written, so the loop below runs to size and not to packed.size().
  uLongf size = compressBound(uLong(xml.size()));
  std::vector<Bytef> packed(size);
  ASSERT_EQ(compress2(packed.data(), &size, reinterpret_cast<const Bytef*>(xml.data()),
                      uLong(xml.size()), 9),
            Z_OK);
  // As "$" and base64, the only way bytes reach a text clipboard.
  static const char kAlphabet[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+-";
  std::string text = "$";
  for (uLongf i = 0; i < size; i += 3) {
    // Packs three bytes into 24 bits, with zeros for those past the end. The bytes 0x78 0xDA give
    // the indices 30 and 13, hence "eN". The last two digits become '=' where their byte is
    // missing.
    const uint32_t group = uint32_t(packed[i]) << 16 |
                           (i + 1 < size ? uint32_t(packed[i + 1]) << 8 : 0) |
                           (i + 2 < size ? packed[i + 2] : 0);
    text += kAlphabet[group >> 18];
    text += kAlphabet[group >> 12 & 63];
    text += i + 1 < size ? kAlphabet[group >> 6 & 63] : '=';
    text += i + 2 < size ? kAlphabet[group & 63] : '=';
  }
  NClipboard::PutText(NString::FromAnsi(text.c_str()));
  NXmlElement document(NString("kept"));
  // Compared whole, as this message carries no system text after it.
  EXPECT_EQ(MessageOf([&] { NClipboard::PasteXml(document); }), "The clipboard data is too large.");
  EXPECT_EQ(document.GetName(), NString("kept"));
}

} // namespace clipboardtest

/*
 * Checks that registering an embedded image validates its header, records its size and leaves the
 * pixels undecoded. Test blocks are built field by field and handed to a table, which keeps a
 * pointer to the bytes instead of a copy. A failed registration must raise an error and leave the
 * table as it was. Lookups go by the whole name, without regard to case.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/containers/NBuffer.h"
#include "core/containers/NException.h"
#include "graphics/embedded/NImageTable.h"

namespace {

std::string Utf8(const NString& text) {
  const NBuffer bytes = text.ToUtf8(false);
  return std::string(reinterpret_cast<const char*>(bytes.GetData()),
                     static_cast<size_t>(bytes.GetSize()));
}

// Writes the value with its lowest byte first. 262144 is 0x40000 and becomes the bytes 00 00 04
// 00; the cast to unsigned keeps the shift well defined for negative values.
void PutField(std::vector<uint8_t>& bytes, int32_t offset, int32_t value) {
  for (int32_t i = 0; i < 4; ++i)
    bytes[offset + i] = static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i));
}

// A header with the given fields and a few payload bytes behind it.
std::vector<uint8_t> Block(const char* magic, int32_t width, int32_t height, int32_t type) {
  // The header takes 36 bytes, the last field starting at 32, which leaves four payload bytes of
  // 0xAB.
  std::vector<uint8_t> bytes(40, 0xAB);
  std::memcpy(bytes.data(), magic, 4);
  PutField(bytes, 4, width);
  PutField(bytes, 8, height);
  PutField(bytes, 12, 0);
  PutField(bytes, 16, type);
  PutField(bytes, 20, 4);
  PutField(bytes, 24, 0);
  PutField(bytes, 28, -1);
  PutField(bytes, 32, -1);
  return bytes;
}

// Gives the message of the raised error, or an empty string on success. After a success the table
// still points into bytes, so the caller has to keep that vector alive.
std::string RegistrationError(NImageTable& table, const char* name,
                              const std::vector<uint8_t>& bytes, int32_t size) {
  try {
    table.RegisterEmbedded(NString::FromAnsi(name), bytes.data(), size);
  } catch (NException& error) {
    return Utf8(error.GetMessage());
  }
  return "";
}

TEST(NImageTableTest, RegistrationChecksTheHeaderAndKeepsItsSizeWithoutPixels) {
  const std::string corrupt = "NIMG file is corrupt.";
  const std::string shortRead = "Could not read the required data from stream.";
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    int32_t size;
    std::string error;
  };
  // The cases sit on both sides of each limit: 262144 passes and 262145 fails, a size of 36 is
  // just a header and 35 is one byte short. A type of 3 passes because registration does not look
  // at it.
  const std::vector<Case> cases = {
      {"largest width", Block("NIMG", 262144, 3, 0), 40, ""},
      {"largest height", Block("NIMG", 5, 262144, 1), 40, ""},
      {"empty image", Block("NIMG", 0, 0, 0), 36, ""},
      {"unknown type (only decoding looks)", Block("NIMG", 7, 9, 3), 40, ""},
      {"width too large", Block("NIMG", 262145, 3, 0), 40, corrupt},
      {"height too large", Block("NIMG", 3, 262145, 0), 40, corrupt},
      {"negative width", Block("NIMG", -1, 3, 0), 40, corrupt},
      {"negative height", Block("NIMG", 3, INT32_MIN, 0), 40, corrupt},
      {"wrong magic", Block("NIMH", 3, 3, 0), 40, corrupt},
      {"lower-case magic", Block("nimg", 3, 3, 0), 40, corrupt},
      {"block shorter than a header", Block("NIMG", 3, 3, 0), 35, shortRead},
      {"no bytes", Block("NIMG", 3, 3, 0), 0, shortRead},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NImageTable table;
    EXPECT_EQ(RegistrationError(table, "image", c.bytes, c.size), c.error);
    const NImageTable::Image* image = table.Find(NString::FromAnsi("image"));
    if (!c.error.empty()) {
      EXPECT_EQ(table.Count(), 0);
      EXPECT_EQ(image, nullptr);
      continue;
    }
    ASSERT_NE(image, nullptr);
    // The same address proves that the block was not copied.
    EXPECT_EQ(image->data, c.bytes.data());
    EXPECT_EQ(image->dataSize, c.size);
    int32_t width = 0;
    int32_t height = 0;
    // The expected size is read back from the block itself, at the offsets where Block put it.
    std::memcpy(&width, c.bytes.data() + 4, 4);
    std::memcpy(&height, c.bytes.data() + 8, 4);
    EXPECT_EQ(image->bitmap.Width, width);
    EXPECT_EQ(image->bitmap.Height, height);
    // Width and height are known while the pixel array is still empty.
    EXPECT_EQ(image->bitmap.Pixels.Count(), 0);
  }
}

TEST(NImageTableTest, NamesAreFoundWithoutCaseAndAFailedRegistrationKeepsTheOthers) {
  NImageTable table;
  const std::vector<uint8_t> knob = Block("NIMG", 130, 130, 0);
  const std::vector<uint8_t> strip = Block("NIMG", 145, 7395, 2);
  table.RegisterEmbedded(NString::FromAnsi("knobBG"), knob.data(), 40);
  table.RegisterEmbedded(NString::FromAnsi("out"), strip.data(), 40);
  // A temporary block is fine here because the registration fails and no pointer to it stays in
  // the table.
  EXPECT_EQ(RegistrationError(table, "bad", Block("NIMG", -5, 1, 0), 40), "NIMG file is corrupt.");

  EXPECT_EQ(table.Count(), 2);
  const NImageTable::Image* found = table.Find(NString::FromAnsi("KNOBbg"));
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->data, knob.data());
  ASSERT_NE(table.Find(NString::FromAnsi("OUT")), nullptr);
  EXPECT_EQ(table.Find(NString::FromAnsi("OUT"))->bitmap.Height, 7395);
  EXPECT_EQ(table.Find(NString::FromAnsi("bad")), nullptr);
  // The start of a registered name is not a match.
  EXPECT_EQ(table.Find(NString::FromAnsi("knob")), nullptr);
}

} // namespace

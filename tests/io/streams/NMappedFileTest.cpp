/*
 * Opens files from a test folder through the read-only mapping and checks reading, seeking,
 * closing and the failure messages. Open maps the file, then Read and Seek move one position that
 * stays between 0 and the file size. A failed Open or a Close leaves no view, and Read then
 * returns 0 instead of raising. Open may be called again without a Close in between.
 */
#include "io/streams/NMappedFile.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <string>

#include "tests/io/StreamTestSupport.h"
#include "tests/io/TestFolder.h"
#include "TestText.h"

namespace {

// Puts the path in place of the three characters {0} and appends the system's text for error. The
// pattern must contain {0}. strerror is asked at run time because its wording differs between
// platforms.
NString MappingFailure(const std::string& pattern, const std::string& path, int error) {
  const size_t at = pattern.find("{0}");
  return ToText(pattern.substr(0, at) + path + pattern.substr(at + 3) + strerror(error));
}

// The 100 values are all different, so data read from a wrong offset cannot match. The first byte
// is zero, which is why the tests compare by length and not as C strings.
std::string Bytes100() {
  std::string bytes;
  for (int i = 0; i < 100; ++i)
    bytes += static_cast<char>(i * 7);
  return bytes;
}

class NMappedFileTest : public ::testing::Test {
protected:
  TestFolder folder;
};

TEST_F(NMappedFileTest, MissingFileRaisesTheOpenMessage) {
  const std::string path = folder / "missing.nrf";
  NMappedFile file;
  ExpectRaises([&] { file.Open(ToText(path)); },
               MappingFailure("Could not open file {0} for mapping. Error: ", path, ENOENT), 0);
  EXPECT_FALSE(file.IsOpen());
}

// The file exists, so opening it succeeds and only the mapping step fails: a mapping of length
// zero gives EINVAL. The object must still end up closed.
TEST_F(NMappedFileTest, EmptyFileCannotBeMapped) {
  const std::string path = folder.Write("empty.nrf", "");
  NMappedFile file;
  ExpectRaises([&] { file.Open(ToText(path)); },
               MappingFailure("Could not create file mapping for {0}. Error: ", path, EINVAL), 0);
  EXPECT_FALSE(file.IsOpen());
  char byte;
  EXPECT_EQ(file.Read(&byte, 1), 0);
}

TEST_F(NMappedFileTest, ReadsTheWholeFileThenNothing) {
  const std::string bytes = Bytes100();
  const std::string path = folder.Write("a.nrf", bytes);
  NMappedFile file;
  file.Open(ToText(path));
  EXPECT_TRUE(file.IsOpen());
  EXPECT_EQ(file.GetName(), ToText(path)); // '/' separators kept
  EXPECT_EQ(file.GetSize(), 100);
  EXPECT_EQ(file.GetPosition(), 0);
  EXPECT_FALSE(file.IsEndOfStream());
  ASSERT_NE(file.GetView(), nullptr);
  EXPECT_EQ(std::memcmp(file.GetView(), bytes.data(), 100), 0);

  char buffer[128] = {};
  EXPECT_EQ(file.Read(buffer, 100), 100);
  EXPECT_EQ(std::string(buffer, 100), bytes);
  EXPECT_EQ(file.Read(buffer, 1), 0);
  EXPECT_TRUE(file.IsEndOfStream());

  file.Seek(95, NStream::kFromStart);
  EXPECT_EQ(file.Read(buffer, 128), 5); // never past the mapping
  EXPECT_EQ(std::string(buffer, 5), bytes.substr(95));
  EXPECT_EQ(file.Read(buffer, 0), 0);
}

TEST_F(NMappedFileTest, SeekClampsToTheFile) {
  const std::string path = folder.Write("a.nrf", Bytes100());
  NMappedFile file;
  file.Open(ToText(path));
  struct Case {
    int64_t offset;
    int32_t origin;
    int64_t position;
  };
  // The cases run in order, and those with origin 1 start where the case before them ended: 30
  // from 0 gives 30, then -50 would give -20 and is held at 0. Origin 0 counts from the start and
  // 2 from the end, so -10 gives 90.
  const Case cases[] = {
      {-10, 2, 90}, {500, 0, 100},     {-5, 0, 0},          {30, 1, 30},         {-50, 1, 0},
      {10, 2, 100}, {INT64_MIN, 1, 0}, {INT64_MAX, 1, 100}, {INT64_MAX, 0, 100}, {INT64_MIN, 2, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(file.Seek(c.offset, c.origin), c.position) << c.offset << "," << c.origin;
    EXPECT_EQ(file.GetPosition(), c.position);
  }
  for (int32_t origin : {3, -1}) {
    ExpectRaises([&] { file.Seek(0, origin); }, "Invalid seek origin.", 2);
  }
}

TEST_F(NMappedFileTest, RefusesNegativeReadsAndEveryWrite) {
  const std::string path = folder.Write("a.nrf", Bytes100());
  NMappedFile file;
  file.Open(ToText(path));
  char buffer[4];
  ExpectRaises([&] { file.Read(buffer, -1); }, "Trying to read a block of negative size.", 0);
  ExpectRaises([&] { file.Write("x", 1); }, "Service \"write to stream\" is not implemented.", 1);
  ExpectRaises([&] { file.Truncate(); }, "Service \"truncate stream\" is not implemented.", 1);
  ExpectRaises([&] { file.Flush(); }, "Service \"flush stream\" is not implemented.", 1);
  // The refused calls must also leave the file on disk unchanged.
  EXPECT_EQ(ReadFileBytes(path), Bytes100());
}

TEST_F(NMappedFileTest, CloseIsHarmlessTwiceAndReadsNothingAfterwards) {
  const std::string path = folder.Write("a.nrf", Bytes100());
  NMappedFile file;
  file.Close();
  file.Open(ToText(path));
  // Position 10 of 100 leaves 90 bytes apparently unread, so the empty read at the end is due to
  // the missing view and not to the end of the file.
  file.Seek(10, NStream::kFromStart);
  file.Close();
  file.Close();
  EXPECT_FALSE(file.IsOpen());
  EXPECT_TRUE(file.GetName().IsEmpty());
  EXPECT_EQ(file.GetView(), nullptr);
  char buffer[8];
  EXPECT_EQ(file.Read(buffer, 8), 0); // the view is gone even though size and position stay
}

TEST_F(NMappedFileTest, ReopeningMapsTheNewFileFromItsStart) {
  const std::string first = folder.Write("a.nrf", Bytes100());
  const std::string second = folder.Write("b.nrf", "xyz");
  NMappedFile file;
  file.Open(ToText(first));
  file.Seek(50, NStream::kFromStart);
  file.Open(ToText(second));
  EXPECT_EQ(file.GetName(), ToText(second));
  EXPECT_EQ(file.GetSize(), 3);
  // Read adds no terminator; the zeroed buffer ends the string after the three bytes. Getting all
  // three also shows that the old position 50 was dropped.
  char buffer[8] = {};
  EXPECT_EQ(file.Read(buffer, 8), 3);
  EXPECT_EQ(std::string(buffer), "xyz");

  // A failed reopening leaves nothing mapped.
  const std::string missing = folder / "missing";
  ExpectRaises([&] { file.Open(ToText(missing)); },
               MappingFailure("Could not open file {0} for mapping. Error: ", missing, ENOENT), 0);
  EXPECT_FALSE(file.IsOpen());
  // Rewinding rules out a leftover position at the end as the cause of the empty read.
  file.Seek(0, NStream::kFromStart);
  EXPECT_EQ(file.Read(buffer, 8), 0);
}

} // namespace

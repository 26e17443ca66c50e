/*
 * Tests the file and console streams against real files, devices and descriptors. Each test works
 * in its own folder and, for failures, rebuilds the expected message from the path and the
 * system's error text. Failed opens carry code 257, failed reads, writes and seeks 256, and calls
 * on a closed stream 258. The console fixture replaces descriptors 0 and 1 for the length of a
 * test and puts them back afterwards, so its set-up and tear-down must stay paired.
 */
#include "io/streams/NFileStream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <iterator>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "tests/io/StreamTestSupport.h"
#include "tests/io/TestFolder.h"
#include "TestText.h"
#include "UnprivilegedUser.h"
#include "core/containers/NException.h"
#include "text/files/NFile.h"

namespace {

// A stream opened with these flags can also be read, which the test that writes and reads back
// relies on.
constexpr int32_t kCreateFlags = NFileStream::kWrite | NFileStream::kCreate;

// Copied into a string at once, because a later strerror call may reuse the buffer.
std::string SystemText(int code) {
  return strerror(code);
}

// The message of a failed open: before, the name, then after with {1} filled.
NString OpenMessage(const char* before, const NString& name, const std::string& after) {
  // The name is appended as an NString and never passes through a C string, so a name holding a
  // zero unit appears whole in the message.
  NString message = NString::FromAnsi(before);
  message.Append(name);
  message.Append(ToText(after));
  return message;
}

NString OpenFailure(const NString& name, int error) {
  return OpenMessage("File \"", name,
                     "\" could not be opened. Make sure that it exists.\nError: \"" +
                         SystemText(error) + "\".");
}

NString CreateFailure(const std::string& path, int error) {
  return OpenMessage("File \"", ToText(path),
                     "\" could not be created. Make sure there is no write-protected file "
                     "already existing.\nError: \"" +
                         SystemText(error) + "\".");
}

// "Error reading from file", "Error writing to file" or "Error performing seek".
NString FileError(const std::string& what, const std::string& path, int error) {
  return ToText(what + " \"" + path + "\", error \"" + SystemText(error) + "\".");
}

// The framework builds a new fixture for each test, so file names can repeat from test to test
// without meeting.
class NFileStreamTest : public ::testing::Test {
protected:
  TestFolder folder;
};

TEST_F(NFileStreamTest, OpeningAMissingFileRaisesWithThePathAndTheSystemText) {
  const std::string path = folder / "missing.bin";
  NFileStream stream;
  ExpectRaises([&] { stream.Open(ToText(path), NFileStream::kRead); },
               OpenFailure(ToText(path), ENOENT), 257);
  EXPECT_FALSE(stream.IsOpen());
}

TEST_F(NFileStreamTest, CreatingInAMissingFolderRaisesTheCreateMessage) {
  const std::string path = folder / "no/such/folder.bin";
  ExpectRaises([&] { NFileStream stream(ToText(path), kCreateFlags); }, CreateFailure(path, ENOENT),
               257);
}

TEST_F(NFileStreamTest, OpeningAFolderForReadingFails) {
  const std::string path = folder / "dir";
  ASSERT_EQ(mkdir(path.c_str(), 0700), 0);
  NFileStream stream;
  // On Linux the C library opens a folder for reading without complaint and fails only at the
  // first read. The stream has to notice the folder at open, and must not stay open afterwards.
  ExpectRaises([&] { stream.Open(ToText(path), NFileStream::kRead); },
               OpenFailure(ToText(path), EISDIR), 257);
  EXPECT_FALSE(stream.IsOpen());
}

TEST_F(NFileStreamTest, FlagsWithoutReadOrWriteFailToOpen) {
  const std::string path = folder.Write("a.bin", "abc");
  // The file exists, so EINVAL can only come from the flags.
  ExpectRaises([&] { NFileStream stream(ToText(path), 0); }, OpenFailure(ToText(path), EINVAL),
               257);
}

TEST_F(NFileStreamTest, AClosedStreamRefusesEveryFileService) {
  const std::string path = folder.Write("a.bin", "abc");
  NFileStream opened(ToText(path), NFileStream::kRead);
  opened.Close();
  NFileStream fresh;
  char buffer[4];
  // Each entry makes one call that needs an open file. IsEndOfStream belongs here too: without a
  // file it raises instead of answering true.
  const std::function<void(NFileStream&)> services[] = {
      [&](NFileStream& s) { s.Read(buffer, 1); },
      [&](NFileStream& s) { s.Write("x", 1); },
      [](NFileStream& s) { s.Seek(0, NStream::kFromStart); },
      [](NFileStream& s) { s.GetPosition(); },
      [](NFileStream& s) { s.GetSize(); },
      [](NFileStream& s) { s.Flush(); },
      [](NFileStream& s) { s.IsEndOfStream(); },
      [](NFileStream& s) { s.Truncate(); },
      [](NFileStream& s) { s.GetHandle(); },
  };
  // A stream that was closed and one that was never opened must behave alike.
  for (NFileStream* stream : {&opened, &fresh}) {
    EXPECT_FALSE(stream->IsOpen());
    for (const auto& service : services)
      ExpectRaises([&] { service(*stream); }, "File stream is not initialized.", 258);
  }
}

TEST_F(NFileStreamTest, CreatedFileIsWrittenAndReadBack) {
  const std::string path = folder / "new.bin";
  NFileStream stream;
  // Open returns the size of the file at opening: 0 for a new one, and 3 where a later test
  // reopens "abc".
  EXPECT_EQ(stream.Open(ToText(path), kCreateFlags), 0);
  EXPECT_TRUE(stream.IsOpen());
  EXPECT_EQ(stream.GetName(), ToText(path));
  EXPECT_TRUE(stream.IsEndOfStream()); // measured against the size at open
  EXPECT_EQ(stream.Write("hello world", 11), 11);
  EXPECT_EQ(stream.Write("", 0), 0);
  EXPECT_EQ(stream.GetPosition(), 11);
  EXPECT_EQ(stream.GetSize(), 11);
  // The C library requires a seek or a flush between writing to a handle and reading from it, so
  // the seek does more than choose the place.
  stream.Seek(6, NStream::kFromStart);
  char buffer[16] = {};
  // Sixteen bytes are asked for and five are left. The buffer was zeroed, so what was read is a
  // terminated string.
  EXPECT_EQ(stream.Read(buffer, 16), 5);
  EXPECT_EQ(std::string(buffer), "world");
  stream.Close();
  EXPECT_EQ(ReadFileBytes(path), "hello world");
}

TEST_F(NFileStreamTest, CreatingReplacesAnExistingWriteProtectedFile) {
  const std::string path = folder.Write("old.bin", "old contents");
  // With mode 0444 an ordinary user cannot open the file for writing, so the creation has to put a
  // new file in its place, which the folder's rights allow.
  ASSERT_EQ(chmod(path.c_str(), 0444), 0);
  NFileStream stream(ToText(path), kCreateFlags);
  EXPECT_EQ(stream.GetSize(), 0);
  stream.Write("new", 3);
  stream.Close();
  EXPECT_EQ(ReadFileBytes(path), "new");
  struct stat status;
  ASSERT_EQ(stat(path.c_str(), &status), 0);
  EXPECT_NE(status.st_mode & S_IWUSR, 0u); // a new file, not the protected one truncated
}

// Takes every descriptor the process may still open but `spare`, under a
// lowered limit, and gives them back (and the limit) when it goes.
class DescriptorsTaken {
public:
  explicit DescriptorsTaken(int spare) {
    getrlimit(RLIMIT_NOFILE, &mSaved);
    rlimit lowered = mSaved;
    // At most 256, so that the loop below stays short on systems with a high limit. Only the soft
    // limit changes, which a process may raise again up to the hard one.
    lowered.rlim_cur = std::min<rlim_t>(mSaved.rlim_cur, 256);
    setrlimit(RLIMIT_NOFILE, &lowered);
    // Duplicates descriptor 0, which must be open, until the limit stops it; each call takes the
    // lowest free number.
    for (int descriptor; (descriptor = fcntl(0, F_DUPFD_CLOEXEC, 0)) >= 0;)
      mTaken.push_back(descriptor);
    // Gives back exactly as many descriptors as the operation under test may use.
    for (int i = 0; i < spare && !mTaken.empty(); ++i) {
      close(mTaken.back());
      mTaken.pop_back();
    }
  }
  ~DescriptorsTaken() {
    for (int descriptor : mTaken)
      close(descriptor);
    setrlimit(RLIMIT_NOFILE, &mSaved);
  }
  // A copy would close the same descriptors a second time, when they may already belong to
  // something else.
  DescriptorsTaken(const DescriptorsTaken&) = delete;
  DescriptorsTaken& operator=(const DescriptorsTaken&) = delete;

private:
  rlimit mSaved{};
  std::vector<int> mTaken;
};

TEST_F(NFileStreamTest, ACreationThatCannotOpenKeepsTheOldFile) {
  const NString source = ToText(folder.Write("source.bin", "new contents"));
  const std::string target = folder.Write("old.bin", "old contents");
  const struct {
    const char* name;
    // Opening needs one descriptor, so 0 makes it fail at once. A copy needs two, so with 1 it can
    // open its source and then fails on the target, which is the moment that could harm the old
    // file.
    int spare; // descriptors left for the operation
    std::function<void(const NString& target)> create;
  } cases[] = {
      {"Open", 0, [&](const NString& to) { NFileStream stream(to, kCreateFlags); }},
      {"NFile::Copy", 1, [&](const NString& to) { NFile::Copy(source, to); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The same failure, into a missing folder, while descriptors are left:
    // the undefined-behaviour sanitizer needs one when it first checks the
    // types on this path.
    EXPECT_THROW(c.create(ToText(folder / "missing/old.bin")), NException);
    {
      // Lives in its own block, because reading the file and listing the folder below need free
      // descriptors again.
      DescriptorsTaken taken(c.spare);
      EXPECT_THROW(c.create(ToText(target)), NException);
    }
    EXPECT_EQ(ReadFileBytes(target), "old contents");
    // The two entries are source.bin and old.bin; the folder "missing" was never made, and a
    // leftover temporary file would be a third.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder / ""),
                            std::filesystem::directory_iterator()),
              2)
        << "no temporary file is left";
  }
}

// A folder that takes no new name (no write right) may still hold a file
// that can be written: creating it cuts that file in place.
TEST_F(NFileStreamTest, CreatingInAFolderThatTakesNoNewNameCutsTheFileInPlace) {
  const std::string locked = folder / "locked";
  ASSERT_EQ(mkdir(locked.c_str(), 0755), 0);
  // The file is open to everyone and only the folder is locked. Nobody can therefore write the
  // file, but cannot add a new one beside it and rename it.
  const std::string path = folder.Write("locked/open.bin", "old contents");
  ASSERT_EQ(chmod(path.c_str(), 0666), 0);
  ASSERT_EQ(chmod(locked.c_str(), 0555), 0);
  // Reports by text instead of by test macros, because it may run in a child process whose
  // recorded failures would not reach the parent.
  const auto faults = [&]() -> std::string {
    try {
      NFileStream stream(ToText(path), kCreateFlags);
      stream.Write("new", 3);
      stream.Close();
    } catch (NException&) {
      return "the creation failed";
    }
    return ReadFileBytes(path) == "new" ? "" : "the file was not rewritten";
  };
  if (geteuid() != 0) {
    EXPECT_EQ(faults(), "");
  } else {
    // The superuser writes into every folder: the check runs in a child
    // process with the rights of "nobody".
    ASSERT_EQ(chmod((folder / "").c_str(), 0755), 0);
    // The child prints what it found to stderr and exits with 0 only if that is empty. _exit skips
    // destructors and exit handlers, so the child does not remove the folder that the parent still
    // uses.
    EXPECT_EXIT(
        {
          const std::string found = BecomeNobody() ? faults() : "could not become nobody";
          std::fputs(found.c_str(), stderr);
          _exit(found.empty() ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
  }
  chmod(locked.c_str(), 0755); // for the folder's removal
}

TEST_F(NFileStreamTest, EveryOpenedHandleIsClosedOnExec) {
  const std::string path = folder.Write("a.bin", "abc");
  // Covers each way of opening, since the flag must not be missing from any of them; without it a
  // program started by exec would inherit the file.
  for (int32_t flags : {int32_t(NFileStream::kRead), int32_t(NFileStream::kWrite),
                        int32_t(NFileStream::kRead | NFileStream::kWrite), kCreateFlags}) {
    NFileStream stream(ToText(path), flags);
    EXPECT_NE(fcntl(fileno(stream.GetHandle()), F_GETFD) & FD_CLOEXEC, 0) << flags;
  }
}

TEST_F(NFileStreamTest, CreatingOverAFolderLeavesTheFolder) {
  const std::string path = folder / "sub";
  ASSERT_EQ(mkdir(path.c_str(), 0755), 0);
  // The folder is empty and could be removed, but creating a file must refuse with EISDIR instead
  // of replacing it.
  ExpectRaises([&] { NFileStream stream(ToText(path), kCreateFlags); }, CreateFailure(path, EISDIR),
               257);
  EXPECT_TRUE(std::filesystem::is_directory(path));
}

TEST_F(NFileStreamTest, WriteOnlyOpeningKeepsTheContents) {
  const std::string path = folder.Write("keep.bin", "abcdef");
  // Without kCreate the file is not cut: the two bytes written replace "ab" and the other four
  // stay.
  NFileStream stream(ToText(path), NFileStream::kWrite);
  EXPECT_EQ(stream.GetSize(), 6);
  stream.Write("XY", 2);
  stream.Close();
  EXPECT_EQ(ReadFileBytes(path), "XYcdef");
}

TEST_F(NFileStreamTest, OpenWithAnEmptyPathReopensThePreviousFile) {
  const std::string path = folder.Write("a.bin", "abc");
  NFileStream stream(ToText(path), NFileStream::kRead);
  stream.Close();
  EXPECT_EQ(stream.GetName(), ToText(path));
  // An empty path stands for the name that Close left in place. A stream that never had a name, as
  // below, has nothing to fall back on and raises.
  EXPECT_EQ(stream.Open(NString(), NFileStream::kRead), 3);
  char buffer[3];
  EXPECT_EQ(stream.Read(buffer, 3), 3);
  EXPECT_EQ(std::string(buffer, 3), "abc");

  NFileStream unnamed;
  ExpectRaises([&] { unnamed.Open(NString(), NFileStream::kRead); },
               "Empty filename cannot be created. This is an internal error.", 0);
}

TEST_F(NFileStreamTest, ReadingPastTheEndReturnsWhatIsLeft) {
  const std::string path = folder.Write("100.bin", std::string(100, 'x'));
  NFileStream stream(ToText(path), NFileStream::kRead);
  stream.Seek(60, NStream::kFromStart);
  char buffer[100];
  // Sixty of the hundred bytes were skipped, so 40 come back. At the end the count is 0, and a
  // negative count also gives 0 instead of raising.
  EXPECT_EQ(stream.Read(buffer, 100), 40);
  EXPECT_EQ(stream.Read(buffer, 100), 0);
  EXPECT_EQ(stream.Read(buffer, -1), 0);
}

TEST_F(NFileStreamTest, EndOfStreamComesAfterTheLastByte) {
  const std::string path = folder.Write("3.bin", "abc");
  NFileStream stream(ToText(path), NFileStream::kRead);
  char byte;
  for (int i = 0; i < 3; ++i) {
    EXPECT_FALSE(stream.IsEndOfStream()) << i;
    EXPECT_EQ(stream.Read(&byte, 1), 1);
  }
  // True as soon as the last byte has been read. The C library's feof would still be false here,
  // as it waits for a read that fails.
  EXPECT_TRUE(stream.IsEndOfStream());
}

TEST_F(NFileStreamTest, SeekMovesByOrigin) {
  const std::string path = folder.Write("10.bin", "0123456789");
  NFileStream stream(ToText(path), NFileStream::kRead);
  struct Case {
    int64_t offset;
    int32_t origin;
    int64_t position;
  };
  // The cases run in order, each from where the one before stopped: 4, then 4 + 3 = 7, then 7 - 2
  // = 5. From the end of the ten bytes, -2 gives 8 and +5 gives 15, so a position past the end is
  // allowed. Origins 0, 1 and 2 are the start, the current position and the end.
  const Case cases[] = {{4, 0, 4},  {3, 1, 7},  {-2, 1, 5}, {-2, 2, 8},
                        {0, 2, 10}, {5, 2, 15}, {0, 0, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(stream.Seek(c.offset, c.origin), c.position) << c.offset << "," << c.origin;
    EXPECT_EQ(stream.GetPosition(), c.position);
  }
  stream.Seek(8, NStream::kFromStart);
  char buffer[4] = {};
  EXPECT_EQ(stream.Read(buffer, 4), 2);
  EXPECT_EQ(std::string(buffer), "89");
}

TEST_F(NFileStreamTest, SeekBeforeTheStartOrWithABadOriginRaises) {
  const std::string path = folder.Write("10.bin", "0123456789");
  NFileStream stream(ToText(path), NFileStream::kRead);
  stream.Seek(3, NStream::kFromStart);
  struct Case {
    int64_t offset;
    int32_t origin;
  };
  // From position 3, a move of -4 leads to -1, and so does -11 from the end of ten bytes. Origins
  // 3 and -1 do not exist. Each case relies on the one before having left the position at 3.
  const Case cases[] = {{-1, 0}, {-4, 1}, {-11, 2}, {0, 3}, {0, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.offset << "," << c.origin);
    ExpectRaises([&] { stream.Seek(c.offset, c.origin); },
                 FileError("Error performing seek", path, EINVAL), 256);
  }
  EXPECT_TRUE(stream.IsOpen());
  EXPECT_EQ(stream.GetPosition(), 3);
}

TEST_F(NFileStreamTest, GetSizeKeepsThePosition) {
  const std::string path = folder.Write("10.bin", "0123456789");
  NFileStream stream(ToText(path), NFileStream::kRead);
  stream.Seek(7, NStream::kFromStart);
  EXPECT_EQ(stream.GetSize(), 10);
  EXPECT_EQ(stream.GetPosition(), 7);
}

TEST_F(NFileStreamTest, TruncateCutsTheFileAtThePosition) {
  const std::string path = folder / "cut.bin";
  NFileStream stream(ToText(path), kCreateFlags);
  stream.Write("0123456789", 10);
  stream.Seek(4, NStream::kFromStart);
  // The position, 4, becomes the new length, so the bytes at 0 to 3 stay.
  stream.Truncate();
  EXPECT_EQ(stream.GetSize(), 4);
  stream.Close();
  EXPECT_EQ(ReadFileBytes(path), "0123");
}

TEST_F(NFileStreamTest, TruncateDropsBytesStillBufferedBehindTheCut) {
  const std::string path = folder.Write("cut.bin", "0123456789");
  NFileStream stream(ToText(path), NFileStream::kWrite);
  stream.Write("ab", 2);
  // The two bytes may still be in the handle's buffer here. The result must be exactly "ab": the
  // old "23456789" is gone, and closing brings nothing back.
  stream.Truncate();
  stream.Close();
  EXPECT_EQ(ReadFileBytes(path), "ab");
}

TEST_F(NFileStreamTest, TruncateOfAFileOpenedForReadingRaises) {
  const std::string path = folder.Write("ro.bin", "0123456789");
  NFileStream stream(ToText(path), NFileStream::kRead);
  stream.Seek(4, NStream::kFromStart);
  // The system refuses to cut a file through a descriptor opened only for reading, and gives
  // EINVAL. The contents must be unchanged.
  ExpectRaises([&] { stream.Truncate(); }, FileError("Error writing to file", path, EINVAL), 256);
  EXPECT_EQ(ReadFileBytes(path), "0123456789");
}

TEST_F(NFileStreamTest, ReadErrorRaisesWithTheSystemText) {
  // The process's own memory opens for reading, but its unmapped first page
  // cannot be read.
  const std::string path = "/proc/self/mem";
  if (access(path.c_str(), R_OK) != 0) GTEST_SKIP() << "no " << path;
  NFileStream stream(ToText(path), NFileStream::kRead);
  char buffer[8];
  ExpectRaises([&] { stream.Read(buffer, 8); }, FileError("Error reading from file", path, EIO),
               256);
  // A failed read does not close the stream; that is left to its owner.
  EXPECT_TRUE(stream.IsOpen());
}

TEST_F(NFileStreamTest, WriteAndFlushErrorsRaiseWithTheSystemText) {
  // Every write to this device fails as if the disk were full, so the error can be had without
  // filling one.
  if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
  const NString expected = FileError("Error writing to file", "/dev/full", ENOSPC);
  NFileStream large("/dev/full", NFileStream::kWrite);
  const std::string block(1 << 20, 'x'); // larger than the handle's buffer
  ExpectRaises([&] { large.Write(block.data(), int64_t(block.size())); }, expected, 256);

  NFileStream small("/dev/full", NFileStream::kWrite);
  EXPECT_EQ(small.Write("x", 1), 1); // still in the handle's buffer
  // Write reported success because the byte was only buffered, so the error comes out at Flush.
  // Callers that need to know that data arrived must flush.
  ExpectRaises([&] { small.Flush(); }, expected, 256);
}

TEST_F(NFileStreamTest, PathsReachTheSystemAsUtf8) {
  const NString name = ToText(folder / "caf\xC3\xA9-\xF0\x9F\x8E\xB5.bin"); // é and U+1F3B5
  {
    NFileStream stream(name, kCreateFlags);
    // The stream ends with this block, so the byte is in the file before it is read back by its
    // UTF-8 path.
    stream.Write("z", 1);
  }
  EXPECT_EQ(ReadFileBytes(folder / "caf\xC3\xA9-\xF0\x9F\x8E\xB5.bin"), "z");
}

TEST_F(NFileStreamTest, APathWithAZeroUnitNamesNoFile) {
  const std::string path = folder.Write("a.bin", "abc");
  NString name = ToText(path);
  // Passed on as a C string, this name would stop at the zero and open "a.bin", which exists. It
  // must be refused, with the full name in the message.
  name.Append(NString::FromUnits(u"\0x", 2));
  EXPECT_EQ(name.Length(), int32_t(path.size()) + 2);
  ExpectRaises([&] { NFileStream stream(name, NFileStream::kRead); }, OpenFailure(name, EINVAL),
               257);
}

// Standard input and output redirected to files of the test folder for the
// fixture's lifetime.
class NConsoleStreamTest : public NFileStreamTest {
protected:
  void SetUp() override {
    // Sends out text already buffered while descriptor 1 still leads to the real output; after the
    // switch it would land in the test's file.
    fflush(stdout);
    mSavedInput = dup(0);
    mSavedOutput = dup(1);
  }
  void TearDown() override {
    // Flushed before the descriptors go back, so that the test's remaining text does not show up
    // on the real output.
    fflush(stdout);
    dup2(mSavedInput, 0);
    dup2(mSavedOutput, 1);
    // The saved copies are closed as well, or each test would leave two descriptors open.
    close(mSavedInput);
    close(mSavedOutput);
    // The end-of-file mark stays set on stdin and would end the next test's input early.
    clearerr(stdin);
  }
  void FeedInput(const std::string& bytes) {
    FILE* file = fopen(folder.Write("in.txt", bytes).c_str(), "rb");
    // Descriptor 0 now refers to the file by itself, so closing the handle after this leaves the
    // input usable.
    dup2(fileno(file), 0);
    fclose(file);
    clearerr(stdin);
  }
  void CatchOutput() {
    FILE* file = fopen((folder / "out.txt").c_str(), "wb");
    dup2(fileno(file), 1);
    fclose(file);
  }
  std::string Output() {
    // Text may still be waiting in stdout's buffer, and the file would lack it.
    fflush(stdout);
    return ReadFileBytes(folder / "out.txt");
  }

private:
  int mSavedInput = -1;
  int mSavedOutput = -1;
};

TEST_F(NConsoleStreamTest, WritesGoToStandardOutputWithLineFeeds) {
  CatchOutput();
  {
    NConsoleStream console;
    EXPECT_EQ(console.Write("ab", 2), 2);
    // The line feed is written but not counted: "x" gives 1.
    EXPECT_EQ(console.WriteLine("x"), 1);
    console.WriteText(NString(u"\u00E9")); // UTF-16 text
    // The literal's byte E9 is taken as U+00E9, so it comes out as the same two UTF-8 bytes as the
    // text before it.
    console.WriteText("\xE9");             // 8-bit literal, taken unit by unit
    console.Flush();
  }
  // The destroyed stream left standard output open.
  NConsoleStream again;
  // An empty line still writes its line feed, the last byte of the expected output.
  again.WriteLine(NString());
  EXPECT_EQ(Output(), "abx\n\xC3\xA9\xC3\xA9\n");
}

TEST_F(NConsoleStreamTest, ReadTakesBytesUntilTheEndOfInput) {
  FeedInput("abcdef");
  NConsoleStream console;
  char buffer[8] = {};
  EXPECT_EQ(console.Read(buffer, 4), 4);
  // Four bytes were asked for and two were left. A short count is no error, and the next call
  // returns 0.
  EXPECT_EQ(console.Read(buffer + 4, 4), 2);
  EXPECT_EQ(std::string(buffer), "abcdef");
  EXPECT_EQ(console.Read(buffer, 4), 0);
}

TEST_F(NConsoleStreamTest, LinesComeWithoutTheirLineEnds) {
  const std::string longLine(300, 'z');
  // Covers both kinds of line end, an empty line, a line of 300 characters, and a last line with
  // no end at all.
  FeedInput("ab\r\ncd\n\n" + longLine + "\nlast");
  NConsoleStream console;
  NString line;
  const NString expected[] = {"ab", "cd", "", ToText(longLine), "last"};
  for (const NString& want : expected) {
    // An empty line still returns true; only the end of input returns false, so a caller must test
    // the result and not the line's length.
    ASSERT_TRUE(NStream::TryReadLine(console, line));
    EXPECT_EQ(line, want);
  }
  EXPECT_FALSE(NStream::TryReadLine(console, line));
  char buffer[4];
  EXPECT_EQ(console.ReadRawLine(buffer, 4), NStream::kLineEndOfStream);
  // Even with nothing to read, the buffer is left holding a terminated, empty string.
  EXPECT_EQ(buffer[0], 0);
}

} // namespace

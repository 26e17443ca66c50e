/*
 * Runs file tasks on a pool of four threads and checks the blocks they append to one shared data
 * stream. A task reads its source, packs it as its flags say, appends the block to mOutput and
 * records filestart and filesize in its entry; a failed one leaves an error text instead. MakeTask
 * ties a task to the fixture's stream, lock and header length. RunAll queues the tasks and waits
 * for them, and only then may a test look at entries and output. Unpack reverses the packing.
 */
#include "io/resources/NResourceFileTask.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "tests/io/StreamTestSupport.h"
#include "tests/io/TestFolder.h"
#include "TestText.h"
#include "core/threads/NCriticalSection.h"
#include "core/threads/NThreadPool.h"
#include "io/streams/NBzip2Stream.h"
#include "io/streams/NFileStream.h"
#include "io/streams/NMemoryStream.h"
#include "io/streams/NZlibStream.h"

namespace {

using Flags = NResourceFileTask::Flags;

// What the library's data stream holds before the data block begins.
const std::string kHeader = "HEADER-BYTES";

struct SourceFile {
  const char* name;
  std::string bytes;
};

std::vector<SourceFile> SourceFiles() {
  std::string text;
  while (text.size() < 200000)
    text += "<preset name=\"Warm Bass\" cutoff=\"0.25\"/>\n";
  std::mt19937 random(5);
  std::string noise(70000, '\0');
  for (char& c : noise)
    c = static_cast<char>(random());
  // One block of exactly 64 KiB: the read after it comes back empty.
  return {{"empty", ""}, {"text", text}, {"noise", noise}, {"block", std::string(65536, 'x')}};
}

// The bytes a block unpacks to, read the way the library reader does.
std::string Unpack(const std::string& block, int32_t flags) {
  NMemoryStream window;
  window.Attach(const_cast<char*>(block.data()), static_cast<int64_t>(block.size()));
  // Without kCompress the other flags are not looked at, and bzip2 returns before the scramble
  // setting, so scrambling applies to zlib blocks only.
  if ((flags & Flags::kCompress) == 0) return ReadAll(window);
  if ((flags & Flags::kBzip2) != 0) {
    NBzip2Stream bzip2;
    bzip2.Attach(&window, false, 100);
    return ReadAll(bzip2);
  }
  NZlibStream zlib;
  zlib.Attach(&window, false, 100);
  zlib.SetScramble((flags & Flags::kScramble) != 0);
  return ReadAll(zlib);
}

class NResourceFileTaskTest : public testing::Test {
protected:
  // start and block are filled in after the run. file points into the test's vector of source
  // files and entry into mIndex, so neither owner may go before this does.
  struct Packed {
    NXmlElement* entry;
    int32_t flags;
    const SourceFile* file;
    int64_t start = 0;
    std::string block;
  };

  void SetUp() override {
    mPool.SetThreadCount(4);
    // filestart counts from the end of these 12 bytes, whose number MakeTask passes to the task: a
    // filestart of 3 is stream offset 15.
    mOutput.Write(kHeader.data(), static_cast<int64_t>(kHeader.size()));
  }

  std::unique_ptr<NResourceFileTask> MakeTask(NXmlElement& entry, std::unique_ptr<NStream> source,
                                              int32_t flags) {
    return std::make_unique<NResourceFileTask>(entry, std::move(source), flags, mOutput, mLock,
                                               static_cast<int64_t>(kHeader.size()));
  }

  // Every task queued at once, as the library writer queues them.
  static void RunAll(NThreadPool& pool,
                     const std::vector<std::unique_ptr<NResourceFileTask>>& tasks) {
    // Queueing and waiting are two loops, since waiting inside the first would run the tasks one
    // after the other. The pool is given a reference, so the vector has to keep each task until it
    // is idle.
    for (const auto& task : tasks)
      pool.AddTask(*task, 2, true);
    for (const auto& task : tasks)
      task->WaitUntilIdle();
  }

  std::string OutputBytes() {
    return std::string(reinterpret_cast<const char*>(mOutput.GetData()),
                       static_cast<size_t>(mOutput.GetSize()));
  }

  NThreadPool mPool;
  TestFolder mFolder;
  NMemoryStream mOutput;
  NCriticalSection mLock;
  NXmlElement mIndex{"index"};
};

TEST_F(NResourceFileTaskTest, PacksFilesInParallelIntoWholeBlocksOfTheDataStream) {
  const std::vector<SourceFile> files = SourceFiles();
  const int32_t kFlagSets[] = {0, Flags::kCompress, Flags::kCompress | Flags::kScramble,
                               Flags::kCompress | Flags::kBzip2};
  std::vector<Packed> packed;
  std::vector<std::unique_ptr<NResourceFileTask>> tasks;
  for (const SourceFile& file : files) {
    const NString path = ToText(mFolder.Write(file.name, file.bytes));
    for (const int32_t flags : kFlagSets) {
      NXmlElement& entry = mIndex.AddSubItem("file");
      packed.push_back(Packed{&entry, flags, &file, 0, {}});
      // Four files by four flag sets make 16 tasks, each with its own read stream, so tasks on the
      // same file do not share a position.
      tasks.push_back(
          MakeTask(entry, std::make_unique<NFileStream>(path, NFileStream::kRead), flags));
    }
  }
  RunAll(mPool, tasks);

  // A failed task leaves no filestart, so the error texts are checked first; otherwise the first
  // sign of trouble would be the error for a missing attribute.
  for (const auto& task : tasks)
    EXPECT_EQ(task->GetErrorText(), NString());
  for (Packed& p : packed) {
    EXPECT_EQ(p.entry->GetRequiredAttribute("filesize").ToInt64(),
              static_cast<int64_t>(p.file->bytes.size()));
    EXPECT_EQ(p.entry->GetRequiredAttribute("filestart").GetType(), NVariant::kInt64);
    p.start = p.entry->GetRequiredAttribute("filestart").ToInt64();
  }

  // The blocks tile the data after the header without gaps or overlaps.
  std::sort(packed.begin(), packed.end(), [](auto& a, auto& b) { return a.start < b.start; });
  const std::string output = OutputBytes();
  ASSERT_EQ(output.substr(0, kHeader.size()), kHeader);
  const std::string data = output.substr(kHeader.size());
  for (size_t i = 0; i < packed.size(); ++i) {
    // filesize is the unpacked length, so the end of a packed block is taken from the start of the
    // next one, and for the last from the end of the data.
    const int64_t end =
        i + 1 < packed.size() ? packed[i + 1].start : static_cast<int64_t>(data.size());
    ASSERT_LE(packed[i].start, end);
    packed[i].block = data.substr(static_cast<size_t>(packed[i].start),
                                  static_cast<size_t>(end - packed[i].start));
  }
  EXPECT_EQ(packed.front().start, 0);

  for (const Packed& p : packed) {
    SCOPED_TRACE(std::string(p.file->name) + " flags " + std::to_string(p.flags));
    EXPECT_EQ(Unpack(p.block, p.flags), p.file->bytes);
    if (p.flags == 0) {
      EXPECT_EQ(p.block, p.file->bytes);
    } else {
      EXPECT_FALSE(p.block.empty()); // even an empty file has a stream end
      if (std::string(p.file->name) == "text") {
        EXPECT_LT(p.block.size(), p.file->bytes.size() / 10);
      }
    }
  }

  // Scrambling changes the bytes of the zlib stream, not its length.
  auto blockOf = [&packed](const char* name, int32_t flags) {
    for (const Packed& p : packed)
      if (std::string(p.file->name) == name && p.flags == flags) return p.block;
    // A pair that is not found gives an empty string; were both missing, the sizes below would
    // agree but EXPECT_NE would fail.
    return std::string();
  };
  const std::string plain = blockOf("noise", Flags::kCompress);
  const std::string scrambled = blockOf("noise", Flags::kCompress | Flags::kScramble);
  EXPECT_EQ(plain.size(), scrambled.size());
  EXPECT_NE(plain, scrambled);
}

TEST_F(NResourceFileTaskTest, AnEmptyFileLandsAtTheCurrentEndOfTheData) {
  // The header and these 3 bytes make 15. An empty source appends nothing, yet its entry still
  // gets a filestart, 3, and a filesize, 0.
  mOutput.Write("123", 3); // a block appended before
  NXmlElement& entry = mIndex.AddSubItem("file");
  std::vector<std::unique_ptr<NResourceFileTask>> tasks;
  tasks.push_back(MakeTask(entry, std::make_unique<NMemoryStream>(), 0));
  RunAll(mPool, tasks);
  EXPECT_EQ(entry.GetRequiredAttribute("filestart").ToInt64(), 3);
  EXPECT_EQ(entry.GetRequiredAttribute("filesize").ToInt64(), 0);
  EXPECT_EQ(mOutput.GetSize(), static_cast<int64_t>(kHeader.size()) + 3);
}

// A source whose reads fail, and which reports its destruction.
class FailingSource : public NStream {
public:
  // The flag belongs to the caller and has to outlive the source, whose destructor sets it.
  explicit FailingSource(bool& destroyed) : mDestroyed(destroyed) {}
  ~FailingSource() override { mDestroyed = true; }
  int64_t Read(void*, int64_t) override { ThrowReadError(); }

private:
  bool& mDestroyed;
};

TEST_F(NResourceFileTaskTest, AFailedReadIsReportedAndAppendsNothing) {
  for (const int32_t flags :
       {0, int32_t(Flags::kCompress), int32_t(Flags::kCompress | Flags::kBzip2)}) {
    bool destroyed = false;
    NXmlElement& entry = mIndex.AddSubItem("file");
    std::vector<std::unique_ptr<NResourceFileTask>> tasks;
    tasks.push_back(MakeTask(entry, std::make_unique<FailingSource>(destroyed), flags));
    RunAll(mPool, tasks);
    EXPECT_EQ(tasks[0]->GetErrorText(), NString("Could not read the required data from stream."));
    EXPECT_TRUE(destroyed) << flags; // released when the run ended, not with the task
    EXPECT_FALSE(entry.HasAttribute("filestart"));
    // A compressed block has bytes even for an empty file, and none of them may reach the stream
    // when the read fails. The output is not reset between rounds, so leftovers from an earlier
    // flag set would show here too.
    EXPECT_EQ(OutputBytes(), kHeader);
  }
}

} // namespace

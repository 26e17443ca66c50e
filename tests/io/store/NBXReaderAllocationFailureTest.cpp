// The NBX reader with one heap block failing at every point of a read, over
// a document in memory and over a stream read in blocks: each run ends in
// std::bad_alloc or an NException, or reads the whole document. A failed
// ReadNBX leaves the tree as it was; after a failed ParseNBX the tree read so
// far stays, and it must be a whole tree that the next read replaces. Leaks
// show in the sanitizer build's leak check.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>

#include "AllocationCounter.h"
#include "tests/io/AllocationFailureSupport.h"
#include "tests/io/XmlTestSupport.h"
#include "core/containers/NBuffer.h"
#include "io/streams/NMemoryStream.h"
#include "io/xml/NXmlElement.h"

namespace {

// Bytes that are not in memory to the reader: it takes them in blocks.
class BlockStream : public NStream {
public:
  explicit BlockStream(const std::string& bytes) : mBytes(bytes) {}

  int64_t Read(void* buffer, int64_t count) override {
    const int64_t n = std::min(count, static_cast<int64_t>(mBytes.size()) - mPosition);
    if (n <= 0) return 0;
    std::memcpy(buffer, mBytes.data() + mPosition, static_cast<size_t>(n));
    mPosition += n;
    return n;
  }
  int64_t GetPosition() override { return mPosition; }

private:
  const std::string& mBytes;
  int64_t mPosition = 0;
};

enum class Source { kMemoryStream, kBlockStream, kBuffer };

class NBXReaderAllocationFailure : public ::testing::TestWithParam<Source> {};

TEST_P(NBXReaderAllocationFailure, EveryFailingBlockEndsInAnErrorAndTheNextReadIsWhole) {
  NXmlElement sample;
  FillSampleDocument(sample);
  const std::string expected = DumpTree(sample);
  std::string bytes = Store(sample, StoredForm::kPlainNBX);
  NBuffer buffer;
  buffer.Resize(static_cast<int64_t>(bytes.size()));
  std::copy(bytes.begin(), bytes.end(), buffer.GetData());

  NXmlElement target;
  FillPreviousDocument(target);
  const std::string previous = DumpTree(target);
  std::optional<NMemoryStream> memory;
  std::optional<BlockStream> blocks;
  const auto read = [&] {
    switch (GetParam()) {
    case Source::kMemoryStream:
      target.ReadNBX(*memory);
      break;
    case Source::kBlockStream:
      target.ReadNBX(*blocks);
      break;
    case Source::kBuffer:
      target.ParseNBX(buffer, 4);
      break; // behind the signature
    }
  };
  bool failureReachedCaller = false;
  allocationtest::SweepAllocationFailures(
      [&] {
        FillPreviousDocument(target);
        if (GetParam() == Source::kBuffer) target.Clear();
        memory.emplace();
        memory->Attach(bytes.data(), static_cast<int64_t>(bytes.size()));
        blocks.emplace(bytes);
      },
      read,
      [&](int64_t n, const std::exception_ptr& error) {
        const std::string outcome = allocationtest::OutcomeOf(error);
        if (outcome.empty()) {
          EXPECT_EQ(DumpTree(target), expected) << "block " << n << " failing";
          return;
        }
        failureReachedCaller |= outcome == "std::bad_alloc";
        if (GetParam() != Source::kBuffer) {
          EXPECT_EQ(DumpTree(target), previous) << "block " << n << " failing";
        }
        DumpTree(target); // the partial tree is walkable
        memory.emplace();
        memory->Attach(bytes.data(), static_cast<int64_t>(bytes.size()));
        if (GetParam() == Source::kBuffer) target.Clear();
        blocks.emplace(bytes);
        read();
        EXPECT_EQ(DumpTree(target), expected)
            << "read after block " << n << " failed with \"" << outcome << '"';
      });
  EXPECT_TRUE(failureReachedCaller);
}

INSTANTIATE_TEST_SUITE_P(Sources, NBXReaderAllocationFailure,
                         ::testing::Values(Source::kMemoryStream, Source::kBlockStream,
                                           Source::kBuffer),
                         [](const auto& info) {
                           switch (info.param) {
                           case Source::kMemoryStream:
                             return std::string("MemoryStream");
                           case Source::kBlockStream:
                             return std::string("BlockStream");
                           case Source::kBuffer:
                             return std::string("Buffer");
                           }
                           return std::string();
                         });

} // namespace

/*
 * Tests a memory block that reserves address space first and makes pages usable later, as Resize
 * moves the size up or down. AccessOf reads the kernel's own map of the process, so a page's state
 * can be checked without touching it, which would crash on a reserved page. Resize is given the
 * old size by its caller, so each call in a test must pass the size the previous successful one
 * set.
 */
#include "text/format/NVirtualMemoryBuffer.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

#include "TestText.h"
#include "core/containers/NException.h"

namespace {

const int64_t kPage = sysconf(_SC_PAGESIZE);

// The access of the page holding address from /proc/self/maps: "rw", "r-",
// "--" (reserved, unusable) or "" (not mapped).
std::string AccessOf(const void* address) {
  // A line starts like 7f00a000-7f00c000 rw-p. Hex reading stops at the dash, which the char takes
  // up. The end address is exclusive, so an address equal to it belongs to the next mapping.
  const auto target = reinterpret_cast<uintptr_t>(address);
  std::ifstream maps("/proc/self/maps");
  for (std::string line; std::getline(maps, line);) {
    std::istringstream fields(line);
    uintptr_t start = 0;
    uintptr_t end = 0;
    char dash = 0;
    std::string permissions;
    fields >> std::hex >> start >> dash >> end >> permissions;
    if (target >= start && target < end) return permissions.substr(0, 2);
  }
  return "";
}

NException ResizeError(void* base, int64_t oldSize, int64_t newSize) {
  try {
    NVirtualMemoryBuffer::Resize(base, oldSize, newSize);
  } catch (const NException& e) {
    return e;
  }
  ADD_FAILURE() << "Resize did not raise";
  // The code -1 also fails the callers' checks for code 0.
  return NException(NString(), NString(), -1);
}

// A reservation of eight pages, released by the fixture.
class NVirtualMemoryBufferTest : public ::testing::Test {
protected:
  // A failed assertion here skips the test body but not TearDown, which then releases a null
  // pointer.
  void SetUp() override {
    base = static_cast<uint8_t*>(NVirtualMemoryBuffer::Reserve(8 * kPage));
    ASSERT_NE(base, nullptr);
  }
  void TearDown() override { NVirtualMemoryBuffer::Release(base); }

  uint8_t* base = nullptr;
};

// Impossible sizes give null and raise nothing, unlike Resize, which reports its errors by
// exception.
TEST(NVirtualMemoryBuffer, NothingToReserveOrRelease) {
  EXPECT_EQ(NVirtualMemoryBuffer::Reserve(0), nullptr);
  EXPECT_EQ(NVirtualMemoryBuffer::Reserve(-5), nullptr);
  EXPECT_EQ(NVirtualMemoryBuffer::Reserve(INT64_MAX), nullptr);
  NVirtualMemoryBuffer::Release(nullptr);
}

TEST_F(NVirtualMemoryBufferTest, ReservedPagesAreNotUsableUntilResized) {
  EXPECT_EQ(AccessOf(base), "--");
  EXPECT_EQ(AccessOf(base + 8 * kPage - 1), "--");
  // One byte makes its whole page usable, so the last byte of that page can be read and is zero.
  NVirtualMemoryBuffer::Resize(base, 0, 1);
  EXPECT_EQ(AccessOf(base), "rw");
  EXPECT_EQ(AccessOf(base + kPage), "--");
  EXPECT_EQ(base[kPage - 1], 0);
}

TEST_F(NVirtualMemoryBufferTest, GrowsInPlaceKeepingTheBytes) {
  NVirtualMemoryBuffer::Resize(base, 0, 100);
  std::memset(base, 0xAB, 100);
  NVirtualMemoryBuffer::Resize(base, 100, 8 * kPage); // the whole reservation
  for (int64_t page = 0; page < 8; ++page)
    EXPECT_EQ(AccessOf(base + page * kPage), "rw") << page;
  EXPECT_EQ(base[99], 0xAB);
  EXPECT_EQ(base[100], 0);
  EXPECT_EQ(base[8 * kPage - 1], 0);
}

// Sizes count in pages rounded up: with pages of 4096 bytes, 4097 and 4196 both need two, so going
// between them leaves the second page alone, while 1 needs one and gives it back.
TEST_F(NVirtualMemoryBufferTest, ShrinkingGivesBackWholePagesOnly) {
  NVirtualMemoryBuffer::Resize(base, 0, kPage + 1);
  EXPECT_EQ(AccessOf(base + kPage), "rw");
  base[kPage] = 7;
  NVirtualMemoryBuffer::Resize(base, kPage + 1, kPage + 100); // same pages: nothing changes
  EXPECT_EQ(AccessOf(base + kPage), "rw");
  EXPECT_EQ(base[kPage], 7);
  NVirtualMemoryBuffer::Resize(base, kPage + 100, 1);
  EXPECT_EQ(AccessOf(base), "rw");
  EXPECT_EQ(AccessOf(base + kPage), "--");
  NVirtualMemoryBuffer::Resize(base, 1, 2 * kPage);
  EXPECT_EQ(base[kPage], 0); // a page given back returns zero-filled
  NVirtualMemoryBuffer::Resize(base, 2 * kPage, 0);
  EXPECT_EQ(AccessOf(base), "--");
}

TEST_F(NVirtualMemoryBufferTest, SizesOutsideTheReservationRaiseAndKeepThePages) {
  NVirtualMemoryBuffer::Resize(base, 0, kPage);
  base[0] = 9;
  struct Case {
    int64_t oldSize;
    int64_t newSize;
    int error;
  };
  // The old size is checked as well: 9 pages exceed the reservation of 8 even though the new size
  // would fit. Negative sizes are told apart by EINVAL.
  const Case cases[] = {{kPage, 8 * kPage + 1, ENOMEM},
                        {kPage, INT64_MAX, ENOMEM},
                        {9 * kPage, kPage, ENOMEM},
                        {kPage, -1, EINVAL},
                        {-1, kPage, EINVAL}};
  for (const Case& c : cases) {
    const NException e = ResizeError(base, c.oldSize, c.newSize);
    EXPECT_EQ(e.GetMessage(),
              NString::FromAnsi(
                  (std::string("Error reallocating virtual memory: ") + strerror(c.error)).c_str()))
        << c.oldSize << " -> " << c.newSize;
    // The errno value shows up in the message text, not as the exception's code.
    EXPECT_EQ(e.GetCode(), 0);
  }
  EXPECT_EQ(ResizeError(nullptr, 0, 1).GetCode(), 0);
  EXPECT_EQ(AccessOf(base), "rw");
  EXPECT_EQ(AccessOf(base + kPage), "--");
  EXPECT_EQ(base[0], 9);
}

// Uses no fixture, whose TearDown would release the block a second time. The third page was never
// made usable and must vanish too.
TEST(NVirtualMemoryBuffer, ReleaseUnmapsTheWholeReservation) {
  auto* base = static_cast<uint8_t*>(NVirtualMemoryBuffer::Reserve(3 * kPage));
  ASSERT_NE(base, nullptr);
  NVirtualMemoryBuffer::Resize(base, 0, 2 * kPage);
  NVirtualMemoryBuffer::Release(base);
  EXPECT_EQ(AccessOf(base - kPage), "");
  EXPECT_EQ(AccessOf(base), "");
  EXPECT_EQ(AccessOf(base + 2 * kPage), "");
}

} // namespace

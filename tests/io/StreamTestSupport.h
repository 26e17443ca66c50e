#pragma once
// Test streams that use the NStream base bodies, and an exception matcher.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "TestText.h"
#include "core/containers/NException.h"
#include "io/streams/NStream.h"

// Reads from a fixed text and records every request; keeps what is written.
// Leaves ReadRawLine and Seek to the base class.
class ScriptedStream : public NStream {
public:
  explicit ScriptedStream(std::string data = std::string()) : data(std::move(data)) {}

  int64_t Read(void* buffer, int64_t count) override {
    reads.push_back(count);
    const int64_t n = std::min<int64_t>(count, static_cast<int64_t>(data.size()) - position);
    if (n <= 0) return 0;
    std::memcpy(buffer, data.data() + position, static_cast<size_t>(n));
    position += n;
    return n;
  }
  int64_t Write(const void* bytes, int64_t count) override {
    writes.push_back(count);
    written.append(static_cast<const char*>(bytes), static_cast<size_t>(count));
    return count;
  }
  int64_t GetPosition() override { return position; }
  int64_t GetSize() override { return static_cast<int64_t>(data.size()); }

  std::string data;
  int64_t position = 0;
  std::vector<int64_t> reads;  // the count of every Read call
  std::vector<int64_t> writes; // the count of every Write call
  std::string written;
};

// Everything the stream still delivers.
inline std::string ReadAll(NStream& stream) {
  std::string bytes;
  char piece[4096];
  for (int64_t got; (got = stream.Read(piece, sizeof piece)) > 0;)
    bytes.append(piece, static_cast<size_t>(got));
  return bytes;
}

// Runs action and checks that it raises an NException with an empty context,
// the message and the code.
template <class Action>
void ExpectRaises(Action&& action, const NString& message, int32_t code) {
  try {
    action();
    ADD_FAILURE() << "no exception, expected " << Printable(message);
  } catch (const NException& e) {
    EXPECT_EQ(e.GetMessage(), message);
    EXPECT_EQ(e.GetCode(), code);
    EXPECT_TRUE(e.GetContext().IsEmpty());
  }
}

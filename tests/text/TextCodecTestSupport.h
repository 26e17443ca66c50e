#pragma once
// Readers and writers of the text codecs over scripted streams, with buffers
// allocated at their exact size so that the sanitizer catches any overrun.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "TestText.h"
#include "core/containers/NBuffer.h"
#include "io/StreamTestSupport.h"
#include "text/codecs/NTextCodec.h"

using Bytes = std::vector<uint8_t>;

inline NString Text(const std::u16string& units) {
  return NString::FromUnits(units.data(), static_cast<int32_t>(units.size()));
}

inline Bytes BytesOf(const NBuffer& buffer) {
  return Bytes(buffer.GetData(), buffer.GetData() + buffer.GetSize());
}

inline NBuffer Borrowed(const Bytes& bytes) {
  NBuffer buffer;
  buffer.Attach(const_cast<uint8_t*>(bytes.data()), static_cast<int64_t>(bytes.size()));
  return buffer;
}

// A scripted stream that hands out at most chunk bytes per read, as a socket
// may.
class TrickleStream : public ScriptedStream {
public:
  TrickleStream(const Bytes& bytes, int64_t chunk)
      : ScriptedStream(std::string(bytes.begin(), bytes.end())), chunk(chunk) {}

  int64_t Read(void* buffer, int64_t count) override {
    return ScriptedStream::Read(buffer, std::min(count, chunk));
  }

  int64_t chunk;
};

// A reader on its own exact-size buffer.
struct TestReader {
  TestReader(NStream& stream, int64_t bufferSize)
      : storage(new uint8_t[static_cast<size_t>(bufferSize)]) {
    reader.stream = &stream;
    reader.buffer = storage.get();
    reader.bufferSize = bufferSize;
    reader.bufferNotOwned = 1;
  }

  std::unique_ptr<uint8_t[]> storage;
  NTextReader reader;
};

struct Line {
  NString text;
  bool read;
  bool operator==(const Line& other) const { return text == other.text && read == other.read; }
};

inline void PrintTo(const Line& line, std::ostream* os) {
  *os << '{' << '"' << Printable(line.text) << "\", " << (line.read ? "true" : "false") << '}';
}

// Every line up to and including the first failed read.
inline std::vector<Line> ReadLines(const NTextCodec& codec, const Bytes& bytes, int64_t bufferSize,
                                   int64_t chunk = 1 << 20) {
  TrickleStream stream(bytes, chunk);
  TestReader test(stream, bufferSize);
  std::vector<Line> lines;
  for (int guard = 0; guard < 1000; ++guard) {
    Line line{"stale", false};
    line.read = codec.ReadLine(test.reader, line.text);
    lines.push_back(line);
    if (!line.read) break;
  }
  for (int64_t request : stream.reads)
    EXPECT_LE(request, bufferSize) << "a read asked for more than the buffer holds";
  return lines;
}

// The bytes Write sends to the stream (and the final flush), with the sizes of
// the stream writes before the final flush.
struct Written {
  Bytes bytes;
  std::vector<int64_t> writes;
  int32_t waiting = 0; // bytes in the buffer when Write returned
};

inline Written WriteThrough(const NTextCodec& codec, const NString& text, int64_t bufferSize,
                            bool asLine = false) {
  ScriptedStream stream;
  std::unique_ptr<uint8_t[]> storage(new uint8_t[static_cast<size_t>(bufferSize)]);
  NTextWriter writer;
  writer.stream = &stream;
  writer.buffer = storage.get();
  writer.bufferSize = bufferSize;
  writer.bufferNotOwned = 1;
  if (asLine)
    codec.WriteLine(writer, text);
  else
    codec.Write(writer, text);
  Written result;
  result.writes = stream.writes;
  result.waiting = writer.count;
  writer.Flush();
  EXPECT_EQ(writer.count, 0);
  result.bytes.assign(stream.written.begin(), stream.written.end());
  return result;
}

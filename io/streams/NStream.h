#pragma once
// The byte-stream interface every reader and writer of the system goes through.
// Each class overrides the services it offers; the others refuse with
// "Service \"...\" is not implemented." (code 1). A stream object belongs to
// one thread at a time.

#include <cstdint>

#include "text/strings/NString.h"

class NStream {
public:
  // Origins of Seek.
  enum SeekOrigin : int32_t { kFromStart = 0, kFromCurrent = 1, kFromEnd = 2 };
  // Results of ReadRawLine.
  enum LineStatus : int32_t { kLineRead = 0, kLineBufferFull = 1, kLineEndOfStream = 2 };

  virtual ~NStream() = default;

  // The stream this one wraps.
  virtual NStream* GetSubStream();
  // Returns the number of bytes written.
  virtual int64_t Write(const void* data, int64_t count);
  // Writes count zero bytes in blocks of at most 1024; nothing when count <= 0.
  void WriteZeros(int64_t count);
  // Returns the number of bytes read; 0 at the end.
  virtual int64_t Read(void* buffer, int64_t count);
  // Reads one line without its CR and LF into buffer (at most capacity - 1
  // bytes and a terminating zero).
  virtual LineStatus ReadRawLine(char* buffer, int64_t capacity);
  // A literal as its bytes, any other text as UTF-8; no terminator, no line end.
  virtual void WriteText(const NString& text);
  // WriteText, then CR LF; returns the result of writing the CR LF.
  virtual int64_t WriteLine(const NString& text);
  // The base class seeks forward only, by reading and dropping bytes, and
  // returns the number of bytes skipped.
  virtual int64_t Seek(int64_t offset, int32_t origin);
  virtual int64_t GetPosition();
  virtual void Flush();
  virtual bool IsEndOfStream();
  // Cuts the stream at the current position.
  virtual void Truncate();
  virtual int64_t GetSize();
  virtual bool IsOpen() { return true; }

  // Operations on any stream.
  // Reads one line (8-bit text); false only when the stream ended before any byte.
  static bool TryReadLine(NStream& stream, NString& line);
  // TryReadLine, or raises "Could not load a line from stream." (code 256).
  static NString ReadLine(NStream& stream);
  // Copies up to count bytes in 64 KiB pieces; returns the number read.
  static int64_t CopyTo(NStream& source, NStream& target, int64_t count);
  // The whole stream as 8-bit text, zero bytes turned into line feeds.
  static NString& ReadAllText(NStream& stream, NString& text, bool rewind);
  // The whole stream as upper-case hexadecimal text.
  static NString& ToHexText(NStream& stream, NString& text, bool rewind);
  // The next count (1 to 8) bytes as a little-endian number; fewer bytes
  // raise ThrowReadError's error.
  static uint64_t ReadLittleEndian(NStream& source, int32_t count);
  // The low count (1 to 8) bytes of value, least significant first.
  static void WriteLittleEndian(NStream& target, uint64_t value, int32_t count);
  // Raises "Could not read the required data from stream." (code 256).
  [[noreturn]] static void ThrowReadError();

protected:
  // The position Seek(offset, origin) reaches in a stream of size bytes now at
  // position, held to 0..size without overflowing; any other origin raises
  // "Invalid seek origin." (code 2). For streams that hold their own position.
  static int64_t ClampedSeekTarget(int64_t offset, int32_t origin, int64_t position, int64_t size);
  // Raises "Service \"<service>\" is not implemented." (code 1).
  [[noreturn]] static void ThrowNotImplemented(const char* service);
};

// Base64 of count bytes over the alphabet A-Z a-z 0-9 '+' '-' (63 is '-', not
// '/'), padded with '=' to whole groups of four; no line breaks, no
// terminator. out needs room for 4 * ((count + 2) / 3) characters; returns the
// number written.
int32_t EncodeBase64Block(const uint8_t* data, int32_t count, char* out);

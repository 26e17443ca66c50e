#pragma once
// Files through the C library's buffered handles, and the console stream
// over standard input and output. A stream object belongs to one thread at a
// time.

#include <cstdint>
#include <cstdio>

#include "io/streams/NStream.h"
#include "text/strings/NString.h"

class NFileStream : public NStream {
public:
  // Flags of Open: the system opens with kRead, or with kWrite | kCreate to
  // make a file anew.
  enum OpenFlags : int32_t { kRead = 1, kWrite = 2, kCreate = 4 };

  NFileStream() = default;
  // Opens at once; an open failure leaves the constructor.
  NFileStream(const NString& path, int32_t flags);
  NFileStream(const NFileStream&) = delete;
  NFileStream& operator=(const NFileStream&) = delete;
  ~NFileStream() override;

  // Closes what was open, then opens path (the previous name when path is
  // empty); returns the file's size. kWrite | kCreate makes a new file that
  // replaces an existing one (a write-protected one too) only once it is
  // open: a failed open leaves the old file as it was. Raises "... could not
  // be opened ..." or "... could not be created ..." (code 257) and "Empty
  // filename cannot be created. This is an internal error." (code 0).
  int64_t Open(const NString& path, int32_t flags);
  // Closes the handles; the name stays for a reopening.
  void Close();
  // The read handle, else the write handle; raises "File stream is not
  // initialized." (code 258) when there is neither.
  FILE* GetHandle() const;
  const NString& GetName() const { return mName; }

  int64_t Write(const void* data, int64_t count) override;
  // A short count means the end of the file; count <= 0 reads nothing.
  int64_t Read(void* buffer, int64_t count) override;
  // Returns the new position.
  int64_t Seek(int64_t offset, int32_t origin) override;
  int64_t GetPosition() override;
  void Flush() override;
  // Measured against the size at open, which writing does not change.
  bool IsEndOfStream() override;
  // Cuts the file at the position.
  void Truncate() override;
  int64_t GetSize() override;
  bool IsOpen() override { return mReadHandle != nullptr || mWriteHandle != nullptr; }

protected:
  // Binds handles the stream does not own; the owner forgets them before
  // the stream closes.
  NFileStream(FILE* readHandle, FILE* writeHandle)
      : mReadHandle(readHandle), mWriteHandle(writeHandle) {}

  // The handle to write to, checked like GetHandle.
  FILE* GetWriteHandle() const;
  // Forgets both handles without closing them.
  void ForgetHandles() { mReadHandle = mWriteHandle = nullptr; }

private:
  // Raises the message with {0} the name and {1} the system error text.
  [[noreturn]] void RaiseFileError(const NString& pattern, int32_t code) const;

  NString mName;
  int64_t mSizeAtOpen = 0;
  FILE* mReadHandle = nullptr; // one handle for both when a file is opened
  FILE* mWriteHandle = nullptr;
};

// Standard input and output as a file stream with no name; it never closes
// them.
class NConsoleStream : public NFileStream {
public:
  NConsoleStream();
  ~NConsoleStream() override;

  // Byte by byte to standard output; returns the bytes written.
  int64_t Write(const void* data, int64_t count) override;
  // Byte by byte from standard input until count bytes or the end of input.
  int64_t Read(void* buffer, int64_t count) override;
  // One line without its line end; kLineBufferFull when capacity - 1 bytes
  // came before a line feed.
  LineStatus ReadRawLine(char* buffer, int64_t capacity) override;
  // The text as UTF-8, an 8-bit literal taken unit by unit.
  void WriteText(const NString& text) override;
  // The text, then a line feed alone; returns the result of writing it.
  int64_t WriteLine(const NString& text) override;
};

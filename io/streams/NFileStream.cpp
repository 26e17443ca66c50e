/*
 * Reads and writes files through C library handles and turns failures into exceptions that carry
 * the file name and the system's message. Open stores one handle in both fields, while the console
 * stream binds two different ones, so reading goes through GetHandle and writing through
 * GetWriteHandle. Both raise when the stream has no handle at all. The console stream borrows its
 * handles and must forget them before the base class closes what it holds.
 */
#include "io/streams/NFileStream.h"

#include <cstring>

#include "core/containers/NBuffer.h"
#include "core/containers/NException.h"
#include "platform/os/NPosixFile.h"
#include "platform/os/NSystemErrorText.h"
#include "text/format/NSystemErrorText.h"

namespace {

// The C library mode for Open's flags other than creating. Neither kRead nor
// kWrite gives the empty mode, which the library refuses.
const char* ModeFor(int32_t flags) {
  // kWrite decides, with or without kRead: "r+b" needs an existing file, keeps its contents and
  // allows reading too.
  if ((flags & NFileStream::kWrite) == 0) return (flags & NFileStream::kRead) != 0 ? "rb" : "";
  return "r+b";
}

} // namespace

NFileStream::NFileStream(const NString& path, int32_t flags) {
  Open(path, flags);
}

NFileStream::~NFileStream() {
  Close();
}

int64_t NFileStream::Open(const NString& path, int32_t flags) {
  // Closed before the new name is tried, so after a failed open the stream is closed and no longer
  // on its former file.
  Close();
  if (!path.IsEmpty()) mName = path;
  if (mName.IsEmpty())
    NException::Raise("Empty filename cannot be created. This is an internal error.");
  // kCreate has an effect on the opening only together with kWrite; otherwise an existing file is
  // opened.
  const bool create = (flags & kWrite) != 0 && (flags & kCreate) != 0;
  FILE* file = create ? NPosixFile::OpenReplacing(mName) : NPosixFile::Open(mName, ModeFor(flags));
  if (file == nullptr) {
    if ((flags & kCreate) != 0)
      RaiseFileError("File \"{0}\" could not be created. Make sure there is no write-protected "
                     "file already existing.\nError: \"{1}\".",
                     kNExceptionOpen);
    RaiseFileError("File \"{0}\" could not be opened. Make sure that it exists.\nError: \"{1}\".",
                   kNExceptionOpen);
  }
  mReadHandle = mWriteHandle = file;
  // GetSize works on the stored handle, so the handles must be set first.
  mSizeAtOpen = GetSize();
  return mSizeAtOpen;
}

void NFileStream::Close() {
  if (mReadHandle != nullptr) NPosixFile::Close(mReadHandle);
  // An opened file has the same handle in both fields, and closing it twice would be undefined
  // behaviour.
  if (mWriteHandle != nullptr && mWriteHandle != mReadHandle) NPosixFile::Close(mWriteHandle);
  // Cleared handles make a second Close, such as the destructor's, do nothing.
  ForgetHandles();
}

FILE* NFileStream::GetHandle() const {
  if (mReadHandle != nullptr) return mReadHandle;
  if (mWriteHandle != nullptr) return mWriteHandle;
  NException::Raise("File stream is not initialized.", kNExceptionNotInitialized);
}

FILE* NFileStream::GetWriteHandle() const {
  return mWriteHandle != nullptr ? mWriteHandle : GetHandle();
}

int64_t NFileStream::Write(const void* data, int64_t count) {
  FILE* file = GetWriteHandle();
  const auto* bytes = static_cast<const uint8_t*>(data);
  // A partial write is continued: if 60 of 100 bytes are taken, the next round offers the other
  // 40. A negative count skips the loop and returns 0.
  for (int64_t done = 0; done < count;) {
    const int64_t written = NPosixFile::Write(file, bytes + done, count - done);
    // Zero counts as a failure too, or the loop would repeat without progress.
    if (written <= 0)
      RaiseFileError("Error writing to file \"{0}\", error \"{1}\".", kNExceptionData);
    done += written;
  }
  return count > 0 ? count : 0;
}

int64_t NFileStream::Read(void* buffer, int64_t count) {
  FILE* file = GetHandle();
  const int64_t read = NPosixFile::Read(file, buffer, count);
  // A short read is normal at the end of the file; it raises only when the handle reports an error
  // and is not at its end.
  if (read < count && !NPosixFile::IsAtEnd(file) && NPosixFile::HasError(file))
    RaiseFileError("Error reading from file \"{0}\", error \"{1}\".", kNExceptionData);
  return read;
}

int64_t NFileStream::Seek(int64_t offset, int32_t origin) {
  FILE* file = GetHandle();
  if (!NPosixFile::Seek(file, offset, origin))
    RaiseFileError("Error performing seek \"{0}\", error \"{1}\".", kNExceptionData);
  return NPosixFile::Tell(file);
}

int64_t NFileStream::GetPosition() {
  return NPosixFile::Tell(GetHandle());
}

void NFileStream::Flush() {
  // Bytes the library could not hand to the system are lost: say so.
  if (!NPosixFile::Flush(GetWriteHandle()))
    RaiseFileError("Error writing to file \"{0}\", error \"{1}\".", kNExceptionData);
}

bool NFileStream::IsEndOfStream() {
  // For a file of 10 bytes at open, position 10 is the end, even after writing has made it longer.
  return GetPosition() >= mSizeAtOpen;
}

void NFileStream::Truncate() {
  FILE* file = GetWriteHandle();
  // A cut that did not happen leaves stale bytes behind the data: say so.
  if (!NPosixFile::Truncate(file, GetPosition()))
    RaiseFileError("Error writing to file \"{0}\", error \"{1}\".", kNExceptionData);
}

int64_t NFileStream::GetSize() {
  // Failures here are not reported: a handle that cannot seek has size -1.
  FILE* file = GetHandle();
  // Measuring moves the handle to the end, so the position is kept and restored below.
  const int64_t position = NPosixFile::Tell(file);
  NPosixFile::Seek(file, 0, kFromEnd);
  const int64_t size = NPosixFile::Tell(file);
  NPosixFile::Seek(file, position, kFromStart);
  return size;
}

void NFileStream::RaiseFileError(const NString& pattern, int32_t code) const {
  // The C runtime's message, as the file streams report it.
  NString error;
  // Fetched as the first step, because later library calls may replace the system's error state.
  GetSystemErrorText(error); // before anything can change it
  RaiseWithSystemError(pattern, mName, code, error);
}

// ---------------------------------------------------------------------------

NConsoleStream::NConsoleStream()
    : NFileStream(NPosixFile::StandardInput(), NPosixFile::StandardOutput()) {}

NConsoleStream::~NConsoleStream() {
  // Runs before the base destructor, whose Close would otherwise close standard input and output
  // for the whole process.
  ForgetHandles();
}

int64_t NConsoleStream::Write(const void* data, int64_t count) {
  FILE* output = GetWriteHandle();
  const auto* bytes = static_cast<const uint8_t*>(data);
  int64_t written = 0;
  // Stops at the first byte refused and returns the shorter count, where a file stream would
  // raise.
  while (written < count && NPosixFile::WriteByte(output, bytes[written]))
    ++written;
  return written;
}

int64_t NConsoleStream::Read(void* buffer, int64_t count) {
  FILE* input = GetHandle();
  auto* bytes = static_cast<uint8_t*>(buffer);
  int64_t taken = 0;
  // The count is tested before reading, so no byte beyond the request is taken from the input.
  for (int byte; taken < count && (byte = NPosixFile::ReadByte(input)) >= 0;)
    bytes[taken++] = static_cast<uint8_t>(byte);
  return taken;
}

NStream::LineStatus NConsoleStream::ReadRawLine(char* buffer, int64_t capacity) {
  FILE* input = GetHandle();
  if (capacity <= 0) return kLineRead; // no room: nothing is read
  if (!NPosixFile::ReadLine(input, buffer, capacity)) {
    // Leaves an empty string, so the caller never sees an earlier line again.
    buffer[0] = 0;
    return kLineEndOfStream;
  }
  const int64_t length = static_cast<int64_t>(strlen(buffer));
  // Noted before the line feed is cut off below. With capacity 5, "abcdef" gives "abcd" without a
  // line feed and so kLineBufferFull, while "abc" with its line feed also fills 4 bytes but is a
  // complete line.
  const bool lineEnded = length > 0 && buffer[length - 1] == '\n';
  if (char* cr = strrchr(buffer, '\r')) *cr = 0;
  if (char* lf = strrchr(buffer, '\n')) *lf = 0;
  // A piece that filled the buffer without its line feed continues the line.
  return !lineEnded && length == capacity - 1 ? kLineBufferFull : kLineRead;
}

void NConsoleStream::WriteText(const NString& text) {
  const NBuffer bytes = text.ToUtf8(false);
  NPosixFile::Write(GetWriteHandle(), bytes.GetData(), bytes.GetSize());
}

int64_t NConsoleStream::WriteLine(const NString& text) {
  WriteText(text);
  // The result covers the line feed alone: 1 when it was written, 0 when not, however long the
  // text is.
  return Write("\n", 1);
}

#include "platform/os/NPosixFile.h"

#include <cerrno>
#include <climits>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include "core/NBuffer.h"
#include "platform/os/NPosixPath.h"

FILE* NPosixFile::Open(const NString& path, const char* mode) {
  const NBuffer name = NPosixPath::ToSystem(path);
  if (name.GetSize() == 0) return nullptr;
  FILE* file = fopen(reinterpret_cast<const char*>(name.GetData()), mode);
  // The C library opens a folder for reading; its reads would fail later, after
  // a caller such as a copy may already have emptied its target.
  struct stat status;
  if (file != nullptr && fstat(fileno(file), &status) == 0 && S_ISDIR(status.st_mode)) {
    fclose(file);
    errno = EISDIR;
    return nullptr;
  }
  return file;
}

bool NPosixFile::Remove(const NString& path) {
  const NBuffer name = NPosixPath::ToSystem(path);
  if (name.GetSize() == 0) return false;
  return unlink(reinterpret_cast<const char*>(name.GetData())) == 0;
}

void NPosixFile::Close(FILE* file) {
  fclose(file);
}

int64_t NPosixFile::Tell(FILE* file) {
  return ftello(file);
}

bool NPosixFile::Seek(FILE* file, int64_t offset, int32_t origin) {
  static constexpr int kWhence[] = {SEEK_SET, SEEK_CUR, SEEK_END};
  if (origin < 0 || origin > 2) {
    errno = EINVAL;
    return false;
  }
  return fseeko(file, offset, kWhence[origin]) == 0;
}

int64_t NPosixFile::Read(FILE* file, void* buffer, int64_t count) {
  if (count <= 0) return 0;
  return static_cast<int64_t>(fread(buffer, 1, static_cast<size_t>(count), file));
}

int64_t NPosixFile::Write(FILE* file, const void* data, int64_t count) {
  if (count <= 0) return 0;
  return static_cast<int64_t>(fwrite(data, 1, static_cast<size_t>(count), file));
}

bool NPosixFile::IsAtEnd(FILE* file) {
  return feof(file) != 0;
}

bool NPosixFile::HasError(FILE* file) {
  return ferror(file) != 0;
}

bool NPosixFile::Flush(FILE* file) {
  return fflush(file) == 0;
}

bool NPosixFile::Truncate(FILE* file, int64_t length) {
  // Bytes still in the handle's buffer would land behind the cut later.
  if (fflush(file) != 0) return false;
  return ftruncate(fileno(file), static_cast<off_t>(length)) == 0;
}

FILE* NPosixFile::StandardInput() {
  return stdin;
}

FILE* NPosixFile::StandardOutput() {
  return stdout;
}

int NPosixFile::ReadByte(FILE* file) {
  const int byte = fgetc(file);
  return byte == EOF ? -1 : byte;
}

bool NPosixFile::WriteByte(FILE* file, uint8_t byte) {
  return fputc(byte, file) != EOF;
}

bool NPosixFile::ReadLine(FILE* file, char* buffer, int64_t capacity) {
  const int room = capacity > INT_MAX ? INT_MAX : static_cast<int>(capacity);
  return fgets(buffer, room, file) != nullptr;
}

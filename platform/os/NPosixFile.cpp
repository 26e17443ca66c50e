#include "platform/os/NPosixFile.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include "core/containers/NBuffer.h"
#include "platform/os/NPosixPath.h"

namespace {

const char* SystemName(const NBuffer& name) {
  return reinterpret_cast<const char*>(name.GetData());
}

} // namespace

FILE* NPosixFile::Open(const NString& path, const char* mode) {
  const NBuffer name = NPosixPath::ToSystem(path);
  if (name.GetSize() == 0) return nullptr;
  // "e": no program the process starts inherits the descriptor.
  const std::string closedOnExec = std::string(mode) + "e";
  FILE* file = fopen(SystemName(name), closedOnExec.c_str());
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

namespace {

// ".tmp" and six characters from the 62 letters and digits, drawn from the
// system's entropy.
bool AppendTemporarySuffix(NString& name) {
  static const char kAlphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  constexpr int kRandomCount = 6;
  uint8_t bytes[kRandomCount];
  if (getentropy(bytes, sizeof bytes) != 0) return false;
  char suffix[] = ".tmp______";
  for (int i = 0; i < kRandomCount; ++i)
    suffix[4 + i] = kAlphabet[bytes[i] % 62];
  name.Append(NString::FromLiteral(suffix, sizeof suffix - 1)); // copied
  return true;
}

// The permission bits of an existing file; none for anything else.
std::optional<mode_t> PermissionsOf(const char* target) {
  struct stat status;
  if (stat(target, &status) == 0 && S_ISREG(status.st_mode)) return status.st_mode & 07777;
  return std::nullopt;
}

} // namespace

namespace {

// Makes a new file beside target under a name not in use (O_EXCL) and returns
// its descriptor, open for reading and writing, and its path in created; -1
// when it cannot be made.
int CreateUniqueBeside(const NString& target, mode_t mode, NString& created) {
  constexpr int kAttempts = 100;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    NString candidate = target;
    if (!AppendTemporarySuffix(candidate)) return -1;
    const int file = open(SystemName(NPosixPath::ToSystem(candidate)),
                          O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (file >= 0) {
      created = candidate;
      return file;
    }
    if (errno != EEXIST) return -1;
  }
  return -1;
}

// A new file with the bits a plain creation gives, moved over path once it is
// open; null, with nothing left behind, when it cannot be made or moved.
FILE* OpenFreshFileInPlaceOf(const NString& path, const NBuffer& name) {
  NString temporary;
  const int descriptor = CreateUniqueBeside(path, 0666, temporary);
  if (descriptor < 0) return nullptr;
  const NBuffer temporaryName = NPosixPath::ToSystem(temporary);
  FILE* file = fdopen(descriptor, "w+b");
  if (file != nullptr && rename(SystemName(temporaryName), SystemName(name)) == 0) return file;
  const int error = errno;
  if (file != nullptr)
    fclose(file);
  else
    close(descriptor);
  unlink(SystemName(temporaryName));
  errno = error;
  return nullptr;
}

} // namespace

NString NPosixFile::CreateFileBeside(const NString& target) {
  const NBuffer targetName = NPosixPath::ToSystem(target);
  if (targetName.GetSize() == 0) return NString();
  const std::optional<mode_t> kept = PermissionsOf(SystemName(targetName));
  NString created;
  const int file = CreateUniqueBeside(target, kept.value_or(0666), created);
  if (file < 0) return NString();
  // The process's mask narrowed the bits at creation; an existing target's
  // bits are kept as they were.
  if (kept) fchmod(file, *kept);
  close(file);
  return created;
}

FILE* NPosixFile::OpenReplacing(const NString& path) {
  const NBuffer name = NPosixPath::ToSystem(path);
  if (name.GetSize() == 0) return nullptr;
  if (FILE* file = OpenFreshFileInPlaceOf(path, name)) return file;
  // A folder that takes no new name may still let an existing file be cut,
  // which happens only once that open succeeded.
  return Open(path, "w+b");
}

bool NPosixFile::Sync(FILE* file) {
  return fflush(file) == 0 && fsync(fileno(file)) == 0;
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

#include "platform/os/NPosixFileSystem.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <vector>

#include "core/containers/NBuffer.h"
#include "platform/os/NPosixPath.h"

namespace {

// A path's zero-terminated UTF-8 bytes for one system call. Releasing them
// keeps the error number, which the caller reads after the call returns.
class SystemName {
public:
  explicit SystemName(const NString& path) : mBytes(NPosixPath::ToSystem(path)) {}
  SystemName(const SystemName&) = delete;
  SystemName& operator=(const SystemName&) = delete;
  ~SystemName() {
    const int error = errno;
    mBytes.Clear();
    errno = error;
  }

  // False for a path holding a zero unit (errno is EINVAL then).
  bool IsValid() const { return mBytes.GetSize() != 0; }
  const char* Get() const { return reinterpret_cast<const char*>(mBytes.GetData()); }

private:
  NBuffer mBytes;
};

NString FromSystem(const char* bytes, size_t size) {
  NBuffer buffer;
  buffer.Attach(const_cast<char*>(bytes), static_cast<int64_t>(size));
  return NString::FromUtf8(buffer);
}

bool IsDotOrDotDot(const char* name) {
  return name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0));
}

// A plain rename that refuses an existing target. The check comes just
// before the rename, so a target made in between is still replaced.
bool RenameIfTargetMissing(const char* from, const char* to) {
  struct stat status;
  if (lstat(to, &status) == 0) {
    errno = EEXIST;
    return false;
  }
  if (errno != ENOENT) return false;
  return rename(from, to) == 0;
}

} // namespace

NPosixFileSystem::Kind NPosixFileSystem::GetKind(const NString& path, bool followLinks) {
  const SystemName name(path);
  struct stat status;
  if (!name.IsValid() ||
      (followLinks ? stat(name.Get(), &status) : lstat(name.Get(), &status)) != 0)
    return Kind::kMissing;
  return S_ISDIR(status.st_mode) ? Kind::kFolder : Kind::kFile;
}

bool NPosixFileSystem::IsRegularFile(const NString& path) {
  const SystemName name(path);
  struct stat status;
  return name.IsValid() && stat(name.Get(), &status) == 0 && S_ISREG(status.st_mode);
}

bool NPosixFileSystem::GetCurrentFolder(NString& folder) {
  std::vector<char> buffer(4096);
  while (getcwd(buffer.data(), buffer.size()) == nullptr) {
    if (errno != ERANGE) return false;
    buffer.resize(buffer.size() * 2);
  }
  folder = FromSystem(buffer.data(), strlen(buffer.data()));
  return true;
}

bool NPosixFileSystem::CreateFolder(const NString& path) {
  const SystemName name(path);
  return name.IsValid() && mkdir(name.Get(), 0777) == 0;
}

bool NPosixFileSystem::RemoveFolder(const NString& path) {
  const SystemName name(path);
  return name.IsValid() && rmdir(name.Get()) == 0;
}

bool NPosixFileSystem::DeleteFile(const NString& path) {
  const SystemName name(path);
  return name.IsValid() && unlink(name.Get()) == 0;
}

bool NPosixFileSystem::Rename(const NString& from, const NString& to) {
  const SystemName source(from);
  const SystemName target(to);
  if (!source.IsValid() || !target.IsValid()) return false;
  if (renameat2(AT_FDCWD, source.Get(), AT_FDCWD, target.Get(), RENAME_NOREPLACE) == 0) return true;
  // EINVAL also stands for moving a folder into itself; the fallback
  // refuses that with the same error.
  if (errno != EINVAL && errno != ENOSYS) return false;
  return RenameByLink(from, to);
}

bool NPosixFileSystem::Replace(const NString& from, const NString& to) {
  const SystemName source(from);
  const SystemName target(to);
  return source.IsValid() && target.IsValid() && rename(source.Get(), target.Get()) == 0;
}

bool NPosixFileSystem::RenameByLink(const NString& from, const NString& to) {
  const SystemName source(from);
  const SystemName target(to);
  if (!source.IsValid() || !target.IsValid()) return false;
  if (link(source.Get(), target.Get()) != 0) {
    // EPERM: from is a folder, or the file system has no hard links.
    return errno == EPERM && RenameIfTargetMissing(source.Get(), target.Get());
  }
  if (unlink(source.Get()) == 0) return true;
  const int error = errno;
  unlink(target.Get());
  errno = error;
  return false;
}

bool NPosixFileSystem::ResolvePath(const NString& path, NString& resolved) {
  const SystemName name(path);
  if (!name.IsValid()) return false;
  const std::unique_ptr<char, decltype(&free)> bytes(realpath(name.Get(), nullptr), &free);
  if (!bytes) return false;
  resolved = FromSystem(bytes.get(), strlen(bytes.get()));
  return true;
}

bool NPosixFileSystem::IsSameFile(const NString& first, const NString& second) {
  const SystemName a(first);
  const SystemName b(second);
  struct stat statusA;
  struct stat statusB;
  return a.IsValid() && b.IsValid() && stat(a.Get(), &statusA) == 0 &&
         stat(b.Get(), &statusB) == 0 && statusA.st_dev == statusB.st_dev &&
         statusA.st_ino == statusB.st_ino;
}

int NPosixFileSystem::OpenForStatus(const NString& path) {
  const SystemName name(path);
  return name.IsValid() ? open(name.Get(), O_PATH | O_CLOEXEC) : -1;
}

bool NPosixFileSystem::ReadTimes(int handle, FileTimes& times) {
  struct statx status;
  if (statx(handle, "", AT_EMPTY_PATH, STATX_BASIC_STATS | STATX_BTIME, &status) == 0) {
    const bool hasBirth = (status.stx_mask & STATX_BTIME) != 0;
    times.created = hasBirth ? status.stx_btime.tv_sec : status.stx_ctime.tv_sec;
    times.modified = status.stx_mtime.tv_sec;
    times.accessed = status.stx_atime.tv_sec;
    times.modifiedNanoseconds =
        status.stx_mtime.tv_sec * int64_t{1000000000} + status.stx_mtime.tv_nsec;
    return true;
  }
  // Kernels or sandboxes without statx.
  struct stat plain;
  if (errno != ENOSYS || fstat(handle, &plain) != 0) return false;
  times.created = plain.st_ctime;
  times.modified = plain.st_mtime;
  times.accessed = plain.st_atime;
  times.modifiedNanoseconds = plain.st_mtim.tv_sec * int64_t{1000000000} + plain.st_mtim.tv_nsec;
  return true;
}

void NPosixFileSystem::CloseHandle(int handle) {
  close(handle);
}

bool NPosixFileSystem::ListNames(const NString& folder, NStringArray& names) {
  const SystemName name(folder);
  if (!name.IsValid()) return false;
  const int handle = open(name.Get(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (handle < 0) return false;
  std::unique_ptr<DIR, int (*)(DIR*)> listing(fdopendir(handle), closedir);
  if (listing == nullptr) {
    const int error = errno;
    close(handle);
    errno = error;
    return false;
  }
  int error = 0;
  for (;;) {
    errno = 0;
    const dirent* entry = readdir(listing.get());
    if (entry == nullptr) {
      error = errno; // the end leaves 0, a failure its reason
      break;
    }
    if (!IsDotOrDotDot(entry->d_name)) names.Add(FromSystem(entry->d_name, strlen(entry->d_name)));
  }
  listing.reset();
  errno = error;
  return error == 0;
}

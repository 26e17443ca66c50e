#include "platform/os/NPosixDirectory.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>

#include "core/containers/NBuffer.h"
#include "platform/os/NPosixPath.h"
#include "text/strings/NUtf8.h"

namespace {

const char* BytesOf(const NBuffer& path) {
  return reinterpret_cast<const char*>(path.GetData());
}

// The entry's own kind: a link is looked at, not followed. Some file systems
// leave the kind in the directory record unknown.
unsigned char KindOf(DIR* stream, const dirent& found) {
  if (found.d_type != DT_UNKNOWN) return found.d_type;
  struct stat status;
  if (fstatat(dirfd(stream), found.d_name, &status, AT_SYMLINK_NOFOLLOW) != 0) return DT_UNKNOWN;
  if (S_ISDIR(status.st_mode)) return DT_DIR;
  if (S_ISLNK(status.st_mode)) return DT_LNK;
  return DT_REG;
}

bool LinkLeadsToFolder(DIR* stream, const dirent& found) {
  struct stat target;
  return fstatat(dirfd(stream), found.d_name, &target, 0) == 0 && S_ISDIR(target.st_mode);
}

void Describe(DIR* stream, const dirent& found, NPosixFindData& data) {
  const int savedError = errno; // the status calls must not disturb the caller's error
  data.name = DecodeUtf8(reinterpret_cast<const uint8_t*>(found.d_name),
                         static_cast<int64_t>(std::strlen(found.d_name)));
  const unsigned char kind = KindOf(stream, found);
  data.isLink = kind == DT_LNK;
  data.isFolder = kind == DT_DIR || (data.isLink && LinkLeadsToFolder(stream, found));
  errno = savedError;
}

} // namespace

bool NPosixDirectory::Open(const NString& folder, NPosixFindData& data) {
  Close();
  const NBuffer path = NPosixPath::ToSystem(folder);
  if (path.GetSize() == 0) return false;
  mStream = opendir(BytesOf(path));
  if (mStream == nullptr) return false;
  if (Next(data)) return true;
  const int error = errno;
  Close();
  errno = error;
  return false;
}

bool NPosixDirectory::Next(NPosixFindData& data) {
  if (mStream == nullptr) return false;
  const dirent* found = readdir(mStream);
  if (found == nullptr) return false;
  Describe(mStream, *found, data);
  return true;
}

void NPosixDirectory::Close() {
  if (mStream == nullptr) return;
  closedir(mStream);
  mStream = nullptr;
}

void NPosixDirectory::GetDriveRoots(NStringArray& roots) {
  roots.Add("/");
}

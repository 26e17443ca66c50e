#pragma once
// The POSIX file-system calls behind NFile. Paths arrive as framework texts
// and reach the system as UTF-8; a path holding a zero unit names nothing
// and fails with EINVAL. Every call that fails returns false (or -1) and
// leaves its reason in the calling thread's error number.

#include <cstdint>

#include "core/containers/NStringArray.h"
#include "text/strings/NString.h"

namespace NPosixFileSystem {

enum class Kind { kMissing, kFile, kFolder };

// What path names. With followLinks a symbolic link counts as what it
// points to (kMissing when that is gone); without, as a file.
Kind GetKind(const NString& path, bool followLinks);
// Whether path names a regular file (no folder, FIFO, device or socket);
// symbolic links count as what they point to.
bool IsRegularFile(const NString& path);

// The process's current folder, however long; false when the system cannot
// tell it (the folder was removed).
bool GetCurrentFolder(NString& folder);

// mkdir with every permission the process's mask allows.
bool CreateFolder(const NString& path);
// rmdir: the folder must be empty.
bool RemoveFolder(const NString& path);
// unlink: a file or a symbolic link, never a folder.
bool DeleteFile(const NString& path);

// Moves a file or folder and never replaces an existing to (EEXIST):
// renameat2 with RENAME_NOREPLACE, or RenameByLink on a file system that
// refuses that flag.
bool Rename(const NString& from, const NString& to);
// The same through a hard link and removing the old name. Folders and file
// systems without hard links fall back to a plain rename after checking
// that to does not exist, which another process could still race.
bool RenameByLink(const NString& from, const NString& to);
// rename: moves from over an existing to in one step.
bool Replace(const NString& from, const NString& to);

// The absolute path of an existing file or folder with every symbolic link,
// "." and ".." resolved (realpath); false when it cannot be resolved.
bool ResolvePath(const NString& path, NString& resolved);

// Whether both paths name one file (the same inode, through symbolic and
// hard links alike); false when either cannot be read.
bool IsSameFile(const NString& first, const NString& second);

// Seconds since 1970-01-01 00:00:00 UTC.
struct FileTimes {
  int64_t created = 0; // birth, or the last status change where none is kept
  int64_t modified = 0;
  int64_t accessed = 0;
  int64_t modifiedNanoseconds = 0; // the last write, to the file system's resolution
};
// A handle that reads the file's status, not its bytes: it needs no read
// permission and never blocks; -1 on failure.
int OpenForStatus(const NString& path);
bool ReadTimes(int handle, FileTimes& times);
void CloseHandle(int handle);

// Appends the names in folder, without "." and "..", in the system's order.
// A symbolic link is never opened as the folder (ENOTDIR).
bool ListNames(const NString& folder, NStringArray& names);

} // namespace NPosixFileSystem

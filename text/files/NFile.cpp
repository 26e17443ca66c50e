#include "text/files/NFile.h"

#include <algorithm>
#include <atomic>
#include <memory>

#include "core/containers/NException.h"
#include "core/containers/NStringArray.h"
#include "io/streams/NFileStream.h"
#include "platform/os/NPosixFileSystem.h"
#include "text/format/NFormat.h"
#include "text/format/NSystemErrorText.h"
#include "text/strings/NTextCompare.h"

namespace {

constexpr char16_t kSlash = u'/';
constexpr char16_t kBackslash = u'\\';

NString ReadSystemCurrentFolder() {
  NString folder; // stays empty when the system cannot tell
  NPosixFileSystem::GetCurrentFolder(folder);
  return folder;
}

std::atomic<NFile::CurrentFolderReader> gCurrentFolderReader{&ReadSystemCurrentFolder};

bool IsUnit(const NString& text, char16_t unit) {
  return text.Length() == 1 && text.UnitAt(0) == unit;
}

bool IsRoot(const NString& path) {
  return IsUnit(path, kSlash);
}

// Every '\' becomes '/', then one trailing '/' goes, unless the text is the
// root "/".
NString Normalize(const NString& path) {
  NString result(path);
  result.ReplaceChar(kBackslash, kSlash);
  const int32_t n = result.Length();
  if (n > 1 && result.UnitAt(n - 1) == kSlash) result.Delete(n - 1, 1);
  return result;
}

int32_t FindLastUnit(const NString& text, char16_t unit) {
  for (int32_t i = text.Length() - 1; i >= 0; --i)
    if (text.UnitAt(i) == unit) return i;
  return -1;
}

// Where the folder part ends: the last '\' of the whole path when there is
// one, else the last '/'; -1 when there is neither.
int32_t FindSeparator(const NString& path) {
  const int32_t backslash = FindLastUnit(path, kBackslash);
  return backslash >= 0 ? backslash : FindLastUnit(path, kSlash);
}

// second begins with a ".." segment: "..", or ".." and '/'.
bool StartsWithParent(const NString& second) {
  const int32_t n = second.Length();
  return n >= 2 && second.UnitAt(0) == u'.' && second.UnitAt(1) == u'.' &&
         (n == 2 || second.UnitAt(2) == kSlash);
}

// first, which ends in '/', ends in a ".." segment.
bool EndsWithParent(const NString& first) {
  const int32_t n = first.Length();
  return n > 2 && first.UnitAt(n - 3) == u'.' && first.UnitAt(n - 2) == u'.' &&
         (n == 3 || first.UnitAt(n - 4) == kSlash);
}

// Cuts first, which ends in '/', just after the '/' before its last segment;
// empties it when there is none.
void CutLastSegment(NString& first) {
  int32_t i = first.Length() - 2;
  while (i >= 0 && first.UnitAt(i) != kSlash)
    --i;
  first = i >= 0 ? first.Mid(0, i + 1) : NString();
}

bool IsAnySeparator(char16_t unit) {
  return unit == kSlash || unit == kBackslash;
}

// Whether name, joined to a folder, would name something outside it: it is
// absolute, or at some segment more ".." than named levels came before.
bool LeavesFolder(const NString& name) {
  if (!name.IsEmpty() && name.UnitAt(0) == kSlash) return true;
  int32_t depth = 0;
  int32_t start = 0;
  for (int32_t i = 0; i <= name.Length(); ++i) {
    if (i < name.Length() && !IsAnySeparator(name.UnitAt(i))) continue;
    const int32_t length = i - start;
    const bool dot = length >= 1 && name.UnitAt(start) == u'.';
    const bool dotDot = length == 2 && dot && name.UnitAt(start + 1) == u'.';
    if (dotDot && --depth < 0) return true;
    if (!dotDot && length > 0 && !(length == 1 && dot)) ++depth;
    start = i + 1;
  }
  return false;
}

constexpr int64_t kCopyBlock = 65536;

// Seconds from 0001-01-01 to 1970-01-01, where the system counts file times.
constexpr int64_t kSecondsBeforeUnixEpoch = 719162LL * 86400;

NDateTime FromUnixSeconds(int64_t seconds) {
  NDateTime time;
  time.FromSeconds(seconds + kSecondsBeforeUnixEpoch);
  return time;
}

// Raises the sentence with its paths, followed by one blank and the system's
// reason for the failure that just happened.
[[noreturn]] void RaiseFailure(const NString& pattern, const NString& first,
                               const NString& second = NString()) {
  const NString reason = GetSystemErrorText(); // before anything can change the error
  RaiseWithReasonAppended(NFormat(pattern).Arg(first).Arg(second).GetText(), reason);
}

// Closes a status handle when the reading of times ends, raised or not.
class StatusHandle {
public:
  explicit StatusHandle(int handle) : mHandle(handle) {}
  StatusHandle(const StatusHandle&) = delete;
  StatusHandle& operator=(const StatusHandle&) = delete;
  ~StatusHandle() {
    if (mHandle >= 0) NPosixFileSystem::CloseHandle(mHandle);
  }
  int Get() const { return mHandle; }

private:
  int mHandle;
};

} // namespace

NFile::CurrentFolderReader NFile::SetCurrentFolderReader(CurrentFolderReader reader) {
  return gCurrentFolderReader.exchange(reader != nullptr ? reader : &ReadSystemCurrentFolder);
}

NString NFile::GetAbsolutePath(const NString& path) {
  if (path.IsEmpty()) return path; // the computer's root stays the root
  if (path.UnitAt(0) == kSlash) return Normalize(path);
  // A current folder the system cannot tell leaves the path relative.
  const NString folder = Normalize(gCurrentFolderReader.load()());
  if (folder.IsEmpty()) return Normalize(path);
  NString result(folder);
  if (!IsRoot(folder)) result.Append("/");
  result.Append(path);
  return Normalize(result);
}

NString NFile::CombinePath(const NString& first, const NString& second) {
  if (first.IsEmpty() || IsUnit(first, kBackslash)) return second;
  if (second.IsEmpty() || IsUnit(second, kSlash) || IsUnit(second, kBackslash)) return first;
  NString head(first);
  if (head.UnitAt(head.Length() - 1) != kSlash) head.Append("/");
  NString tail(second);
  if (tail.UnitAt(0) == kSlash) tail.Delete(0, 1);
  while (head.Length() >= 2 && StartsWithParent(tail) && !EndsWithParent(head)) {
    tail.Delete(0, 3); // a bare ".." loses its two units
    CutLastSegment(head);
  }
  head.Append(tail);
  return head;
}

NString NFile::CombinePathInside(const NString& folder, const NString& name) {
  if (LeavesFolder(name))
    throw NException::NExceptionFormatted(
        NString(),
        NFormat("The name \"{0}\" leads out of the folder \"{1}\".").Arg(name).Arg(folder),
        kNExceptionInvalidArgument);
  return CombinePath(folder, name);
}

NString NFile::GetRelativePath(const NString& path, const NString& base) {
  if (EqualsNoCase(path, base)) return NString();
  if (base.IsEmpty()) return path;
  NStringArray pathSegments;
  NStringArray baseSegments;
  path.Split(kSlash, pathSegments, NString());
  base.Split(kSlash, baseSegments, NString());
  const int32_t limit = std::min(pathSegments.Count(), baseSegments.Count());
  int32_t common = 0;
  while (common < limit && EqualsNoCase(pathSegments[common], baseSegments[common]))
    ++common;
  if (common == 0) return path;
  NString result;
  for (int32_t i = common; i < baseSegments.Count(); ++i)
    result = CombinePath(result, "..");
  for (int32_t i = common; i < pathSegments.Count(); ++i)
    result = CombinePath(result, pathSegments[i]);
  return result;
}

NString NFile::GetDirectory(const NString& path) {
  const int32_t separator = FindSeparator(path);
  // A name in the root keeps the root's slash; "/" has no folder above it.
  if (separator == 0 && path.UnitAt(0) == kSlash && path.Length() > 1) return NString("/");
  return separator > 0 ? path.Mid(0, separator) : NString();
}

NString NFile::GetFileName(const NString& path) {
  const int32_t separator = FindSeparator(path);
  return separator < 0 ? path : path.Mid(separator + 1, path.Length() - separator - 1);
}

NString NFile::GetExtension(const NString& path) {
  const NString name = GetFileName(path);
  const int32_t dot = FindLastUnit(name, u'.');
  return dot < 0 ? NString() : name.Mid(dot + 1, name.Length() - dot - 1);
}

NString NFile::GetFileNameWithoutExtension(const NString& path) {
  const NString name = GetFileName(path);
  const int32_t dot = FindLastUnit(name, u'.');
  return dot < 0 ? name : name.Mid(0, dot);
}

NString NFile::ChangeExtension(const NString& path, const NString& extension) {
  const int32_t separator = FindSeparator(path);
  const int32_t dot = FindLastUnit(path, u'.');
  NString result;
  if (dot >= 0 && dot >= std::max(separator, 0)) {
    result = path.Mid(0, dot + 1);
  } else {
    result = path;
    result.Append(".");
  }
  result.Append(extension);
  return result;
}

bool NFile::Exists(const NString& path) {
  return path.IsEmpty() ||
         NPosixFileSystem::GetKind(path, true) != NPosixFileSystem::Kind::kMissing;
}

bool NFile::IsDirectory(const NString& path) {
  return path.IsEmpty() || IsRoot(path) ||
         NPosixFileSystem::GetKind(path, true) == NPosixFileSystem::Kind::kFolder;
}

bool NFile::IsFile(const NString& path) {
  return !path.IsEmpty() && !IsRoot(path) &&
         NPosixFileSystem::GetKind(path, true) == NPosixFileSystem::Kind::kFile;
}

bool NFile::IsRegularFile(const NString& path) {
  return !path.IsEmpty() && NPosixFileSystem::IsRegularFile(path);
}

bool NFile::IsInsideFolder(const NString& path, const NString& folder) {
  NString resolvedFolder;
  if (!NPosixFileSystem::ResolvePath(folder, resolvedFolder)) return false;
  // The deepest level that exists resolves; the missing ones below it follow
  // as they are written.
  NString existing = GetAbsolutePath(path);
  NString missing;
  while (NPosixFileSystem::GetKind(existing, false) == NPosixFileSystem::Kind::kMissing) {
    const NString name = GetFileName(existing);
    if (name.IsEmpty() || name == NString(".") || name == NString("..")) return false;
    missing = CombinePath(name, missing);
    existing = GetDirectory(existing);
  }
  NString resolved;
  if (!NPosixFileSystem::ResolvePath(existing, resolved)) return false;
  resolved = CombinePath(resolved, missing);
  if (resolved == resolvedFolder || IsRoot(resolvedFolder)) return true;
  return resolved.Length() > resolvedFolder.Length() &&
         resolved.UnitAt(resolvedFolder.Length()) == kSlash &&
         resolved.Mid(0, resolvedFolder.Length()) == resolvedFolder;
}

bool NFile::IsDriveAvailable(const NString& path) {
  if (path.IsEmpty()) return true;
  // The one drive "/" always answers; a path not under it has no drive.
  return path.UnitAt(0) == kSlash &&
         NPosixFileSystem::GetKind(path, true) == NPosixFileSystem::Kind::kFolder;
}

void NFile::CreateDirectory(const NString& path) {
  if (IsDirectory(path)) return;
  if (!NPosixFileSystem::CreateFolder(path)) RaiseFailure("Could not create path \"{0}\".", path);
}

void NFile::CreatePath(const NString& path) {
  if (IsDirectory(path)) return;
  // Each level up to a '/'; the first level of an absolute path is the
  // empty text, which counts as a folder.
  for (int32_t start = 0;;) {
    int32_t slash = start;
    while (slash < path.Length() && path.UnitAt(slash) != kSlash)
      ++slash;
    if (slash == path.Length()) {
      if (start < path.Length()) CreateDirectory(path);
      break;
    }
    CreateDirectory(path.Mid(0, slash));
    start = slash + 1;
  }
  if (!IsDirectory(path)) RaiseFailure("Could not create path \"{0}\".", path);
}

void NFile::Delete(const NString& path) {
  if (!NPosixFileSystem::DeleteFile(path)) RaiseFailure("Could not delete file \"{0}\".", path);
}

void NFile::Rename(const NString& from, const NString& to) {
  // Only equal texts are the same name: two names that differ in case or
  // accents are two names here.
  if (from == to) return;
  if (!NPosixFileSystem::Rename(from, to))
    RaiseFailure("Could not rename file \"{0}\" to \"{1}\".", from, to);
}

void NFile::ReplaceFile(const NString& from, const NString& to) {
  if (from == to) return;
  if (!NPosixFileSystem::Replace(from, to))
    RaiseFailure("Could not rename file \"{0}\" to \"{1}\".", from, to);
}

void NFile::RemoveDirectory(const NString& path) {
  if (!NPosixFileSystem::RemoveFolder(path))
    RaiseFailure("Could not remove directory \"{0}\".", path);
}

void NFile::DeleteTree(const NString& path) {
  // The entry itself decides, not what a link points to: a link to a folder
  // is deleted like a file, so the deletion never leaves the tree.
  if (NPosixFileSystem::GetKind(path, false) != NPosixFileSystem::Kind::kFolder) {
    Delete(path);
    return;
  }
  // A folder that cannot be listed fails below, at its removal.
  NStringArray names;
  NPosixFileSystem::ListNames(path, names);
  for (int32_t i = 0; i < names.Count(); ++i)
    DeleteTree(CombinePath(path, names[i]));
  RemoveDirectory(path);
}

void NFile::Copy(const NString& source, const NString& destination) {
  NFileStream input(source, NFileStream::kRead);
  // Creating the destination deletes or empties it: the source would be lost.
  if (NPosixFileSystem::IsSameFile(source, destination))
    throw NException::NExceptionFormatted(
        NString(), NFormat("Could not copy file \"{0}\" onto itself.").Arg(source),
        kNExceptionInvalidArgument);
  NFileStream output(destination, NFileStream::kWrite | NFileStream::kCreate);
  const std::unique_ptr<uint8_t[]> block(new uint8_t[kCopyBlock]);
  for (;;) {
    const int64_t read = input.Read(block.get(), kCopyBlock);
    if (read > 0) output.Write(block.get(), read);
    if (read < kCopyBlock) break;
  }
  // Closing drops a failure to write the last buffered bytes; flushing tells.
  output.Flush();
}

int64_t NFile::GetFileSize(const NString& path) {
  // The system opens a folder as a file, but its "size" means nothing.
  if (IsDirectory(path)) return -1;
  try {
    NFileStream stream(path, NFileStream::kRead);
    const int64_t position = stream.GetPosition();
    const int64_t size = stream.Seek(0, NStream::kFromEnd);
    stream.Seek(position, NStream::kFromStart);
    return size;
  } catch (const NException&) {
    return -1;
  }
}

void NFile::GetFileTimes(const NString& path, NDateTime* created, NDateTime* modified,
                         NDateTime* accessed) {
  const StatusHandle handle(NPosixFileSystem::OpenForStatus(path));
  if (handle.Get() < 0) RaiseFailure("Cannot retrieve file time of  \"{0}\".", path);
  NPosixFileSystem::FileTimes times;
  if (!NPosixFileSystem::ReadTimes(handle.Get(), times))
    RaiseFailure("Could not set system times to {0}.", path);
  if (created != nullptr) *created = FromUnixSeconds(times.created);
  if (modified != nullptr) *modified = FromUnixSeconds(times.modified);
  if (accessed != nullptr) *accessed = FromUnixSeconds(times.accessed);
}

int64_t NFile::GetLastWriteNanoseconds(const NString& path) {
  const StatusHandle handle(NPosixFileSystem::OpenForStatus(path));
  if (handle.Get() < 0) RaiseFailure("Cannot retrieve file time of  \"{0}\".", path);
  NPosixFileSystem::FileTimes times;
  if (!NPosixFileSystem::ReadTimes(handle.Get(), times))
    RaiseFailure("Could not set system times to {0}.", path);
  return times.modifiedNanoseconds;
}

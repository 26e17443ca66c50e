#include "text/files/NFileEnumerator.h"

#include "core/threads/NEntryGuard.h"
#include "core/containers/NException.h"
#include "core/module/NSpecialFolder.h"
#include "platform/os/NPosixFileSystem.h"
#include "platform/os/NSystemErrorText.h"
#include "text/files/NFile.h"
#include "text/files/NFileFilter.h"
#include "text/format/NFormat.h"
#include "text/format/NSystemErrorText.h"
#include "text/strings/NTextCompare.h"

namespace {

// The special folders of the root, in listing order: home, desktop,
// documents, downloads.
constexpr int32_t kRootFolderKinds[] = {kSpecialFolderProfile, kSpecialFolderDesktop,
                                        kSpecialFolderDocuments, kSpecialFolderDownloads};
constexpr int32_t kRootFolderCount = 4;

[[noreturn]] void RaiseNoAccess(const NString& path) {
  NString reason;
  GetSystemErrorText(reason); // first, before anything can change the error
  RaiseWithReasonAppended(
      NFormat("Could not access path \"{0}\" to get file list.").Arg(path).GetText(), reason);
}

// The computer's root, or a folder at path's own name: a symbolic link that
// leads to a folder is not entered.
bool IsFolderToEnter(const NString& path) {
  return path.IsEmpty() ||
         NPosixFileSystem::GetKind(path, false) == NPosixFileSystem::Kind::kFolder;
}

bool IsDotEntry(const NString& name) {
  return name == NString(".") || name == NString("..");
}

} // namespace

void NFileEntry::SetFromFindData(const NPosixFindData& data) {
  isFolder = data.isFolder;
  isLink = data.isLink;
}

NFileEnumerator::NFileEnumerator(const NString& path, bool wantFolders, bool wantFiles,
                                 const NFileFilterList* filter)
    : mPath(path), mWantFolders(wantFolders), mWantFiles(wantFiles), mFilter(filter) {
  if (!mPath.IsEmpty()) {
    if (!NFile::IsDriveAvailable(mPath)) RaiseNoAccess(mPath);
    mSearch.Open(mPath, mFound);
  } else if (mWantFolders) {
    NPosixDirectory::GetDriveRoots(mDriveRoots);
    mDriveCursor = 0;
    mSpecialIndex = 0;
  }
}

bool NFileEnumerator::Next(NFileEntry& entry) {
  return mDriveCursor >= 0 ? NextInRoot(entry) : NextInFolder(entry);
}

bool NFileEnumerator::NextInRoot(NFileEntry& entry) {
  if (mDriveCursor < mDriveRoots.Count()) {
    entry.name = mDriveRoots[mDriveCursor++];
    entry.isFolder = true;
    return true;
  }
  if (mSpecialIndex < 0) return false;
  entry.name = GetSpecialFolder(kRootFolderKinds[mSpecialIndex]);
  entry.isFolder = true;
  entry.isPathName = true;
  entry.isSpecialFolder = true;
  mSpecialIndex = mSpecialIndex + 1 < kRootFolderCount ? mSpecialIndex + 1 : -1;
  return true;
}

bool NFileEnumerator::NextInFolder(NFileEntry& entry) {
  if (!mSearch.IsOpen()) return false;
  for (;;) {
    if (!IsDotEntry(mFound.name)) {
      entry.name = mFound.name;
      entry.SetFromFindData(mFound);
      if (IsWanted(entry)) {
        FetchAhead();
        return true;
      }
    }
    if (!FetchAhead()) return false;
  }
}

bool NFileEnumerator::IsWanted(const NFileEntry& entry) const {
  if (entry.isFolder) return mWantFolders;
  return mWantFiles && (mFilter == nullptr || mFilter->Accepts(entry.name));
}

bool NFileEnumerator::FetchAhead() {
  if (mSearch.Next(mFound)) return true;
  mSearch.Close();
  return false;
}

// ---------------------------------------------------------------------------
// The listing operations of NFile.

void NFile::GetFileListRecursed(bool wantFolders, bool wantFiles, const NString& path,
                                const NString& prefix, bool recurse, NStringArray& list,
                                const NFileFilterList* filter) {
  NGuardedCall(
      "NFile::GetFileListRecursed",
      [&] {
        NFileEnumerator enumerator(path, wantFolders || recurse, wantFiles, filter);
        NFileEntry entry;
        while (enumerator.Next(entry)) {
          const NString relative = CombinePath(prefix, entry.name);
          if (!entry.isFolder || wantFolders) list.Add(relative);
          // A link may lead anywhere, even above itself: it is listed, not entered.
          if (entry.isFolder && recurse && !entry.isLink)
            GetFileListRecursed(wantFolders, wantFiles, CombinePath(path, entry.name), relative,
                                recurse, list, filter);
        }
      },
      [](NException&) {});
}

void NFile::GetFileList(bool wantFolders, bool wantFiles, const NString& base, const NString& path,
                        bool recurse, NStringArray& list, const NFileFilterList* filter) {
  const NString folder = GetAbsolutePath(path);
  const NString prefix = base.IsEmpty() ? folder : GetRelativePath(folder, GetAbsolutePath(base));
  if (IsDirectory(folder)) {
    GetFileListRecursed(wantFolders, wantFiles, folder, prefix, recurse, list, filter);
    list.SortNatural(CompareNaturalNoCase);
  } else if (wantFiles && Exists(folder) && (filter == nullptr || filter->Accepts(folder))) {
    list.Add(prefix);
  }
}

void NFile::GetDrives(NStringArray& list) {
  NStringArray roots;
  NPosixDirectory::GetDriveRoots(roots);
  for (int32_t i = 0; i < roots.Count(); ++i)
    list.Add(GetAbsolutePath(roots[i]));
}

bool NFile::IsHidden(const NString& folder, const NString& name) {
  // The root's entries, the drive and the special folders, are never hidden.
  if (folder.IsEmpty()) return false;
  // The system keeps no hidden attribute: a leading dot hides a name.
  return name.IsEmpty() || name.UnitAt(0) == u'.';
}

void NFile::CopyTree(const NString& source, const NString& destination) {
  if (!IsDirectory(source)) {
    Copy(source, destination);
    return;
  }
  CreatePath(destination);
  NStringArray entries;
  // Each folder is listed before what it holds.
  GetFileListRecursed(true, true, source, NString(), true, entries, nullptr);
  for (int32_t i = 0; i < entries.Count(); ++i) {
    const NString from = CombinePath(source, entries[i]);
    const NString to = CombinePath(destination, entries[i]);
    if (IsDirectory(from))
      CreatePath(to);
    else
      Copy(from, to);
  }
}

void NFile::Walk(const NString& path, WalkCallback callback, intptr_t data, bool skipTop) {
  // A link is reported as itself, so that a walk never leaves the tree.
  if (!IsFolderToEnter(path)) {
    callback(path, data, false);
    return;
  }
  NFileEnumerator enumerator(path, true, true, nullptr);
  NFileEntry entry;
  while (enumerator.Next(entry)) {
    const NString full = CombinePath(path, entry.name);
    if (entry.isFolder && !entry.isLink)
      Walk(full, callback, data, false);
    else
      callback(full, data, false);
  }
  if (!skipTop) callback(path, data, true);
}

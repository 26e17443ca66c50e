#pragma once
// Listing the entries of one folder, or of the computer's root (the empty
// path: the drive "/" followed by four special folders), one entry at a time.
// An enumerator belongs to one thread.
//
//   NFileEnumerator enumerator(folder, true, true, &NFileFilterList::AudioFiles());
//   NFileEntry entry;
//   while (enumerator.Next(entry)) ...
//
// The NFile operations that collect listings (GetFileList, GetFileListRecursed,
// GetDrives, IsHidden, Walk) are defined in NFileEnumerator.cpp.

#include <cstdint>

#include "core/containers/NStringArray.h"
#include "platform/os/NPosixDirectory.h"
#include "text/strings/NString.h"

class NFileFilterList;

// One listed entry. A new entry has an empty name and every flag false; the
// enumerator sets the name and, in the root listing, the flags, and never
// clears isPathName or isSpecialFolder.
class NFileEntry {
public:
  // Takes the system's description of a found entry (its name is already set):
  // the base form sets isFolder and isLink.
  virtual void SetFromFindData(const NPosixFindData& data);
  virtual ~NFileEntry() = default;

  NString name;                 // inside its folder; the drive "/"; a special folder's full path
  bool isFolder = false;        // a folder or the drive
  bool isPathName = false;      // name is a full path, shown by its last part
  bool isSpecialFolder = false; // one of the four special folders of the root
  bool isLink = false;          // a symbolic link: recursive listings do not enter it
};

class NFileEnumerator {
public:
  // Opens the listing. For a non-empty path that is no folder on an answering
  // drive, raises "Could not access path \"{0}\" to get file list." with the
  // system's reason; a folder that cannot be read gives an empty listing. The
  // root lists nothing without wantFolders. The filter is not owned.
  NFileEnumerator(const NString& path, bool wantFolders, bool wantFiles,
                  const NFileFilterList* filter);
  NFileEnumerator(const NFileEnumerator&) = delete;
  NFileEnumerator& operator=(const NFileEnumerator&) = delete;

  // Fills entry with the next accepted entry; false at the end. Folder entries
  // come in the file system's order, "." and ".." left out, hidden ones kept.
  bool Next(NFileEntry& entry);

private:
  bool NextInRoot(NFileEntry& entry);
  bool NextInFolder(NFileEntry& entry);
  bool IsWanted(const NFileEntry& entry) const;
  // Reads the entry after the current one; closes the search after the last.
  bool FetchAhead();

  NString mPath;
  bool mWantFolders;
  bool mWantFiles;
  const NFileFilterList* mFilter;
  int32_t mSpecialIndex = -1; // next special folder of the root listing; -1 when none
  NPosixDirectory mSearch;    // open while found entries remain
  NPosixFindData mFound;      // the entry found last, handed out by the next Next
  NStringArray mDriveRoots;
  int32_t mDriveCursor = -1; // next drive root; -1 unless the root is listed
};

#pragma once
// Static services on paths, files and folders.
//
// How this platform spells paths: '/' separates the levels and an absolute
// path begins with '/'; there are no drive letters and no network paths. A
// folder has no trailing '/', except the file system's root "/", which is
// the one drive. The empty path is the computer's root: it exists, is a
// folder, and lists the drive "/" and the special folders. '.' and ".."
// segments stay as written; only CombinePath applies a leading "..".
//
// The taking-apart operations also split at '\': at the last one of the
// whole path when there is one, else at the last '/'. None of the text
// operations touches the file system, except GetAbsolutePath reading the
// current folder. The file-system operations answer for the moment of the
// call only: other processes share the file system.

#include <cstdint>

#include "core/containers/NStringArray.h"
#include "text/format/NDateTime.h"
#include "text/strings/NString.h"

class NFileFilterList;

class NFile {
public:
  // The current folder as the system reports it; empty when it cannot tell.
  using CurrentFolderReader = NString (*)();
  // Called by Walk for every path it reports; data is passed through.
  using WalkCallback = void (*)(const NString& path, intptr_t data, bool isFolder);

  // Puts reader in place of the system's current folder for GetAbsolutePath
  // (null puts the system's back) and returns the reader it replaced.
  static CurrentFolderReader SetCurrentFolderReader(CurrentFolderReader reader);

  // Path texts ------------------------------------------------------------

  // A relative path is put after the current folder; every '\' becomes '/'
  // and one trailing '/' goes. Only a leading '/' makes a path absolute.
  static NString GetAbsolutePath(const NString& path);
  // The two parts joined with one '/'; leading ".." segments of second take
  // levels off first.
  static NString CombinePath(const NString& first, const NString& second);
  // CombinePath for a name that comes from outside (a document, a preset, a
  // host): raises "The name \"{0}\" leads out of the folder \"{1}\"." (code
  // 2) for an absolute name and for ".." segments that climb above folder,
  // counting '/' and '\' as separators.
  static NString CombinePathInside(const NString& folder, const NString& name);
  // path relative to the folder base; texts and segments compare without
  // case and accents. path itself when the two share no leading segment.
  static NString GetRelativePath(const NString& path, const NString& base);
  // The part before the last separator; "/" for a name in the root, empty
  // when there is no separator (and for "/" itself).
  static NString GetDirectory(const NString& path);
  // The part after the last separator; the whole path when there is none.
  static NString GetFileName(const NString& path);
  // The units after the last '.' of the file name; empty when it has none.
  static NString GetExtension(const NString& path);
  static NString GetFileNameWithoutExtension(const NString& path);
  // Replaces the extension (given without a dot), or adds one.
  static NString ChangeExtension(const NString& path, const NString& extension);

  // File-system tests: they never raise; a path that cannot be read
  // answers false. Symbolic links count as what they point to.

  // True for the empty path.
  static bool Exists(const NString& path);
  // True for the empty path and for "/".
  static bool IsDirectory(const NString& path);
  // False for the empty path and for "/".
  static bool IsFile(const NString& path);
  // A regular file only: false for a FIFO, a device or a socket, which
  // IsFile counts as files.
  static bool IsRegularFile(const NString& path);
  // True for the empty path; otherwise whether path is an existing folder
  // on the drive "/" (a relative path has no drive).
  static bool IsDriveAvailable(const NString& path);
  // Whether path is folder or lies below it once every symbolic link on
  // both is followed. The levels of path that do not exist yet count as
  // written ("." or ".." among them answers false); a dangling link, a link
  // loop and a folder that does not exist answer false.
  static bool IsInsideFolder(const NString& path, const NString& folder);

  // File-system changes. A failure raises NException (code 0) with the
  // sentence given, one blank and the system's reason.

  // One folder; nothing when it exists. "Could not create path \"{0}\"."
  static void CreateDirectory(const NString& path);
  // The folder and every missing parent, levels split at '/' only.
  // "Could not create path \"{0}\"." names the level that failed; the
  // levels made before stay.
  static void CreatePath(const NString& path);
  // One file or symbolic link, whatever its permission bits.
  // "Could not delete file \"{0}\"."
  static void Delete(const NString& path);
  // Moves a file or folder; an existing target is never replaced. Equal
  // texts do nothing. "Could not rename file \"{0}\" to \"{1}\"."
  static void Rename(const NString& from, const NString& to);
  // Moves the file from over the file to in one step: whoever opens to sees
  // the old file or the new one, never a mix. Equal texts do nothing.
  // "Could not rename file \"{0}\" to \"{1}\"."
  static void ReplaceFile(const NString& from, const NString& to);
  // An empty folder. "Could not remove directory \"{0}\"."
  static void RemoveDirectory(const NString& path);
  // A file, or a folder with everything in it, contents first. A symbolic
  // link is deleted, never followed, so nothing outside the tree is
  // touched. The first failure raises (Delete's or RemoveDirectory's); what
  // was deleted before stays deleted.
  static void DeleteTree(const NString& path);
  // Copies a file's bytes in blocks of 64 KiB; an existing destination is
  // replaced. The file stream's failures propagate; a destination that is
  // the source itself (by any name) raises "Could not copy file \"{0}\"
  // onto itself." (code 2) before anything is written.
  static void Copy(const NString& source, const NString& destination);
  // The file's size in bytes; -1 when it cannot be opened or is a folder.
  static int64_t GetFileSize(const NString& path);
  // Fills each time that is given, in UTC with whole seconds. Where the
  // file system keeps no creation time, the last status change stands for
  // it. Raises "Cannot retrieve file time of  \"{0}\"." when the file
  // cannot be opened, "Could not set system times to {0}." when its times
  // cannot be read.
  static void GetFileTimes(const NString& path, NDateTime* created, NDateTime* modified,
                           NDateTime* accessed);
  // The last write in nanoseconds since 1970 (UTC), to the file system's
  // resolution; raises as GetFileTimes.
  static int64_t GetLastWriteNanoseconds(const NString& path);

  // Listing folders (defined in NFileEnumerator.cpp). A symbolic link is
  // listed, never entered: a recursive listing or a walk stays in its tree.

  // Appends the entries of path as prefix joined with their names, entering
  // sub-folders when recurse is set (listing them only with wantFolders). A
  // folder that cannot be listed ends its own level quietly.
  static void GetFileListRecursed(bool wantFolders, bool wantFiles, const NString& path,
                                  const NString& prefix, bool recurse, NStringArray& list,
                                  const NFileFilterList* filter);
  // Appends the entries of the folder path, named relative to base (absolute
  // for an empty base), then sorts the whole list naturally without case. A
  // path that is a file is appended itself when wantFiles is set and the
  // filter accepts it.
  static void GetFileList(bool wantFolders, bool wantFiles, const NString& base,
                          const NString& path, bool recurse, NStringArray& list,
                          const NFileFilterList* filter);
  // Appends the drive "/".
  static void GetDrives(NStringArray& list);
  // Whether the folder tree leaves the entry out: a name starting with '.',
  // except among the entries of the computer's root. Never raises.
  static bool IsHidden(const NString& folder, const NString& name);
  // Copies a file, or a folder with every file and folder below it, creating
  // the destination's folders; files go through Copy. A symbolic link is
  // copied as what it points to, and a link to a folder as an empty folder,
  // so the copy never leaves the source's tree. The first failure raises.
  static void CopyTree(const NString& source, const NString& destination);
  // Reports every file and folder under path to callback, each folder after
  // what it holds, path itself last unless skipTop is set. A path that is no
  // folder (a file, a link, nothing) is reported once as a file.
  static void Walk(const NString& path, WalkCallback callback, intptr_t data, bool skipTop);

  // Starting programs and opening links (defined in NFileShell.cpp). Any
  // thread; the caller's current folder never changes.

  // Starts file as a program with the parameters (null for none), unless
  // shellOnly is set; when that start fails the desktop opener opens file.
  // A non-empty folder is the started process's working folder. With wait the
  // result is the exit code of the program or the opener, else the program's
  // process id, or 0 after the opener. Raises "Could not execute file
  // \"{0}\"." (code 0) and the system's reason when the opener cannot start.
  static int32_t Execute(const NString& file, const NStringArray* parameters, const NString& folder,
                         bool wait, bool shellOnly);
  // Opens an http or https address with the opener; any other address, an
  // empty one included, does nothing. Never raises.
  static void ExecuteWWW(const NString& address);
  // Opens "mailto:" and the address, with "?subject=" and the URL-encoded
  // subject when there is one. Never raises.
  static void ExecuteMail(const NString& address, const NString& subject);
};

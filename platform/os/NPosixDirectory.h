#pragma once
// Reading folders from the system: a directory stream read one entry at a
// time, names converted between UTF-16 and UTF-8 here only.

#include <dirent.h>

#include "core/containers/NStringArray.h"
#include "text/strings/NString.h"

// What the system says about one found entry.
struct NPosixFindData {
  NString name;
  bool isFolder = false; // a folder, or a symbolic link that resolves to one
  bool isLink = false;   // a symbolic link, whatever it points at
};

class NPosixDirectory {
public:
  NPosixDirectory() = default;
  NPosixDirectory(const NPosixDirectory&) = delete;
  NPosixDirectory& operator=(const NPosixDirectory&) = delete;
  ~NPosixDirectory() { Close(); }

  // Opens folder and reads its first entry ("." included) into data. false,
  // with errno set, when the folder cannot be opened or read; nothing stays open.
  bool Open(const NString& folder, NPosixFindData& data);
  // Reads the next entry into data; false at the end or on a read failure.
  bool Next(NPosixFindData& data);
  void Close();
  bool IsOpen() const { return mStream != nullptr; }

  // Appends the roots of the file system's drives: the one root "/".
  static void GetDriveRoots(NStringArray& roots);

private:
  DIR* mStream = nullptr;
};

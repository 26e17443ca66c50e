#pragma once
// The standard folders of the user and of the machine, looked up once per
// process and kept in a table of 22 kinds. Every data folder, the root of the
// folder listing and the folder icons start from it. Here the folders follow
// the XDG conventions; a kind this system has no counterpart for stays empty.

#include <cstdint>

#include "core/threads/NCriticalSection.h"
#include "text/strings/NString.h"

enum NSpecialFolderKind : int32_t {
  kSpecialFolderGlobalData = 0, // the vendor's folder in the common data folder
  kSpecialFolderUserData = 1,   // the vendor's folder in the user's data folder
  kSpecialFolderProfile = 2,    // the user's home folder
  kSpecialFolderCommonDocuments = 3,
  kSpecialFolderDocuments = 4,
  kSpecialFolderProgramFiles = 5,
  kSpecialFolderCommonProgramFiles = 6,
  kSpecialFolderCommonStartMenu = 7,
  kSpecialFolderStartMenu = 8,
  kSpecialFolderCommonPrograms = 9,
  kSpecialFolderPrograms = 10,
  kSpecialFolderCommonDesktop = 11,
  kSpecialFolderDesktop = 12,
  kSpecialFolderSystem = 13,
  kSpecialFolderLibrary = 14, // "LIB" in the vendor's global data folder
  kSpecialFolderFonts = 15,
  kSpecialFolderDownloads = 16, // "Downloads" beside the documents folder
  kSpecialFolderMusic = 17,
  kSpecialFolderVideos = 18,
  kSpecialFolderPictures = 19,
  kSpecialFolderTemp = 20,
  kSpecialFolderPrivateTemp = 21, // "!temp" in the vendor's user data folder
  kSpecialFolderCount = 22,
};

class NSpecialFolderTable {
public:
  NSpecialFolderTable() = default;
  NSpecialFolderTable(const NSpecialFolderTable&) = delete;
  NSpecialFolderTable& operator=(const NSpecialFolderTable&) = delete;

  // The folder of kind (a copy); the first call fills the table, which is
  // never refreshed. A kind outside 0 to 21 gives the empty text. Kind 21 is
  // created with its missing parents on every request, raising "Could not
  // create path \"{0}\"." when that fails. Any thread.
  NString Get(int32_t kind);

private:
  void Fill();

  NCriticalSection mLock; // re-entrant: the fill asks for kind 1 itself
  bool mFilled = false;
  NString mFolders[kSpecialFolderCount];
};

// The process's own table (NSpecialFolderTable::Get). Any thread.
NString GetSpecialFolder(int32_t kind);

#pragma once
// All of a user's preset stores in one file, and back. A backup is a large
// resource library: each store file's bytes as one zlib block, and the index
// "PresetBackup" with one "file" per store ("path" relative to the user data
// folder, "filestart", "filesize"). A restore creates the stores that are
// missing and merges the backed-up presets into those that exist (same name
// replaced, new ones added), each existing file copied into "PRESETBACKUP"
// first. GUI thread; the backup's compression runs on the thread pool while
// the caller waits.
//
// A restore trusts nothing in the file: an entry whose path is not a plain
// relative ".presets" path below the base folder, or whose content passes
// 64 MiB or its stored size, is reported and skipped. Every file either
// operation writes appears only when complete.

#include <cstdint>

#include "core/containers/NStringArray.h"
#include "text/strings/NString.h"

// What a restore did.
struct NPresetRestoreReport {
  int32_t processed = 0; // stores created, merged or replaced
  NString errors;        // the message of each entry that failed, each followed by "\n"
  NStringArray stores;   // the store paths of the entries taken, in index order
};

class NPresetBackup {
public:
  // The store files ("presets", any case) at any depth below base, relative
  // to it, sorted naturally without case; none when base cannot be listed.
  static void ListStores(const NString& base, NStringArray& stores);
  // Writes the backup of stores (relative to base) as the file at path,
  // which is replaced only once the backup is complete. Raises the store
  // files' open and read errors and the index-size error of the library.
  static void Write(const NString& base, const NStringArray& stores, const NString& path);
  // Restores the backup at path into base. Raises the library's open
  // errors ("Resource library file is corrupt." and the definition-size
  // error) before anything is written, and stops with the error of an entry
  // without "path", "filestart" or "filesize" and of a file or folder that
  // cannot be written; report then holds what was done until then.
  static void Restore(const NString& base, const NString& path, NPresetRestoreReport& report);

  // The store name a backed-up path lands under: an older name (the store
  // name followed by "presets.xml", found after the first unit without
  // case) is cut there and given ".presets".
  static NString GetCurrentStorePath(const NString& path);
  // Whether path may name a store below a folder: relative ('\' read as
  // '/'), without a drive, empty levels or "..", ending in ".presets"
  // without case.
  static bool IsPlainStorePath(const NString& path);
};

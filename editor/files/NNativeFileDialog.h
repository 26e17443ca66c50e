#pragma once
// The system's open and save dialogs for one file, which the editor's main
// menu uses. The request the system dialog takes is built by a pure
// function, so what it asks can be checked without a desktop. Where no such
// system dialog exists (this platform's X11 desktop) the framework's own file
// selection window stands in with the same mode, title and filters. GUI
// thread.

#include <cstdint>
#include <string>

#include "text/strings/NString.h"

class NControl;
class NFileFilterList;

// The fields of the system dialog's request that the program fills; the
// others stay zero.
struct NNativeFileDialogRequest {
  static constexpr uint32_t kRecordSize = 152;
  static constexpr uint32_t kPathUnits = 260;
  static constexpr uint32_t kSaveFlags = 0x2802; // overwrite prompt, path and create prompts
  static constexpr uint32_t kOpenFlags = 0x1800; // path and file must exist

  uint32_t structSize = kRecordSize;
  // The window that owns the dialog; null for the GUI module's root.
  const NControl* owner = nullptr;
  // Description and pattern of each filter, each followed by a NUL, and a
  // second NUL at the end.
  std::u16string filter;
  uint32_t maxFile = kPathUnits;
  uint32_t filterIndex = 0;
  NString title;
  uint32_t flags = 0;
  bool save = false;
};

// The request for parent, in save or open mode, with title and filters (null:
// "All files" with "*.*").
NNativeFileDialogRequest BuildNativeFileDialogRequest(const NControl& parent, bool save,
                                                      const NString& title,
                                                      const NFileFilterList* filters);

// Asks for one file; the full path, empty when the user cancelled.
NString ShowNativeFileDialog(NControl& parent, bool save, const NString& title,
                             const NFileFilterList* filters);

#pragma once
// The directory selection window: a directory tree with its Create, Rename
// and Delete buttons, a custom panel for the caller's controls and, when
// asked, Ok and Cancel. The caller runs it modally and reads the chosen
// folder from the tree's selection. Its window state keeps the root and the
// selected folder under "Directory_" and the caller's key. GUI thread.

#include "gui/controls/NControl.h"
#include "text/strings/NString.h"

class NDirectoryTree;
class NPanel;

class NDirectorySelectionWindow : public NControl {
public:
  // Under parent's GUI module root, owned by parent's window (none for the
  // root), titled title; the tree starts at rootPath.
  NDirectorySelectionWindow(NControl& parent, const NString& key, const NString& title,
                            const NString& rootPath, bool okCancel);
  ~NDirectorySelectionWindow() override;

  // The base's keys, "Root" (the root's path) and "Path" (the selected
  // folder's, else the root's). True.
  bool SaveWindowState(NXmlElement& element) override;
  // While the tree's state may be read: the root from "Root", then the
  // folder from "Path", after which the tree's state is not read again.
  void LoadWindowState(NXmlElement& element) override;

  // The selected folder's full path, else the root's.
  NString GetSelectedPath() const;

  NDirectoryTree* Tree = nullptr;
  NPanel* Custom = nullptr;
};

#pragma once
// Choosing an audio file in the file selection window and loading it into an
// audio sample object; and the same choice behind the sample windows'
// NAudioFileDialogService. The window keeps its last folder, file and size
// under its key. GUI thread.

#include "signal/samples/windows/NSampleWindowServices.h"
#include "text/strings/NString.h"

class NAudioSamples;
class NControl;

// Runs the window "File_" + key (empty: "LoadAudio") titled title (empty:
// "Load audio file") over parent, starting at rootPath, for the audio
// files. On Ok the chosen path goes to *path (when given) and samples loads
// it and takes the path as its source; true. A load that raises shows
// "Error loading file \"{0}\"." with the path and answers false, *path
// already written. Cancel answers false and touches nothing.
bool LoadAudioFileDialog(NControl& parent, NAudioSamples& samples, const NString& title,
                         const NString& key, NString* path, const NString& rootPath);

// Runs the same window for an audio file's path; false when cancelled.
bool ChooseAudioFilePath(NControl& parent, const NString& title, const NString& key,
                         const NString& rootPath, NString& path);

// The sample windows' dialog over one parent control, starting at rootPath.
class NAudioFileDialog : public NAudioFileDialogService {
public:
  NAudioFileDialog(NControl& parent, const NString& rootPath)
      : mParent(parent), mRootPath(rootPath) {}

  bool ChooseAudioFile(const NString& title, const NString& stateName, NString& path) override;

private:
  NControl& mParent;
  NString mRootPath;
};

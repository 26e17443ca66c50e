#include "editor/files/NAudioFileDialog.h"

#include <memory>

#include "core/containers/NException.h"
#include "editor/dialogs/NMessageBox.h"
#include "editor/files/NFileSelectionWindow.h"
#include "editor/files/NFileSelector.h"
#include "signal/samples/NAudioSamples.h"
#include "text/files/NFileFilter.h"
#include "text/format/NFormat.h"

bool ChooseAudioFilePath(NControl& parent, const NString& title, const NString& key,
                         const NString& rootPath, NString& path) {
  std::unique_ptr<NFileSelectionWindow> window = NFileSelectionWindow::Create(
      parent, key.IsEmpty() ? NString("LoadAudio") : key, NFileSelectionWindow::kOpen,
      title.IsEmpty() ? NString("Load audio file") : title, &NFileFilterList::AudioFiles(),
      rootPath, NFileSelector::kWindowOptions);
  if (window->ShowModal() != NControl::kResultOk) return false;
  path = window->GetChosenPath();
  return true;
}

bool LoadAudioFileDialog(NControl& parent, NAudioSamples& samples, const NString& title,
                         const NString& key, NString* path, const NString& rootPath) {
  NString chosen;
  if (!ChooseAudioFilePath(parent, title, key, rootPath, chosen)) return false;
  if (path) *path = chosen;
  try {
    samples.Load(chosen);
    samples.SourcePath = chosen;
    return true;
  } catch (const NException&) {
    NFormat message(NString("Error loading file \"{0}\"."));
    message.Arg(chosen);
    NMessageBox::Error(parent, NCaptionHandle(message.GetText(), NCaptionHandle::kCentred),
                       NString("Error"));
    return false;
  }
}

bool NAudioFileDialog::ChooseAudioFile(const NString& title, const NString& stateName,
                                       NString& path) {
  return ChooseAudioFilePath(mParent, title, stateName, mRootPath, path);
}

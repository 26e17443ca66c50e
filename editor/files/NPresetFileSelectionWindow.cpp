/*
 * Turns a preset request into one modal run of the file selection window and copies the answers
 * back into the same request. The optional edit is placed in the custom panel before the window is
 * shown and read after it closes, while the window still exists.
 */
#include "editor/files/NPresetFileSelectionWindow.h"

#include <memory>

#include "controls/editing/NEdit.h"
#include "controls/standard/NPanel.h"
#include "controls/standard/NStaticText.h"
#include "editor/files/NFileSelectionWindow.h"
#include "gui/layouts/NSideLayout.h"
#include "presets/presetable/NPresetDialogs.h"
#include "text/files/NFileFilter.h"

namespace {

// The caption above the edit and the edit, in the custom panel.
NEdit& AddExtraEdit(NPanel& custom, const NPresetFileSelection& selection) {
  auto* layout = new NSideLayout(custom, NSideLayout::Top);
  auto* label = new NStatic(&custom, NString("extralabel"),
                            NCaptionHandle(selection.extraCaption, NCaptionHandle::kCentred), true);
  auto* edit = new NEdit(&custom, selection.extraName, NString(), false);
  edit->Flags |= NEdit::kMultiLine;
  edit->MinClientSize.Height = selection.extraMinHeight;
  layout->AddChild(*label);
  layout->AddChild(*edit);
  return *edit;
}

} // namespace

int32_t RunPresetFileSelection(NControl& parent, NPresetFileSelection& selection) {
  // Declared before the window, so it is destroyed after it; the window keeps a pointer to this
  // list.
  NFileFilterList filters;
  filters.Add(selection.filterName, selection.filterExtension);
  std::unique_ptr<NFileSelectionWindow> window = NFileSelectionWindow::Create(
      parent, selection.identifier,
      selection.saveMode ? NFileSelectionWindow::kSave : NFileSelectionWindow::kOpen,
      selection.title, &filters, NString(), static_cast<uint16_t>(selection.options));
  // An empty caption means the request wants no extra text, and selection.extraText then stays
  // untouched.
  NEdit* extra =
      selection.extraCaption.IsEmpty() ? nullptr : &AddExtraEdit(*window->Custom, selection);
  if (!selection.fileName.IsEmpty()) window->SetFileName(selection.fileName, false);
  const int32_t result = window->ShowModal();
  // Any other result leaves the request's answer fields as the caller set them.
  if (result != NControl::kResultOk) return result;
  selection.folder = window->GetDirectoryPath();
  selection.chosenName = window->GetFileName();
  if (extra) selection.extraText = extra->GetText();
  return result;
}

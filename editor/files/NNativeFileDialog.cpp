/*
 * Builds a plain request record for a file dialog and then asks for the file through the
 * framework's own selection window. ShowNativeFileDialog takes only the mode and title from the
 * record and passes the filter list on directly, so the NUL-separated filter text serves readers
 * of the record alone.
 */
#include "editor/files/NNativeFileDialog.h"

#include <memory>

#include "editor/files/NFileSelectionWindow.h"
#include "editor/files/NFileSelector.h"
#include "gui/controls/NControl.h"
#include "text/files/NFile.h"
#include "text/files/NFileFilter.h"

namespace {

void AppendWithNul(std::u16string& out, const NString& text) {
  for (int32_t i = 0; i < text.Length(); ++i)
    out.push_back(text.UnitAt(i));
  out.push_back(u'\0');
}

// A filter "Text" with the extensions txt and log becomes Text, NUL, *.txt;*.log, NUL, and one
// more NUL closes the whole list. Extensions are stored without a dot, since "*." is put in front
// here.
std::u16string BuildFilter(const NFileFilterList* filters) {
  std::u16string out;
  if (!filters) {
    AppendWithNul(out, NString("All files"));
    AppendWithNul(out, NString("*.*"));
  } else {
    for (int32_t i = 0; i < filters->Count(); ++i) {
      const NFileFilter& filter = (*filters)[i];
      AppendWithNul(out, filter.description);
      NString pattern;
      for (int32_t e = 0; e < filter.extensions.Count(); ++e) {
        if (e > 0) pattern.Append(NString(";"));
        pattern.Append(NString("*.")).Append(filter.extensions[e]);
      }
      AppendWithNul(out, pattern);
    }
  }
  out.push_back(u'\0');
  return out;
}

} // namespace

NNativeFileDialogRequest BuildNativeFileDialogRequest(const NControl& parent, bool save,
                                                      const NString& title,
                                                      const NFileFilterList* filters) {
  NNativeFileDialogRequest request;
  request.owner = parent.IsModuleRoot ? nullptr : parent.Window;
  request.filter = BuildFilter(filters);
  request.title = title;
  request.flags =
      save ? NNativeFileDialogRequest::kSaveFlags : NNativeFileDialogRequest::kOpenFlags;
  request.save = save;
  return request;
}

NString ShowNativeFileDialog(NControl& parent, bool save, const NString& title,
                             const NFileFilterList* filters) {
  const NNativeFileDialogRequest request =
      BuildNativeFileDialogRequest(parent, save, title, filters);
  // The empty root makes the window keep its root in its window state.
  std::unique_ptr<NFileSelectionWindow> window = NFileSelectionWindow::Create(
      parent, NString("NativeFileDialog"), request.save ? 1 : 0, request.title, filters, NString(),
      NFileSelector::kWindowOptions);
  if (window->ShowModal() != NControl::kResultOk) return NString();
  // Read while the window still exists. An NException for a typed name that leads out of the
  // folder passes on to the caller.
  return window->GetChosenPath();
}

// Numbered window screenshots in the user data folder.

#include "markup/export/NWindowScreenshot.h"

#include "core/containers/NException.h"
#include "graphics/bitmap/NBitmap.h"
#include "gui/controls/NControl.h"
#include "markup/export/NBusyCursor.h"
#include "markup/export/NManualPicture.h"
#include "presets/presetable/NPresetDialogs.h"
#include "text/files/NFile.h"
#include "windows/NWindowSystem.h"
#include "windows/NWindowsModule.h"

namespace {

// The maker's name as the framework's module names start with it.
const char kMakerPrefix[] = "Fenmoor ";

bool IsUnsafeUnit(char16_t unit) {
  return unit < 0x20 || unit == 0x7f || unit == u'/' || unit == u'\\';
}

// Folder and file share one cleaned module name, so the path is built in steps: the data folder,
// the module's own folder, then a free number in it. CreatePath comes before the file is written,
// which needs its folder. A raise here ends up in the error box of SaveWindowScreenshot.
void SaveScreenshotFile(NControl& control) {
  NWindowsModule* module = control.GuiModule;
  if (!module) NException::Raise(NString("The window belongs to no module."));
  const NString folder = module->GetDataPath_File_User(NString("SCREENSHOTS"), true);
  NBitmap shot;
  if (NWindowSystem* system = control.GetWindowSystem())
    system->GetScreenShot(control.Window, shot);
  const NString name = ScreenshotFolderName(module->GetModuleName());
  const NString own = NFile::CombinePath(folder, name);
  NFile::CreatePath(own);
  SavePictureFile(shot, FindFreeNumberedPath(NFile::CombinePath(own, name), NString(".png")));
}

} // namespace

NString ScreenshotFolderName(const NString& moduleName) {
  NString name = moduleName;
  const NString maker(kMakerPrefix);
  // The prefix is cut wherever it occurs, not only at the start. Each search resumes at the cut
  // itself, because the text after it has moved there, so two prefixes in a row both go.
  for (int32_t at = name.FindNoCase(maker, 0); at >= 0; at = name.FindNoCase(maker, at))
    name.Delete(at, maker.Length());
  NString safe;
  for (int32_t i = 0; i < name.Length(); ++i) {
    const char16_t unit = name.UnitAt(i);
    // Dots count as leading only while nothing has been kept: "..a.b" becomes "a.b", and ".."
    // leaves nothing and falls back to "Module".
    if (IsUnsafeUnit(unit) || (unit == u'.' && safe.IsEmpty())) continue;
    safe.AppendUnits(&unit, 1);
  }
  return safe.IsEmpty() ? NString("Module") : safe;
}

NString FindFreeNumberedPath(const NString& stem, const NString& extension) {
  // The search starts from 0 each time, so a gap is filled: with 00 and 02 present, the next
  // picture is 01.
  for (int64_t number = 0;; ++number) {
    NString path = stem;
    path.Append(NString::FromInt(number, 10, 2, u'0')).Append(extension);
    if (!NFile::Exists(path)) return path;
  }
}

void SaveWindowScreenshot(NControl& control) {
  const NBusyCursor busy(control);
  try {
    SaveScreenshotFile(control);
  } catch (NException& error) {
    NPresetDialogs::Get().ShowError(&control, error.GetMessage());
  }
}

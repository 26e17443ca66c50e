// The manual export's starter: a new numbered folder under "SCREENSHOTS",
// the page framed around the window's sections and the control reference.

#include "markup/export/NHtmlManual.h"

#include "core/containers/NException.h"
#include "gui/controls/NControl.h"
#include "gui/controls/NControlServices.h"
#include "gui/export/NManualExporter.h"
#include "io/xml/NEntityCoder.h"
#include "io/streams/NFileReplacement.h"
#include "markup/export/NBusyCursor.h"
#include "markup/export/NManualExport.h"
#include "markup/export/NWindowScreenshot.h"
#include "presets/presetable/NPresetDialogs.h"
#include "text/files/NFile.h"
#include "windows/NWindowsModule.h"

namespace {

// Ends inside the open title element, which kPageStyle closes, so the encoded title has to be
// written between the two.
const char kPageStart[] =
    "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>";
// The class names have to match what the sections write: container1 to container5 for the capped
// heading levels, mainscreenshot for the large pictures, and the span classes of
// ConvertHelpToHtml. Ends with the body open for kPageEnd to close.
const char kPageStyle[] =
    "</title>\n<style>\n"
    "body { font-family: sans-serif; }\n"
    ".container1, .container2, .container3, .container4, .container5 "
    "{ margin: 1em 0; padding: 0.5em; border: 1px solid #ccc; }\n"
    ".mainscreenshot { border: 1px solid #888; }\n"
    ".subwindow { margin: 1em 2em; }\n"
    ".controltypeinfo { margin: 0.5em 0; }\n"
    ".name, .module { font-weight: bold; }\n"
    ".reference, .example { font-style: italic; }\n"
    ".control, .value, .range, .symbol, .shortcut, .shortcutnop, .cgreen { color: #1a7f37; }\n"
    ".cred { color: #b42318; }\n"
    ".cblue { color: #1f4fbf; }\n"
    "</style>\n</head>\n<body>";
const char kReferenceStart[] = "\n\n\n<div class=\"controltypes\">\n<h1>Controls</h1>";
const char kPageEnd[] = "\n</body>\n</html>\n";

// Documentation mode and the windows' screenshot switch, on for one run.
class DocumentationRun {
public:
  DocumentationRun() {
    DocumentationMode() = 1;
    NManualExporter::ScreenshotsEnabled() = true;
  }
  // Sets fixed values instead of the earlier ones, so runs must not be nested: the end of an inner
  // one would switch both off for the outer.
  ~DocumentationRun() {
    DocumentationMode() = 0;
    NManualExporter::ScreenshotsEnabled() = false;
  }
  DocumentationRun(const DocumentationRun&) = delete;
  DocumentationRun& operator=(const DocumentationRun&) = delete;
};

NString Text(const char* text) {
  return NString::FromAnsi(text);
}

// Gives plain text, not HTML: WriteManual encodes it for the page's title element and hands the
// plain form to the export, since FindTitle does its own encoding.
NString PageTitle(const NControl& window, const NString& moduleName) {
  if (!window.Caption.IsEmpty()) return window.Caption;
  return moduleName.IsEmpty() ? window.Name : moduleName;
}

// The entries are collected while the window is exported, so this has to run after it. Their HTML
// is finished and goes out without encoding.
void WriteControlReference(NManualExport& exporter) {
  if (exporter.ControlTypes.empty()) return;
  exporter.WriteText(Text(kReferenceStart));
  for (const auto& entry : exporter.ControlTypes) {
    exporter.WriteText(Text("\n\n"));
    exporter.WriteText(entry.second);
  }
  exporter.WriteText(Text("\n</div>"));
}

void WriteManual(NControl& window) {
  NWindowsModule* module = window.GuiModule;
  if (!module) NException::Raise(NString("The window belongs to no module."));
  const NString base = module->GetDataPath_File_User(NString("SCREENSHOTS"), true);
  NString stem = ScreenshotFolderName(module->GetModuleName());
  stem.Append(NString(" Manual "));
  const NString folder = FindFreeNumberedPath(NFile::CombinePath(base, stem), NString());
  const NString images = NFile::CombinePath(folder, NString("images"));
  // The exporter needs this folder to exist before the first picture is saved.
  NFile::CreatePath(images);

  NFileReplacement page(NFile::CombinePath(folder, NString("index.html")));
  NManualExport exporter(page.GetStream(), images);
  const NString title = PageTitle(window, module->GetModuleName());
  exporter.WriteText(Text(kPageStart));
  exporter.WriteText(EncodeEntities(title));
  exporter.WriteText(Text(kPageStyle));
  window.ExportWindowToManual(exporter, title, 0, 0);
  WriteControlReference(exporter);
  exporter.WriteText(Text(kPageEnd));
  // Reached once the whole page is written; an exception on the way skips it, while pictures saved
  // by then have had their own commits.
  page.Commit();
}

} // namespace

void ExportHtmlManual(NControl& window) {
  // Both guards stand outside the try block, so they last until ShowError has returned. Exceptions
  // of types other than NException go on to the caller.
  const DocumentationRun run;
  const NBusyCursor busy(window);
  try {
    WriteManual(window);
  } catch (NException& error) {
    NPresetDialogs::Get().ShowError(&window, error.GetMessage());
  }
}

void InstallManualExport() {
  NControlServices& services = ControlServices();
  services.exportManual = ExportHtmlManual;
  services.saveScreenshot = SaveWindowScreenshot;
}

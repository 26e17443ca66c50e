// Control help: the help window of a control, made of its help text and the
// list of its parts' texts, and the two developer exports started from a
// window's caption: the HTML manual and the control structure dump.

#include "core/containers/NException.h"
#include "core/module/NSpecialFolder.h"
#include "core/module/NSystemMessageBox.h"
#include "gui/controls/NControl.h"
#include "gui/export/NControlExport.h"
#include "gui/controls/NControlFileName.h"
#include "gui/controls/NControlLayer.h"
#include "gui/controls/NControlServices.h"
#include "io/xml/NXmlElement.h"
#include "text/files/NFile.h"
#include "windows/NWindowSystem.h"
#include "windows/NWindows.h"
#include "windows/NWindowsModule.h"

namespace {

// ExportHelp writes under this key, and ShowControlHelp and ExportedHelp read it back, so they
// have to share it.
const NString kInfo("info");
constexpr int32_t kTemporaryDataFolder = 21;

const char kTagSets[] =
    "<tagset name=\"name\"><l1><cred></tagset><tagset name=\"shortcut\"><p><cgreen></tagset>"
    "<tagset name=\"shortcutnop\"><cgreen></tagset><tagset name=\"control\"><cgreen></tagset>"
    "<tagset name=\"value\"><cgreen></tagset><tagset name=\"reference\"><cred><i></tagset>"
    "<tagset name=\"symbol\"><cgreen></tagset><tagset name=\"example\"><i></tagset>"
    "<tagset name=\"range\"><cgreen></tagset><tagset name=\"module\"><b><cred></tagset>";
const char kF1Hint[] =
    "Move mouse cursor on a control and press F1 to get detailed info about it. If the F1 key "
    "is captured by another application, try using Ctrl+F1 or Ctrl+H.";

// The "info" a control exports, empty without one.
NString ExportedHelp(NControl& control) {
  NXmlElement element;
  control.ExportHelp(element);
  return element.GetAttributeText(kInfo, NString());
}

// Ctrl+Shift over a shown window runs service on target; with Alt too it
// writes target's structure dump instead.
void RunDocumentationShortcut(NControl& target,
                              const std::function<void(NControl& control)>& service) {
  NWindowSystem* system = target.GetWindowSystem();
  if (!target.Window->HasNativeWindow || !system) return;
  const uint8_t keys = system->GetModifierKeys();
  constexpr uint8_t kCtrlShift = kModifierControl | kModifierShift;
  // Comparing with the full mask demands both keys: Ctrl alone leaves only one of the two bits and
  // returns. Alt is outside the mask and is tested next.
  if ((keys & kCtrlShift) != kCtrlShift) return;
  if (keys & kModifierAlt)
    NControl::DumpControlStructure(&target);
  else if (service)
    service(target);
}

void AppendEntry(NString& list, const NString& text) {
  list.Append(NString("<p><s/><left>")).Append(text);
}

} // namespace

// The one shared set of hooks, created on the first call. A hook may be empty, so callers test it
// before use.
NControlServices& ControlServices() {
  static NControlServices services;
  return services;
}

// Without a text the element stays untouched, so an ancestor's missing help does not wipe out an
// "info" gathered further down.
void NControl::ExportHelp(NXmlElement& element) {
  if (!Help.IsEmpty()) element.SetAttribute(kInfo, NVariant(Help));
}

// A text of its own ends the climb to the parents in ShowControlHelp at this control. An empty
// text only clears Help: useparenthelp and HelpFlags keep their values, so clearing does not bring
// the parent's help back.
void NControl::SetHelp(const NString& text) {
  Help = text;
  if (text.IsEmpty()) return;
  useparenthelp = false;
  HelpFlags |= kHelpShow;
}

void NControl::ShowControlHelp(NWindowsModule* module, bool flag, NControl* control) {
  (void)module;
  if (!control) return;
  NXmlElement element;
  control->ExportHelp(element);
  // The climb stops at a window, at a control that does not use its parent's help, or at the top
  // of the tree. control itself moves, so the list of parts below is that of the ancestor reached,
  // not of the control asked about.
  while (!control->IsWindow() && control->useparenthelp && control->Parent) {
    control = control->Parent;
    control->ExportHelp(element);
  }
  NString body;
  const NString info = element.GetAttributeText(kInfo, NString());
  if (!info.IsEmpty()) body.Append(NString("<p><s/>")).Append(info);
  const NString list = BuildSubControlHelp(flag, control);
  if (!list.IsEmpty()) {
    body.Append(list).Append(NString("<p/><p><i><cgreen>"));
    body.Append(NString(kF1Hint)).Append(NString("</cgreen></i>"));
  }
  // This has to be tested before the tag sets go in front, as the markup is never empty after
  // that.
  if (body.IsEmpty()) return;
  NString markup(kTagSets);
  markup.Append(body);
  NControlServices& services = ControlServices();
  if (services.information)
    services.information(*control->Window, NString("Help"), markup);
  else
    ShowMessageBox(markup);
}

// Collects entries from the layers first, then from the visible children. A HelpRoot child adds
// the list of its parts in place of its own text, under its own ShowSubControlHelp; another child
// adds at most its own text and is not descended into. A hidden child drops out with everything
// below it.
NString NControl::BuildSubControlHelp(bool flag, NControl* control) {
  NString list;
  if (!control->ShowSubControlHelp) return list;
  for (NControlLayer* layer : control->Layers) {
    const NString help = layer->GetListedHelp();
    if (!help.IsEmpty()) AppendEntry(list, help);
  }
  for (size_t i = 0; i < control->Children.size(); ++i) {
    NControl& child = *control->Children[i];
    if (!child.visible) continue;
    if (child.HelpRoot) {
      list.Append(BuildSubControlHelp(flag, &child));
    } else if (child.ListedInParentHelp) {
      const NString help = ExportedHelp(child);
      if (!help.IsEmpty()) AppendEntry(list, help);
    }
  }
  return list;
}

void NControl::ShowHelp(bool flag, NControl* control) {
  // Windows can lie inside windows; the outermost one is recognised by its Window being itself,
  // and the loop relies on such an end.
  NControl* outer = Window;
  while (outer->Window != outer) outer = outer->Window;
  ShowControlHelp(outer->GuiModule, flag, control);
}

void NControl::DumpControlStructure(NControl* control) {
  // May be null, so both wait cursor calls test it. They use this one pointer, which keeps begin
  // and end on the same object.
  NWindows* windows = control->GuiModule ? &control->GuiModule->GetWindows() : NWindows::GetManager();
  if (windows) windows->BeginWaitCursor();
  // An NException from building or saving the document is reported below instead of leaving the
  // method, so control goes on to EndWaitCursor.
  try {
    const NString path =
        NFile::CombinePath(GetSpecialFolder(kTemporaryDataFolder),
                           ControlFileName("ControlStructure_", control->Name, ".xml"));
    NXmlElement document(NString("ControlStructure"));
    ExportStructure(*control, document);
    document.SaveXMLToFile(path, false);
  } catch (NException& exception) {
    NControlServices& services = ControlServices();
    if (services.error)
      services.error(*control, exception.GetMessage());
    else
      ShowMessageBox(exception.GetMessage());
  }
  if (windows) windows->EndWaitCursor();
}

void NControl::OnExportShortcut(NControlEventData& data) {
  (void)data;
  RunDocumentationShortcut(*this, ControlServices().exportManual);
}

void NControl::OnScreenshotShortcut(NControlEventData& data) {
  (void)data;
  // Works on the window, so with Alt the dump covers the whole window, while OnExportShortcut
  // dumps from this control down.
  RunDocumentationShortcut(*Window, ControlServices().saveScreenshot);
}

// The editor's main menu: built anew from the current state on every call,
// shown modally through the menu host, and its choice carried out.

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "controls/menus/NMenuHost.h"
#include "core/containers/NException.h"
#include "editor/NAudioPluginEditor.h"
#include "editor/dialogs/NMessageBox.h"
#include "editor/files/NNativeFileDialog.h"
#include "graphics/bitmap/NBitmap.h"
#include "graphics/images/NImageFile.h"
#include "gui/descriptions/NStandardNames.h"
#include "io/xml/NXmlElement.h"
#include "modular/product/NModularTemplatePlugin.h"
#include "multiparams/NMultiParameter.h"
#include "platform/ui/NClipboard.h"
#include "plugin/channels/NPluginProcessState.h"
#include "text/files/NFile.h"
#include "text/files/NFileFilter.h"
#include "windows/NGpuSettings.h"
#include "windows/NWindows.h"

const char* const NAudioPluginEditor::kVendorWebAddress = "https://www.vantorix.example";
const char* const NAudioPluginEditor::kVersionText = "1.2";

namespace {

// Percentages and icons share an index, and a zoom item's command is kMenuZoomFirst plus that
// index. RunMenuCommand subtracts it again: index 3 shows "150%" and ends in ZoomTo(150). The two
// tables must therefore change together.
constexpr int32_t kZoomPercents[NAudioPluginEditor::kMenuZoomCount] = {50, 75, 100, 150, 200};
constexpr const char* kZoomIcons[NAudioPluginEditor::kMenuZoomCount] = {
    "zoomout", "zoomout", "zoomdefault", "zoomin", "zoomin"};

NString Ansi(const char* text) {
  return NString::FromAnsi(text);
}

// The pieces one after the other.
NString Cat(std::initializer_list<NString> pieces) {
  NString text;
  for (const NString& piece : pieces)
    text.Append(piece);
  return text;
}

NString Decimal(int64_t value) {
  return NString::FromInt(value, 10, 0, u' ');
}

// The menu under construction and the multiparameter of each switch item,
// in item order.
struct MainMenu {
  NMenuRequest request;
  std::vector<NMultiParameter*> switches;

  // The request's items, captions and enabled flags are parallel lists, so an item adds one entry
  // to each of them. An entry left out of one list would shift the meaning of those after it.
  void Add(const NString& text, const char* icon, int32_t command) {
    request.items.push_back({text, NString(), StdIconFromName(Ansi(icon)), command});
    request.captions.emplace_back();
    request.enabled.push_back(1);
  }
  // The check state is only an icon chosen while the menu is built. Nothing updates it later,
  // which is enough because the menu is rebuilt for the next call.
  void AddCheck(const NString& text, bool checked, int32_t command) {
    Add(text, checked ? "checkboxon" : "checkboxoff", command);
  }
  // A line; none while the menu is empty.
  void AddSeparator() {
    if (request.items.empty()) return;
    // A line carries the command -1, which RunMainMenu treats like a menu closed without a choice,
    // and its enabled flag is 0.
    request.items.push_back({NString(), NString(), -1, -1});
    request.captions.push_back(NCaptionHandle::Markup(Ansi("<hline>"), 8));
    request.enabled.push_back(0);
  }
};

// An optional leading "-" and the digits up to the first other character;
// 0 without digits.
int32_t ParseTargetNumber(const NString& text) {
  int32_t i = 0;
  const bool negative = text.Length() > 0 && text.UnitAt(0) == u'-';
  if (negative) i = 1;
  int64_t value = 0;
  // Digits stop being added once the value has passed INT32_MAX, so the 64-bit sum cannot overflow
  // however long the text is. "-12x" gives -12, and "99999999999" ends as 2147483647.
  for (; i < text.Length() && text.UnitAt(i) >= u'0' && text.UnitAt(i) <= u'9'; ++i)
    if (value <= INT32_MAX) value = value * 10 + (text.UnitAt(i) - u'0');
  if (value > INT32_MAX) value = INT32_MAX;
  return static_cast<int32_t>(negative ? -value : value);
}

NMultiParameter* MultiParameterNumbered(NAudioPlugin& plugin, int32_t number) {
  const auto& multis = plugin.GetMultiParameters();
  // Numbers in the description count from 1, so number 1 is element 0. The 0 that a text without
  // digits parses to is turned away here too.
  if (number < 1 || number > static_cast<int32_t>(multis.size())) return nullptr;
  return static_cast<NMultiParameter*>(multis[static_cast<size_t>(number - 1)].get());
}

void AddOversamplingItems(MainMenu& menu, NPluginDefinition& definition) {
  const int32_t choice = definition.GetOversamplingChoice().GetValue();
  menu.AddCheck(Ansi("Oversampling OFF"), choice == 0, NAudioPluginEditor::kMenuOversamplingOff);
  // The choice is an exponent of two from 0 to the definition's maximum. Exponent 3 reads
  // "Oversampling 8x" and gets the command kMenuOversamplingOff + 3, from which RunMenuCommand
  // recovers the 3.
  const int32_t highest = definition.GetOversamplingChoice().GetMax();
  for (int32_t i = 1; i <= highest; ++i)
    menu.AddCheck(Cat({Ansi("Oversampling "), Decimal(int64_t{1} << i), Ansi("x")}), choice == i,
                  NAudioPluginEditor::kMenuOversamplingOff + i);
}

// The switches the definition's "menu" elements declare; a number that names
// no multiparameter adds nothing.
void AddDefinitionItems(MainMenu& menu, NAudioPlugin& plugin, NPluginDefinition& definition) {
  NXmlSubItemIterator it;
  bool any = false;
  for (it.Begin(definition.GetRoot(), Ansi("menu")); it.Next();) {
    // Set before the target is looked up, so an element whose number names nothing still asks for
    // the closing line. AddSeparator leaves the line out if the menu is still empty.
    any = true;
    const NString target = it.Current()->GetRequiredAttribute("target").ToString();
    if (EqualsNoCase(target, Ansi("oversampling"))) {
      AddOversamplingItems(menu, definition);
      continue;
    }
    NMultiParameter* multi = MultiParameterNumbered(plugin, ParseTargetNumber(target));
    if (!multi) continue;
    // The command takes its index from the size of switches before the push below, so the first
    // switch gets index 0 and finds itself there again. Pushing first would make each command
    // point one entry too far.
    menu.AddCheck(multi->Name(), multi->GetValue() >= 0.5,
                  NAudioPluginEditor::kMenuSwitchFirst +
                      static_cast<int32_t>(menu.switches.size()));
    menu.switches.push_back(multi);
  }
  if (any) menu.AddSeparator();
}

// Sleep on silence applies to the plug-in and it sleeps now.
bool IsSleeping(NAudioPlugin& plugin) {
  // The permission for a plug-in inside another one matters only when there is a parent; without a
  // parent, the general permission is enough.
  const NAudioPlugin::SleepPermissions& permissions = plugin.GetSleepPermissions();
  return plugin.GetGlobalOptions().sleepOnSilence && plugin.IsAsleep() &&
         PluginProcessState().sleepOnSilence.load() && permissions.allowed &&
         (permissions.allowedAsChild || !plugin.GetParent());
}

void AddGlobalItems(MainMenu& menu, NAudioPlugin& plugin) {
  menu.AddCheck(Ansi("GPU acceleration"), GpuSettings().Enable.load() != 0,
                NAudioPluginEditor::kMenuGPU);
  // A plug-in that cannot sleep, or may not, gets neither the switch nor the status line.
  if (plugin.CanSleep() && plugin.GetSleepPermissions().allowed) {
    const bool sleepOn = PluginProcessState().sleepOnSilence.load();
    menu.AddCheck(Ansi("Intelligent sleep on silence"), sleepOn,
                  NAudioPluginEditor::kMenuSleepOnSilence);
    // The status line is information only: its command falls through to the default case of
    // RunMenuCommand and does nothing.
    if (sleepOn)
      menu.Add(Cat({Ansi("Current status: "), Ansi(IsSleeping(plugin) ? "Disabled" : "Active")}),
               "signal", NAudioPluginEditor::kMenuSleepStatus);
  }
  menu.AddCheck(Ansi("Tablet mode"), GpuSettings().TabletMode.load(),
                NAudioPluginEditor::kMenuTabletMode);
}

void AddFixedItems(MainMenu& menu) {
  // These items do not depend on the plug-in's type. Those that need a product are shown
  // regardless, and RunMenuCommand ignores them without one.
  for (int32_t i = 0; i < NAudioPluginEditor::kMenuZoomCount; ++i)
    menu.Add(Cat({Decimal(kZoomPercents[i]), Ansi("%")}), kZoomIcons[i],
             NAudioPluginEditor::kMenuZoomFirst + i);
  menu.Add(Ansi("Copy settings"), "clipboardcopy", NAudioPluginEditor::kMenuCopySettings);
  menu.Add(Ansi("Paste settings"), "clipboardpaste", NAudioPluginEditor::kMenuPasteSettings);
  menu.Add(Ansi("Save screenshot"), "save", NAudioPluginEditor::kMenuScreenshot);
  menu.AddSeparator();
  menu.Add(Ansi("WWW"), "www", NAudioPluginEditor::kMenuWebSite);
  menu.Add(Ansi("Documentation"), "help", NAudioPluginEditor::kMenuDocumentation);
  menu.Add(Ansi("Contact support"), "mail", NAudioPluginEditor::kMenuSupport);
  menu.Add(Ansi("Open presets folder"), "directory", NAudioPluginEditor::kMenuPresetsFolder);
  menu.Add(Cat({Ansi("Version: "), Ansi(NAudioPluginEditor::kVersionText)}), "www",
           NAudioPluginEditor::kMenuVersion);
  menu.AddSeparator();
}

// The switch's other state, limited to the multiparameter's range, as an
// edit by the user.
void ToggleSwitch(NMultiParameter& multi) {
  // The same threshold of 0.5 decides the check mark in AddDefinitionItems, so an item shown as
  // checked is switched off: 0.7 loads 0.0 and 0.3 loads 1.0.
  multi.LoadValue(multi.GetValue() < 0.5 ? 1.0 : 0.0);
  // The new value is loaded first, so the update, the bound controls and the change signal that
  // follow all work from it.
  multi.RunUpdate(false, false);
  multi.UpdateControls();
  multi.Value().SignalChange(true, false, true);
}

void ChooseOversampling(NModularTemplatePlugin& product, int32_t exponent) {
  NValueInt& choice = product.Definition().GetOversamplingChoice();
  // Written even when equal: the write marks the choice changed.
  choice.SetValue(exponent);
  product.ApplyProductOversampling(true);
}

// The system's file dialog with one filter.
NString AskInSystemDialog(NControl& parent, bool save, const NString&, const NString& title,
                          const NString& filterName, const NString& extension) {
  NFileFilterList filters;
  filters.Add(filterName, extension);
  return ShowNativeFileDialog(parent, save, title, &filters);
}

void SaveGlobalGuiSettings() {
  // With a window manager present, saving goes through it; without one, the settings write their
  // file themselves.
  if (NWindows* windows = NWindows::GetManager())
    windows->SaveGpuSettings();
  else
    GpuSettings().WriteFile();
}

} // namespace

// The question is a replaceable function pointer, with the system dialog as its initial value. A
// replacement returns the chosen path, or an empty one to make SaveScreenshot stop without
// writing.
NAudioPluginEditor::FileQuestion NAudioPluginEditor::AskScreenshotFile = &AskInSystemDialog;

void NAudioPluginEditor::OnMainMenu(NControlEventData& data) {
  (void)data;
  RunMainMenu();
}

// Builds the menu, waits for the choice and carries it out in one call. The switch pointers
// collected while building are handed on with the command, because the command holds only an index
// into that list.
void NAudioPluginEditor::RunMainMenu() {
  try {
    // Null when the plug-in is not a modular product. The menu then starts with the fixed items,
    // and the product commands do nothing.
    auto* product = dynamic_cast<NModularTemplatePlugin*>(Plugin);
    MainMenu menu;
    if (product) AddDefinitionItems(menu, *Plugin, product->Definition());
    AddFixedItems(menu);
    AddGlobalItems(menu, *Plugin);
    const int32_t command = NMenuHost::Get().RunModal(*this, menu.request);
    // Negative means that nothing was chosen; real commands are handled below.
    if (command < 0) return;
    RunMenuCommand(command, menu.switches);
  } catch (const NException& error) {
    NMessageBox::Error(*this, NCaptionHandle(error.GetMessage(), 0));
  }
}

// Commands are sorted by range, the highest first: oversampling and switches are open-ended ranges
// tested only by their lower bound. Swapping these two tests would send oversampling choices to
// the switches.
void NAudioPluginEditor::RunMenuCommand(int32_t command,
                                        const std::vector<NMultiParameter*>& switches) {
  auto* product = dynamic_cast<NModularTemplatePlugin*>(Plugin);
  if (command >= kMenuOversamplingOff) {
    if (product) ChooseOversampling(*product, command - kMenuOversamplingOff);
    return;
  }
  if (command >= kMenuSwitchFirst) {
    const size_t index = static_cast<size_t>(command - kMenuSwitchFirst);
    // An index beyond the list is ignored, so a command that does not fit this menu's switches
    // changes nothing.
    if (index < switches.size()) ToggleSwitch(*switches[index]);
    return;
  }
  if (command >= kMenuZoomFirst && command < kMenuZoomFirst + kMenuZoomCount) {
    ZoomTo(kZoomPercents[command - kMenuZoomFirst]);
    return;
  }
  switch (command) {
  case kMenuWebSite:
    NFile::ExecuteWWW(GetProductPageAddress());
    break;
  case kMenuDocumentation:
    OpenWebHelp();
    break;
  case kMenuSupport:
    SendEmail();
    break;
  case kMenuPresetsFolder:
    if (product) {
      NFile::Execute(product->GetPresetFolder(NString(), false), nullptr, NString(), false, true);
    }
    break;
  case kMenuVersion:
    NFile::ExecuteWWW(GetVersionCheckAddress());
    break;
  case kMenuScreenshot:
    SaveScreenshot();
    break;
  case kMenuCopySettings:
    if (product) {
      // The product writes its state into a fresh element, and that element goes to the clipboard.
      // Pasting takes the same path backwards, with the same element name.
      NXmlElement settings{Ansi("settings")};
      product->StorePresetDocument(settings, NString());
      NClipboard::CopyXml(settings, false);
    }
    break;
  case kMenuPasteSettings:
    if (product) {
      NXmlElement settings{Ansi("settings")};
      NClipboard::PasteXml(settings);
      product->ApplyPresetDocument(settings, NString());
    }
    break;
  case kMenuGPU:
    // Any value other than 0 counts as on, matching the check mark: 0 becomes 2, and both 1 and 2
    // become 0. The setting is stored before it is saved, so the saved state is the new one.
    GpuSettings().Enable.store(GpuSettings().Enable.load() == 0 ? 2 : 0);
    SaveGlobalGuiSettings();
    break;
  case kMenuSleepOnSilence:
    PluginProcessState().sleepOnSilence.store(!PluginProcessState().sleepOnSilence.load());
    SaveGlobalGuiSettings();
    break;
  case kMenuTabletMode:
    GpuSettings().TabletMode.store(!GpuSettings().TabletMode.load());
    SaveGlobalGuiSettings();
    break;
  default: // the status line and anything else
    break;
  }
}

NString NAudioPluginEditor::GetProductPageAddress() const {
  // The address ends in a slash, which GetVersionCheckAddress relies on when it appends its own
  // part directly.
  return Cat({Ansi(kVendorWebAddress), Ansi("/"), Plugin->GetProductName(), Ansi("/")});
}

NString NAudioPluginEditor::GetVersionCheckAddress() const {
  return Cat({GetProductPageAddress(), Ansi("version-check?v="), Ansi(kVersionText)});
}

void NAudioPluginEditor::ZoomTo(int32_t percent) {
  // Dividing by 200 makes 100% half the design picture's pixels at a display scale of 1. For a
  // 1600 x 900 design, 150% gives the factor 0.75 and thus 1200 x 675; at a scale of 2, 100% gives
  // the full 1600 x 900.
  const double factor = percent * GetDisplayScale() / 200.0;
  const NSize design = GetDesignSize();
  SetSize(static_cast<int32_t>(std::lround(design.Width * factor)),
          static_cast<int32_t>(std::lround(design.Height * factor)));
}

void NAudioPluginEditor::SaveScreenshot() {
  NBitmap bitmap;
  // The picture is taken before the file dialog opens, so the dialog cannot appear in it.
  TakeWindowScreenshot(bitmap);
  NString path = AskScreenshotFile(*this, true, Ansi("SaveScreenshot"), Ansi("Save screenshot"),
                                   Ansi("PNG files"), Ansi("png"));
  if (path.IsEmpty()) return;
  // Only a name without an extension is completed: "shot" becomes "shot.png", while "shot.jpg"
  // keeps its name and still receives PNG data.
  if (NFile::GetExtension(path).IsEmpty()) path.Append(Ansi(".png"));
  SavePNG(bitmap, path);
}

// The modular host's part of the state document: the lanes whose output is
// off, and one "Plugin" element per module with its cell and settings. A load
// replaces every module; it also takes the modular content under "band0" and
// turns a single effect's state into a one-module grid.

#include <algorithm>

#include "core/containers/NException.h"
#include "core/module/NSystemMessageBox.h"
#include "io/store/NStoreContext.h"
#include "io/xml/NXmlElement.h"
#include "modular/NAudioPluginModular.h"
#include "text/format/NFormat.h"

namespace {

// Joins the two without a separator, so ("Output", 3) gives "Output3". Storing and loading both
// build their element names here, which keeps them equal.
NString Numbered(const char* text, int32_t number) {
  NString result = NString::FromAnsi(text);
  result.Append(NString::FromInt(number, 10, 0, u' '));
  return result;
}

// Each search resumes where the last match was cut out, since the text behind it has moved up to
// that position.
void RemoveEveryNoCase(NString& text, const NString& pattern) {
  for (int32_t at = text.FindNoCase(pattern, 0); at >= 0; at = text.FindNoCase(pattern, at))
    text.Replace(at, pattern.Length(), NString());
}

// The module type a single effect's state element names: the element name
// without the class prefix, "MultiBand", "settings" and a band-split "MB".
NString EffectTypeName(NString name) {
  if (!name.IsEmpty() && name.UnitAt(0) == u'N') name = name.Mid(1, name.Length() - 1);
  return name;
}

// Kept apart from EffectTypeName because the own-name check in ConvertEffectState needs the name
// without its prefix but otherwise whole. "FilterMultiBandsettings" becomes "Filter", and so does
// "FilterMB". The "MB" must be upper case at the very end, with at least one character before it,
// so a name is never emptied by that step.
NString StripEffectDecorations(NString name) {
  RemoveEveryNoCase(name, NString("MultiBand"));
  RemoveEveryNoCase(name, NString("settings"));
  const int32_t length = name.Length();
  if (length >= 3 && name.UnitAt(length - 2) == u'M' && name.UnitAt(length - 1) == u'B')
    name = name.Mid(0, length - 2);
  return name;
}

} // namespace

// Writing ends with the base's store; reading goes on through a full rebuild of the grid and calls
// the base last, once the modules and the routing exist. The base gets the original context even
// when the modules came from "band0".
void NAudioPluginModular::Store(const NStoreContext& context) {
  if (context.IsWriting()) {
    StoreGrid(context);
    NAudioPlugin::Store(context);
    return;
  }
  ResetForLoad(context);
  NXmlElement* source = context.element;
  if (!source->HasSubItem("Plugins")) {
    NXmlElement* band = source->FindSubItem("band0");
    if (band && band->HasSubItem("Plugins")) source = band;
  }
  // The changing event goes out before the routing is freed and the first module is created, the
  // changed event after the last.
  NEventData self;
  self.source = this;
  NString failure, failureContext;
  try {
    GetStructureChangingEvent().ExecuteImmediately(self);
    FreeRouting();
    if (source->HasSubItem("Plugins"))
      LoadGrid(*source);
    else
      ConvertEffectState(context, *source);
  } catch (const NException& e) {
    // An NException ends the loading but not the method: the ids, the changed event and the new
    // routing still follow, so listeners that saw the first event also get the second. The text is
    // kept and added as a load message only after the rebuild.
    ShowMessageBox(e.GetMessage());
    FreeRouting();
    failure = e.GetMessage();
    failureContext = e.GetContext();
  }
  MakeModuleIdsUnique();
  GetStructureChangedEvent().ExecuteImmediately(self);
  RebuildRouting(true);
  if (!failure.IsEmpty()) AddLoadMessage(failure, failureContext);
  NAudioPlugin::Store(context);
}

void NAudioPluginModular::StoreGrid(const NStoreContext& context) {
  NXmlElement& element = *context.element;
  for (int32_t n = 0; n < lanes; ++n) {
    // Only lanes that are off leave a trace. For the others an "Enabled" from an earlier store is
    // removed, and the element goes too if nothing else is in it.
    NXmlElement& output = element.GetOrAddSubItem(Numbered("Output", n));
    if (outputLanes[static_cast<size_t>(n)] == 0)
      output.SetAttribute("Enabled", NVariant(false));
    else
      output.RemoveAttribute("Enabled");
    output.DeleteIfEmpty();
  }
  NXmlElement& plugins = element.GetOrAddSubItem("Plugins");
  // Without this, modules from an earlier store into the same element would be written twice or
  // come back after their removal.
  plugins.Clear();
  for (int32_t y = 0; y < rows; ++y)
    for (int32_t x = 0; x < lanes; ++x)
      if (Module* module = grid[static_cast<size_t>(x)][static_cast<size_t>(y)]) {
        NXmlElement& item = plugins.AddSubItem("Plugin");
        item.SetAttribute("X", NVariant(x));
        item.SetAttribute("Y", NVariant(y));
        module->Store(context.ForElement(item));
      }
}

void NAudioPluginModular::LoadGrid(NXmlElement& source) {
  for (int32_t n = 0; n < lanes; ++n) {
    NXmlElement& output = source.GetOrAddSubItem(Numbered("Output", n));
    // A missing attribute means on, the counterpart of StoreGrid, which writes it for lanes that
    // are off.
    outputLanes[static_cast<size_t>(n)] =
        !output.HasAttribute("Enabled") || output.GetAttribute().ToInt() != 0;
  }
  NXmlElement& plugins = source.GetRequiredSubItem("Plugins");
  // A module's store only adds inside its own element, so the walk holds.
  NXmlSubItemIterator it;
  for (it.Begin(plugins, NString("Plugin")); it.Next();)
    LoadModule(*it.Current());
}

void NAudioPluginModular::LoadModule(NXmlElement& element) {
  const int32_t x = element.GetRequiredAttribute("X").ToInt();
  const int32_t y = element.GetRequiredAttribute("Y").ToInt();
  const NString typeName = element.GetRequiredAttribute("Name").ToString();
  // Must come before CreateModule, as the cell indexes the grid. With 6 lanes, x may be 0 to 5. A
  // module outside is reported and skipped, and the walk in LoadGrid continues with the next one.
  if (x < 0 || x >= lanes || y < 0 || y >= rows) {
    AddLoadMessage(NFormat("Module {0} at lane {1}, row {2} lies outside the grid.")
                       .Arg(typeName)
                       .ArgInt(x)
                       .ArgInt(y)
                       .GetText(),
                   NString("Plugin"));
    return;
  }
  const NModularModuleType* type = FindModuleType(typeName);
  if (!type) {
    NString message("Module not found: ");
    message.Append(typeName);
    ShowMessageBox(message);
    return;
  }
  Module& module = CreateModule({x, y}, *type, false);
  // Flags of 0 lack the write bit, so the module reads its settings from the element.
  module.Store(NStoreContext(0, &element));
}

void NAudioPluginModular::ConvertEffectState(const NStoreContext& context, NXmlElement& source) {
  ShowMessageBox(NString("Modular with incorrect settings."));
  // No "Output" elements are read on this path, so every lane is switched on here.
  std::fill(outputLanes.begin(), outputLanes.end(), 1);
  NString name = EffectTypeName(source.GetName());
  // The host's own name carries the class prefix too.
  const NString ownName = GetName();
  // The modular host's own state without "Plugins" has no effect to convert, so the grid gets no
  // module.
  if (name.IsEmpty() || EqualsNoCase(name, ownName.Mid(1, ownName.Length() - 1))) return;
  name = StripEffectDecorations(name);
  // The replacement is looked up with the stripped name, so it has to come after the stripping and
  // before FindModuleType.
  if (const NString* replacement = FindEffectTypeName(name)) name = *replacement;
  const NModularModuleType* type = FindModuleType(name);
  // A nested modular host would convert the same state again, without end.
  if (!type || EqualsNoCase(type->Category, NString("Modular"))) return;
  Module& module = CreateModule({0, 1}, *type, false);
  // The element holds the effect's settings directly, so it goes to the plug-in and not through
  // Module::Store as in LoadModule.
  module.plugin->StoreSettings(NStoreContext(context.flags & NStoreContext::kWrite, &source));
  // With two inputs, the second one gets the last lane's index, 5 of 6 lanes.
  if (type->InputCount == 2) module.inputIndex[1] = lanes - 1;
}

// Ids that differ only in case count as equal. The earlier module keeps its id and the later one
// gets a new one made from its type's display name.
void NAudioPluginModular::MakeModuleIdsUnique() {
  auto& modules = GetHostedPlugins();
  for (size_t i = 0; i < modules.size(); ++i)
    for (size_t j = i + 1; j < modules.size(); ++j)
      if (EqualsNoCase(modules[i]->id, modules[j]->id)) {
        auto& later = static_cast<Module&>(*modules[j]);
        later.id = MakeUniqueId(later.type->DisplayName, &later);
      }
}

void NAudioPluginModular::ApplyQueuedBanks() {
  for (const auto& hosted : GetHostedPlugins()) {
    auto& module = static_cast<Module&>(*hosted);
    // The flag is cleared before the bank is applied, so a request that arrives meanwhile stays
    // queued for the next call.
    if (!module.bankQueued.exchange(false)) continue;
    module.ApplyCurrentBank();
    module.DriveBankSwitchesAgain();
  }
}

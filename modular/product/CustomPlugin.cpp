/*
 * Turns the embedded product definition into a configured plug-in. The constructor loads the
 * definition, and the later steps read their settings from its root element. CreateParameters
 * copies the counts into the configuration, ReadDefinitionOptions relies on those counts, and
 * Initialize loads the default graph before it looks up the modules and parameters that the
 * definition names. What these lookups find are plain pointers into the graph, so they have to be
 * repeated when a preset replaces modules.
 */
#include "modular/product/CustomPlugin.h"

#include <climits>

#include "core/threads/NEntryGuard.h"
#include "core/containers/NException.h"
#include "core/module/NModule.h"
#include "core/module/NSystemMessageBox.h"
#include "io/streams/NMemoryStream.h"
#include "io/xml/NXmlElement.h"
#include "modular/product/DefaultGraphBlock.h"
#include "modular/product/ProductDefinitionBlock.h"
#include "modular/product/ProductImages.h"
#include "multiparams/NMultiParameter.h"
#include "params/kinds/NParameterDouble.h"

namespace {

constexpr uint8_t kJoinsSubPluginParameters = 0x04; // option byte G
constexpr uint8_t kUsesMIDI = 0x02;                 // option byte A
constexpr int32_t kDefaultInterpolationLimit = 32;
constexpr int32_t kStyleColours = 4;

int32_t ReadInt(NXmlElement& element, const NXmlKey& key, int32_t fallback) {
  // HasAttribute also selects the attribute that GetAttribute, which takes no key, then reads. No
  // other lookup on the element may come between the two.
  return element.HasAttribute(key) ? element.GetAttribute().ToInt() : fallback;
}

NString Numbered(const char* stem, int32_t number) {
  NString text = NString::FromAnsi(stem);
  text.Append(NString::FromInt(number, 10, 0, u' '));
  return text;
}

void LoadEmbedded(NXmlElement& element, const EmbeddedBlock& block) {
  NMemoryStream stream;
  // The stream only reads the constant block.
  stream.Attach(const_cast<uint8_t*>(block.data), block.size);
  element.Load(stream);
}

// Defers the registry's rebuilds while the graph and its multiparameters
// load; the outermost guard builds it once as it ends.
class NParameterSortGuard {
public:
  // The old flag is read in the initialiser list, before the body sets it. A nested guard
  // therefore finds it already set and leaves the rebuild to the outer one.
  explicit NParameterSortGuard(NAudioPluginBase& plugin)
      : mPlugin(plugin),
        mWasDeferred((plugin.GetRegistryFlags() & NAudioPluginBase::kRebuildsDeferred) != 0) {
    plugin.SetRegistryFlag(NAudioPluginBase::kRebuildsDeferred, true);
  }
  ~NParameterSortGuard() {
    mPlugin.SetRegistryFlag(NAudioPluginBase::kRebuildsDeferred, mWasDeferred);
    if (mWasDeferred) return;
    // The destructor also runs when a step of Initialize raises. An exception leaving it would end
    // the process, so the empty handler drops an NException from the rebuild.
    NGuardedCall(
        "NParameterSortGuard", [&] { mPlugin.BuildParameterRegistry(true); }, [](NException&) {});
  }
  NParameterSortGuard(const NParameterSortGuard&) = delete;
  NParameterSortGuard& operator=(const NParameterSortGuard&) = delete;

private:
  NAudioPluginBase& mPlugin;
  bool mWasDeferred;
};

} // namespace

CustomPlugin::CustomPlugin(const NPluginDescription& description)
    : NModularTemplatePlugin(description) {
  SetNameAndCategory("Orvela", NString());
  // The definition object must exist before the block can be loaded into its root, and the feature
  // options can be read only after that load.
  NPluginDefinition& definition = CreateDefinition();
  UpdateABButtons();
  LoadEmbedded(definition.GetRoot(), GetProductDefinitionBlock());
  GetSharedRecord().featureOptions.Read(definition.GetRoot());
}

void CustomPlugin::CreateParameters() {
  NAudioPluginModular::CreateParameters();
  Configuration& config = Config();
  config.minChannels = 1;
  config.maxChannels = 2;
  config.optionP |= kOnlyMultiParametersPublic;
  config.optionG |= kJoinsSubPluginParameters;
  config.limit = INT_MAX;
  if (NModule* module = NAudioPlugin::GetModule()) module->SetProductName(GetPluginName());

  NXmlElement& root = Definition().GetRoot();
  // These replace the counts set by the template's constructor (100 multiparameters, 16
  // modulators, 128 controllers). A key the definition leaves out gives 0, not the template's
  // number.
  config.multiParameterCount = ReadInt(root, "multi", 0);
  config.modulatorCount = ReadInt(root, "mod", 0);
  config.controllerCount = ReadInt(root, "midi", 0);
  config.resetOnPreset = ReadInt(root, "resetonpreset", 0) != 0;
  // Any value of "sidechain" other than 0 gives two input buses, both active from the start. The
  // output bus count is passed back unchanged.
  const int32_t inputBuses = ReadInt(root, "sidechain", 0) != 0 ? 2 : 1;
  SetBusCounts(inputBuses, GetOutputBusCount());
  SetActiveInputBusCount(inputBuses);
  Definition().ReadProductOptions(*this);
  const int32_t limit = ReadInt(root, "smartinterpolation", kDefaultInterpolationLimit);
  GetSharedRecord().maxLFOBlockSize = limit;
  GetSharedRecord().maxLFOBlockSizeOffline = limit;
}

void CustomPlugin::ReadDefinitionOptions() {
  // The qualified name matters: a virtual call would reach this class's SetupChannels, which calls
  // this method again without end.
  NModularSubPlugin::SetupChannels();
  // Without MIDI controllers the product takes no MIDI from its host: the
  // modular host and the modulators just made mark the plug-in as using
  // MIDI, which the formats declare as a MIDI input.
  if (Config().controllerCount <= 0) Config().optionA &= static_cast<uint8_t>(~kUsesMIDI);
  MarkIgnoredMultiParameters();
}

void CustomPlugin::MarkIgnoredMultiParameters() {
  NXmlElement* ignored = Definition().GetRoot().FindSubItem("ignoremultiparameters");
  // Without the element the flags stay as they are, because the loop that switches them on runs
  // only when there is a list.
  if (!ignored) return;
  auto& multiParameters = GetMultiParameters();
  const auto count = static_cast<int64_t>(multiParameters.size());
  // Maps the definition's 1-based number to the vector's index, so 1 is entry 0. It checks nothing
  // itself; callers pass only 1..count.
  const auto multi = [&](int64_t number) -> NMultiParameter& {
    return static_cast<NMultiParameter&>(*multiParameters[static_cast<size_t>(number - 1)]);
  };
  for (int64_t number = 1; number <= count; ++number)
    multi(number).StorableFlag() = true;
  NStringArray pieces;
  ignored->GetValue().ToString().Split(u',', pieces, NString());
  for (int32_t i = 0; i < pieces.Count(); ++i) {
    NString piece = pieces[i];
    piece.TrimLeft();
    piece.TrimRight();
    // The number stays 64 bits wide until the range check, so no large value is cut down to a
    // valid index. With 8 multiparameters, " 7" is trimmed and marks entry 6, while 0 and 9 raise.
    const int64_t number = piece.LeadingInteger(0);
    if (number < 1 || number > count)
      NException::Raise("Incorrect ignore multiparameters settings.");
    multi(number).StorableFlag() = false;
    multi(number).StorableInPresets() = false;
  }
}

void CustomPlugin::Initialize() {
  NModularTemplatePlugin::Initialize();
  NParameterSortGuard guard(*this);
  LoadDefaultGraph();
  // The graph's multiparameter settings carry their own "Storable".
  MarkIgnoredMultiParameters();
  // The graph's module settings need not agree with its multiparameters
  // (band 1's gain): a fresh instance plays what its parameters show, as a
  // state load does.
  DriveMultiParameters(false);
  SetBypass(false);
  NXmlElement& root = Definition().GetRoot();
  // Without the attribute the base's latency setting stays; a value of 0 switches the reporting
  // off.
  if (root.HasAttribute("latencyreporting")) SetLatencyReporting(root.GetAttribute().ToInt() != 0);
  // This and the two lookups below need the modules of the default graph, so they must follow
  // LoadDefaultGraph. Here a missing module or ceiling parameter is an error, whereas StorePreset
  // tolerates both.
  ReadStoredModules(false);
  FindCeilingParameter(true);
  Definition().ReadPresetSystems(
      static_cast<int32_t>(GetMultiParameters().size()),
      [this](const NString& id) -> NAudioPlugin& { return *FindModule(id).plugin; });
}

void CustomPlugin::LoadDefaultGraph() {
  NXmlElement graph(NString("NXXXsettings"));
  LoadEmbedded(graph, GetDefaultGraphBlock());
  // Calls the modular host's Store by name, because CustomPlugin::Store handles the product's own
  // keys and not the graph. An NException from the load also passes on to the caller here instead
  // of ending the load quietly.
  NAudioPluginModular::Store(NStoreContext(0, &graph));
}

// A "storemodule" element's value is the module's id; its "id" names the
// entry. With skipMissing an id no module has leaves its entry out (a preset
// can bring other modules), else it raises.
void CustomPlugin::ReadStoredModules(bool skipMissing) {
  std::vector<NStoredModule>& entries = Definition().GetStoredModules();
  // Emptied first, so a repeated call neither doubles the entries nor keeps pointers to replaced
  // modules.
  entries.clear();
  NXmlSubItemIterator it;
  for (it.Begin(Definition().GetRoot(), NString("storemodule")); it.Next();) {
    NXmlElement& element = *it.Current();
    const NString id = element.GetValue().ToString();
    NAudioPlugin* module = nullptr;
    if (!skipMissing) {
      module = FindModule(id).plugin.get();
    } else {
      module = FindHostedModule(id);
      if (!module) continue;
    }
    // An element without "id" is named by its module id, and "presets" counts as 1 when it is
    // absent.
    entries.push_back({element.GetAttributeText("id", id), module, ReadInt(element, "presets", 1)});
  }
}

NAudioPlugin* CustomPlugin::FindHostedModule(const NString& id) const {
  NAudioPlugin* found = nullptr;
  for (const auto& hosted : GetHostedPlugins())
    if (EqualsNoCase(hosted->id, id)) found = hosted->plugin.get();
  return found;
}

void CustomPlugin::FindCeilingParameter(bool required) {
  // Cleared before the search, so that a missing attribute or a failed lookup never leaves a
  // pointer to a parameter of a replaced module.
  mCeilingParameter.store(nullptr, std::memory_order_relaxed);
  NXmlElement& root = Definition().GetRoot();
  if (!root.HasAttribute("CeilingParam")) return;
  const int32_t index = FindParameter(root.GetAttribute().ToString());
  // Only a number parameter has a level to answer.
  auto* ceiling =
      index >= 0 ? dynamic_cast<NParameterDouble*>(GetParameterRecord(index).parameter) : nullptr;
  // StorePreset passes false, so a preset without the parameter stores null and GetMeterLevel
  // falls back to the base's level.
  if (!ceiling && required) NException::Raise("Ceiling parameter has not been found.");
  mCeilingParameter.store(ceiling, std::memory_order_relaxed);
}

void CustomPlugin::UpdatePublicParameters() {
  NModularTemplatePlugin::UpdatePublicParameters();
  auto& multiParameters = GetMultiParameters();
  // The lower bound of 0 keeps a negative count from turning into a huge unsigned one, which would
  // leave every multiparameter public. With 20 multiparameters and a count of 8, entries 8 to 19
  // lose the public flag.
  const auto publicCount =
      static_cast<size_t>(std::max(ReadPublicMultiCount(Definition().GetRoot()), 0));
  for (size_t i = publicCount; i < multiParameters.size(); ++i)
    multiParameters[i]->GetHostParameter().SetFlag(0, NParameterBase::kPublic, false);
}

double CustomPlugin::GetMeterLevel() {
  // Loaded once into a local, so the null test and the use below see the same pointer.
  NParameterDouble* ceiling = mCeilingParameter.load(std::memory_order_relaxed);
  if (!ceiling) return NModularTemplatePlugin::GetMeterLevel();
  double start = 0, step = 0;
  // Only the start of the ramp is the answer; the step is fetched because the call delivers both.
  ceiling->GetRamp(1, start, step, 1.0);
  return start;
}

bool CustomPlugin::SetupStyle() {
  try {
    NXmlElement settings(NString("Style"));
    NXmlElement& root = Definition().GetRoot();
    for (int32_t i = 0; i < kStyleColours; ++i) {
      const NString key = Numbered("color", i);
      // A colour the definition lacks is left out of the settings instead of being sent as an
      // empty value.
      if (root.HasAttribute(key))
        settings.SetAttribute(Numbered("MainColor", i), NVariant(root.GetAttribute().ToString()));
    }
    // Without a module there is no style to set up, and the result is still true.
    if (NModule* module = NAudioPlugin::GetModule()) module->InitializeGui(settings);
    return true;
  } catch (NException&) {
    ShowMessageBox(NString("Could not load the required resources. The software hasn't been "
                           "installed correctly. Please reinstall the software and contact our "
                           "support if that doesn't help."));
    return false;
  }
}

std::unique_ptr<NPluginEditorWindow> CustomPlugin::CreateEditorWindow(NControl* parent,
                                                                      const NString& name) {
  RegisterProductImages();
  const auto create = PluginChildCreators().editor;
  if (!create) return nullptr;
  std::unique_ptr<NPluginEditor> editor = create(*this, parent, name);
  // Built only after the creator has handed over the editor. If BuildGUI raises, the unique_ptr
  // deletes the half-built editor on the way out.
  if (editor) editor->BuildGUI();
  return editor;
}

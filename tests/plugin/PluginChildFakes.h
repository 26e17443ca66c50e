/*
 * Gives plug-in tests lightweight children, so that a plug-in can be built, run and stored while
 * the test sees what was asked of each child. ScopedCreators puts factories into the global
 * creator table; a plug-in made in its scope takes its children from there, and the factories and
 * some of the fakes count in gMade. The fakes register TestParameter objects, several under names
 * built from an index, and keep what they are told in public fields, which a test can also set to
 * steer their answers. The table has to be filled before a plug-in asks it for children.
 */
#pragma once
// Fakes of the objects a plug-in makes for later subsystems (each with the
// parameters it registers, its links and bindings), a creator table that
// makes them and counts what it made, a window whose contents throw when
// they are destroyed, and a window that answers menus as scripted.

#include <algorithm>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "PluginTestSupport.h"
#include "TestText.h"
#include "core/containers/NException.h"
#include "io/xml/NXmlElement.h"
#include "plugin/object/NAudioPlugin.h"
#include "plugin/registry/NParamLock.h"
#include "plugin/children/NPluginChildCreators.h"
#include "plugin/children/NPluginEditorWindow.h"

namespace pluginfakes {

// Counts for the current ScopedCreators, whose constructor zeroes them. Its destructor leaves them
// alone, so a test can still read them after the scope has closed. modulators rises in
// ApplyInitialSettings and not in the factory, so it counts modulators that were given their
// initial settings; highIdModulators and notesReset likewise count calls made on the fakes.
struct Made {
  int multiParameters = 0, modulators = 0, midiControllers = 0, noteControllers = 0;
  int arpeggiators = 0, parameterLocks = 0, highIdModulators = 0, notesReset = 0;
};
// Global because the factories capture nothing and the fakes hold no pointer to the scope.
inline Made gMade;

// What the state fakes store: one integer attribute each, so that the
// document shows where and in which order each store ran.
inline void StoreOne(const NStoreContext& context, const char* key, int32_t& value) {
  // value is a mutable reference because one Store method serves both for writing a document and
  // for reading it back.
  StoreScalar(context, NXmlKey(NString::FromAnsi(key)), value, 0);
}

// Links named by registry index; a resolve is counted.
template <class Base>
struct FakeLinkOwner : Base {
  void ResolveLinks() override { ++resolved; }
  int32_t GetLinkCount() const override { return static_cast<int32_t>(links.size()); }
  // link must lie between 0 and GetLinkCount() - 1; the vector is indexed without a range check.
  int32_t GetLinkTarget(int32_t link) const override { return links[static_cast<size_t>(link)]; }
  // Drops the links; true when there were any.
  bool DropLinks() {
    const bool had = !links.empty();
    links.clear();
    return had;
  }
  std::vector<int32_t> links;
  int resolved = 0;
};

// Its host parameter is "Multi <index + 1>", public. Its settings are
// "Mode", its parameters "Amount"; the value travels in the compact form.
struct FakeMultiParameter : FakeLinkOwner<NPluginMultiParameter> {
  // The name counts from one: index 0 gives "Multi 1". The host parameter has no owner, and
  // RegisterParameters is what hands it to a plug-in. owner may stay null as long as controls is
  // empty, since only RegisterControllers follows it.
  explicit FakeMultiParameter(int32_t index = 0, NAudioPlugin* owner = nullptr)
      : host(nullptr, ("Multi " + std::to_string(index + 1)).c_str()), owner(owner) {}
  NParameterBase& GetHostParameter() override { return host; }
  void RegisterParameters(NAudioPluginBase& plugin) override {
    plugin.RegisterParameter(host, NString());
  }
  bool ClearLinks() override { return DropLinks(); }
  void SetSampleRate(double value) override { rate = value; }
  bool HasActiveLink() const override { return activeLink; }
  int32_t GetKind() const override { return kind; }
  void UpdateFromMeter() override { ++meterUpdates; }
  void AdvanceBlock(int32_t samples) override { advanced += samples; }
  bool IsInUse() const override { return inUse; }
  void StoreSettings(const NStoreContext& context) override {
    StoreOne(context, "Mode", mode);
    // Kept so that a test can see which context flags were passed down to the child.
    settingsFlags = context.flags;
  }
  void StoreParameters(const NStoreContext& context) override {
    StoreOne(context, "Amount", amount);
  }
  // Resets only what the two store methods write; value, links and the controller sets stay as
  // they are.
  void ResetToDefaults() override {
    mode = amount = 0;
    ++resets;
  }
  void ClearControllerSet() override { controllers.clear(); }
  // Enters index into the sets of the multiparameters it controls.
  void RegisterControllers(int32_t index) override;
  double GetValue() const override { return value; }
  // A randomizer trigger refuses for both kinds of document. Otherwise presetDocument picks which
  // of the two flags answers, so a test can allow a value in one kind and refuse it in the other.
  bool TakesStoredValue(bool presetDocument) const override {
    return !randomizerTrigger && (presetDocument ? storableInPresets : storable);
  }
  bool ControlsMultiParameters() const override { return !controls.empty(); }
  // Clamps into the range: with the default 0 to 1, a stored 1.5 becomes 1. minimum must not
  // exceed maximum, which std::clamp requires. changed is set even when the value stays the same,
  // so it tells that a load came, not that it made a difference.
  void LoadValue(double stored) override {
    value = std::clamp(stored, minimum, maximum);
    changed = true;
  }
  void RefreshStepCount() override { ++refreshes; }
  void Update(bool, bool) override { ++updates; }

  TestParameter host;
  NAudioPlugin* owner;
  double rate = 0;
  bool activeLink = false;
  int32_t kind = 0;
  int meterUpdates = 0;
  int32_t advanced = 0;
  bool inUse = false;
  int32_t mode = 0, amount = 0;
  uint32_t settingsFlags = 0;
  int resets = 0, refreshes = 0, updates = 0;
  // The indexes of the multiparameters its links target, and of those
  // that control it.
  std::vector<int32_t> controls, controllers;
  double value = 0, minimum = 0, maximum = 1;
  bool storable = true, storableInPresets = true, randomizerTrigger = false, changed = false;
};

// Carries the relation from the controlling side to the controlled one. If multiparameter 0 has
// controls {2}, RegisterControllers(0) adds 0 to the controllers of multiparameter 2. Entries are
// added and none removed, so sets left from an earlier pass have to be emptied with
// ClearControllerSet first. With controls present, owner must be set and each target must be a
// valid index into its multiparameters.
inline void FakeMultiParameter::RegisterControllers(int32_t index) {
  for (int32_t target : controls) {
    // The cast holds only while the owner's multiparameters came from ScopedCreators, whose
    // factory makes this type.
    auto& set =
        static_cast<FakeMultiParameter&>(*owner->GetMultiParameters()[static_cast<size_t>(target)])
            .controllers;
    // Two links to the same target must enter index once, so the set is searched before it grows.
    if (std::find(set.begin(), set.end(), index) == set.end()) set.push_back(index);
  }
}

// Registers "LFO <index + 1> - Rate" as public. Its settings are "Shape",
// its parameter list "Depth".
struct FakeModulator : FakeLinkOwner<NPluginModulator> {
  // Index 0 gives the section "LFO 1". The section is kept apart from the parameter's own name and
  // meets it only at registration.
  explicit FakeModulator(int32_t index = 0)
      : section(NString::FromAnsi(("LFO " + std::to_string(index + 1)).c_str())),
        rateParameter(nullptr, "Rate") {}
  void SetParameterIdBase(int32_t base) override {
    // Only a base equal to the plug-in's high one is counted; the base itself is not kept.
    if (base == NAudioPlugin::kHighParameterIdBase) ++gMade.highIdModulators;
  }
  void ApplyInitialSettings() override { ++gMade.modulators; }
  bool IsEnabled() const override { return enabled; }
  bool RunsPerBlock() const override { return perBlock; }
  void RegisterParameters(NAudioPluginBase& plugin) override {
    plugin.RegisterParameterAs(rateParameter, section, 0, 1, false);
  }
  bool ClearLinks() override { return DropLinks(); }
  void SetSampleRate(double value) override { rate = value; }
  void SetupChannels(int32_t count) override { channels = count; }
  NMIDIProcessorBase& GetMIDIProcessor() override { return midi; }
  // Leaves the audio buffers alone. rendered adds up over the blocks, so blocks of 64 and 32
  // samples give 96, while blockChannels keeps the count of the last block only.
  void ProcessBlock(float**, int32_t samples, int32_t count) override {
    rendered += samples;
    blockChannels = count;
  }
  void ProcessUpdate() override { ++updates; }
  bool HasEnabledLink() const override { return enabledLink; }
  void StoreSettings(const NStoreContext& context) override { StoreOne(context, "Shape", shape); }
  void StoreParameters(const NStoreContext& context) override { StoreOne(context, "Depth", depth); }
  void ResetToDefaults() override {
    shape = depth = 0;
    ++resets;
  }
  bool enabledLink = false;
  int32_t shape = 0, depth = 0;
  int resets = 0;
  NString section;
  TestParameter rateParameter;
  NMIDIProcessorBase midi;
  bool enabled = false, perBlock = false;
  double rate = 0;
  int32_t channels = 0;
  int32_t rendered = 0, blockChannels = 0;
  int updates = 0;
};

// A binding with a target name; the index starts unresolved (-2).
template <class Base>
struct FakeBinding : Base {
  NString GetTargetName() const override { return target; }
  int32_t GetTargetIndex() const override { return index; }
  void SetTargetIndex(int32_t value) override { index = value; }
  // Writes nothing, so a binding leaves no mark in a stored document.
  void Store(const NStoreContext&) override {}
  NString target;
  int32_t index = -2;
};

// Registers "Controller <index + 1>".
struct FakeMIDIController : FakeBinding<NPluginMIDIController> {
  // The final false makes the parameter private, unlike the host parameter of a multiparameter.
  explicit FakeMIDIController(int32_t index)
      : parameter(nullptr, ("Controller " + std::to_string(index + 1)).c_str(), false) {}
  void RegisterParameters(NAudioPluginBase& plugin) override {
    plugin.RegisterParameter(parameter, NString());
  }
  bool IsEnabled() const override { return false; }
  int32_t GetSourceItem() const override { return 0; }
  int32_t GetChannel() const override { return 0; }
  void Apply(double, int32_t, int32_t) noexcept override {}
  TestParameter parameter;
};
struct FakeNoteController : FakeBinding<NPluginNoteController> {
  void RegisterParameters(NAudioPluginBase&) override {}
  bool OnNote(const NMIDINoteEvent&, double) noexcept override { return false; }
  void OnPitchBend(int32_t, int32_t, double) noexcept override {}
};
// Its Store can be told to fail, so that a test can see how the caller copes when a child throws
// in the middle of storing a plug-in.
struct FakeArpeggiator : NPluginArpeggiator {
  bool IsEnabled() const override { return false; }
  int32_t GetOutputChannel() const override { return 0; }
  NMIDIProcessorBase& GetMIDIPart() override { return midi; }
  NMIDIProcessorBase midi;
  FakeArpeggiator() : parameter(nullptr, "Arp rate", false) {}
  void ResetNotes() override { ++gMade.notesReset; }
  void Process(int32_t samples) override { processed += samples; }
  void RegisterParameters(NAudioPluginBase& plugin, int32_t base) override {
    idBase = base;
    plugin.RegisterParameter(parameter, NString());
  }
  // kNException raises an NException and kSystem a std::runtime_error, so a test can reach the
  // handling of either kind; kNone stores normally.
  enum Failure { kNone, kNException, kSystem };
  void Store(const NStoreContext& context, bool withParameters) override {
    // The failures come before anything is written, so a failed store adds no "Pattern" and leaves
    // storedWithParameters as the last successful one set it.
    if (failure == kNException) NException::Raise("Arp gone.");
    if (failure == kSystem) throw std::runtime_error("arp fault");
    StoreOne(context, "Pattern", pattern);
    storedWithParameters = withParameters;
  }
  TestParameter parameter;
  // Stays -1 until RegisterParameters has run.
  int32_t idBase = -1;
  int32_t processed = 0;
  int32_t pattern = 0;
  bool storedWithParameters = false;
  Failure failure = kNone;
};
struct FakeWindow : NPluginEditorWindow {
  bool IsShown() const override { return shown; }
  void Repaint() override { ++repaints; }
  void Relayout() override { ++relayouts; }
  bool shown = true;
  int repaints = 0, relayouts = 0;
};

// An editor window that answers each menu with the scripted choice and
// records what it was asked to show.
struct ScriptedWindow : NPluginEditorWindow {
  struct Shown {
    std::string title, text;
  };
  bool IsShown() const override { return shown; }
  // The items are recorded before the answer is given, one entry per menu, so menus.size() tells
  // how many were shown. An empty choice, which is the default, is returned as it is.
  std::optional<int32_t> ShowPopupMenu(const std::vector<NPopupMenuItem>& items) override {
    menus.push_back(items);
    return choice;
  }
  // content comes first here and title second, the reverse of RunMultiLineDialog. Both methods
  // store the title first, so the entries of the two lists read alike.
  void ShowInformation(const NString& content, const NString& title) override {
    information.push_back({Printable(title), Printable(content)});
  }
  void RunMultiLineDialog(const NString& title, const NString& text) override {
    dialogs.push_back({Printable(title), Printable(text)});
  }
  bool shown = true;
  std::optional<int32_t> choice;
  std::vector<std::vector<NPopupMenuItem>> menus;
  std::vector<Shown> information, dialogs;
};
// holds is a balance and is back at 0 once each BeginHold has met its EndHold. ResolveLinks and
// ResolveTargets both raise resolved, so that count is the sum of the two.
struct FakeParamLock : FakeLinkOwner<NPluginParamLock> {
  void Store(const NStoreContext& context) override { StoreOne(context, "Locked", locked); }
  void BeginHold() override { ++holds; }
  void EndHold() override { --holds; }
  void ResolveTargets() override { ++resolved; }
  int32_t locked = 0;
  int holds = 0;
};

// A link of the real lock list stored as "Parameter" with its target's name.
struct FakeParameterLink : NPluginParameterLink {
  // owner is kept by reference and must outlive the link. Nothing is resolved here: index stays -1
  // until ResolveTarget runs, which FakeParameterLinkSet::Add sees to at once.
  FakeParameterLink(NAudioPluginBase& owner, NString name) : owner(owner), name(std::move(name)) {}
  int32_t GetTargetIndex() const override { return index; }
  bool IsEnabled() const override { return enabled; }
  double GetMinimum() const override { return minimum; }
  double GetMaximum() const override { return maximum; }
  bool ResolveTarget() override {
    // A link without a name is switched off and points at index 0; the comma expression does both
    // and then returns false.
    if (name.IsEmpty()) return enabled = false, index = 0, false;
    // Any name that is not empty gives true, whatever index the translation yields, so the index
    // is what tells which parameter was found.
    index = owner.TranslateOldParameterName(name);
    return true;
  }
  NAudioPluginBase& owner;
  NString name;
  int32_t index = -1;
  bool enabled = true;
  double minimum = 0, maximum = 1;
};

struct FakeParameterLinkSet : NPluginParameterLinkSet {
  explicit FakeParameterLinkSet(NAudioPluginBase& owner) : owner(owner) {}
  int32_t GetCount() const override { return static_cast<int32_t>(links.size()); }
  NPluginParameterLink& GetLink(int32_t i) override { return *links[static_cast<size_t>(i)]; }
  // Writing adds one "Parameter" element per link, in list order. Reading replaces the list
  // instead of extending it, and each link is resolved as soon as it is read, so names are
  // translated against the owner's registry as it stands at that moment.
  void StoreLinks(const NStoreContext& context) override {
    const NString kLink("Parameter");
    NXmlElement& element = *context.element;
    if (context.IsWriting()) {
      for (auto& link : links)
        element.AddSubItem(kLink).SetAttribute("Name", NVariant(link->name));
      return;
    }
    links.clear();
    NXmlSubItemIterator it;
    for (it.Begin(element, kLink); it.Next();)
      Add(it.Current()->GetAttributeText("Name", NString()));
  }
  void Clear() override { links.clear(); }
  // A new link to the parameter named name, resolved.
  FakeParameterLink& Add(const NString& name) {
    // Each link has its own allocation, so the reference returned stays valid when the vector
    // grows. Clear, or reading a document, ends it.
    links.push_back(std::make_unique<FakeParameterLink>(owner, name));
    links.back()->ResolveTarget();
    return *links.back();
  }
  NAudioPluginBase& owner;
  std::vector<std::unique_ptr<FakeParameterLink>> links;
};
// Fills the process-wide creator table for the scope, then empties it.
class ScopedCreators {
public:
  // realParamLock: the plug-ins get the core's list over fake links.
  explicit ScopedCreators(bool realParamLock = false) {
    // Zeroed first, so that the counts cover this scope alone. Scopes must not overlap: a second
    // one zeroes the counts of the first, and whichever ends first empties the table for both.
    gMade = Made();
    NPluginChildCreators& creators = PluginChildCreators();
    creators.multiParameter = [](NAudioPlugin& owner,
                                 int32_t index) -> std::unique_ptr<NPluginMultiParameter> {
      ++gMade.multiParameters;
      // The owner is passed on because RegisterControllers reaches the other multiparameters
      // through it.
      return std::make_unique<FakeMultiParameter>(index, &owner);
    };
    creators.modulator = [](NAudioPlugin&, int32_t index) -> std::unique_ptr<NPluginModulator> {
      // Nothing is counted here, since the fake counts itself in ApplyInitialSettings.
      return std::make_unique<FakeModulator>(index);
    };
    creators.midiController = [](NAudioPlugin&,
                                 int32_t index) -> std::unique_ptr<NPluginMIDIController> {
      ++gMade.midiControllers;
      return std::make_unique<FakeMIDIController>(index);
    };
    creators.noteController = [](NAudioPlugin&, int32_t) -> std::unique_ptr<NPluginNoteController> {
      ++gMade.noteControllers;
      return std::make_unique<FakeNoteController>();
    };
    creators.arpeggiator = [](NAudioPlugin&) -> std::unique_ptr<NPluginArpeggiator> {
      ++gMade.arpeggiators;
      return std::make_unique<FakeArpeggiator>();
    };
    creators.parameterLock = [](NAudioPlugin&) -> std::unique_ptr<NPluginParamLock> {
      ++gMade.parameterLocks;
      return std::make_unique<FakeParamLock>();
    };
    // Replaces the factory set just above: the real NParamLock runs, and only its links are fakes.
    // parameterLocks counts either kind.
    if (realParamLock)
      creators.parameterLock = [](NAudioPlugin& owner) -> std::unique_ptr<NPluginParamLock> {
        ++gMade.parameterLocks;
        return std::make_unique<NParamLock>(owner, std::make_unique<FakeParameterLinkSet>(owner));
      };
  }
  // A table that was filled before the scope is not brought back.
  ~ScopedCreators() { PluginChildCreators() = NPluginChildCreators(); }
  // The destructor of a copy would empty the table while the first object still relies on it.
  ScopedCreators(const ScopedCreators&) = delete;
  ScopedCreators& operator=(const ScopedCreators&) = delete;
};

// An editor window whose contents throw as they are destroyed: an
// NException, or (system) anything else.
struct ThrowingWindow : NPluginEditorWindow {
  explicit ThrowingWindow(bool system) : system(system) {}
  void DestroyContents() {
    if (system) throw std::runtime_error("window fault");
    NException::Raise("Window gone.");
  }
  bool system;
};

} // namespace pluginfakes

#pragma once
// Fakes of the objects a plug-in makes for later subsystems (each with the
// parameters it registers, its links and bindings), a creator table that
// makes them and counts what it made, a window whose contents throw when
// they are destroyed, and a window that answers menus as scripted.

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "PluginTestSupport.h"
#include "TestText.h"
#include "core/NException.h"
#include "plugin/NAudioPlugin.h"
#include "plugin/NPluginChildren.h"

namespace pluginfakes {

struct Made {
  int multiParameters = 0, modulators = 0, midiControllers = 0, noteControllers = 0;
  int arpeggiators = 0, parameterLocks = 0, highIdModulators = 0, notesReset = 0;
};
inline Made gMade;

// Links named by registry index; a resolve is counted.
template <class Base>
struct FakeLinkOwner : Base {
  void ResolveLinks() override { ++resolved; }
  int32_t GetLinkCount() const override { return static_cast<int32_t>(links.size()); }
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

// Its host parameter is "Multi <index + 1>", public.
struct FakeMultiParameter : FakeLinkOwner<NPluginMultiParameter> {
  explicit FakeMultiParameter(int32_t index = 0)
      : host(nullptr, ("Multi " + std::to_string(index + 1)).c_str()) {}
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
  TestParameter host;
  double rate = 0;
  bool activeLink = false;
  int32_t kind = 0;
  int meterUpdates = 0;
  int32_t advanced = 0;
};

// Registers "LFO <index + 1> - Rate" as public.
struct FakeModulator : FakeLinkOwner<NPluginModulator> {
  explicit FakeModulator(int32_t index = 0)
      : section(NString::FromAnsi(("LFO " + std::to_string(index + 1)).c_str())),
        rateParameter(nullptr, "Rate") {}
  void SetParameterIdBase(int32_t base) override {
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
  void ProcessBlock(float**, int32_t samples, int32_t count) override {
    rendered += samples;
    blockChannels = count;
  }
  void ProcessUpdate() override { ++updates; }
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
  NString target;
  int32_t index = -2;
};

// Registers "Controller <index + 1>".
struct FakeMIDIController : FakeBinding<NPluginMIDIController> {
  explicit FakeMIDIController(int32_t index)
      : parameter(nullptr, ("Controller " + std::to_string(index + 1)).c_str(), false) {}
  void RegisterParameters(NAudioPluginBase& plugin) override {
    plugin.RegisterParameter(parameter, NString());
  }
  TestParameter parameter;
};
struct FakeNoteController : FakeBinding<NPluginNoteController> {};
struct FakeArpeggiator : NPluginArpeggiator {
  FakeArpeggiator() : parameter(nullptr, "Arp rate", false) {}
  void ResetNotes() override { ++gMade.notesReset; }
  void Process(int32_t samples) override { processed += samples; }
  void RegisterParameters(NAudioPluginBase& plugin, int32_t base) override {
    idBase = base;
    plugin.RegisterParameter(parameter, NString());
  }
  TestParameter parameter;
  int32_t idBase = -1;
  int32_t processed = 0;
};
struct FakeParamLock : FakeLinkOwner<NPluginParamLock> {};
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
  std::optional<int32_t> ShowPopupMenu(const std::vector<NPopupMenuItem>& items) override {
    menus.push_back(items);
    return choice;
  }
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

// Fills the process-wide creator table for the scope, then empties it.
class ScopedCreators {
public:
  ScopedCreators() {
    gMade = Made();
    NPluginChildCreators& creators = PluginChildCreators();
    creators.multiParameter = [](NAudioPlugin&,
                                 int32_t index) -> std::unique_ptr<NPluginMultiParameter> {
      ++gMade.multiParameters;
      return std::make_unique<FakeMultiParameter>(index);
    };
    creators.modulator = [](NAudioPlugin&, int32_t index) -> std::unique_ptr<NPluginModulator> {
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
  }
  ~ScopedCreators() { PluginChildCreators() = NPluginChildCreators(); }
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

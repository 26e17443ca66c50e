// The product's state: its own keys and the A/B snapshots, never the graph
// (Initialize loads that every time); and its presets, the modular host's
// settings.

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <new>
#include <vector>

#include "core/containers/NException.h"
#include "core/threads/NEntryGuard.h"
#include "core/threads/NScopedLock.h"
#include "io/store/NStoreContext.h"
#include "io/xml/NXmlElement.h"
#include "modular/product/CustomPlugin.h"
#include "multiparams/NMultiParameter.h"
#include "text/format/NFormat.h"
#include "text/format/NFormatScanner.h"

namespace {

constexpr const char* kEntryName = "CustomPlugin::Store";

// A folder a state names lies inside its system's preset folder: relative
// and without a ".." part, so a host's chunk cannot point the preset files
// elsewhere.
bool IsInsidePresetFolder(const NString& folder) {
  if (folder.IsEmpty()) return true;
  const char16_t first = folder.UnitAt(0);
  if (first == u'/' || first == u'\\') return false;
  if (folder.Length() >= 2 && folder.UnitAt(1) == u':') return false;
  int32_t start = 0;
  for (int32_t i = 0; i <= folder.Length(); ++i) {
    const bool end = i == folder.Length() || folder.UnitAt(i) == u'/' || folder.UnitAt(i) == u'\\';
    if (!end) continue;
    if (i - start == 2 && folder.UnitAt(start) == u'.' && folder.UnitAt(start + 1) == u'.')
      return false;
    start = i + 1;
  }
  return true;
}

// The two whole numbers that begin the parts of "w,h" or "w;h" (saves write
// them with decimals); false unless both are there.
bool ScanSizePair(const NString& text, int32_t& width, int32_t& height) {
  for (const char* pattern : {"{0},{1}", "{0};{1}"}) {
    NFormatScanner scanner{NString::FromAnsi(pattern), text};
    scanner.NextInt(width).NextInt(height);
    if (scanner.GetCount() >= 2) return true;
  }
  return false;
}

// The editor size of the text; false unless both are sizes.
bool ScanEditorSize(const NString& text, int32_t& width, int32_t& height) {
  int32_t w = 0, h = 0;
  if (!ScanSizePair(text, w, h) || w < 1 || h < 1) return false;
  width = w;
  height = h;
  return true;
}

// "0,0": saved before the editor was ever sized, which stands for the
// default size.
bool IsUnsetEditorSize(const NString& text) {
  int32_t w = -1, h = -1;
  return ScanSizePair(text, w, h) && w == 0 && h == 0;
}

NString WithSuffix(const char* stem, const NString& suffix) {
  NString key = NString::FromAnsi(stem);
  key.Append(suffix);
  return key;
}

} // namespace

void CustomPlugin::Store(const NStoreContext& context) {
  try {
    StoreProductKeys(context);
    StorePresetFolders(context);
    StoreModuleStates(context, Definition().GetStoredModules());
    StoreMIDIControl(context);
    {
      const std::lock_guard<std::mutex> lock(GetSnapshotLock());
      if (context.IsWriting()) CaptureABSlot();
      StoreSnapshots(context);
      Definition().SetSnapshotsInitialised(true);
    }
    if (!context.IsWriting()) ApplyABSlot(false);
  } catch (NException&) {
    // A state loads as far as it reads; a save that failed hands no
    // document.
    if (context.IsWriting()) throw;
  } catch (const std::bad_alloc&) {
    // The store driver undoes a load that ran out of memory.
    throw;
  } catch (...) {
    LogSystemExceptionOfEntry(kEntryName);
  }
}

void CustomPlugin::CheckStateDocument(const NXmlElement& root) {
  for (int32_t slot = 0; slot < 2; ++slot) {
    const NString name(slot == 0 ? u"a" : u"b");
    std::vector<double> read(static_cast<size_t>(Definition().GetSnapshot(slot).Count()));
    const int32_t bytes = static_cast<int32_t>(read.size() * 8);
    const NXmlElement* stored = root.FindSubItem(name);
    if (!stored || bytes == 0 || stored->GetValue().ToString().IsEmpty()) continue;
    // A block shorter than the values keeps the rest; one that is no block
    // at all delivers nothing, or bytes that end inside a value (a text that
    // only looks encoded decodes to a few stray bytes).
    const int64_t delivered = stored->GetValueData(read.data(), bytes, true, 1);
    if (delivered <= 0 || delivered % sizeof(double) != 0)
      NException::Raise(NString("The settings' A/B snapshots are damaged."), kNExceptionData);
  }
}

void CustomPlugin::StoreProductKeys(const NStoreContext& context) {
  bool bypass = IsBypassed();
  context.StoreBool("Bypass", bypass, false);
  if (!context.IsWriting()) SetBypass(bypass);

  // 2 to the power of a stored choice outside the range would overflow.
  NValueInt& oversampling = Definition().GetOversamplingChoice();
  int32_t choice = oversampling.GetValue();
  context.StoreInt("Oversampling", choice, 0);
  if (!context.IsWriting())
    oversampling.SetValue(std::clamp(choice, oversampling.GetMin(), oversampling.GetMax()));
  ApplyProductOversampling(false);

  // The slot indexes two snapshots: anything but B loads as A.
  int32_t slot = Definition().GetCurrentSlot();
  context.StoreInt("AB", slot, 0);
  if (!context.IsWriting()) Definition().SetCurrentSlot(slot == 1 ? 1 : 0);
  UpdateABButtons();

  if (!Config().resizableEditor) return;
  if (context.IsWriting()) {
    context.element->SetAttribute(
        "EditorSize2",
        NVariant(
            NFormat("{0.6},{1.6}").ArgDouble(GetGUIWidth()).ArgDouble(GetGUIHeight()).GetText()));
    return;
  }
  if (!context.element->HasAttribute("EditorSize2")) return;
  int32_t width = 0, height = 0;
  const NString size = context.element->GetAttribute().ToString();
  if (ScanEditorSize(size, width, height))
    SetGUISize(width, height);
  else if (IsUnsetEditorSize(size))
    SetGUISize(0, 0);
}

// Only a definition with MIDI controllers, or a configuration with an
// arpeggiator, adds their settings: the product's own state keeps its keys.
void CustomPlugin::StoreMIDIControl(const NStoreContext& context) {
  if (GetMIDIControllers().empty() && GetNoteControllers().empty() && !GetArpeggiator()) return;
  StoreControllers(context);
  StoreArpeggiator(context);
}

void CustomPlugin::StorePresetFolders(const NStoreContext& context) {
  NPluginDefinition& definition = Definition();
  const bool folders = definition.UsesPresetFolders();
  for (int32_t i = 0; i < definition.GetPresetSystemCount(); ++i) {
    const NString suffix = i == 0 ? NString() : definition.GetPresetSystemId(i);
    for (int32_t slot = 0; slot < 2; ++slot) {
      // The pair is copied out and set in at once, under the definition's
      // lock: the GUI thread's preset loads and the editor's paint meet a
      // host's save and load here.
      NPresetPlace place =
          context.IsWriting() ? definition.CopyPresetPlace(slot, i) : NPresetPlace{};
      if (folders)
        context.StoreText(WithSuffix(slot == 0 ? "PresetFolderA" : "PresetFolderB", suffix),
                          place.folder, NString());
      context.StoreText(WithSuffix(slot == 0 ? "PresetNameA" : "PresetNameB", suffix), place.name,
                        NString());
      if (context.IsWriting()) continue;
      if (!folders) {
        definition.SetPresetText(false, slot, i, place.name);
        continue;
      }
      if (!IsInsidePresetFolder(place.folder)) place.folder = NString();
      definition.SetPresetPlace(slot, i, place);
    }
  }
}

// Each slot a block of doubles, one per public multiparameter; a shorter
// stored block leaves the rest at the current values.
void CustomPlugin::StoreSnapshots(const NStoreContext& context) {
  NPluginDefinition& definition = Definition();
  for (int32_t slot = 0; slot < 2; ++slot) {
    const NString name(slot == 0 ? u"a" : u"b");
    NPluginDefinition::Snapshot& values = definition.GetSnapshot(slot);
    const int64_t bytes = int64_t{values.Count()} * 8;
    if (context.IsWriting()) {
      context.element->AddSubItem(name).SetValueData(values.Items(), bytes, true);
      continue;
    }
    auto& multiParameters = GetMultiParameters();
    for (int32_t i = 0; i < values.Count(); ++i)
      values[i] = i < static_cast<int32_t>(multiParameters.size())
                      ? static_cast<NMultiParameter&>(*multiParameters[static_cast<size_t>(i)])
                            .GetProcessingValue()
                      : 0.0;
    const NXmlElement* stored = context.element->FindSubItem(name);
    if (!stored || bytes == 0) continue;
    std::vector<double> read(static_cast<size_t>(values.Count()));
    // A text document carries the compressed block as text: it is inflated
    // as a binary one is.
    const int64_t delivered =
        stored->GetValueData(read.data(), static_cast<int32_t>(bytes), true, 1);
    // Whole values only: a cut one keeps the current value.
    for (int64_t i = 0; i < delivered / 8; ++i)
      values[static_cast<int32_t>(i)] = read[static_cast<size_t>(i)];
  }
}

void CustomPlugin::StorePreset(const NStoreContext& context) {
  // The preset systems' lists and the modules they name change only under
  // the registry lock, which their readers hold.
  NScopedLock registry(GetRegistryLock(), true, !context.IsWriting());
  NAudioPluginModular::Store(context);
  if (context.IsWriting()) return;
  // A preset carries multiparameter settings, and may replace the modules
  // the entries, the preset systems and the meter source belonged to.
  MarkIgnoredMultiParameters();
  ReadStoredModules(true);
  Definition().RefindPresetSystemModules(
      [this](const NString& id) { return FindHostedModule(id); });
  FindCeilingParameter(false);
}

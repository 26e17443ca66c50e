// The random setting of NPresetManager: a stored preset picked at random
// (from the "Randomizer" folders when the store has them), crossed with
// further random presets and loaded into the target, and the click handlers
// of the Random and Presets buttons that start it.
//
// Weights ("Probability" and the manager's attribute suffix, 100 when
// absent) choose by a walk that takes the first entry whose running sum
// exceeds a draw below the total; entries of weight 0 or less are never
// taken, and a set without a positive weight takes its first entry.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "core/containers/NException.h"
#include "core/containers/NRandomState.h"
#include "core/containers/NVariant.h"
#include "io/xml/NXmlElement.h"
#include "presets/presetable/NPresetDialogs.h"
#include "presets/manager/NPresetHostControl.h"
#include "presets/manager/NPresetManager.h"
#include "presets/presetable/NPresetStoreCompaction.h"
#include "presets/presetable/NPresetable.h"

namespace {

using namespace NPresetStoreNames;

constexpr int32_t kDefaultWeight = 100;
// The marks of the loaded result: the preset mark and the random-merge mark.
constexpr uint32_t kPresetMark = 1;
constexpr uint32_t kRandomMergeMark = 2;
// The folder choice: bit 16 of the drawn state picks "Randomizer Multi".
constexpr uint64_t kMultiFolderBit = uint64_t{1} << 16;

const NString kRandomizer("Randomizer");
const NString kRandomizerMulti("Randomizer Multi");
const NString kActivePreset("ActivePreset");
const NXmlKey kMergeKey("Merge");
const NXmlKey kIterationsKey("Iterations");
const NXmlKey kAllowPostProcessingKey("AllowPostProcessing");
const NXmlKey kEditKey("Edit");

// One draw: bits 16 to 47 of the new state.
uint32_t Draw() {
  return static_cast<uint32_t>(NRandomState::Draw() >> 16);
}

int32_t IntAttribute(NXmlElement& element, const NXmlKey& key, int32_t fallback) {
  return element.HasAttribute(key) ? element.GetAttribute().ToInt() : fallback;
}

// The walk over count entries by their weights; 0 when none is positive
// (no draw is made then).
template <class WeightOf>
int32_t PickWeighted(int32_t count, WeightOf weightOf) {
  int64_t total = 0;
  for (int32_t i = 0; i < count; ++i)
    total += std::max(weightOf(i), 0);
  if (total <= 0) return 0;
  const int64_t draw = Draw() % total;
  int64_t sum = 0;
  for (int32_t i = 0; i < count; ++i) {
    const int32_t weight = weightOf(i);
    if (weight <= 0) continue;
    sum += weight;
    if (sum > draw) return i;
  }
  return count - 1;
}

NXmlElement* FindRandomizerFolder(NXmlElement& root, const NString& name) {
  return root.FindSubItemByAttribute(kDirectory, kFolderName, NVariant(name));
}

std::vector<NXmlElement*> SubFolders(NXmlElement& folder) {
  std::vector<NXmlElement*> folders;
  for (NXmlElement* item = folder.GetSubItems().First(); item != nullptr; item = item->Next())
    if (EqualsNoCase(item->GetName(), kDirectory)) folders.push_back(item);
  return folders;
}

// The crossings when the source folder names none; m presets are left.
int32_t DefaultCrossings(int32_t m, bool multi) {
  if (multi) return std::max(std::min(m / 2, 8), std::min(m, 3));
  return std::max(1, std::min(static_cast<int32_t>(std::trunc(std::pow(double(m), 0.4))), 7));
}

} // namespace

void NPresetManager::SetAttributeSuffix(const NString& suffix) {
  mAttributeSuffix = suffix;
}

NPresetManager::RandomSetting NPresetManager::BuildRandomSetting(NXmlElement& result) {
  LoadPresets();
  const NXmlKey weightKey(NString("Probability").Append(mAttributeSuffix));
  const auto weightOf = [&weightKey](NXmlElement& element) {
    return IntAttribute(element, weightKey, kDefaultWeight);
  };
  RandomSetting made;
  NXmlElement* folder = FindRandomizerFolder(mRoot, kRandomizer);
  if (folder == nullptr || (NRandomState::Draw() & kMultiFolderBit) != 0) {
    if (NXmlElement* multi = FindRandomizerFolder(mRoot, kRandomizerMulti)) {
      folder = multi;
      made.multi = true;
    }
  }
  if (folder != nullptr) {
    const std::vector<NXmlElement*> folders = SubFolders(*folder);
    if (!folders.empty()) {
      const int32_t count = static_cast<int32_t>(folders.size());
      folder = folders[PickWeighted(count, [&](int32_t i) { return weightOf(*folders[i]); })];
      made.allowPostProcessing = IntAttribute(*folder, kAllowPostProcessingKey, 1) != 0;
    }
  }
  NXmlElement& source = folder != nullptr ? *folder : mRoot;
  PresetList presets;
  ListPresets(source, presets, false);
  made.count = presets.Count();
  if (made.count < 2) return made;

  const int32_t first =
      presets[0]->HasAttribute(weightKey)
          ? PickWeighted(made.count, [&](int32_t i) { return weightOf(*presets[i]); })
          : static_cast<int32_t>(Draw() % static_cast<uint32_t>(made.count));
  GetPresetContent(*presets[first], result);
  presets.RemoveAt(first);
  if (IntAttribute(source, kMergeKey, 1) != 0) {
    const int32_t crossings = source.HasAttribute(kIterationsKey)
                                  ? source.GetAttribute().ToInt()
                                  : DefaultCrossings(presets.Count(), made.multi);
    for (int32_t i = 0; i < crossings && presets.Count() > 0; ++i) {
      const auto pick = static_cast<int32_t>(Draw() % static_cast<uint32_t>(presets.Count()));
      NXmlElement crossed;
      GetPresetContent(*presets[pick], crossed);
      presets.RemoveAt(pick);
      result.MixRandomly(crossed, true);
      CopySharedAttributes(crossed, result);
    }
  }
  CopySharedAttributes(source, result);
  result.GetOrAddSubItem(kActivePreset).SetAttribute(kEditKey, NVariant(true));
  return made;
}

int32_t NPresetManager::MakeRandomSetting() {
  if (mTarget == nullptr) return 0;
  NXmlElement result;
  RandomSetting made;
  try {
    made = BuildRandomSetting(result);
  } catch (NException& error) {
    // A store or a packed preset that does not read: nothing changes.
    NPresetDialogs::Get().ShowError(mRefreshControl, error.GetMessage());
    return 0;
  }
  bool loaded = true;
  if (made.count >= 2) {
    result.SetFlags(kPresetMark | kRandomMergeMark);
    try {
      loaded = mTarget->LoadPresetInfo(result);
    } catch (NException& error) {
      // The target refused the setting; the user hears why.
      loaded = false;
      NPresetDialogs::Get().ShowError(mRefreshControl, error.GetMessage());
    }
    result.SetFlags(result.GetFlags() & ~kRandomMergeMark);
  }
  mCurrentName = NString();
  mCurrentPath = NString();
  UpdatePresetButton();
  if (made.allowPostProcessing) mTarget->PostProcessRandomPreset();
  RaiseEvent(RandomizerApplied, this);
  if (!loaded) return 0;
  AfterPresetApplied();
  const int64_t count = made.count;
  return static_cast<int32_t>(std::min<int64_t>(made.multi ? count * count : count, INT32_MAX));
}

int32_t NPresetManager::OnRandomClicked(NEventData& data) {
  (void)data;
  return MakeRandomSetting();
}

bool NPresetManager::OnPresetsClicked(NEventData& data) {
  if (!IsUsable()) return false;
  void* button = data.source;
  if ((NPresetHostControl::Get().GetModifierKeys(button) & NPresetHostControl::kControl) != 0)
    LoadRandomPreset(button);
  else
    ShowPresetsWindow(button);
  return true;
}

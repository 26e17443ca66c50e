#pragma once
// The preset store of one preset-able target: a document of folders and
// presets in one file of the user data folder, named after the store name,
// loaded lazily and kept while the file's size and last-write time stay
// unchanged. GUI thread only.
//
// Store writes go through a replacing file, so a crash never leaves half a
// store. A store file that exists but does not read is copied aside as
// "<file>.unreadable" before the next save replaces it, and a save refuses to
// overwrite a file that another instance changed since this one read it.

#include <cstdint>
#include <memory>
#include <vector>

#include "core/containers/NArray.h"
#include "core/events/NEvent.h"
#include "io/xml/NXmlElement.h"
#include "params/kinds/NPanelParameter.h"
#include "presets/manager/NPresetBarView.h"
#include "presets/presetable/NPresetFolderItem.h"
#include "presets/manager/NPresetManagerWindow.h"
#include "text/strings/NString.h"

class NPresetable;

// The order of a store level's folders: their "Name" texts (empty when
// absent) without case; less than, equal to or more than 0.
int32_t ComparePresetDirectoryNames(const NXmlElement& a, const NXmlElement& b);

class NPresetManager : public NEventTarget, public NPanelPresets {
public:
  using PresetList = NArray<NXmlElement*>;

  NPresetManager();
  ~NPresetManager() override;

  // Binds the target; a store name or path other than the current ones
  // (without case) empties the loaded store and closes the presets window.
  void SetTarget(NPresetable* target, const NString& storeName, void* refreshControl,
                 const NString& explicitPath);

  // -- Store ---------------------------------------------------------------

  // Makes the loaded store current with its file (or the older file, or the
  // global copy, when the user's file is missing).
  void LoadPresets();
  // Reads the store file again, without the cache test and the fallbacks.
  void ReloadPresets();
  // A panel's reload: the store made current (LoadPresets).
  void Reload() override;
  // Packs and writes the store. Raises "The preset store was changed by
  // another instance." when the file differs from the one last read.
  void SaveStore();
  // Records the store file's size and last-write time; false when the time
  // could not be read.
  bool StampStoreFile();
  NString GetStoreFileName() const;
  NString GetOldStorePath() const;
  NString GetStorePath(bool global) const;

  // -- Presets -------------------------------------------------------------

  // Appends the presets under element: its own first, then its folders'
  // sorted by name without case; hide leaves out the randomizer folders
  // directly under element.
  static void ListPresets(NXmlElement& element, PresetList& list, bool hide);
  static int32_t FindPresetIndex(NXmlElement& root, const PresetList& list, const NString& path);
  static NString GetPresetPath(NXmlElement& element, const PresetList& list);
  static NString GetNamedPresetPath(NXmlElement& element);
  // The preset's settings: unpacked from a packed preset, else a copy.
  static void GetPresetContent(NXmlElement& element, NXmlElement& out);
  static void CopySharedAttributes(NXmlElement& preset, NXmlElement& destination);
  void GetTopLevelPresetContent(int32_t index, NXmlElement& out);
  bool LoadPresetElement(NXmlElement& preset, void* parent);
  bool StepPreset(void* parent, int32_t step);
  bool LoadRandomPreset(void* parent);
  // Fills item with the folders under element (randomizer folders hidden).
  static void BuildFolderTree(NPresetFolderItem& item, NXmlElement& element);

  // -- Preset bar and clipboard (NPresetManagerBar.cpp) -------------------

  // Presets, then with steps Previous and Next, with random Random, on
  // owner; showName > 0 shows the current preset's name on Presets.
  NPresetBarButton& CreatePresetBar(NPresetBarView& owner, int32_t showName, bool withRandom,
                                    bool withSteps);
  void CreateClipboardButtons(NPresetBarView& owner);
  NPresetBarButton& CreateRandomButton(NPresetBarView& owner, bool textCaption, bool connectClick);
  // The Presets button's caption and every bar button's enabled state.
  void UpdatePresetButton() override;
  // One of the bar's buttons is gone: the manager forgets it, and with the
  // Presets button the bar's caption.
  void OnBarButtonDestroyed(NEventData& data);
  // A click on one of this manager's bar buttons.
  void OnBarButtonClick(NPresetBarClick& click);
  // The target's settings onto the clipboard (as XML text with Alt held).
  bool ClipboardCopy(void* parent);
  // The clipboard's document applied to the target.
  bool ClipboardPaste(void* parent);
  NPresetBarButton* GetPresetButton() const { return mPresetButton; }

  // -- Random settings (NPresetRandomSetting.cpp) -------------------------

  // A preset picked at random from the "Randomizer" or "Randomizer Multi"
  // folder (or the whole store), crossed with further random presets and
  // loaded into the target; the current preset is forgotten. Returns the
  // presets collected (squared from "Randomizer Multi"), also when fewer
  // than two left nothing to load; 0 when the target refused the setting
  // or raised (its message is shown) and when the store did not read.
  int32_t MakeRandomSetting();
  // The Random buttons' click: MakeRandomSetting.
  int32_t OnRandomClicked(NEventData& data);
  // The "Presets" buttons' click (the button is data's source): with Ctrl a
  // random stored preset, else the presets window opened or closed. False
  // for a manager without store.
  bool OnPresetsClicked(NEventData& data);
  // Follows "Probability" in the weights, so that several kinds of targets
  // keep weights of their own in one store; empty by default.
  void SetAttributeSuffix(const NString& suffix);
  const NString& GetAttributeSuffix() const { return mAttributeSuffix; }

  // -- State ---------------------------------------------------------------

  bool IsUsable() const { return !mStoreName.IsEmpty() || !mExplicitPath.IsEmpty(); }
  NXmlElement& GetRoot() { return mRoot; }
  const NString& GetStoreName() const { return mStoreName; }
  const NString& GetCurrentPresetName() const { return mCurrentName; }
  const NString& GetCurrentPresetPath() const { return mCurrentPath; }
  // The current preset's path as "CurrentPresetID" of the owner's element;
  // reading takes the name from it (or from "CurrentPresetName").
  void StoreCurrentPresetInfo(const NStoreContext& context) override;
  NPresetable* GetTarget() const { return mTarget; }
  // The presets window makes a preset current.
  void SetCurrentPreset(const NString& path, const NString& name) {
    mCurrentPath = path;
    mCurrentName = name;
  }
  // Opens the presets window over parent, or closes it when it is shown.
  void ShowPresetsWindow(void* parent);
  void* GetRefreshControl() const { return mRefreshControl; }
  void SetPresetsWindow(std::unique_ptr<NPresetManagerWindow> window);
  NPresetManagerWindow* GetPresetsWindow() const { return mPresetsWindow.get(); }

  // Raised with the refresh control (PresetLoaded) or the manager as source.
  NEvent<NEventData> PresetLoaded;
  NEvent<NEventData> RandomizerApplied;
  NEvent<NEventData> RandomPresetLoaded;

private:
  // What a random setting was made of.
  struct RandomSetting {
    int32_t count = 0; // presets collected; result holds a setting from 2 on
    bool multi = false;
    bool allowPostProcessing = true;
  };
  // Steps up to the loading: the folder, the first preset and the crossings.
  RandomSetting BuildRandomSetting(NXmlElement& result);
  void ReadStoreFile(bool withFallbacks);
  bool StoreIsCurrent();
  void CompactAfterRead();
  void FinishLoad();
  void KeepUnreadableCopy();
  void MakeCurrent(NXmlElement& preset, const PresetList& list, void* parent);
  void RaiseEvent(NEvent<NEventData>& event, void* source);
  void AfterPresetApplied();
  NPresetBarButton& AddBarButton(NPresetBarView& owner, std::unique_ptr<NPresetBarButton> button,
                                 bool connectClick = true);
  NPresetBarView* ViewOf(const NPresetBarButton& button) const;

  // A button of the bar and the owner that shows it.
  struct BarEntry {
    NPresetBarButton* button;
    NPresetBarView* view;
  };

  NString mStoreName;
  NString mExplicitPath;
  NPresetable* mTarget = nullptr;
  void* mRefreshControl = nullptr;
  NString mCurrentName;
  NString mCurrentPath;
  NXmlElement mRoot;
  NString mStoreFilePath;
  int64_t mStampNanoseconds = 0;
  int64_t mStampSize = -1; // -1: no file (none seen yet)
  // The store file exists but its last read failed; cleared once copied aside.
  bool mUnreadable = false;
  std::unique_ptr<NPresetManagerWindow> mPresetsWindow;
  NPresetBarButton* mPresetButton = nullptr; // cleared when the owner destroys it
  NPresetBarView* mPresetButtonView = nullptr;
  NArray<BarEntry> mBarButtons; // every bar button, Presets included, in creation order
  bool mShowName = true;
  NString mDefaultCaption{"Presets"};
  NString mAttributeSuffix;
};

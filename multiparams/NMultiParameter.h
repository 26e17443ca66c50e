#pragma once
// A multiparameter: one value in 0..1 that the user, the host or a preset
// sets and that drives any number of the plug-in's parameters through its
// links. It holds its own host-facing parameters (Enabled, Visible, Value,
// Speed, Switch time, Step count), its working mode, the bank names, the
// smoothing and switch state and the list of dependent multiparameters.
//
// Threads: Update runs on whatever thread changes the value. The busy flag
// keeps it from running twice at once: a re-entry on the same thread (a
// dependency cycle) returns false; a call from another thread marks the
// update pending and the running one repeats before it lets go. On the audio
// thread the parameter, owner and dependents locks are only tried; a busy
// lock leaves the update for the next block.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "multiparams/NMultiParameterControls.h"
#include "multiparams/NParameterLinkOwner.h"
#include "multiparams/NValueTemplate.h"
#include "params/kinds/NBoolParameter.h"
#include "params/kinds/NMultiParameterBoundValue.h"
#include "params/kinds/NParameterDouble.h"
#include "params/kinds/NParameterIntMinText.h"
#include "params/values/NCaptionListValue.h"
#include "plugin/children/NPluginLinkOwner.h"
#include "plugin/object/NAudioPlugin.h"
#include "text/strings/NString.h"

class NParameterLink;

class NMultiParameter : public NParameterLinkOwner,
                        public NPluginMultiParameter,
                        public NMultiParameterDisplay {
public:
  enum Mode : int32_t { kNormal = 0, kSwitch = 1, kTrigger = 2, kBanks = 3, kMeter = 4 };
  static constexpr int32_t kSpacerEditorMode = 22;
  static constexpr int32_t kMaxBankCount = 128;
  // The value mode whose texts come from the user's template.
  static constexpr int32_t kExpressionValueMode = 9;

  // The Value parameter: its position is quantised to its step count from
  // three steps on, and a set position moves the switch position along
  // while the switch time is 0.
  class ValueParameter : public NMultiParameterBoundParameter {
  public:
    explicit ValueParameter(NMultiParameter& owner)
        : NMultiParameterBoundParameter(owner), mMulti(owner) {
      BindProcessingVariable(mProcessing);
    }
    double GetNormalized() const override;
    // The nearest step when the value has three or more.
    double GetNormalizedOf(double position) const override;
    int32_t GetStepCount() const override { return mMulti.GetReportedStepCount(); }
    bool SetNormalized(double position) noexcept override;
    // The host's side: the processing value and the value take the
    // position, then the update runs. Host, editor and audio threads.
    void ApplyNormalized(double position) noexcept override;
    // The host shows the multiparameter's own name, when it has one, in
    // both forms (it has no short one).
    bool HasCustomName() const override { return !mMulti.mName.IsEmpty(); }
    NString GetCustomName(bool full) const override;
    // The processing value, limited to the range.
    void SetProcessing(double value) noexcept;
    double Processing() const noexcept {
      return std::atomic_ref<double>(const_cast<double&>(mProcessing))
          .load(std::memory_order_relaxed);
    }

  private:
    NMultiParameter& mMulti;
    // Written and read by several threads, so only through atomic_ref.
    double mProcessing = 0;
  };

  // Index 0 until the plug-in sets it; the Value is named by Index.
  explicit NMultiParameter(NAudioPlugin& plugin);
  // Fills the plug-in core's creator of multiparameters (at start-up).
  static void InstallCreator();
  ~NMultiParameter() override;

  // Deletes every link and restores every default; signals nothing.
  void Clear() override;
  // "Param " and Index + 1, as name and short name.
  void UpdateValueParameterName();
  // Four empty banks, not cyclic.
  void ResetBanks();
  // Both name lists to BankCount texts.
  void ResizeBankNames();
  // Binds the links, then derives the Value's interpolate and discrete flags
  // from the targets of the enabled links.
  void AttachLinks() override;
  // Whether the plug-in state holds this multiparameter.
  bool IsStorable() const;
  // Group without its sorting prefix (up to and including the first '#').
  NString GetGroupCaption() const;

  // Recomputes and drives the links (see the header comment for threads).
  // True when it ran to the end.
  bool RunUpdate(bool signal, bool immediate);
  void OnValueChanged(NParameterEventData&) { UpdateForEdit(); }
  // Enabled, Speed and Switch time decide whether per-block work is due.
  void OnActivityChanged(NParameterEventData&) { mPlugin.UpdateMultiParameterActivity(); }
  // Enabled again: its links drove nothing while it was off, so the update
  // that switched it on drives them once it has written its own links.
  void OnEnabledChanged(NParameterEventData& data);
  // Resynchronises smoothing, switch state, increments and step count with
  // the processing value.
  void RefreshStepCount() override;
  // The per-block steps. Audio thread; allocate nothing, throw nothing.
  bool PrepareBlock() noexcept override;
  void AdvanceBlock(int32_t samples) noexcept override;
  void UpdateFromMeter() noexcept override;
  // Within the root's fall of the meters, which a block that starts
  // meanwhile leaves alone; the parameter lock held shared (tried) keeps
  // the links as edits on other threads leave them.
  void FollowMeterWhileIdle() noexcept override;
  // A random value (near the current one with variation), then an update.
  void Randomize(bool variation);
  // The value in a preset-tree element under Index + 1.
  void StorePresetValue(NXmlElement& element, bool inPresets) const;
  // byNextBlock leaves the links' update to the next block (only trying its
  // locks), for a caller that goes on beside arriving blocks.
  void LoadPresetValue(NXmlElement& element, double* values, bool inPresets,
                       bool byNextBlock = false);
  bool IsDriveWaiting() const noexcept override { return mRetryPending.load(); }
  void CompleteWaitingDrive() override;
  void DriveAgain() override { UpdateForEdit(); }

  bool AddDependent(int32_t index);
  void RemoveDependent(int32_t index);
  void ClearDependents();
  bool HasDependent(int32_t index) const;

  // A link's value for bank index i, fraction f and rounded index r.
  double LinkBankValue(NParameterLink& link, int32_t i, double f, int32_t r) noexcept;
  double LinkBankValueAt(NParameterLink& link, double position) noexcept;
  // v through the first link's shape, inversion and range (Banks: v).
  double MapThroughFirstLink(double v);

  // NPluginMultiParameter.
  bool HasActiveLink() const override;
  int32_t GetKind() const override { return mMode; }
  bool IsMeterType() const override { return mMode == kMeter; }
  NParameterBase& GetHostParameter() override { return mValue; }
  void ResolveLinks() override { ResolveTargets(); }
  int32_t GetLinkCount() const override { return NParameterLinkOwner::GetLinkCount(); }
  int32_t GetLinkTarget(int32_t link) const override;
  // Enters Value, then the companions under "MultiParameters - Param N".
  void RegisterParameters(NAudioPluginBase& plugin) override;
  // The plug-in's rebuild: the range proxies made or dropped as wanted.
  bool ClearLinks() override { return CreateRangeParameters(); }
  // The base's, then every new proxy's change runs the update.
  bool CreateRangeParameters() override;
  void SetSampleRate(double) override {}
  bool IsInUse() const override { return IsStorable(); }
  // The settings keys of the element, in their fixed order.
  void StoreSettings(const NStoreContext& context) override;
  // The links with their bank values; a load then re-derives the smoothing,
  // switch and step state from the loaded value.
  void StoreLinks(const NStoreContext& context);
  void StoreParameters(const NStoreContext& context) override { StoreLinks(context); }
  void ResetToDefaults() override { Clear(); }
  void ClearControllerSet() override { ClearDependents(); }
  void RegisterControllers(int32_t index) override;
  double GetValue() const override { return mValue.GetValue().GetValue(); }
  bool TakesStoredValue(bool presetDocument) const override;
  bool ControlsMultiParameters() const override { return mControlsMPs; }
  void LoadValue(double value) override;
  void Update(bool signal, bool immediate) override { RunUpdate(signal, immediate); }

  // NMultiParameterDisplay: the text of a value by kind and value mode, and
  // the value of a typed text. Any thread; never waits (a busy display
  // gives the percent text, a busy parse 0).
  NString GetValueText(double value) override;
  double ParseValueText(const NString& text) override;
  // False for switches, triggers and banks shown as check-boxes or selectors.
  bool IsContinuous() const;
  // Switches and triggers read "On" from 0.5 up and "Off" below, as their
  // switch shows them, unless a template makes their texts; "On" and "Off"
  // parse back.
  bool ShowsSwitchState() const;
  // The step count the Value parameter reports (see ValueParameter).
  int32_t GetReportedStepCount() const;
  // Info as markup: paragraphs for plain text; an item list's markup only.
  NString GetHelpMarkup() const;
  // Name with its group, group first or after it; empty without a name.
  NString GetCaption(bool groupFirst) const;
  // By the unit at the end of the value's text: the note-length tool for
  // "ms", the piano of 20 to 20000 Hz for "kHz" and for "Hz" above 19.
  void AddValueTools(NControl* control) override;

  // The editor's controls (NMultiParameterControls.cpp). GUI thread.
  // Shows, hides and enables the bound controls and selects the item.
  void UpdateControls();
  // Drops every binding; the controls stay, the item objects and the menu
  // value go.
  void DetachControls() override;
  // A bound button: toggles (triggers) the value, or runs a randomizer click.
  void OnButtonClick();
  // The item control's choice becomes the value.
  void OnItemSelected();
  // Fills control from Info's item list; false when Info is empty.
  bool BuildOrderControl(NItemOrderControl& control);
  // The item control's captions (one per step, or per bank) and the value
  // that selects among them, made into slot unless captions already has
  // some; slot's value is returned.
  NCaptionListValue* BuildItemCaptions(std::vector<NCaptionHandle>& captions,
                                       std::unique_ptr<NCaptionListValue>& slot);
  // The menu's value, made on first use from the banks or steps, with one
  // item object per entry (the choice's divisor). made tells that this call
  // made it: the caller owns it then, and later callers share it until
  // DetachControls forgets it.
  NCaptionListValue* GetMenuValue(bool& made);
  std::vector<NBoundControl*>& BoundControls() { return mBoundControls; }
  std::vector<std::unique_ptr<NMultiParameterItem>>& ItemObjects() { return mItemObjects; }
  NMultiParameterItemControl*& ItemControl() { return mItemControl; }
  NMultiParameter*& EnablingMultiParameter() { return mEnablingMultiParameter; }
  // The parameter record of the multiparameter that an XY pad shows with
  // this one; set and cleared by the editor's builder, not owned.
  NParameterBase*& XYPartner() { return mXYPartner; }
  NMultiParameterPanel*& ControlPanel() { return mControlPanel; }
  bool& HideOnBypass() { return mHideOnBypass; }
  bool& GUIAdvanced() { return mGUIAdvanced; }
  bool& ActLikeRandomizer() { return mActLikeRandomizer; }

  // Fields the settings, the editor and the tests set.
  NString& Name() { return mName; }
  NString& Group() { return mGroup; }
  NString& Info() { return mInfo; }
  int32_t& EditorMode() { return mGUIEditorMode; }
  int32_t& ModeField() { return mMode; }
  bool& RandomizerField() { return mRandomizer; }
  bool& XYPad4Banks() { return mXYPad4Banks; }
  // Whether the controls of the multiparameter go into the exported manual.
  bool& GenerateDoc() { return mGenerateDoc; }
  double& XYRatioPower() { return mXYRatioPower; }
  double& BankValuePower() { return mBankValuePower; }
  bool& CyclicMode() { return mCyclicMode; }
  int32_t& BankCount() { return mBankCount; }
  bool& GUISameRowField() { return mGUISameRow; }
  uint32_t& GUIColor() { return mGUIColor; }
  uint32_t& GUIGroupColor() { return mGUIGroupColor; }
  int32_t& SelectedTab() { return mGUISelectedTab; }
  int32_t& ValueModeField() { return mValueMode; }
  bool& MinIsOff() { return mMinIsOff; }
  bool& MaxIsOff() { return mMaxIsOff; }
  bool& OriginIsOff() { return mOriginIsOff; }
  NString& Expression() { return mVMExpression; }
  NString& ExpressionToValue() { return mVMExpressionToValue; }
  bool& AllowSteppedContinuous() { return mGUIAllowSteppedContinous; }
  bool& FineControl() { return mGUIFineControl; }
  bool& FuncDisabled() { return mGUIFuncDisabled; }
  bool& Randomizable() { return mGUIRandomizable; }
  bool& StorableFlag() { return mStorable; }
  bool& StorableInPresets() { return mStorableInPresets; }
  bool& ControlsMPs() { return mControlsMPs; }
  const uint8_t*& LockFlag() { return mLockFlag; }
  std::vector<NString>& BankNames() { return mBankNames; }
  std::vector<NString>& BankCheckNames() { return mBankCheckNames; }

  // -- The editor's builder --
  // The lock flag a "lock" switch shows; the multiparameters it locks point
  // LockFlag here.
  uint8_t& LockState() { return mLockState; }
  // The plug-in's bypass changed: the controls hidden on bypass follow.
  void OnBypassChanged(NParameterEventData&) { UpdateControls(); }

  int32_t GetIndex() const { return mIndex; }
  void SetIndex(int32_t index) { mIndex = index; }
  double GetSmoothedValue() const { return mSmoothedValue; }
  double GetSwitchPosition() const { return mSwitchPosition; }
  bool IsSwitchMoving() const { return mSwitchMoving; }
  double GetProcessingValue() const { return mValue.Processing(); }

  NBoolParameter& Enabled() { return mEnabled; }
  NBoolParameter& Visible() { return mVisible; }
  ValueParameter& Value() { return mValue; }
  NTimeParameter& Speed() { return mSpeed; }
  NTimeParameter& SwitchTime() { return mSwitchTime; }
  NParameterIntMinText& StepCount() { return mStepCount; }

private:
  struct Busy;
  // Leaves the update to the next block's steps, unsmoothed. Any thread.
  void RequestBlockUpdate() noexcept;
  // An edit's update: at once, or, made on another thread while blocks
  // arrive, by the next block (smoothed as ever): a block that met the
  // drive's locks here would pass its input through dry. A load or a bulk
  // change holds the locks itself and drives at once.
  void UpdateForEdit();
  bool LeavesEditsToBlocks() const;
  // The meter's reading from its first enabled link's target, under the
  // parameter lock.
  void FollowMeter() noexcept;
  // The steps of an update that holds the busy flag.
  bool UpdateBody(bool signal, bool immediate);
  double SelectInput(bool immediate);
  double Quantise(double x) const;
  // Drives the links under the parameter and owner locks; false when a lock
  // was busy on the audio thread.
  bool DriveUnderLocks(double x);
  // False when an expression's lock was busy (tried only on the audio thread).
  bool DriveNormal(double x, bool wait) noexcept;
  void DriveXYPad() noexcept;
  void DriveBanks(double x) noexcept;
  void RegisterDependencies(NParameterLink& link, int32_t ownerIndex, bool add);
  void UpdateDependents();
  // The multiparameters this update switched on drive their links at their
  // own values, after this one's links (which may share a target).
  void DriveReenabled();
  // Clears the mark; true when it was set.
  bool TakeReenabled() noexcept;
  // Whether an enabled link writes other's Enabled; none when the owner lock
  // was busy on the audio thread.
  std::optional<bool> LinksTargetEnabledOf(const NMultiParameter& other);
  // Under mDependentsLock, after each change of mDependents.
  void PublishDependentCount() noexcept;
  void PostValueChange() noexcept;
  void SetValueAndProcessing(double value) noexcept;
  bool ContinuousStepsIgnored() const;
  bool IsRandomTrigger() const { return mMode == kTrigger && mRandomizer; }
  bool IsXYPad() const;
  NMultiParameter* MultiParameterAt(int32_t index) const;
  int32_t MultiParameterCount() const;
  void ApplyIncrements();
  NString ValueTextUnguarded(double v);
  NString BankText(double v, bool quantised) const;
  NString BankName(int32_t bank) const;
  double BankDivisor() const;
  double ParseBanks(const NString& text, bool& parsed);
  double ParseUnguarded(const NString& text);
  double FirstLinkTargetParse(const NString& text) const;
  NValueTemplate& Template();
  bool ItemModeOfBanks() const;
  void OnRangeParameterChanged(NParameterEventData&) { RunUpdate(false, false); }
  void ConnectRangeParameters(NLinkRangeParameters& ranges);
  void StoreModeSettings(const NStoreContext& context);
  void StoreEditorSettings(const NStoreContext& context, NXmlElement& element);
  void StoreBankSettings(const NStoreContext& context);
  // Interpolate, ExtRes and the first BankCount bank values of one link.
  void StoreLinkBanks(NParameterLink& link, const NStoreContext& context);
  void DeclareParameters();
  int32_t SelectedItem() const;
  void AddStepCaptions(std::vector<NCaptionHandle>& captions);
  void AddBankCaptions(std::vector<NCaptionHandle>& captions) const;
  double ItemDivisor() const;
  void RandomizerClick();
  friend class ValueParameter;

  NAudioPlugin& mPlugin;
  // What each block's step reads comes first, in two cache lines (a
  // multiparameter is some 19 KB).
  int32_t mMode = kNormal;
  int32_t mIndex = 0;
  int32_t mBankCount = 4;
  bool mRandomizer = false;
  bool mXYPad4Banks = false;
  bool mCyclicMode = false;
  bool mGUIAllowSteppedContinous = false;
  bool mGUIFuncDisabled = false;
  bool mEnabledState = false;
  bool mVisibleState = false;
  std::atomic<bool> mSwitchMoving{false};
  // An audio-thread update that met a busy lock runs again next block.
  std::atomic<bool> mRetryPending{false};
  std::atomic<bool> mUpdatePending{false};
  // Enabled went on in a link drive; the drive's update drives it. The count
  // of such marks in the process lets every other update skip the search.
  std::atomic<bool> mReenabled{false};
  static inline std::atomic<int32_t> sReenabledCount{0};
  std::atomic<int32_t> mBusyFlag{0};
  // The size of mDependents, published under its lock: an update without
  // dependents takes no lock for them.
  std::atomic<int32_t> mDependentCount{0};
  std::atomic<std::thread::id> mBusyOwner{};
  // Moved by updates on any thread and by the audio thread's steps.
  std::atomic<double> mSmoothedValue{0};
  std::atomic<double> mSwitchPosition{0};
  std::atomic<double> mSwitchDirection{0};
  double mTriggerLevel = 0;
  NString mName;
  NString mGroup;
  NString mInfo;
  int32_t mGUIEditorMode = 0;
  int32_t mGUIPanelType = 0;
  bool mGUISameRow = false;
  bool mGUISeparateCollapse = false;
  bool mGUICollapsed = false;
  bool mGUIResizable = true;
  bool mGUIResizableY = false;
  bool mGUIShowName = true;
  bool mGUIFineControl = false;
  bool mGUIAdvanced = false;
  const uint8_t* mLockFlag = nullptr;
  uint8_t mLockState = 0;
  bool mHideOnBypass = false;
  bool mGUIRandomizable = true;
  bool mMachineLearningEnable = true;
  bool mStorable = true;
  bool mStorableInPresets = true;
  bool mControlsMPs = false;
  bool mGenerateDoc = true;
  uint32_t mGUIColor = 0x808080;
  uint32_t mGUIGroupColor = 0x808080;
  int32_t mGUISelectedTab = 0;
  NBoolParameter mEnabled;
  NBoolParameter mVisible;
  ValueParameter mValue;
  int32_t mValueMode = 0;
  bool mMinIsOff = false;
  bool mMaxIsOff = false;
  bool mOriginIsOff = false;
  NString mVMExpression;
  NString mVMExpressionToValue;
  bool mActLikeRandomizer = false;
  double mXYRatioPower = 3.0;
  double mBankValuePower = 1.0;
  NTimeParameter mSpeed;
  NTimeParameter mSwitchTime;
  NParameterIntMinText mStepCount;
  std::unique_ptr<NValueTemplate> mValueTemplate;
  std::once_flag mTemplateMade;
  std::atomic<int32_t> mDisplayBusy{0};
  std::atomic<int32_t> mParseBusy{0};
  std::vector<NString> mBankNames;
  std::vector<NString> mBankCheckNames;
  std::vector<int32_t> mDependents;
  mutable std::mutex mDependentsLock;
  std::vector<NBoundControl*> mBoundControls;
  std::vector<std::unique_ptr<NMultiParameterItem>> mItemObjects;
  NMultiParameterItemControl* mItemControl = nullptr;
  // Owned by the control that asked for it first.
  NCaptionListValue* mMenuValue = nullptr;
  NMultiParameter* mEnablingMultiParameter = nullptr;
  NParameterBase* mXYPartner = nullptr;
  NMultiParameterPanel* mControlPanel = nullptr;
};

// The text with its outer blanks removed, its first letter upper case and,
// unless the next letter or digit is a lower-case letter, the rest lower case.
NString NormalizeCapitalization(const NString& text);
// Help markup as plain text: line breaks, tags removed, entities decoded.
void StripMarkup(NString& text);

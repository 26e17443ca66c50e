#pragma once
// The editor of one signal generator of its own, in both of the generator's
// modes: the normal page (the shape, custom, step and smoothing knobs, four
// quick shape buttons, the tool window buttons and the wave viewer) and the
// harmonics page (the harmonic count, the harmonics generator, and the
// magnitude and phase graphs). A column of three buttons picks the mode and
// converts a shape into harmonics; both pages offer the generator's presets
// and a random setting made from them. The GUI description element
// "signalgeneratoreditor" makes one (InstallSignalGeneratorEditorCreators).
//
//   auto& editor = *new NSignalGeneratorEditor(&window, NString("Shape"));
//   editor.OnChange.Connect(owner, &Owner::OnShapeEdited); // every edit
//
// The generator has no owner link, so every edit is committed and rendered
// at once. Its settings travel with the editor's window state in the
// sub-element "value". GUI thread.

#include <array>
#include <cstdint>
#include <memory>

#include "controls/standard/NButton.h"
#include "controls/scales/NGraphScale.h"
#include "editors/signal/NHarmonicsGraphs.h"
#include "editors/signal/NSignalGeneratorTools.h"
#include "graphics/bitmap/NAlphaMask.h"
#include "graphics/bitmap/NBitmap.h"
#include "gui/captions/NCaptionButton.h"
#include "gui/controls/NControl.h"
#include "gui/bindings/NGuiStepValue.h"
#include "params/values/NValueInt.h"
#include "params/units/NValuePercent.h"
#include "signal/generator/NShapeCatalogue.h"
#include "signal/generator/NSignalGenerator.h"

class NLayout;
class NGraphEditor;
class NKnob;
class NPopupMenu;
class NSignalGeneratorViewer;

// A button that opens a tool window: besides its click, it raises
// NotifyEvent from the manual export (with the control and the exporter), so
// that its handler writes the window's page.
class NSignalGeneratorToolButton : public NButton {
public:
  using NButton::NButton;
  void Notify(NManualExporter& exporter) override;

  NEvent<NManualNotifyData> NotifyEvent;
};

class NSignalGeneratorEditor : public NControl {
public:
  // The generator's modes.
  static constexpr int32_t kModeNormal = 0;
  static constexpr int32_t kModeHarmonics = 1;
  // What a converted shape has.
  static constexpr int32_t kConvertedHarmonics = kGeneratorHarmonics;

  NSignalGeneratorEditor(NControl* parent, const NString& name);
  // The shape menu and the tool windows first, then the graphs' layers, the
  // values and the generator, before the control base destroys the
  // controls that read them.
  ~NSignalGeneratorEditor() override;

  // -- NControl's operations --------------------------------------------------

  // The mode display, the preset button, the base's realignment, Refresh.
  void Realign() override;
  // The editor and its knobs repaint; the mode display follows the generator.
  void Refresh() override;
  // "info": the help text and the "F_SignalGenerator" macro's text (empty
  // without a help text).
  void ExportHelp(NXmlElement& element) override;
  bool IsHelpSpecial() const override { return true; }
  // A full reset of the generator; custom and step depths 25 %, smoothing 50 %.
  void ResetState() override;
  // Converts the shape to harmonics, writes the harmonics page into the
  // manual, then shows the normal page again (the harmonics stay).
  void Notify(NManualExporter& exporter) override;
  // The base's state, then the generator's settings in "value" (not for a
  // top-level window without "savesubcontrolstate").
  bool SaveWindowState(NXmlElement& element) override;
  // The base's state, then the generator's settings from "value", applied
  // at once; a "value" that does not load leaves the generator as it was.
  void LoadWindowState(NXmlElement& element) override;

  // -- Handlers ---------------------------------------------------------------

  void OnModeButton(NControlEventData& data);
  void OnConvert(NControlEventData& data);
  void OnShapeButton(NControlEventData& data);
  void OnHarmonicCount(NControlEventData& data);
  void OnHarmonicsGraph(NGeneratorItemData& data);
  void OnPresetApplied(NEventData& data);
  // A knob, the viewer or a tool window changed the generator.
  void OnToolWindowChange(NControlEventData& data);
  // A knob or the viewer moved: the generator's event of that setting, then
  // OnToolWindowChange.
  void OnSettingControl(NControlEventData& data);
  void OnRefreshEvent(NEventData& data);
  void OnParameterRefresh(NParameterEventData& data);
  void OnPresetsButton(NControlEventData& data);
  void OnRandomizeButton(NControlEventData& data);
  void OnShapeMenuDestroyed(NControlEventData& data);
  // The tool window buttons and their manual notifications.
  void OnAdvancedClicked(NControlEventData& data);
  void OnGeneratorClicked(NControlEventData& data);
  void OnStepClicked(NControlEventData& data);
  void OnCustomClicked(NControlEventData& data);
  void OnRandomHarmonicsClicked(NControlEventData& data);
  void OnAdvancedNotify(NManualNotifyData& data);
  void OnGeneratorNotify(NManualNotifyData& data);
  void OnStepNotify(NManualNotifyData& data);
  void OnCustomNotify(NManualNotifyData& data);

  // -- The shape menu (NSignalGeneratorShapeMenu.cpp) -------------------------

  // With Ctrl held: the phase goes to 0 and is applied. Otherwise a menu of
  // the sixteen shapes, each a picture above its name.
  void ShowSignalTypeMenu(NControlEventData& data);
  // The chosen shape becomes the generator's; no choice changes nothing.
  void OnSignalTypeSelected(NControlEventData& data);

  // -- Mode and scale ---------------------------------------------------------

  // The mode buttons, the pages and the convert button follow the mode.
  void SyncMode();
  // The scale of harmonic numbers: a mark at i / n captioned i, for i from 0
  // to the harmonic count n.
  void UpdateHarmonicScale();

  NSignalGenerator& GetGenerator() { return *mGenerator; }
  NSignalGeneratorToolWindows& GetToolWindows() { return mToolWindows; }
  NHarmonicsGraphs& GetHarmonicsGraphs() { return mHarmonics; }
  NGuiShapeValue& GetShapeValue() { return mShapeValue; }
  NSignalGeneratorViewer* GetViewer() { return mViewer; }
  // The pages "ModeNormal" and "ModeHarmonics" (the mode buttons share
  // their names).
  NControl* GetNormalPage() { return mNormalPage; }
  NControl* GetHarmonicsPage() { return mHarmonicsPage; }
  NPopupMenu* GetShapeMenu() { return mShapeMenu; }
  NGraphEditor* GetMagnitudesGraph() { return mMagnitudesGraph; }
  NGraphEditor* GetPhasesGraph() { return mPhasesGraph; }
  // The cached picture of shape index, null until the menu first showed.
  const NBitmap* GetShapeBitmap(int32_t index) const { return mShapeBitmaps[index].get(); }

private:
  void Build();
  void LoadIcons();
  void BuildPresetControls();
  void BuildModeColumn();
  void BuildNormalPage(NControl& pages);
  void BuildShapePanel(NControl& trackers);
  void BuildDepthPanels(NControl& trackers);
  NSignalGeneratorToolButton&
  BuildToolButton(NControl& panel, const char* name, NCaptionHandle caption, const char* help,
                  void (NSignalGeneratorEditor::*onClick)(NControlEventData&),
                  void (NSignalGeneratorEditor::*onNotify)(NManualNotifyData&));
  void BuildPresetButtons(NControl& panel);
  void BuildHarmonicsPage(NControl& pages);
  NGraphEditor& BuildHarmonicsGraph(NControl& page, NLayout& layout, const char* name,
                                    const char* title, NHarmonicsGraphLayer& layer, float* values,
                                    NEvent<NGeneratorItemData>& forward, const char* help);
  NKnob& AddKnob(NControl& panel, const char* name, const char* caption, NValue& value,
                 const char* help);
  void SetUpKnob(NKnob& knob, const char* caption, const char* help);
  void ConnectRefreshEvents();
  // CommitEdit and Update.
  void Apply();
  // The editor repaints and its listeners hear of the edit.
  void Changed();
  NBitmap& ShapeBitmap(int32_t index, NControl& menu);
  bool SavesGeneratorState() const;
  void FireSettingChanged(NGeneratorSetting setting, void* source);

  NControl* mNormalPage = nullptr;
  NControl* mHarmonicsPage = nullptr;
  NButton* mModeShape = nullptr;
  NButton* mModeHarmonics = nullptr;
  std::array<std::unique_ptr<NBitmap>, kShapeCount> mShapeBitmaps;
  NButton* mConvert = nullptr;
  NSignalGeneratorViewer* mViewer = nullptr;
  NAlphaMask mSineIcon;
  NAlphaMask mRectangleIcon;
  NAlphaMask mTriangleIcon;
  NAlphaMask mSawIcon;
  NSignalGenerator* mGenerator = nullptr;
  std::unique_ptr<NSignalGenerator> mOwnedGenerator;
  NKnob* mShapeKnob = nullptr;
  NKnob* mCustomKnob = nullptr;
  NKnob* mStepKnob = nullptr;
  NKnob* mSmoothKnob = nullptr;
  NGuiShapeValue mShapeValue;
  NValuePercent mCustomDepthValue;
  NValuePercent mStepDepthValue;
  NValuePercent mSmoothValue;
  std::unique_ptr<NValueInt> mHarmonicCountValue;
  NHarmonicsGraphs mHarmonics;
  NGraphEditor* mMagnitudesGraph = nullptr;
  NGraphEditor* mPhasesGraph = nullptr;
  NSignalGeneratorToolWindows mToolWindows;
  // A window under the module root, which may destroy it first.
  NPopupMenu* mShapeMenu = nullptr;
};

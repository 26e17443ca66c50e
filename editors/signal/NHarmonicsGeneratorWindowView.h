#pragma once
// The "Harmonics generator" window of a signal generator editor: a tool
// that generates harmonics-based timbres from harmonicity, slope, fullness,
// a minimum fundamental and a seed, can analyse a sample file and extract
// the harmonics of one period at a chosen position, mixes both and
// post-processes them. The generator computes the harmonics; the window
// shows the analysed sample and its extracted period in two graph editors,
// runs the harmonics generator handlers (which reach it through
// NSampleWindowView) and keeps a preset bar of the harmonics generator
// settings (store "Tessaline_HarmonicGenerator"). Every edit ends in the
// window's OnChange, which the editor routes to the generator.
//
// GUI thread. The generator must outlive the window.

#include <cstdint>
#include <utility>
#include <vector>

#include "controls/scales/NGraphScale.h"
#include "editors/graph/NGraphMarker.h"
#include "editors/graph/NWaveformGraphLayer.h"
#include "editors/signal/NSampleWindowControls.h"
#include "gui/controls/NControl.h"
#include "presets/manager/NPresetManager.h"
#include "signal/generator/NSignalGenerator.h"
#include "signal/samples/windows/NHarmonicsGeneratorWindow.h"

class NGraphEditor;
class NPanel;
class NValue;

class NHarmonicsGeneratorWindowView : public NControl {
public:
  // The hidden window "SignalGenerator_Harmonics_Generator" over editor's
  // window. The bound settings are clamped into the knobs' ranges; a stored
  // sample file that is a regular file is loaded for the analyzer.
  NHarmonicsGeneratorWindowView(NControl& editor, NSignalGenerator& generator);
  ~NHarmonicsGeneratorWindowView() override;

  NHarmonicsGeneratorWindow& GetHandlers() { return mHandlers; }
  NPresetManager& GetPresets() { return mPresets; }
  NSampleWindowControls& GetSampleControls() { return mSampleControls; }
  NGraphMarkerVertical& GetPositionMarker() { return mPositionMarker; }

private:
  NPanel& AddPanel(NControl& parent, const char* name, const char* caption, const char* help,
                   int32_t columns);
  // A knob on value (owned by the knob) with one of the handlers below.
  NControl& AddKnob(NControl& panel, const char* name, const char* caption, NValue* value,
                    NGeneratorSetting setting, const char* help);
  void BuildGenerator(NControl& panel);
  void BuildPostProcessor(NControl& panel);
  void BuildAnalyzer();
  NGraphEditor& AddGraph(NControl& panel, const char* name, const char* caption);
  // The stored sample file, read when it is a regular file; a failure
  // leaves the analyzer without a sample.
  void LoadStoredSample();
  static bool HasAudio(const NAudioSamples& sample);

  // Handlers.
  void OnRegenerateKnob(NControlEventData& data);
  void OnAnalysisKnob(NControlEventData& data);
  void OnMarkerMoved(NGraphLayerEventData& data);
  void OnNewSeed(NControlEventData& data);
  void OnLoadFile(NControlEventData& data);
  void OnGeneratorEdited(NParameterEventData& data);

  NSignalGenerator& mGenerator;
  NSampleWindowControls mSampleControls;
  NHarmonicsGeneratorWindow mHandlers;
  NWaveformGraphLayer mSampleLayer;
  NWaveformGraphLayer mPeriodLayer;
  NGraphMarkerVertical mPositionMarker;
  NGraphScale mLevelScale;
  NPresetManager mPresets;
  // The knobs that regenerate, with the generator setting they report.
  std::vector<std::pair<NControl*, NGeneratorSetting>> mRegenerateKnobs;
};

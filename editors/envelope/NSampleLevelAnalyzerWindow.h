#pragma once
// The level analysis of the envelope graph menu: a window that loads an
// audio file, shows its waveform between the draggable markers "Start" and
// "End", and replaces the graph's envelope by the peak levels of
// consecutive slices of that part ("Detail" seconds each) on the first
// channel, scaled so that the loudest slice reaches the top of the Y range.
// Every load, detail change or marker move analyses again at once.
// GUI thread.

#include <cstdint>
#include <vector>

#include "controls/scales/NGraphScale.h"
#include "editors/graph/NGraphMarker.h"
#include "editors/graph/NWaveformGraphLayer.h"
#include "gui/controls/NControl.h"
#include "params/units/NValueTime.h"
#include "signal/samples/NAudioSamples.h"

class NEnvelope;
class NEnvelopeGraph;
class NGraphEditor;
class NKnob;

class NSampleLevelAnalyzerWindow : public NControl {
public:
  // The hidden window "SampleLevelAnalyzer" over parent for graph's
  // envelope (graph must outlive the window); no audio yet.
  NSampleLevelAnalyzerWindow(NControl& parent, NEnvelopeGraph& graph);
  // The controls go before the members they show.
  ~NSampleLevelAnalyzerWindow() override;

  // "Load file": frees the audio, asks for a file and loads it, then
  // analyses; a failure shows its message. The graph follows the audio.
  void OnLoadFile(NControlEventData& data);
  // The detail knob and the markers: Analyse.
  void OnChange(NControlEventData& data);
  void OnMarkerMoved(NGraphLayerEventData& data);
  // The envelope from the audio; nothing without audio. Raises "Could not
  // acquire lock." when the envelope's lock refuses.
  void Analyse();
  // The sample graph shown with the audio's length, or hidden without audio.
  void UpdateSample();

  // The levels of audio's first channel from start to end (seconds) in
  // slices of detail seconds, as envelope points on envelope's ranges.
  // window: max(1, round(detail x rate)) samples.
  struct Level {
    double x;
    double y;
  };
  static void ComputeLevels(const NAudioSamples& audio, double start, double end, double detail,
                            const NEnvelope& envelope, std::vector<Level>& levels);
  // The levels replace envelope's points under its lock (exclusive); nothing
  // without audio.
  static void AnalyseInto(const NAudioSamples& audio, double start, double end, double detail,
                          NEnvelope& envelope);

  NEnvelopeGraph& Graph;
  NWaveformGraphLayer Waveform;
  NGraphEditor* SampleGraph = nullptr;
  NAudioSamples Audio;
  NGraphMarkerVertical StartMarker;
  NGraphMarkerVertical EndMarker;
  NGraphScale XScale;
  NGraphScale YScale;
  double StartPosition = 0.0;
  double EndPosition = 1.0;
  double Detail = 0.01;
  NValueTime DetailValue;
  NKnob* DetailKnob = nullptr;

private:
  void BuildControls();
  void SetUpMarker(NGraphMarkerVertical& marker, const char* caption, double& position,
                   double labelPosition, uint8_t labelSide);
};

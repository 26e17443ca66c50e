#pragma once
// What the sample windows' handlers reach outside themselves: the window's
// controls, and the audio-file dialog that picks the file to load. The
// editors implement both.

#include <cstdint>

#include "text/strings/NString.h"

class NAudioSamples;

// The controls of a sample window that the handlers drive.
class NSampleWindowView {
public:
  enum Control : int32_t {
    kSampleRatioKnob,
    kAveragingKnob,
    kDetectionModeSelector,
    kLogText,
    kSampleGraph,
    kPeriodGraph,
  };

  virtual ~NSampleWindowView() = default;
  // Shows or hides a control, without a layout pass of its own.
  virtual void SetShown(Control control, bool shown) = 0;
  // Enables the controls that need a custom sample.
  virtual void EnableCustomSampleGroup(bool enabled) = 0;
  virtual void SetLogText(const NString& text) = 0;
  // Points the graph's waveform layer at sample, drops its cached bitmap and
  // marks it for a new rendering.
  virtual void ShowSample(Control graph, const NAudioSamples& sample) = 0;
  virtual void Invalidate(Control control) = 0;
  // Invalidates the generator's editor and runs its change handler at once.
  virtual void RefreshGeneratorEditor() = 0;
  virtual void ComputeLayout() = 0;
  virtual void Update() = 0;
};

// The audio-file dialog: the path of the file chosen, or false for a
// cancelled dialog.
class NAudioFileDialogService {
public:
  virtual ~NAudioFileDialogService() = default;
  virtual bool ChooseAudioFile(const NString& title, const NString& stateName, NString& path) = 0;
};

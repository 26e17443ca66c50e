#pragma once
// What a signal generator tool window hands the sample window handlers: its
// controls by role (shown, hidden, enabled, invalidated), its log edit, the
// waveform layers of its two graphs, the editor to refresh, and the audio
// file dialog (the file selection window over the window by default). The
// window fills in the controls it has; a role without a control is left
// alone. GUI thread.

#include <vector>

#include "editor/files/NAudioFileDialog.h"
#include "signal/samples/windows/NSampleWindowServices.h"

class NControl;
class NEdit;
class NWaveformGraphLayer;

class NSampleWindowControls : public NSampleWindowView, public NAudioFileDialogService {
public:
  static constexpr int32_t kRoleCount = kPeriodGraph + 1;

  // window: the tool window; editor: the generator editor that opened it.
  NSampleWindowControls(NControl& window, NControl& editor);

  void SetShown(Control control, bool shown) override;
  void EnableCustomSampleGroup(bool enabled) override;
  void SetLogText(const NString& text) override;
  void ShowSample(Control graph, const NAudioSamples& sample) override;
  void Invalidate(Control control) override;
  void RefreshGeneratorEditor() override;
  void ComputeLayout() override;
  void Update() override;
  bool ChooseAudioFile(const NString& title, const NString& stateName, NString& path) override;

  NControl* Controls[kRoleCount] = {};
  NEdit* Log = nullptr;
  // The waveform layers of kSampleGraph and kPeriodGraph.
  NWaveformGraphLayer* SampleLayer = nullptr;
  NWaveformGraphLayer* PeriodLayer = nullptr;
  std::vector<NControl*> CustomSampleGroup;
  // The dialog that picks files; the window's file selection by default.
  NAudioFileDialogService* FileDialog = &mFileDialog;

private:
  NControl& mWindow;
  NControl& mEditor;
  NAudioFileDialog mFileDialog;
};

/*
 * Carries out what the sample window handlers ask of a tool window. Calls that name a control by
 * role look it up in a table the window fills, and an empty slot turns the call into nothing.
 * Layout and repainting go to the tool window, while a generator refresh goes to the editor that
 * opened it. The file choice passes through a replaceable pointer, so another dialog service can
 * take the place of the built-in one.
 */
#include "editors/signal/NSampleWindowControls.h"

#include "controls/editing/NEdit.h"
#include "editors/graph/NWaveformGraphLayer.h"
#include "gui/controls/NControl.h"
#include "signal/samples/NAudioSamples.h"

NSampleWindowControls::NSampleWindowControls(NControl& window, NControl& editor)
    : mWindow(window), mEditor(editor), mFileDialog(window, NString()) {}

void NSampleWindowControls::SetShown(Control control, bool shown) {
  if (NControl* found = Controls[control]) found->SetVisible(shown);
}

void NSampleWindowControls::EnableCustomSampleGroup(bool enabled) {
  for (NControl* control : CustomSampleGroup)
    control->Enable(enabled);
}

void NSampleWindowControls::SetLogText(const NString& text) {
  if (Log) Log->SetText(text);
}

void NSampleWindowControls::ShowSample(Control graph, const NAudioSamples& sample) {
  // A role other than the two graphs, or a graph whose layer is not set, changes nothing.
  NWaveformGraphLayer* layer = graph == kSampleGraph   ? SampleLayer
                               : graph == kPeriodGraph ? PeriodLayer
                                                       : nullptr;
  // The layer only reads the samples it shows.
  if (layer) layer->SetSource(const_cast<NAudioSamples*>(&sample));
}

void NSampleWindowControls::Invalidate(Control control) {
  if (NControl* found = Controls[control]) found->Invalidate();
}

void NSampleWindowControls::RefreshGeneratorEditor() {
  mEditor.Invalidate();
  mEditor.ExecuteOnChange();
}

void NSampleWindowControls::ComputeLayout() {
  // Clearing LayoutValid marks the present arrangement as stale before the new one is computed.
  mWindow.LayoutValid = false;
  mWindow.ComputeLayout();
}

void NSampleWindowControls::Update() {
  mWindow.Update();
}

bool NSampleWindowControls::ChooseAudioFile(const NString& title, const NString& stateName,
                                            NString& path) {
  return FileDialog->ChooseAudioFile(title, stateName, path);
}

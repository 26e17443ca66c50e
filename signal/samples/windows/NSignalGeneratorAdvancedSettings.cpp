/*
 * Carries edits from the advanced settings window into the generator and keeps the view in step.
 * Loading, clearing and reading a preset change the generator first and then share
 * AfterSampleChange, which commits, updates, refreshes the view and posts Changed. Knob moves skip
 * that path and execute one of the generator's own events at once.
 */
#include "signal/samples/windows/NSignalGeneratorAdvancedSettings.h"

#include "core/events/NEventQueue.h"
#include "core/containers/NException.h"
#include "signal/generator/NSignalGenerator.h"
#include "signal/samples/NAudioSamples.h"
#include "signal/samples/windows/NSampleWindowErrors.h"
#include "signal/samples/windows/NSampleWindowServices.h"

NSignalGeneratorAdvancedSettings::NSignalGeneratorAdvancedSettings(NSignalGenerator& generator,
                                                                   NSampleWindowView& view,
                                                                   NAudioFileDialogService& dialog)
    : mGenerator(generator), mView(view), mDialog(dialog) {}

void NSignalGeneratorAdvancedSettings::OnSettingChanged() {
  mGenerator.CommitEdit();
  mGenerator.Update();
}

void NSignalGeneratorAdvancedSettings::AfterSampleChange() {
  mGenerator.CommitEdit();
  mGenerator.Update();
  mView.EnableCustomSampleGroup(mGenerator.CustomSampleLoaded != 0);
  mView.Update();
  NEventData record;
  record.source = this;
  Changed.Post(NEventQueue::ProcessQueue(), record);
}

void NSignalGeneratorAdvancedSettings::OnLoadSample() {
  try {
    NString path;
    if (!mDialog.ChooseAudioFile(NString("Load a custom sample"), NString("AudioFileAnalysis"),
                                 path))
      return;
    // A cancelled dialog has already returned. The file is read into a local, so a failing Load
    // never reaches the generator.
    NAudioSamples sample;
    sample.Load(path);
    mGenerator.SetCustomSample(sample); // raises before it changes anything
    AfterSampleChange();
  } catch (const NException& error) {
    ShowSampleWindowError(error.GetMessage());
  }
}

void NSignalGeneratorAdvancedSettings::OnClearSample() {
  try {
    mGenerator.ClearCustomSample();
    AfterSampleChange();
  } catch (const NException& error) {
    ShowSampleWindowError(error.GetMessage());
  }
}

void NSignalGeneratorAdvancedSettings::OnHarmonicKnob(int32_t tag) {
  NHarmonicKnobData record;
  record.source = this;
  // Two knobs share a harmonic: tag 4 gives harmonic 2 with remainder 0, tag 5 gives harmonic 2
  // with remainder 1.
  record.harmonic = tag / 2;
  if (tag % 2 == 0)
    mGenerator.HarmonicAmountChanged.ExecuteImmediately(record);
  else
    mGenerator.HarmonicPhaseChanged.ExecuteImmediately(record);
}

void NSignalGeneratorAdvancedSettings::Store(const NStoreContext& context) {
  mGenerator.StoreOperations(context);
  // Writing leaves the generator's settings alone, so the refresh and Changed follow a read only.
  if (context.IsWriting()) return;
  AfterSampleChange();
}

/*
 * Connects the harmonics window's controls to the signal generator. Handlers first change the
 * generator, then call Refresh, which renders the edit harmonics, raises the dirty flags, reports
 * the change and updates the view. UpdateControls separately decides which controls are visible
 * from the samples the generator holds, so it has to follow any load or release of the source
 * sample. Errors from a file the user picks are shown, while those from a stored path are dropped.
 */
#include "signal/samples/windows/NHarmonicsGeneratorWindow.h"

#include "core/containers/NException.h"
#include "core/containers/NRandomState.h"
#include "signal/generator/NSignalGenerator.h"
#include "signal/samples/NAudioSamples.h"
#include "signal/samples/windows/NSampleWindowErrors.h"
#include "signal/samples/windows/NSampleWindowServices.h"
#include "text/files/NFile.h"

namespace {

using View = NSampleWindowView;

bool HasAudio(const NAudioSamples& sample) {
  return sample.GetChannelCount() > 0 && sample.GetFrameCount() > 0;
}

} // namespace

NHarmonicsGeneratorWindow::NHarmonicsGeneratorWindow(NSignalGenerator& generator,
                                                     NSampleWindowView& view,
                                                     NAudioFileDialogService& dialog)
    : mGenerator(generator), mView(view), mDialog(dialog) {}

void NHarmonicsGeneratorWindow::OnSlopeChanged() {
  Refresh(mGenerator.Owner == nullptr || mGenerator.Assignable == 0);
}

void NHarmonicsGeneratorWindow::OnNewSeed() {
  const uint64_t drawn = NRandomState::Draw() >> 16;
  // A draw of 4294967295, the largest 32-bit value, is stored as 0.
  mGenerator.Seed = drawn == 4294967295u ? 0 : static_cast<int64_t>(drawn);
  Refresh(true);
}

void NHarmonicsGeneratorWindow::OnAnalysisChanged() {
  // The analysis goes first because Refresh shows the generator's message and cycle sample.
  mGenerator.AnalyzeSample();
  Refresh(true);
}

void NHarmonicsGeneratorWindow::OnLoadFile() {
  try {
    NString path;
    if (mDialog.ChooseAudioFile(NString("Analyse audio file"), NString("AudioFileAnalysis"),
                                path)) {
      // Load comes before the path is stored, so a load that throws leaves SampleFilePath as it
      // was.
      mGenerator.SourceSample.Load(path);
      mGenerator.SourceSample.SourcePath = path; // the file the dialog loaded
      mGenerator.SampleFilePath = path;
      mView.ShowSample(View::kSampleGraph, mGenerator.SourceSample);
      mView.Invalidate(View::kSampleGraph);
      Refresh(true);
    }
  } catch (const NException& error) {
    ShowSampleWindowError(error.GetMessage());
  }
  // Outside the try block, so it also runs after a cancelled dialog or a failed load.
  UpdateControls();
}

void NHarmonicsGeneratorWindow::UpdateControls() {
  const bool loaded = HasAudio(mGenerator.SourceSample);
  // The ratio knob can also be shown without a loaded source sample, when SampleAvailable is set;
  // the other controls need the audio itself.
  mView.SetShown(View::kSampleRatioKnob, loaded || mGenerator.SampleAvailable != 0);
  for (View::Control control : {View::kSampleGraph, View::kPeriodGraph, View::kLogText,
                                View::kAveragingKnob, View::kDetectionModeSelector})
    mView.SetShown(control, loaded);
  if (loaded) mView.ShowSample(View::kSampleGraph, mGenerator.SourceSample);
  if (HasAudio(mGenerator.CycleSample))
    mView.ShowSample(View::kPeriodGraph, mGenerator.CycleSample);
  // SetShown does no layout, so one pass here covers all the changes above.
  mView.ComputeLayout();
  mView.Update();
}

void NHarmonicsGeneratorWindow::Refresh(bool commit) {
  mGenerator.RenderHarmonics(mGenerator.EditHarmonics);
  // The flags are raised after the render. Relaxed stores make them atomic but do not order the
  // rendered data for another thread.
  mGenerator.TableDirty.store(true, std::memory_order_relaxed);
  mGenerator.HarmonicsDirty.store(true, std::memory_order_relaxed);
  mGenerator.PostEditChanged();
  if (commit) mGenerator.CommitEdit();
  mView.SetLogText(mGenerator.AnalysisMessage);
  mView.ShowSample(View::kPeriodGraph, mGenerator.CycleSample);
  mView.Invalidate(View::kPeriodGraph);
  mView.RefreshGeneratorEditor();
}

// Follows the stored path: an empty one releases the source sample.
void NHarmonicsGeneratorWindow::LoadSampleFile() {
  const NString& path = mGenerator.SampleFilePath;
  if (path.IsEmpty()) {
    mGenerator.SourceSample.Free();
    return;
  }
  // A FIFO or a device would block the GUI thread in the read.
  if (!NFile::IsRegularFile(path)) return;
  try {
    mGenerator.SourceSample.Load(path);
  } catch (const NException&) {
    // A preset's sample that cannot be read is left out silently.
  }
}

void NHarmonicsGeneratorWindow::Store(const NStoreContext& context) {
  mGenerator.StoreHarmonicSynthesis(context);
  // Writing changes nothing in the generator's sample, so only reading goes on. The path must have
  // been read before LoadSampleFile uses it, and UpdateControls comes last to see the result.
  if (context.IsWriting()) return;
  LoadSampleFile();
  Refresh(true);
  UpdateControls();
}

void NHarmonicsGeneratorWindow::PostProcessRandomPreset() {
  mGenerator.Randomize(1);
  mGenerator.RenderHarmonics(mGenerator.EditHarmonics);
  // Freed before UpdateControls, which then hides the controls that need a source sample.
  mGenerator.SourceSample.Free();
  UpdateControls();
  Refresh(true);
  mView.Update();
}

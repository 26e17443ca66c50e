/*
 * Turns the peak levels of a stretch of audio into envelope points. The markers and the detail
 * knob are bound to members, so their handlers ignore the event data and call Analyse, which
 * passes those members to AnalyseInto. That gets the points from ComputeLevels before it takes the
 * envelope's lock, then replaces the old ones. Loading a file runs the same analysis and then
 * UpdateSample, which fits the graph, its scale and the marker limits to the audio.
 */
#include "editors/envelope/NSampleLevelAnalyzerWindow.h"

#include <algorithm>
#include <cmath>

#include "controls/standard/NButton.h"
#include "controls/standard/NDialogButtons.h"
#include "controls/standard/NKnob.h"
#include "core/containers/NException.h"
#include "core/threads/NScopedLock.h"
#include "editor/dialogs/NDialogWindow.h"
#include "editor/dialogs/NMessageBox.h"
#include "editor/files/NAudioFileDialog.h"
#include "editors/envelope/NEnvelopeGraph.h"
#include "editors/graph/NGraphEditor.h"
#include "gui/layouts/NSideLayout.h"
#include "platform/ipp/NIppVector.h"

namespace {

constexpr const char* kCaption = "Convert audio level into graph";
constexpr int32_t kRed = 2;
constexpr NSize kGraphMinimalSize{250, 150};
constexpr double kTimeMarkStep = 0.1;
// The divisor of a silent part.
constexpr double kLeastPeak = 1e-10;

constexpr const char* kFileHelp =
    "<name>Load file</name> lets you select an audio file to analyse.";
constexpr const char* kDetailHelp =
    "<name>Detail</name> controls the time interval represented by one point. Lower values give "
    "more points and a more accurate curve at the cost of more processor load when the graph is "
    "used; too many points may give too erratic results. Higher values give a smoother graph.";
constexpr const char* kGraphHelp =
    "<name>Sample</name> shows the analysed sample and holds the position marks that control "
    "the portion of the audio to be analysed.";

NString Ansi(const char* text) {
  return NString::FromAnsi(text);
}

// round(rate x seconds) (halves to even) within 0 .. last; not a number,
// and anything not above 0, gives 0.
int64_t SampleAt(double rate, double seconds, int64_t last) {
  const double at = std::nearbyint(rate * seconds);
  if (!(at > 0)) return 0;
  // Compared as doubles before the cast, so a time far past the end is never converted to an
  // int64_t that cannot hold it. At 48000 Hz, 0.5 s gives 24000, or 19199 in a file of 19200
  // frames.
  return at >= double(last) ? last : int64_t(at);
}

} // namespace

NSampleLevelAnalyzerWindow::NSampleLevelAnalyzerWindow(NControl& parent, NEnvelopeGraph& graph)
    : NControl(&DialogRootOf(parent), NString("SampleLevelAnalyzer")), Graph(graph),
      DetailValue(NValueRef<double>::Bind(Detail), 0.0001, 1) {
  CreateWindow(DialogOwnerOf(parent), Ansi(kCaption), false, {}, {}, false);
  // The steps are 1/4000 and 1/400 of the range's width, 1 - 0.0001 = 0.9999.
  DetailValue.SetSteps(0.000249975, 0.00249975);
  DetailValue.SetDefault(0.01);
  BuildControls();
}

NSampleLevelAnalyzerWindow::~NSampleLevelAnalyzerWindow() {
  // The graph and the knob show the layers, scales and the detail value.
  DestroyChildren(0);
}

void NSampleLevelAnalyzerWindow::BuildControls() {
  AddCloseButton(*this, NCaptionHandle());
  NSideLayout& row = *new NSideLayout(*this, NSideLayout::Top);
  auto* file = new NButton(this, NString("File"),
                           NCaptionHandle(NString("Load file"), NCaptionHandle::kCentred));
  file->SetHelp(Ansi(kFileHelp));
  file->OnClicked.Connect(*this, &NSampleLevelAnalyzerWindow::OnLoadFile);
  row.AddChild(*file);
  DetailKnob = new NKnob(this, NString("Detail"), &DetailValue);
  DetailKnob->SetLabel(NCaptionHandle(NString("Detail"), NCaptionHandle::kCentred));
  DetailKnob->SetHelp(Ansi(kDetailHelp));
  DetailKnob->OnChange.Connect(*this, &NSampleLevelAnalyzerWindow::OnChange);
  row.AddChild(*DetailKnob);

  // Created before the SetUpMarker calls, which add their layers to it.
  SampleGraph = new NGraphEditor(this, NString("Sample"));
  SampleGraph->SetCaption(NString("Sample"), 0);
  SampleGraph->SetVisible(false);
  SetUpMarker(StartMarker, "Start", StartPosition, 0, NGraphMarker::kLabelAfter);
  SetUpMarker(EndMarker, "End", EndPosition, 1, NGraphMarker::kLabelBefore);
  SampleGraph->AddLayer(Waveform, true);
  SampleGraph->MinClientSize = kGraphMinimalSize;
  SampleGraph->SetXTextFunction(&GraphTextTime);
  YScale.SetPercentRange(0, 100, 20);
  SampleGraph->XScale = &XScale;
  SampleGraph->YScale = &YScale;
  SampleGraph->YRange = {-1, 1};
  SampleGraph->SetHelp(Ansi(kGraphHelp));
  // The graph decides whether the window can be resized.
  SetClientControl(SampleGraph);
}

void NSampleLevelAnalyzerWindow::SetUpMarker(NGraphMarkerVertical& marker, const char* caption,
                                             double& position, double labelPosition,
                                             uint8_t labelSide) {
  marker.caption = Ansi(caption);
  marker.value = &position;
  marker.styleColorIndex = kRed;
  marker.color = 0;
  marker.labelPosition = labelPosition;
  marker.labelSide = labelSide;
  marker.OnChanged.Connect(*this, &NSampleLevelAnalyzerWindow::OnMarkerMoved);
  SampleGraph->AddLayer(marker, true);
}

// -- Handlers --------------------------------------------------------------------------

void NSampleLevelAnalyzerWindow::OnLoadFile(NControlEventData& data) {
  (void)data;
  try {
    // The old audio goes before the dialog opens, so a cancel leaves none: Analyse is skipped, the
    // envelope keeps its points and UpdateSample hides the graph.
    Audio.Free();
    Waveform.SetSource(nullptr);
    if (LoadAudioFileDialog(*this, Audio, Ansi(kCaption), NString("SampleLevelAnalyzerLoad"),
                            nullptr, NString())) {
      Waveform.SetSource(&Audio);
      SampleGraph->Invalidate();
      // The markers still have the limits of the previous file here; SampleAt holds a position
      // past the new end to the last frame.
      Analyse();
    }
  } catch (NException& error) {
    NMessageBox::Error(*this, NCaptionHandle(error.GetMessage(), 0));
  }
  // Also runs after a failure, so the graph follows whatever Audio then holds, for instance a
  // loaded file whose analysis could not get the lock.
  UpdateSample();
}

void NSampleLevelAnalyzerWindow::OnChange(NControlEventData& data) {
  (void)data;
  Analyse();
}

void NSampleLevelAnalyzerWindow::OnMarkerMoved(NGraphLayerEventData& data) {
  (void)data;
  Analyse();
}

// -- Analysis --------------------------------------------------------------------------

void NSampleLevelAnalyzerWindow::ComputeLevels(const NAudioSamples& audio, double start, double end,
                                               double detail, const NEnvelope& envelope,
                                               std::vector<Level>& levels) {
  levels.clear();
  const int64_t frames = audio.GetFrameCount();
  if (audio.GetChannelCount() <= 0 || frames <= 0) return;
  const double rate = audio.SampleRate;
  // A window that rounds to nothing still moves on by one sample.
  const double rounded = std::nearbyint(detail * rate);
  // Held to the frame count while still a double, before the cast. A detail of 0.01 s at 48000 Hz
  // gives 480 samples.
  const int64_t window = rounded >= 1 ? int64_t(std::min(rounded, double(frames))) : 1;
  const int64_t s = SampleAt(rate, start, frames - 1);
  const int64_t e = SampleAt(rate, end, frames - 1);
  // Markers that meet or cross, and audio of a single frame, yield no levels. Past this point e -
  // s is at least 1, so the division below is defined.
  if (e <= s) return;
  const double spanX = envelope.MaxX - envelope.MinX;
  const double perSample = 1.0 / double(e - s);
  const float* samples = audio.GetChannel(0);
  double loudest = 0;
  levels.reserve(size_t((e - s) / window + 1));
  // Each point sits at the start of its slice. With s = 0, e = 1000, window = 300 and X 0 .. 1 the
  // points lie at 0, 0.3, 0.6 and 0.9, so the last one stays short of MaxX.
  for (int64_t t = s; t < e; t += window) {
    // Cut at the end of the audio, not at e: the last slice of that example reads samples 900 to
    // 1199 if there are that many.
    const int64_t n = std::min(window, frames - t);
    float peak = 0;
    if (n > 0) ippsMaxAbs_32f(samples + t, int(n), &peak);
    levels.push_back({double(t - s) * spanX * perSample + envelope.MinX, double(peak)});
    loudest = std::max(loudest, double(peak));
  }
  const double spanY = envelope.MaxY - envelope.MinY;
  // The loudest peak is known only after the first pass, so the scaling needs a second. With Y 0
  // .. 1, peaks of 0.25 and 0.5 become 0.5 and 1, while silence lands on MinY.
  const double perPeak = 1.0 / std::max(loudest, kLeastPeak);
  for (Level& level : levels)
    level.y = level.y * spanY * perPeak + envelope.MinY;
}

void NSampleLevelAnalyzerWindow::Analyse() {
  if (NEnvelope* envelope = Graph.GetEnvelope())
    AnalyseInto(Audio, StartPosition, EndPosition, Detail, *envelope);
}

void NSampleLevelAnalyzerWindow::AnalyseInto(const NAudioSamples& audio, double start, double end,
                                             double detail, NEnvelope& envelope) {
  // Leaves before the lock and keeps the points. An empty level list from audio that is present,
  // by contrast, still removes the old ones.
  if (audio.GetChannelCount() <= 0 || audio.GetFrameCount() <= 0) return;
  std::vector<Level> levels;
  ComputeLevels(audio, start, end, detail, envelope, levels);
  const NScopedLock hold = NScopedLock::NScopedLockOptional(envelope.Lock, true, true);
  envelope.DeleteAllPoints();
  envelope.BumpVersion();
  for (const Level& level : levels)
    envelope.AddNewPoint(level.x, level.y, 0);
  envelope.SortPoints();
  envelope.Update();
  envelope.BumpVersion();
}

void NSampleLevelAnalyzerWindow::UpdateSample() {
  const bool loaded = Audio.GetChannelCount() > 0 && Audio.GetFrameCount() > 0;
  if (SampleGraph->visible != loaded) SampleGraph->SetVisible(loaded);
  if (loaded) {
    const double duration = double(Audio.GetFrameCount()) / Audio.SampleRate;
    Waveform.SetSource(&Audio);
    // Every load fills the same Audio object, so the pointer alone cannot tell new samples from
    // old.
    Waveform.renderFlags |= NWaveformGraphLayer::kDirty;
    SampleGraph->XRange = {0, duration};
    StartMarker.xMax = EndMarker.xMax = duration;
    XScale.SetTimeRange(0, duration, kTimeMarkStep);
  }
  ComputeLayout();
  Update();
}

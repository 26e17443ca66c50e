/*
 * Joins a graph layer, an editor control, two percent scales and a preset bar into one panel.
 * SetEnvelope is the single place that switches envelopes: it moves the update listener, the graph
 * binding and the enabled state together, with mWatched remembering whose event is connected.
 * Updates of the envelope only repaint, while its changes are passed on to the panel's own
 * listeners.
 */
#include "editors/envelope/NEnvelopeEditorGraph.h"

#include <cmath>

#include "controls/presetviews/NPresetBarControls.h"
#include "editors/graph/NGraphEditor.h"
#include "signal/envelope/NEnvelope.h"

namespace {

constexpr int32_t kElementNoBackground = 1;
constexpr int32_t kElementDisplay = 5;
constexpr int32_t kCaptionSmall = 1;
constexpr int32_t kPercentMarkStep = 20;

int32_t ToPercent(double value) {
  // Rounds to the nearest whole percent, so 0.256 gives 26. The test below is negated because
  // every comparison with not a number is false, which sends it into that branch.
  const double percent = std::rint(100.0 * value);
  // Not a number gives 0; the scale then stays empty unless the other end
  // makes a range.
  if (!(percent > INT32_MIN)) return percent < 0 ? INT32_MIN : 0;
  return percent < INT32_MAX ? static_cast<int32_t>(percent) : INT32_MAX;
}

} // namespace

void SetEnvelopePercentScale(NGraphScale& scale, double minimum, double maximum) {
  scale.SetPercentRange(ToPercent(minimum), ToPercent(maximum), kPercentMarkStep);
}

void ForwardEnvelopeChange(NControl& control, NEventData& data) {
  NControlEventData change;
  change.source = data.source;
  change.control = &control;
  control.OnChange.ExecuteImmediately(change);
}

NEnvelopeEditorGraph::NEnvelopeEditorGraph(NControl* parent, const NString& name,
                                           NEnvelope* envelope, const NString& caption,
                                           int32_t minimalGraphSize, int32_t presetBar)
    : NControl(parent, name) {
  StyleElement = kElementDisplay;
  if (envelope) {
    SetEnvelopePercentScale(mXScale, envelope->MinX, envelope->MaxX);
    SetEnvelopePercentScale(mYScale, envelope->MinY, envelope->MaxY);
  } else {
    SetEnvelopePercentScale(mXScale, 0, 1);
    SetEnvelopePercentScale(mYScale, 0, 1);
  }
  if (!caption.IsEmpty()) SetCaption(caption, kCaptionSmall);

  mEditor = new NGraphEditor(this, NString("EnvelopeEditorGraph"));
  mEditor->StyleElement = kElementNoBackground;
  if (minimalGraphSize > 0) mEditor->MinClientSize = {minimalGraphSize, minimalGraphSize};
  if (envelope) {
    mEditor->XScale = &mXScale;
    mEditor->YScale = &mYScale;
  }
  // The client control decides whether the panel can be resized.
  SetClientControl(mEditor);

  SetEnvelope(envelope);
  // Connected here and not in SetEnvelope, so a later binding leaves this connection with the
  // envelope given at construction.
  if (envelope) envelope->ChangedEvent.Connect(*this, &NEnvelopeEditorGraph::OnEnvelopeChanged);
  mEditor->AddLayer(mGraph, true);

  mPresets.SetTarget(&mGraph, NString("nenvelope"), this, NString());
  mPresets.CreatePresetBar(NPresetBarControls::For(*this), presetBar, true, true);
}

NEnvelopeEditorGraph::~NEnvelopeEditorGraph() = default;

void NEnvelopeEditorGraph::SetEnvelope(NEnvelope* envelope) {
  // Without the owner flag the graph holds a caller's envelope, so null needs a fresh one; a graph
  // that already owns one keeps it, with its points.
  if (!envelope && !(mGraph.graphFlags & NEnvelopeGraph::kOwnsEnvelope)) mGraph.CreateEnvelope();
  NEnvelope* bound = envelope ? envelope : mGraph.envelope;
  if (bound == mWatched) return;
  // Before the graph lets go of an envelope of its own, which deletes it.
  if (mWatched) mWatched->AuxEvent.Disconnect(*this);
  if (envelope) mGraph.SetEnvelope(envelope, false);
  Enable(envelope != nullptr);
  bound->AuxEvent.ConnectUnique(*this, &NEnvelopeEditorGraph::OnEnvelopeUpdated);
  mWatched = bound;
  // During construction the graph is not yet a layer of the editor, so there is nothing to update
  // until AddLayer has run.
  if (mGraph.owner) mEditor->UpdateLayers();
  mEditor->Invalidate();
}

void NEnvelopeEditorGraph::OnEnvelopeUpdated(NEventData& data) {
  (void)data;
  mEditor->Invalidate();
}

void NEnvelopeEditorGraph::OnEnvelopeChanged(NEventData& data) {
  ForwardEnvelopeChange(*this, data);
}

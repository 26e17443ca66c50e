#pragma once
// The envelope editor panel: an envelope graph in a graph editor named
// "EnvelopeEditorGraph" with a preset bar whose presets are whole envelopes
// (store "nenvelope"), for use inside other windows. Without an envelope the
// panel edits one of its own and stays disabled until one is bound. The
// GUI description element "grapheditor" makes one with an envelope of its
// own, enabled (InstallEnvelopeEditorCreators).
//
//   NEnvelopeEditorGraph panel(&window, NString("Shape"), &envelope,
//                              NString("Shape"), 200, 1);
//   panel.OnChange.Connect(owner, &Owner::OnShapeEdited);  // every edit
//
// The panel's change event runs for every change event of the envelope it
// was built with, carrying that event's source. GUI thread.

#include <cstdint>

#include "controls/scales/NGraphScale.h"
#include "editors/envelope/NEnvelopeGraph.h"
#include "gui/controls/NControl.h"
#include "presets/manager/NPresetManager.h"

class NEnvelope;
class NGraphEditor;

class NEnvelopeEditorGraph : public NControl {
public:
  // Under parent, named name. envelope: the edited one (not owned; it must
  // outlive the panel), or null for one of the panel's own. A caption
  // that is not empty is shown as caption type 1; a minimalGraphSize above
  // 0 becomes the graph editor's minimal client width and height. The
  // preset bar always has Previous, Next and Random; with presetBar above 0
  // it also shows the current preset's name.
  NEnvelopeEditorGraph(NControl* parent, const NString& name, NEnvelope* envelope,
                       const NString& caption, int32_t minimalGraphSize, int32_t presetBar);
  // The scales, the preset manager and the graph go before the control
  // base destroys the graph editor.
  ~NEnvelopeEditorGraph() override;

  // Binds envelope (null: one of the panel's own) to the graph; the graph
  // editor then repaints on the new envelope's update event (AuxEvent)
  // instead of the old one's. The panel is enabled only with an envelope
  // given. Binding the bound envelope again changes nothing.
  void SetEnvelope(NEnvelope* envelope);

  NEnvelopeGraph& GetGraph() { return mGraph; }
  NGraphEditor& GetGraphEditor() { return *mEditor; }
  NPresetManager& GetPresets() { return mPresets; }
  NGraphScale& GetXScale() { return mXScale; }
  NGraphScale& GetYScale() { return mYScale; }

  // The envelope's update event: the graph editor repaints.
  void OnEnvelopeUpdated(NEventData& data);
  // The change event of the envelope the panel was built with: the panel's
  // change event runs at once with the same source.
  void OnEnvelopeChanged(NEventData& data);

private:
  NEnvelopeGraph mGraph;
  NGraphEditor* mEditor = nullptr; // a child control
  NPresetManager mPresets;
  NGraphScale mXScale;
  NGraphScale mYScale;
  // The envelope whose update event the panel listens to.
  NEnvelope* mWatched = nullptr;
};

// Fills scale with percent marks every 20 from rint(100 * minimum) to
// rint(100 * maximum); a range beyond what int32 percents hold is limited
// to it.
void SetEnvelopePercentScale(NGraphScale& scale, double minimum, double maximum);

// Forwards an envelope's change event to control's change event with the
// same source (the record of a control's change event carries the control).
void ForwardEnvelopeChange(NControl& control, NEventData& data);

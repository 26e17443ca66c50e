#pragma once
// The envelope editor dialog: a top-level window that edits an envelope in
// a graph editor named "EnvelopeEditorGraph", with "Ok" and "Cancel", a
// preset bar of whole envelopes (store "nenvelope") and the clipboard
// buttons. The window keeps a copy of the envelope as it was when the
// window opened; Cancel (the button, Escape or the window's close box)
// puts it back exactly and runs the window's change event. Every edit in
// the graph reaches the window's change event with the graph as source.
//
//   NEnvelopeEditorWindow window(owner, NString("ShapeEditor"),
//                                NString("Edit the shape"), envelope);
//   window.OnChange.Connect(listener, &Listener::OnShapeEdited);
//   window.ShowModal();
//
// GUI thread. The envelope may be read by the audio side under its Lock:
// the copy is taken under it shared, the restore under it exclusively.

#include <cstdint>

#include "controls/scales/NGraphScale.h"
#include "editors/envelope/NEnvelopeGraph.h"
#include "gui/controls/NControl.h"
#include "presets/manager/NPresetManager.h"
#include "signal/envelope/NEnvelope.h"

class NButton;
class NGraphEditor;

class NEnvelopeEditorWindow : public NControl {
public:
  // The hidden window named name (its window-state name) over owner's
  // window, titled caption, editing envelope (not owned; it must outlive
  // the window).
  NEnvelopeEditorWindow(NControl& owner, const NString& name, const NString& caption,
                        NEnvelope& envelope);
  // The preset manager, the graph, the scales and the copy go before the
  // control base destroys the graph editor.
  ~NEnvelopeEditorWindow() override;

  // Puts the envelope back as it was when the window opened, under its
  // lock (exclusive), advances its change counter and runs the window's
  // change event; the graph editor repaints.
  void RestoreEnvelope();

  NEnvelope& GetEnvelope() { return mEnvelope; }
  const NEnvelope& GetOriginal() const { return mOriginal; }
  NEnvelopeGraph& GetGraph() { return *mGraphInUse; }
  NGraphEditor& GetGraphEditor() { return *mEditor; }
  NPresetManager& GetPresets() { return mPresets; }
  NButton& GetOkButton() { return *mOk; }
  NButton& GetCancelButton() { return *mCancel; }

  void OnCancelClicked(NControlEventData& data);
  void OnEnvelopeUpdated(NEventData& data);
  void OnEnvelopeChanged(NEventData& data);

private:
  void BuildContents();

  NEnvelope& mEnvelope;
  // The envelope as the window opened it.
  NEnvelope mOriginal;
  NGraphScale mXScale;
  NGraphScale mYScale;
  // The graph the window edits with, normally mGraph.
  NEnvelopeGraph* mGraphInUse = nullptr;
  NEnvelopeGraph mGraph;
  NGraphEditor* mEditor = nullptr; // a child control
  NPresetManager mPresets;
  NButton* mOk = nullptr;
  NButton* mCancel = nullptr;
};

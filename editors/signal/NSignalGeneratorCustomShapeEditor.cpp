#include "editors/signal/NSignalGeneratorCustomShapeEditor.h"

#include "editors/graph/NGraphEditor.h"
#include "signal/generator/NSignalGenerator.h"

namespace {

constexpr const char* kHelp =
    "<name>Edit the signal shape</name> controls the custom shape. Draw any shape here, then "
    "blend it with the standard shapes, the step sequencer and the other sources.";

// The beat axis: 1 at the start of the bar, 5 at its end.
constexpr NGraphValueRange kBeatRange{1, 5};

} // namespace

NString& GraphTextTwoDecimals(NString& output, const NGraphEditor& editor, double value) {
  (void)editor;
  output = NString::FromDouble(value, 2);
  return output;
}

NSignalGeneratorCustomShapeEditor::NSignalGeneratorCustomShapeEditor(NControl& editor,
                                                                     NSignalGenerator& generator)
    : NEnvelopeEditorWindow(editor, NString("SignalGenerator_EnvelopeEditor"),
                            NString("Edit the signal shape"), generator.CustomShape),
      mGenerator(generator) {
  SetHelp(NString::FromAnsi(kHelp));
  // Custom shapes keep presets apart from plain envelopes ("nenvelope").
  GetPresets().SetTarget(&GetGraph(), NString("TessalineCustomShape"), this, NString());
  NGraphEditor& graph = GetGraphEditor();
  graph.XScale = &mBeatScale;
  graph.SetXTextFunction(&GraphTextTwoDecimals);
  graph.XRange = kBeatRange;
}

// The graph editor points at the beat scale: the children go first.
NSignalGeneratorCustomShapeEditor::~NSignalGeneratorCustomShapeEditor() {
  DestroyChildren(0);
}

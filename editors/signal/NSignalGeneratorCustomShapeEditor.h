#pragma once
// The window in which the user draws a signal generator's custom shape: the
// envelope editor dialog on the generator's CustomShape, with its own
// window name and caption, presets of its own (store
// "TessalineCustomShape") and a horizontal axis in the beats of one 4/4
// bar, labelled 1 to 5 with two decimals. The signal generator editor
// builds it afresh at every opening. GUI thread.

#include "controls/scales/NGraphScale.h"
#include "editors/envelope/NEnvelopeEditorWindow.h"

class NGraphEditor;
class NSignalGenerator;

// One bar of four beats: beat b a major mark at (b - 1) / 4 captioned b,
// its sixteenths minor marks "b.2" to "b.4", an uncaptioned closing mark.
class NBeatGraphScale : public NBarScale {};

// The value with two decimals ("3.00").
NString& GraphTextTwoDecimals(NString& output, const NGraphEditor& editor, double value);

class NSignalGeneratorCustomShapeEditor : public NEnvelopeEditorWindow {
public:
  // The hidden window "SignalGenerator_EnvelopeEditor" over editor's
  // window, on generator's custom shape (the generator must outlive it).
  NSignalGeneratorCustomShapeEditor(NControl& editor, NSignalGenerator& generator);
  ~NSignalGeneratorCustomShapeEditor() override;

  NSignalGenerator& GetGenerator() { return mGenerator; }
  const NGraphScale& GetBeatScale() const { return mBeatScale; }

private:
  NSignalGenerator& mGenerator;
  NBeatGraphScale mBeatScale;
};

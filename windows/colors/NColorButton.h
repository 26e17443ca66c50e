#pragma once
// Push buttons that show a colour and are bound to a colour variable
// through an NColorReference: NColorButton clicks as a plain button does;
// NColorSelectButton opens the colour editor in a modal window, edits the
// bound variable live, posts OnChange after every step and once more when
// the window closes, and on any answer but Ok puts back the colour from
// before the click. GUI thread.

#include <cstdint>

#include "controls/standard/NButton.h"
#include "windows/colors/NColorReference.h"

class NColorEditor;

class NColorButton : public NButton {
public:
  // An empty centred caption; the reference is taken over as the colour
  // editor takes it.
  NColorButton(NControl* parent, const NString& name, const NColorReference& colour);

  // "color" (RRGGBBAA, or RRGGBB opaque) when present.
  void ReadAttributes(NXmlElement& element) override;
  // ScaleX(32) x ScaleY(16).
  void GetExtraSize(int32_t& x, int32_t& y) override;
  // A frame in style colour 1 inset by 4, the colour inside it inset by 5,
  // shown with colour 1's alpha instead of its own.
  void Paint(NDrawer& drawer) override;
  bool SaveWindowState(NXmlElement& element) override;
  void LoadWindowState(NXmlElement& element) override;

  uint32_t GetColour() const { return Colour.Get(); }
  // Writes colour into the variable, repainting on a change.
  void SetColour(uint32_t colour);

  NColorReference Colour;
};

class NColorSelectButton : public NColorButton {
public:
  using NColorButton::NColorButton;

  // The plain click, then the modal "Select a color" editor.
  void Click(NPoint point) override;
  // A live step of the editor: takes its colour when the data names it,
  // then posts OnChange.
  void OnEditorChanged(NControlEventData& data);

protected:
  // Runs the shown editor's window modally; answers its result.
  virtual int32_t RunEditor(NColorEditor& editor);

private:
  void PostChange();
};

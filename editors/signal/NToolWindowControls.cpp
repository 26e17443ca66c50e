/*
 * Builds a tool window's knobs: Percent makes a bounded value, and AddKnob wraps it in a captioned
 * knob and places that in the panel's newest layout.
 */
#include "editors/signal/NToolWindowControls.h"

#include "gui/controls/NLayout.h"
#include "params/units/NValuePercent.h"

namespace ToolWindow {

NString Ansi(const char* text) {
  return NString::FromAnsi(text);
}

NCaptionHandle Text(const char* text) {
  return NCaptionHandle(Ansi(text), NCaptionHandle::kCentred);
}

NValue* Percent(double& variable, double min, double max, double def) {
  return MakeValue<NValuePercent>(variable, min, max, def, min < 0);
}

NKnob& AddKnob(NControl& panel, const char* name, const char* caption, NValue* value,
               const char* help) {
  auto* knob = new NKnob(&panel, Ansi(name), value, true);
  knob->SetLabel(Text(caption));
  knob->SetHelp(Ansi(help));
  // back() needs an entry, so the panel must have a layout before its first knob.
  NLayout& layout = *panel.Layouts.back();
  layout.AddChild(*knob);
  layout.SetChildSpan(*knob, 2, true);
  return *knob;
}

} // namespace ToolWindow

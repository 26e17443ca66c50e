// The editor's sizing, control placement and background.

#include "editor/NAudioPluginEditor.h"

void NAudioPluginEditor::Realign() {
  NControl::Realign();
}
void NAudioPluginEditor::Paint(NDrawer& drawer) {
  (void)drawer;
}
void NAudioPluginEditor::ReleaseStyleResources() {
  NControl::ReleaseStyleResources();
}
NPluginSize NAudioPluginEditor::ConstrainSize(NPluginSize proposed) const {
  return proposed;
}
NSize NAudioPluginEditor::ConstrainSizingSize(NSize proposed) {
  return proposed;
}
int32_t NAudioPluginEditor::GetResizingBorderSize() const {
  return 0;
}
NSize NAudioPluginEditor::GetDesignSize() const {
  return {};
}
void NAudioPluginEditor::AddPlacement(NControl& control, const NRect& design, double* zoom) {
  (void)control, (void)design, (void)zoom;
}
void NAudioPluginEditor::RemovePlacement(const NControl& control) {
  (void)control;
}

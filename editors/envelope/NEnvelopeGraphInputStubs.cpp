// Temporary bodies of the envelope graph's input and menu operations, so
// that the graph links until its input file (NEnvelopeGraphInput.cpp, with
// the menu's) replaces this one: they handle nothing and change nothing.

#include "editors/envelope/NEnvelopeGraph.h"

int32_t NEnvelopeGraph::OnMouse(NGraphControl& control, NInputEvent& event) {
  (void)control, (void)event;
  return 0;
}

void NEnvelopeGraph::ShowMenu(NGraphEditor& editor, NPoint position,
                              std::vector<NEnvelopePoint*>& targets, bool general) {
  (void)editor, (void)position, (void)targets, (void)general;
}

void NEnvelopeGraph::DocumentMenu(NGraphEditor& editor, NControl* parent) {
  (void)editor, (void)parent;
}

void NEnvelopeGraph::InsertPoint(NGraphEditor& editor, int32_t slot, int32_t x, int32_t y,
                                 int32_t direction, bool onCurve) {
  (void)editor, (void)slot, (void)x, (void)y, (void)direction, (void)onCurve;
}

bool NEnvelopeGraph::DeletePointAt(NGraphEditor& editor, int32_t slot, int32_t x, int32_t y) {
  (void)editor, (void)slot, (void)x, (void)y;
  return false;
}

void NEnvelopeGraph::DrawStroke(NGraphEditor& editor, int32_t slot, int32_t x, int32_t y,
                                int32_t previousX) {
  (void)editor, (void)slot, (void)x, (void)y, (void)previousX;
}

void NEnvelopeGraph::EraseStroke(NGraphEditor& editor, int32_t slot, int32_t x, int32_t previousX) {
  (void)editor, (void)slot, (void)x, (void)previousX;
}

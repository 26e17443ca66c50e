#pragma once
// A snapshot of a control tree's structure as XML: names, visibility,
// enabling, sizes, positions and layouts, depth first. Written for the
// control-structure dump; nothing reads it back, and it is no GUI
// description. GUI thread.

class NControl;
class NXmlElement;

// Writes control into element (expected empty) and each child into a "control"
// sub-element of its own, after one "layout" sub-element per layout.
void ExportStructure(NControl& control, NXmlElement& element);

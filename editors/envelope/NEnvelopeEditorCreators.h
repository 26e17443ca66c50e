#pragma once
// The GUI description's element "grapheditor": an envelope editor panel
// (NEnvelopeEditorGraph) with an envelope of its own, reset to a line from
// 0 to 1 and enabled, made under its parent with an empty name, its element
// read, and (inside a layout element) placed in the parent's newest layout.
// Whatever builds a GUI from a description installs it first. GUI thread.

// Installs the creator once per process; later calls change nothing.
void InstallEnvelopeEditorCreators();

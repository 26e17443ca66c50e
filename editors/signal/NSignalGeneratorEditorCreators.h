#pragma once
// The GUI description's element "signalgeneratoreditor": a signal
// generator editor (NSignalGeneratorEditor) with a generator of its own,
// made under its parent with an empty name, its element read, and (inside a
// layout element) placed in the parent's newest layout. Whatever builds a
// GUI from a description installs it first. GUI thread.

// Installs the creator once per process; later calls change nothing.
void InstallSignalGeneratorEditorCreators();

#pragma once
// The GUI description's element "timegraph": a time-graph panel
// (NTimeGraphPanelControl) over a host of its own, attached, with its
// time-graph view, made under its parent with an empty name, its element
// read, its settings applied, and (inside a layout element) placed in the
// parent's newest layout. The host lives and goes with the panel. Whatever
// builds a GUI from a description installs it first. GUI thread.

// Installs the creator once per process; later calls change nothing.
void InstallTimeGraphPanelCreators();

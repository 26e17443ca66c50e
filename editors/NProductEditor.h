#pragma once
// The whole of the product's GUI start-up: the editor's (windows, style,
// dialogs, creators) and the measuring displays its GUI description places.

// Installs the product's GUI (once per process, InstallProductGUI) and the
// analyzer and meter makers with the modules' meter sets and the envelope
// editor element "grapheditor" with its menu's commands, the signal generator
// editor's and the time-graph panel's elements. Before any plug-in is made.
void InstallProductEditor();

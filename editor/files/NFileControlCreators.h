#pragma once
// The GUI description's file elements: "filelistbox" (a file list with
// icons) and "fileselector" (a file selector over the computer's root with
// no filters and the file selection window's options). Whatever builds a
// GUI from a description calls this first. GUI thread.

// Installs both creators once per process; later calls change nothing.
void InstallFileControlCreators();

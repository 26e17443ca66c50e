#pragma once
// The GUI description's file elements: "directorytree" (a directory tree
// without a root, with icons), "filelistbox" (a file list with icons) and
// "fileselector" (a file selector over the computer's root with
// no filters and the file selection window's options). Whatever builds a
// GUI from a description calls this first. GUI thread.

// Installs the creators once per process; later calls change nothing.
void InstallFileControlCreators();

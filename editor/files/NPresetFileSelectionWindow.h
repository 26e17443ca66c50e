#pragma once
// The file selection window as the preset system asks for it: its export,
// import and backup requests (NPresetFileSelection) run in the window
// "File_" + the request's identifier, with the request's one filter, and
// answer the chosen folder, the file name and the text of the optional
// multi-line edit in the window's custom panel. GUI thread.

#include <cstdint>

class NControl;
struct NPresetFileSelection;

// Runs the window modally over parent; its result (1 for Ok). The answers
// are written only for 1.
int32_t RunPresetFileSelection(NControl& parent, NPresetFileSelection& selection);

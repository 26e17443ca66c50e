#pragma once
// The process-wide GUI lock. The GUI's shared state (the styles and the
// windows of a GUI module that every editor of the process uses) is
// touched only under it: a window procedure holds it for each message, a
// GUI timer for its tick, and the plug-in's editor calls (made, opened,
// closed, destroyed) for theirs, so that editors a host serves from two GUI
// threads take turns. Taken before a plug-in's own locks. Any thread but
// the audio thread.

#include <mutex>

std::recursive_mutex& NGuiLock();

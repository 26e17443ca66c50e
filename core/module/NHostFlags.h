#pragma once
// What the plug-in interface learned about its host, for the subsystems that
// treat some hosts specially.

#include <atomic>

// Set when a host's name begins with "Bitwig"; the window system applies its
// handling for that host's windows. Any thread.
inline std::atomic<bool> BitwigHostFlag{false};

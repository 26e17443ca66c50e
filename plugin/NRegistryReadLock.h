#pragma once
// Holds a registry lock shared for a scope when no writer has it; a reader
// never waits, and answers "not found" while another thread builds or clears.

#include "plugin/NTriedLock.h"

using NRegistryReadLock = NTriedLock;

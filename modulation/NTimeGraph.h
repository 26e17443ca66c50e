#pragma once
// The time graph of a modulator's follower and envelope ("Meters") is the
// analysis subsystem's host, which modules share.

#include "analysis/NTimeGraph.h"

#pragma once
// The record of a plug-in's parameter-change event.

#include <cstdint>

#include "core/events/NEvent.h"

struct NParameterChangeData : NEventData {
  int32_t index = 0;
  double value = 0;
};

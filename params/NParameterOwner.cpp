/*
 * Passes a parameter's event on as a latency change that requests a recheck.
 */
#include "params/NParameterOwner.h"

void NParameterOwner::SignalLatencyChange(NParameterEventData& data) {
  NLatencyChangeData record;
  record.source = data.parameter;
  record.recheck = true;
  mLatencyChanged.ExecuteImmediately(record);
}

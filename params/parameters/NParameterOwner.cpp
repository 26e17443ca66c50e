/*
 * Works on the owner's parameter list as a whole: it stores a run of neighbouring parameters, sets
 * the shown flag on all of them, and turns a parameter's event into a latency-change record. Runs
 * depend on list order, since only the next panel header or the list's end closes one.
 */
#include "params/parameters/NParameterOwner.h"

#include "params/parameters/NParameter.h"

namespace {

// A panel's switch that opens a top-level section ends a run; a button does not.
bool IsPanelHeader(NParameterBase& parameter) {
  if (parameter.GetKind() != 7) return false;
  if ((parameter.GetFlags(0) & NParameterBase::kMomentary) != 0) return false;
  // The section flag lives in NParameter, so a parameter of another class gives null and ends no
  // run.
  auto* typed = dynamic_cast<NParameter*>(&parameter);
  return typed != nullptr && (typed->GetParameterFlags() & NParameter::kTopLevelSection) != 0;
}

} // namespace

bool NParameterOwner::StoreParameterRun(NParameterBase& parameter, const NStoreContext& context) {
  NStoreContext marked = context;
  marked.StoreMark();
  int32_t i = 0;
  while (i < mOwnParameters.Count() && mOwnParameters[i] != &parameter)
    ++i;
  if (i == mOwnParameters.Count()) return false;
  // The starting parameter is stored before any header test, so it may be a header itself: in
  // header A, b, c, header D, starting at A stores A, b and c.
  parameter.Store(marked, false);
  for (++i; i < mOwnParameters.Count() && !IsPanelHeader(*mOwnParameters[i]); ++i)
    mOwnParameters[i]->Store(marked, false);
  return true;
}

void NParameterOwner::SetParametersShown(bool on) {
  for (int32_t i = 0; i < mOwnParameters.Count(); ++i)
    mOwnParameters[i]->SetFlag(0, NParameterBase::kShownInEditor, on);
}

void NParameterOwner::SignalLatencyChange(NParameterEventData& data) {
  NLatencyChangeData record;
  record.source = data.parameter;
  record.recheck = true;
  mLatencyChanged.ExecuteImmediately(record);
}

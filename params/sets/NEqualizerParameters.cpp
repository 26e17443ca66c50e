/*
 * Links the band parameter records to their equaliser. CreateBandParameters builds the records and
 * installs this set as the binding, BindBands attaches them to the current bands, and edits and
 * commits are passed on to the equaliser. Until an equaliser is recorded, those three calls do
 * nothing.
 */
#include "params/sets/NEqualizerParameters.h"

#include <memory>

NEqualizerParameters::~NEqualizerParameters() {
  // Another set may have become the binding since; that one must stay.
  if (mEqualizer && mEqualizer->GetBandBinding() == this) mEqualizer->SetBandBinding(nullptr);
}

void NEqualizerParameters::CreateBandParameters(NEqualizer& equalizer, const NString& prefix) {
  mEqualizer = &equalizer;
  if (!prefix.IsEmpty()) mPrefix = prefix;
  const int32_t count = equalizer.GetBandCount();
  for (int32_t number = 1; number <= count; ++number) {
    auto record = std::make_unique<NEqualizerBandParameters>();
    record->Create(*this, number, count, (mFlags & kHidden) != 0);
    // Released only after Add, so a throwing Add still frees the record.
    mBands.Add(record.get());
    record.release();
  }
  equalizer.SetBandBinding(this);
}

NString NEqualizerParameters::GetModuleName(int32_t number) const {
  NString module("EQ ");
  return JoinWithDash(mPrefix, module.Append(NString::FromInt(number, 10, 0, u' ')));
}

void NEqualizerParameters::BindBands() {
  if (!mEqualizer) return;
  NEqBandList& bands = mEqualizer->GetBands();
  for (int32_t i = 0; i < mBands.Count(); ++i)
    mBands[i]->Bind(i < bands.Count() ? bands[i] : mSpare);
}

void NEqualizerParameters::Report(NParameterBase& parameter) noexcept {
  if (mEqualizer) mEqualizer->ReportEdit(&parameter);
}

void NEqualizerParameters::CommitEdit() {
  if (mEqualizer) mEqualizer->RefreshAppliedCopies();
}

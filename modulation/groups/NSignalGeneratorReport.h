#pragma once
// A signal generator as the parameters bound to its settings see it: a
// report marks the generator for a new table (its TableDirty, and
// HarmonicsDirty for the harmonic generator's settings) and posts its
// EditChanged, coalesced; commits copy the edit settings over the active
// ones under the generator's lock reference.
//
// Threads: Report runs on the audio thread and allocates nothing, waits for
// nothing; the harmonics render only when the lock reference is free at
// once, else the next Update renders them.

#include "params/parameters/NParameterReportOwner.h"

class NSignalGenerator;

class NSignalGeneratorReport : public NGeneratorReportOwner {
public:
  void Bind(NSignalGenerator* generator) { mGenerator = generator; }
  NSignalGenerator* GetGenerator() const { return mGenerator; }

  void CommitEdit() override;
  void RenderHarmonics() noexcept override;
  NString GetShapeBlendText(double shapePosition) const override;
  NLockable* GetCommitLock() const override;
  void Report(bool harmonics) noexcept override;

private:
  NSignalGenerator* mGenerator = nullptr;
};

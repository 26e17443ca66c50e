#pragma once
// The base of the processing steps that the effect modules and the modular
// host chain: it holds nothing, and derived steps end their destructors in
// it, so a step is deleted through this base.

class NProcessingStep {
public:
  NProcessingStep() = default;
  NProcessingStep(const NProcessingStep&) = delete;
  NProcessingStep& operator=(const NProcessingStep&) = delete;
  virtual ~NProcessingStep() = default;

  // A step's hook; the base does nothing.
  virtual void Run() {}
};

#pragma once
// Whether the plug-in of a state fuzz target still holds the known state
// every input is loaded over. The target keeps one living instance and loads
// each input into it, as hosts do; the known state is made again only after
// a load the plug-in took. A refused load is checked to leave the plug-in
// saving the bytes it saved before, so the next input meets the known state
// and the instance that state as the refused load left it, still in use.
// The refused inputs, most of what a fuzzer makes, then cost no load of the
// known state: for a product that knows its rate, each load it takes sets
// its whole processing up again.

namespace fuzzstate {

class KnownStateTracker {
public:
  // The known state made by reset() unless it is still in place.
  template <class Reset>
  void Restore(Reset&& reset) {
    if (!mMayDiffer) return;
    reset();
    mMayDiffer = false;
  }
  // A load was taken: the state may differ from the known one.
  void Taken() { mMayDiffer = true; }

private:
  bool mMayDiffer = true; // nothing known of the state before the first input
};

} // namespace fuzzstate

#pragma once
// The owners that learn of every change of their parameters themselves,
// because they rebuild something when a setting moves: the side-chain
// equaliser recomputes its bands, the signal generator re-renders its table.
// Their parameters set the changed mark and post the change event, coalesced
// (one delivery per drain of the GUI queue), and make them commit their
// edited settings when the stored value is applied.
//
// Threads: the marks and the post may come from the audio thread; the marks
// are relaxed atomics (a late sight of one only delays a rebuild), the post
// takes no lock and allocates nothing.

#include <atomic>
#include <cstdint>

#include "core/threads/NEntryGuard.h"
#include "core/events/NEvent.h"
#include "core/events/NEventQueue.h"
#include "core/threads/NLockable.h"
#include "params/parameters/NParameterBase.h"

// A byte mark that any thread may set and the owner reads and clears.
class NReportMark {
public:
  void Set(bool on) { mMark.store(on ? 1 : 0, std::memory_order_relaxed); }
  bool IsSet() const { return mMark.load(std::memory_order_relaxed) != 0; }

private:
  std::atomic<uint8_t> mMark{0};
};

// Posts record on event unless a record of it is pending. Audio thread.
template <class Record>
void PostOwnerChange(NEvent<Record>& event, Record& record, const char* entryName) noexcept {
  try {
    event.PostCoalesced(NEventQueue::ProcessQueue(), record);
  } catch (...) {
    LogSystemExceptionOfEntry(entryName); // the rebuild waits for the next change
  }
}

// The side-chain equaliser as its band parameters see it.
class NEqualizerReportOwner : public NEventTarget {
public:
  // Every band copies its edited settings into the copy processing reads.
  virtual void CommitEdit() = 0;

  NReportMark& ChangedMark() { return mChanged; }
  NEvent<NParameterEventData>& ChangeEvent() { return mChangeEvent; }
  // The changed mark, then the change event with {parameter}. Audio thread.
  virtual void Report(NParameterBase& parameter) noexcept {
    mChanged.Set(true);
    NParameterEventData record;
    record.source = this;
    record.parameter = &parameter;
    PostOwnerChange(mChangeEvent, record, "NEqualizerReportOwner::Report");
  }

private:
  NReportMark mChanged;
  NEvent<NParameterEventData> mChangeEvent;
};

class NGeneratorReportOwner;

// The record of the signal generator's change event.
struct NGeneratorChangeData : NEventData {
  NGeneratorReportOwner* generator = nullptr;
};

// The signal generator as its parameters see it.
class NGeneratorReportOwner : public NEventTarget {
public:
  // Copies the edited settings over the settings processing reads.
  virtual void CommitEdit() = 0;
  // Renders the harmonic magnitudes and phases into the generator's table.
  virtual void RenderHarmonics() = 0;
  // The blend text of a shape position (0 to 15; a fraction blends the two
  // neighbouring shapes): "{0}% {1}, {2}% {3}" with shares and names.
  virtual NString GetShapeBlendText(double shapePosition) const = 0;

  // The lock that orders commits against the writes of processing values
  // (the owner's processing lock); null: none.
  virtual NLockable* GetCommitLock() const { return nullptr; }

  NReportMark& ChangedMark() { return mChanged; }
  NReportMark& HarmonicsMark() { return mHarmonics; }
  NEvent<NGeneratorChangeData>& ChangeEvent() { return mChangeEvent; }
  // The changed mark, the harmonics mark set or cleared, then the change
  // event with {generator}. Audio thread.
  virtual void Report(bool harmonics) noexcept {
    mChanged.Set(true);
    mHarmonics.Set(harmonics);
    NGeneratorChangeData record;
    record.source = this;
    record.generator = this;
    PostOwnerChange(mChangeEvent, record, "NGeneratorReportOwner::Report");
  }

private:
  NReportMark mChanged;
  NReportMark mHarmonics;
  NEvent<NGeneratorChangeData> mChangeEvent;
};

// A parameter of class Base whose owner commits its edited settings when
// the stored value is applied. The owner outlives its parameters.
template <class Base, class Owner>
class NCommittingParameter : public Base {
public:
  using Base::Base;

  void SetReportOwner(Owner* owner) { mReportOwner = owner; }
  void ApplyStoredValue() override {
    Base::ApplyStoredValue();
    if (mReportOwner) mReportOwner->CommitEdit();
  }

protected:
  Owner* mReportOwner = nullptr;
};

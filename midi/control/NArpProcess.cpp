// The arpeggiator's engine: key bookkeeping and the step loop.

#include <algorithm>
#include <bit>
#include <cmath>

#include "core/threads/NEntryGuard.h"
#include "core/containers/NRandomState.h"
#include "core/containers/NRounding.h"
#include "midi/NMIDIReceiverHold.h"
#include "midi/control/NArp.h"
#include "plugin/object/NAudioPlugin.h"

namespace {

constexpr double kDefaultTempo = 120;
// The running position sums block lengths in quarter notes; a step that the
// sum puts a rounding error before a sample still lands on that sample.
constexpr double kSampleTolerance = 1e-6;
constexpr double kOctaveOffsets[NArpStepMatrices::kOctaveRows] = {2, 1, 0, -1, -2};
constexpr double kLevelFactors[NArpStepMatrices::kLevelRows] = {1, 0.75, 0.5, 0.25};

// The first set row of a column, or -1.
template <int32_t Rows>
int32_t FirstSetRow(const uint8_t (&cells)[Rows][NArpStepMatrices::kColumns], int32_t column) {
  for (int32_t r = 0; r < Rows; ++r)
    if (cells[r][column] != 0) return r;
  return -1;
}

uint32_t DrawBits(uint64_t& state) {
  state = NRandomState::Next(state);
  return static_cast<uint32_t>(state >> 16);
}

// Steps per quarter note of a rate item: 2^(r div 2), times 1.5 for "T".
double StepsPerBeat(int32_t rate) {
  return static_cast<double>(1 << (rate / 2)) * (rate % 2 != 0 ? 1.5 : 1.0);
}

double ShuffleOffset(double shuffle) {
  if (!(std::abs(shuffle) >= 1e-10)) return 0;
  return shuffle <= 1 ? shuffle / 3 : shuffle / 6 + 1.0 / 6;
}

int32_t Wrap(int64_t value, int32_t count) {
  const int64_t r = value % count;
  return static_cast<int32_t>(r < 0 ? r + count : r);
}

// The host's position at the call's start, four samples early.
double HostStart(const NMIDIProcessor& processor, double samplesPerBeat) {
  double songPosition = processor.songPosition;
  if (!std::isfinite(songPosition)) songPosition = 0;
  return songPosition - 4 / std::max(1.0, samplesPerBeat);
}

// The step a new key restarts the steps at, from the call's start b at d
// steps a beat: the next step, or the one just past when b is within a tenth
// after it; an even one under shuffle.
double RestartTime(double b, double d, bool shuffled) {
  double g = std::ceil(b * d);
  if (g - b * d > 0.9) g -= 1;
  // g is a whole number; beyond 2^53 every double is even.
  const bool odd = std::abs(g) < 0x1p53 && static_cast<int64_t>(g) % 2 != 0;
  if (shuffled && odd) g = g > 0 ? g - 1 : g + 1;
  return g / d;
}

} // namespace

// The clock's quotients, which every call reads.
inline double NArp::SamplesPerBeat(double sampleRate, double bpm) {
  ClockQuotients& q = mQuotients;
  if (sampleRate != q.sampleRate || bpm != q.bpm) {
    q.sampleRate = sampleRate;
    q.bpm = bpm;
    q.samplesPerBeat = sampleRate * 60 / bpm;
  }
  return q.samplesPerBeat;
}

inline double NArp::Advance(int32_t samples, double samplesPerBeat) {
  ClockQuotients& q = mQuotients;
  if (samples != q.samples || samplesPerBeat != q.beatSamples) {
    q.samples = samples;
    q.beatSamples = samplesPerBeat;
    q.advance = samples / samplesPerBeat;
  }
  return q.advance;
}

inline bool NArp::ReadClock(Clock& clock) {
  if (!enabled.GetState()) return false;
  const double sampleRate = mPlugin.GetProcessingRate();
  if (!(sampleRate > 0) || !std::isfinite(sampleRate)) return false;
  const NMIDIProcessor& processor = mPlugin.GetMIDIProcessor();
  const double ownTempo = tempo.GetProcessingValue();
  const bool hostTempo = !(std::abs(ownTempo - tempo.GetValue().GetMin()) >= 1e-10);
  double bpm = hostTempo ? processor.tempo : std::clamp(ownTempo, 10.0, 3200.0);
  if (!(bpm > 0) || !std::isfinite(bpm)) bpm = kDefaultTempo;
  clock.samplesPerBeat = SamplesPerBeat(sampleRate, bpm);
  clock.playing = hostTempo && (processor.transportFlags & NMIDIProcessor::kPlaying) != 0;
  return true;
}

struct NArp::Block {
  int32_t samples = 0;
  double samplesPerBeat = 0;
  double stepsPerBeat = 1;
  double shuffle = 0;
  double start = 0;
  double lengthFactor = 1;
  int32_t steps = 8;
  int32_t octaves = 1;
  int32_t sequenceLength = 32;
  const NArpStepMatrices* matrices = nullptr;
  int32_t held[kNotes];   // the first heldCount entries
  int32_t heldCount = -1; // -1: not gathered yet
  // The step being played.
  double stepTime = 0;
  int32_t position = 0;
  double length = 0;
  int32_t lengthSamples = 1;
  double velocityFactor = 0;
  int32_t level = 0;
  double octaveOffsets[NArpStepMatrices::kOctaveRows] = {};
  int32_t octaveCount = 0;
};

void NArp::SetHeld(int32_t note, int32_t count) {
  mHeldCount[note] = count;
  const uint64_t bit = uint64_t{1} << (note % 64);
  uint64_t& keys = mHeldKeys[note / 64];
  keys = count > 0 ? keys | bit : keys & ~bit;
}

void NArp::ProcessNote(NMIDINoteEvent& event) {
  NGuardedCall(
      "NArp::ProcessNote",
      [&] {
        NMIDIProcessorBase::ProcessNote(event);
        if (event.note < 0 || event.kind == kMIDIAftertouch) return;
        const int32_t n = event.note;
        const bool on = event.kind == kMIDINoteOn;
        if (hold.GetState()) {
          if (!on) return;
          SetHeld(n, mHeldCount[n] == 0 ? 1 : 0);
          if (mHeldCount[n] == 1) {
            mKeyVelocity[n] = event.value;
            mRun.newKey = true;
          }
          return;
        }
        if (on) {
          mKeyVelocity[n] = event.value;
          SetHeld(n, mHeldCount[n] + 1);
          mRun.newKey = true;
        } else if (!event.heldByPedal) { // the pedal's release sends the real one
          SetHeld(n, mHeldCount[n] < 2 ? 0 : mHeldCount[n] - 1);
        }
      },
      [](NException&) {});
}

// The call's notes reach the plug-in's MIDI receivers, whose locks it holds
// exclusively from its first hand-on, each only tried (the plug-in's own an
// upgrade of the block's shared hold). Refused, the call waits whole for the
// next one: the switch request and the owed note-offs stay, and the steps
// keep to the host's position as after any jump or, on the arpeggiator's own
// time, come one call later. A call that hands nothing on takes no lock and
// keeps time.
void NArp::Process(int32_t samples) {
  if (PassQuietCall(samples)) return; // nothing in it raises
  NGuardedCall(
      "NArp::Process",
      [&] {
        LazyHold receivers(mPlugin.GetMIDIProcessor());
        const RunState before = mRun;
        if (!ProcessCall(samples, receivers)) mRun = before;
      },
      [](NException&) {});
}

bool NArp::LazyHold::Take() {
  if (!mHold) mHold.emplace(mRoot);
  return mHold->Held();
}

// Each test is the one the general call makes on its way to handing
// nothing on, as the general call leaves the clock after it.
bool NArp::PassQuietCall(int32_t samples) {
  if (samples <= 0 || mEnabledChangePending.load(std::memory_order_acquire)) return false;
  if (!mPendingSorted || (!mPending.empty() && mPending.front().position < samples)) return false;
  Clock clock;
  if (!ReadClock(clock)) return false;
  RunState& run = mRun;
  if (run.stepIndex < 0 || run.stepIndex >= std::max(1, steps.GetValue().GetValue())) return false;
  if (autoReset && run.newKey) return false;
  double b = run.position;
  if (clock.playing) {
    if (!autoReset) return false;
    b = HostStart(mPlugin.GetMIDIProcessor(), clock.samplesPerBeat);
    if (std::abs(run.position - b) >= 1) return false;
  }
  const double offset = (run.nextStepTime - b) * clock.samplesPerBeat + kSampleTolerance;
  if (offset < samples) return false;
  Bank(bank.GetValue().GetValue()); // present from the first call that runs
  run.position += Advance(samples, clock.samplesPerBeat);
  ShiftPending(samples);
  return true;
}

bool NArp::ProcessCall(int32_t samples, LazyHold& receivers) {
  if (mEnabledChangePending.load(std::memory_order_acquire)) {
    if (!receivers.Take()) return false;
    ServeEnabledChange();
  }
  if (samples <= 0) return true;
  if (!DeliverDuePending(samples, receivers)) return false;
  if (!RunSteps(samples, receivers)) return false;
  ShiftPending(samples);
  return true;
}

bool NArp::DeliverDuePending(int32_t samples, LazyHold& receivers) {
  if (mPending.empty()) return true;
  SortPending();
  if (mPending.front().position >= samples) return true;
  if (!receivers.Take()) return false;
  size_t due = 0;
  while (due < mPending.size() && mPending[due].position < samples)
    Deliver(mPending[due++]);
  mPending.erase(mPending.begin(), mPending.begin() + static_cast<std::ptrdiff_t>(due));
  return true;
}

void NArp::SortPending() {
  if (mPendingSorted) return;
  for (size_t i = 1; i < mPending.size(); ++i) {
    const NMIDINoteEvent moved = mPending[i];
    size_t j = i;
    while (j > 0 && (mPending[j - 1].position > moved.position ||
                     (mPending[j - 1].position == moved.position &&
                      mPending[j - 1].channel > moved.channel))) {
      mPending[j] = mPending[j - 1];
      --j;
    }
    mPending[j] = moved;
  }
  mPendingSorted = true;
}

// Alike shifts keep the order.
inline void NArp::ShiftPending(int32_t samples) {
  for (NMIDINoteEvent& waiting : mPending)
    waiting.position -= samples;
}

bool NArp::RunSteps(int32_t samples, LazyHold& receivers) {
  Clock clock;
  if (!ReadClock(clock)) return true;
  const NMIDIProcessor& processor = mPlugin.GetMIDIProcessor();
  Block block;
  block.samples = samples;
  block.samplesPerBeat = clock.samplesPerBeat;
  block.matrices = &Bank(bank.GetValue().GetValue());
  block.stepsPerBeat = StepsPerBeat(std::clamp(rate.GetValue().GetIndex(), 0, kRates - 1));
  block.shuffle = ShuffleOffset(shuffle.GetProcessingValue());
  block.steps = std::max(1, steps.GetValue().GetValue());
  const double d = block.stepsPerBeat;

  RunState& run = mRun;
  const double b = clock.playing ? HostStart(processor, block.samplesPerBeat) : run.position;
  block.start = b;
  if (clock.playing) {
    if (!autoReset) {
      run.position = b;
      run.nextStepTime = std::ceil(b * d) / d;
      run.stepIndex = Wrap(static_cast<int64_t>(std::trunc(b * d)) + 1, block.steps);
    } else if (std::abs(run.position - b) >= 1) {
      run.position = b;
      run.nextStepTime = std::ceil(b * d) / d;
    }
  }
  run.position += Advance(samples, block.samplesPerBeat);
  if (run.stepIndex < 0 || run.stepIndex >= block.steps)
    run.stepIndex = Wrap(run.stepIndex, block.steps);

  bool ran = false;
  for (int32_t loop = 0; loop < kMaxStepsPerCall; ++loop) {
    if (autoReset && run.newKey && (block.shuffle == 0 || run.stepIndex % 2 == 0)) {
      run.nextStepTime = RestartTime(b, d, block.shuffle != 0);
      run.stepIndex = 0;
      std::fill(std::begin(run.counters), std::end(run.counters), 0);
      run.newKey = false;
    }
    const double stepTime = run.nextStepTime;
    const double offset = (stepTime - b) * block.samplesPerBeat + kSampleTolerance;
    if (!(offset < samples)) break; // also a NaN time
    if (!ran) {
      if (!receivers.Take()) return false;
      ReadStepSettings(block);
    }
    const int32_t position = std::max(0, static_cast<int32_t>(std::trunc(offset)));
    // Restarts follow the step that plays, not the waiting for it.
    if (run.stepIndex == 0) RestartModulators();
    const double nextTime = run.stepIndex % 2 == 0
                                ? (RoundHalfEven(stepTime * d) + 1 + block.shuffle) / d
                                : (RoundHalfEven(stepTime * d - block.shuffle) + 1) / d;
    PlayStep(block, stepTime, position, nextTime);
    run.nextStepTime = nextTime;
    run.stepIndex = (run.stepIndex + 1) % block.steps;
    ran = true;
  }
  if (ran) {
    NEventData data;
    data.source = this;
    mStepEvent.PostCoalesced(NEventQueue::ProcessQueue(), data);
  }
  return true;
}

// Only a call that plays a step reads these.
void NArp::ReadStepSettings(Block& block) {
  block.lengthFactor = noteLength.GetProcessingValue() * (noteLength8 ? 8 : 1);
  block.octaves = std::max(1, octaves.GetValue().GetValue());
  block.sequenceLength = std::max(1, sequenceLength.GetValue().GetValue());
}

void NArp::PlayStep(Block& block, double stepTime, int32_t position, double nextTime) {
  if (block.heldCount < 0) {
    block.heldCount = 0;
    for (int32_t word = 0; word < kHeldWords; ++word)
      for (uint64_t keys = mHeldKeys[word]; keys != 0; keys &= keys - 1)
        block.held[block.heldCount++] = 64 * word + std::countr_zero(keys);
  }
  const int32_t count = block.heldCount;
  if (count == 0) return;
  const NArpStepMatrices& m = *block.matrices;
  const int32_t s = mRun.stepIndex;
  block.octaveCount = 0;
  for (int32_t r = 0; r < NArpStepMatrices::kOctaveRows; ++r)
    if (m.octaveMatrix[r][s] != 0) block.octaveOffsets[block.octaveCount++] = kOctaveOffsets[r];
  if (block.octaveCount == 0) block.octaveOffsets[block.octaveCount++] = 0;
  const int32_t velocityRow = FirstSetRow(m.velocityMatrix, s);
  const int32_t lengthRow = FirstSetRow(m.lengthMatrix, s);
  const int32_t levelRow = FirstSetRow(m.probabilityMatrix, s);
  block.velocityFactor = velocityRow < 0 ? 0 : kLevelFactors[velocityRow];
  block.level = levelRow < 0 ? 0 : NArpStepMatrices::kLevelRows - levelRow;
  const double lengthFactor = lengthRow < 0 ? 0 : kLevelFactors[lengthRow];
  block.stepTime = stepTime;
  block.position = position;
  block.length = (nextTime - stepTime) * block.lengthFactor * lengthFactor;
  const double lengthSamples = std::trunc(block.length * block.samplesPerBeat);
  block.lengthSamples =
      static_cast<int32_t>(std::clamp(lengthSamples, 3.0, static_cast<double>(INT32_MAX / 2))) - 2;

  for (int32_t row = 0; row < NArpStepMatrices::kNoteRows; ++row) {
    if (m.matrix[row][s] == 0) continue;
    if (row <= 12) {
      PlayKey(block, block.held[0], 12 - row);
    } else if (row <= 16) {
      PlayKey(block, block.held[(row - 12) % count], 0);
    } else if (row == 24) {
      for (int32_t i = 0; i < count; ++i)
        PlayKey(block, block.held[i], 0);
    } else {
      int32_t key = 0, octave = 0;
      PickGenerated(block, row, key, octave);
      PlayKey(block, block.held[key], 12 * octave);
    }
  }
}

void NArp::PickGenerated(const Block& block, int32_t row, int32_t& key, int32_t& octave) {
  const int32_t count = block.heldCount;
  const int32_t total = count * block.octaves; // S
  const int32_t limit = block.sequenceLength;  // L
  int32_t j = 0;
  bool down = false;
  if (row == 17) {
    uint32_t x = DrawBits(mRandomState);
    if (x >= static_cast<uint32_t>(total)) x %= static_cast<uint32_t>(total);
    j = static_cast<int32_t>(x);
  } else {
    int32_t& k = mRun.counters[row - 18];
    switch (row) {
    case 18:
    case 20:
      if (k >= std::min(total, limit)) k = 0;
      j = k++;
      break;
    case 19:
    case 21:
      if (k >= std::min(total, limit)) k = k % 2 != 0 ? 0 : std::min(total, 2) - 1;
      j = k;
      k += 2;
      break;
    case 22:
      if (k >= std::min(2 * total - 2, limit)) k = 0;
      j = k < total ? k : 2 * total - 2 - k;
      ++k;
      break;
    default: // 23
      if (k >= std::min(2 * total, limit)) k = 0;
      j = k < total ? k : 2 * total - 1 - k;
      ++k;
      break;
    }
    down = row == 20 || row == 21;
  }
  j = std::clamp(j, 0, total - 1);
  key = down ? count - 1 - j % count : j % count;
  octave = down ? block.octaves - 1 - j / count : j / count;
}

void NArp::PlayKey(Block& block, int32_t key, int32_t transpose) {
  double velocity = ignoreVelocity ? 1.0 : mKeyVelocity[key];
  if (static_cast<int32_t>(DrawBits(mRandomState) % 5) > block.level) return;
  velocity *= block.velocityFactor;
  const int32_t channelIndex = std::max(channel.GetValue().GetValue(), 1) - 1;
  for (int32_t i = 0; i < block.octaveCount; ++i) {
    const int32_t note = key + transpose + 12 * static_cast<int32_t>(block.octaveOffsets[i]);
    if (note < 0 || note >= kNotes) continue;
    NMIDINoteEvent on =
        MakeNoteEvent(block.position, block.stepTime, channelIndex, note, kMIDINoteOn, velocity);
    Deliver(on);
    NMIDINoteEvent off =
        MakeNoteEvent(block.position + block.lengthSamples, block.stepTime + block.length,
                      channelIndex, note, kMIDINoteOff, velocity);
    if (off.position < block.samples) {
      Deliver(off);
    } else if (mPending.size() < static_cast<size_t>(kPendingCapacity)) {
      mPending.push_back(off); // shifted with the others at the call's end
      mPendingSorted = false;
    } else { // a full queue never drops a note-off
      off.position = std::min(block.position + 1, block.samples - 1);
      Deliver(off);
    }
  }
}

void NArp::Deliver(NMIDINoteEvent& event) {
  NMIDIProcessor& processor = mPlugin.GetMIDIProcessor();
  // The plug-in's own perform serves its children and its note handling;
  // the default one, since the plug-in's routes played notes back here.
  processor.ForwardNoteExcept(event, &mPlugin);
  NMIDINoteEvent own = event;
  mPlugin.NMIDIProcessorBase::ProcessNotePerform(own, true);
  processor.output->SendNote(mPlugin.ToHostPosition(event.position), event.channel, event.note,
                             event.value, event.kind == kMIDINoteOn);
}

void NArp::RestartModulators() {
  for (auto& modulator : mPlugin.GetModulators())
    modulator->OnArpeggiatorRestart();
}

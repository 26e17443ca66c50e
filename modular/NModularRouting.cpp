// The modular host's routing: the rebuild of the processing order from the
// grid, its set-up and teardown, and the block that runs a routing set.

#include <algorithm>
#include <atomic>
#include <cstring>

#include "core/threads/NEntryGuard.h"
#include "core/threads/NScopedLock.h"
#include "core/threads/NTriedLock.h"
#include "dsp/kernels/table/NSimdKernelTable.h"
#include "modular/NAudioPluginModular.h"
#include "platform/ipp/NIppVector.h"

namespace {

// Turns the grid of modules into a routing set, an ordered list of processors with their channel
// maps, row delays and output mixes, and runs that set on each block. A rebuild works out from the
// bottom row up which lanes are needed, then builds the rows from the top down and last decides
// how lanes reach the host outputs. Sets are built under the build lock and published; the audio
// thread takes the newest one at the start of a block. Processors hold raw pointers into the lane
// buffers, so a set has to be built after these are sized.
uint64_t LaneBit(int32_t lane) {
  // lane must lie in 0 to 63, as a shift by 64 or more is undefined.
  return uint64_t{1} << lane;
}

// Where a lane's current signal is found while rows are built. Row -1 sends the reader to a host
// input bus through BusOf; otherwise the signal is in a lane buffer.
struct LaneSource {
  int32_t index = -1; // the lane whose buffer (or host input) feeds it
  int32_t row = -1;   // the row that wrote it; -1: host input not copied yet
};

// Capacity of a buffer of length samples: exact below 3, else a power of two.
size_t CapacityFor(int32_t length) {
  // 0 and negative lengths give 0 and 2 stays 2. From 3 on the loop rounds up: 3 gives 4, 480
  // gives 512, and 512 stays 512.
  if (length < 3) return static_cast<size_t>(std::max(length, 0));
  size_t capacity = 1;
  while (capacity < static_cast<size_t>(length))
    capacity <<= 1;
  return capacity;
}

} // namespace

// The working state of one rebuild, one entry per lane.
struct NAudioPluginModular::RebuildState {
  int32_t lanes = 0;
  int32_t rows = 0;
  int32_t stride = 0;
  int32_t channels = 0;
  int32_t inputBuses = 0;
  int32_t outputBuses = 0;
  bool withSetup = false;
  // Lane bits with rows + 1 entries: rowMask[r] is what row r needs from above, and rowMask[rows]
  // is what the outputs need. BuildRow then narrows rowMask[r + 1] to the lanes that really carry
  // a signal.
  std::vector<uint64_t> rowMask, stealMask, outMask;
  LaneSource source[kMaxLanes];
  // Set once a module has written the lane. RouteOutputs leaves out a lane above 0 that nothing
  // wrote.
  bool written[kMaxLanes] = {};
  // Which of a lane's two buffers holds its current signal. A row reads this half and writes the
  // other one, so modules in the same row do not hear each other.
  int32_t half[kMaxLanes] = {};
  int32_t rowLatency[kMaxLanes] = {};
  Processor* writer[kMaxLanes] = {};
  int32_t writerOutput[kMaxLanes] = {};
  // Whether a module has read the lane since its last write. Such a lane must stay in its buffer
  // and cannot go straight to the host output.
  bool read[kMaxLanes] = {};
  int32_t writerStep[kMaxLanes] = {}; // the writer's place in the order
  // Per host input bus, the place of the last processor that reads it.
  int32_t lastInputRead[kMaxLanes];
  int32_t totalLatency = 0;

  // -1 is below any step, so an input bus that nobody reads does not hinder a direct write.
  RebuildState() { std::fill(lastInputRead, lastInputRead + kMaxLanes, -1); }

  // The host input bus a lane source index stands for.
  int32_t BusOf(int32_t index) const {
    // With three buses index 4 gives bus 1. With two buses index 3 stands for the second bus and
    // any other index for the first, matching how BuildRouting seeds the sources.
    if (inputBuses >= 3) return index % inputBuses;
    if (inputBuses == 2) return index == 3 ? 1 : 0;
    return 0;
  }
  void ReadInput(int32_t bus, int32_t step) {
    if (bus >= 0 && bus < kMaxLanes) lastInputRead[bus] = std::max(lastInputRead[bus], step);
  }
  // On an in-place host the output bus is the input bus's memory: lane j's
  // writer may write it only when no later processor reads that input (row
  // delays copy the input only with a latency, which the mixes carry).
  bool MayWriteDirectly(int32_t j, int32_t bus) const {
    // Equality is allowed: a processor may write over the input it reads itself. A writer at step
    // 2 with a last reader at step 4 has to go through the lane buffer instead.
    return bus >= kMaxLanes || lastInputRead[bus] <= writerStep[j];
  }
};

// -- Rebuild --------------------------------------------------------------------

void NAudioPluginModular::RebuildRouting(bool withSetup) {
  // Without lane buffers no set-up has run yet, and the processors would have nothing to point at.
  if (laneBuffers.empty()) return;
  for (;;) {
    int32_t idle = 0;
    if (!routingBusy.compare_exchange_strong(idle, 1)) {
      // The running rebuild builds again when it is done.
      mRebuildRequests.fetch_add(1);
      mRebuildAgain.store(true);
      // The running rebuild may have finished between the failed exchange and the request. If the
      // flag is free, whoever takes the request back does the work: this thread by trying again,
      // or the other one at the end of its loop.
      if (routingBusy.load() != 0 || !mRebuildAgain.exchange(false)) return;
      continue;
    }
    struct Busy {
      std::atomic<int32_t>& flag;
      ~Busy() { flag.store(0); }
    } busy{routingBusy};
    mRebuildAgain.store(false);
    {
      NScopedLock registry(GetRoot().GetRegistryLock(), true, false);
      // False means the locks for a module set-up were busy and nothing was published. The queued
      // flag makes RunMainThreadTasks try again.
      if (!PublishRouting(withSetup)) mRoutingQueued.store(true);
    }
    busy.flag.store(0);
    if (!mRebuildAgain.exchange(false)) return;
  }
}

// A module's blocks read its bus counts and the processor tables sized for
// them: new counts, and the set-up that sizes its buffers for them, reach a
// module the blocks may be running only while they are shut out, and the set
// made for them becomes the current one before they run again. A module no
// set-up reached yet (a new one, or one the creation's set-up left since it
// was off) is set up the same way before its first set. Without new modules
// a busy processing or parameter lock leaves the change to the next
// main-thread tick, the old set running on until then.
bool NAudioPluginModular::PublishRouting(bool withSetup) {
  // After a creation the new modules' set-ups wait for both locks as a host
  // set-up does, and in its order: before the build lock.
  const bool waits = withSetup && mNewModules.exchange(false);
  const NScopedLock processing = NScopedLock::NScopedLockOptional(
      waits ? &GetRoot().GetProcessingLock() : nullptr, true, true);
  const NScopedLock parameter =
      NScopedLock::NScopedLockOptional(waits ? &GetRoot().GetParameterLock() : nullptr, true, true);
  std::scoped_lock build(mRouting.BuildLock());
  // Has to come before ModulesToSetUp, which reads the active flags set here.
  LayOutLanes();
  const std::vector<Module*> changed = ModulesToSetUp(withSetup);
  // No module needs a set-up, so blocks may go on running: the set is just published, and the
  // audio thread takes it at its next block.
  if (changed.empty()) {
    mRouting.Publish(BuildRouting(withSetup));
    return true;
  }
  if (waits)
    SetUpModules(changed);
  else if (!TrySetUpModules(changed))
    return false;
  mRouting.Publish(BuildRouting(withSetup));
  mRouting.Collect();
  // The modules now have their new sizes, and the locks keep blocks out, so this thread makes the
  // new set current itself. A block running the old set would use tables made for the old bus
  // counts.
  TakeRouting();
  return true;
}

// Only tried: this thread holds the build lock, which a set-up holding
// these waits for.
bool NAudioPluginModular::TrySetUpModules(const std::vector<Module*>& modules) {
  const NTriedLock processing(GetRoot().GetProcessingLock(), true);
  const NTriedLock parameter(GetRoot().GetParameterLock(), true, processing.Held());
  // The outcome of the first try is passed to the second, so this one test answers for both locks.
  if (!parameter.Held()) return false;
  SetUpModules(modules);
  return true;
}

// The caller must keep the blocks out. The bus counts are handed over before Setup, which sizes
// the module's buffers for them; the generation then marks the module as done.
void NAudioPluginModular::SetUpModules(const std::vector<Module*>& modules) {
  for (Module* m : modules) {
    m->HandRoutedBuses();
    m->Setup();
    m->setupGeneration = mSetupGeneration;
  }
}

std::vector<NAudioPluginModular::Module*> NAudioPluginModular::ModulesToSetUp(bool withSetup) {
  std::vector<Module*> modules;
  for (const auto& hosted : GetHostedPlugins()) {
    auto& m = static_cast<Module&>(*hosted);
    // A module that is off is not listed and keeps its old generation, so the first full rebuild
    // after it is switched on finds it here.
    const bool fresh = withSetup && m.setupGeneration != mSetupGeneration;
    if (m.activeInRouting && (fresh || m.BusesChanged())) modules.push_back(&m);
  }
  return modules;
}

// Set-up holds both locks, so the grid cannot change and no block runs: the
// set is built at once, whatever another rebuild is doing, and installed.
void NAudioPluginModular::InstallRouting() {
  std::scoped_lock build(mRouting.BuildLock());
  mRouting.Install(BuildRouting(false));
}

// Takes one snapshot of the on/off states for the rebuild. Later steps read activeInRouting, so a
// switch flipped halfway cannot make the passes disagree; AvailabilityPass may still take a module
// out.
bool NAudioPluginModular::MarkActiveModules() {
  bool anyActive = false;
  for (const auto& hosted : GetHostedPlugins()) {
    auto& module = static_cast<Module&>(*hosted);
    // A block's multiparameter may switch the module meanwhile.
    const bool enabled = std::atomic_ref<bool>(module.enabledState).load(std::memory_order_relaxed);
    module.activeInRouting = enabled ? 1 : 0;
    anyActive |= module.activeInRouting != 0;
  }
  return anyActive;
}

void NAudioPluginModular::LayOutLanes() {
  MarkActiveModules();
  for (int32_t l = 0; l < lanes; ++l)
    for (Module* m : grid[static_cast<size_t>(l)])
      if (m) m->UpdateLaneMasks(l);
}

// The caller holds the build lock. The steps depend on each other: masks first, then the lane
// sources, then the rows from the top down, and the outputs last, once the final writer and reader
// of each lane are known.
std::unique_ptr<NAudioPluginModular::RoutingSet> NAudioPluginModular::BuildRouting(bool withSetup) {
  auto set = std::make_unique<RoutingSet>();
  set->modules = GetHostedPlugins();
  set->passThroughLanes.assign(static_cast<size_t>(lanes), 0);
  const bool anyActive = MarkActiveModules();
  internalLatency.store(0);
  // With every module off the set has no processors: the block copies input bus 0 to output bus 0,
  // and FinishOutputs clears the other buses.
  if (!anyActive) {
    std::fill(set->passThroughLanes.begin(), set->passThroughLanes.end(), 1);
    set->filledOutputBuses.assign(static_cast<size_t>(std::max(GetOutputBusCount(), 0)), 0);
    if (!set->filledOutputBuses.empty()) set->filledOutputBuses[0] = 1;
    set->generation = routingGeneration.fetch_add(1) + 1;
    return set;
  }
  RebuildState state;
  state.lanes = lanes;
  state.rows = rows;
  state.stride = GetChannelStride();
  state.channels = std::max(GetProcessingChannelCount(), 1);
  state.inputBuses = GetInputBusCount();
  state.outputBuses = GetOutputBusCount();
  state.withSetup = withSetup;
  NeedPass(state);
  // Without host inputs some modules may drop out, which changes what the rows above them have to
  // deliver, so the needs are worked out again.
  if (state.inputBuses <= 0) {
    AvailabilityPass(state);
    NeedPass(state);
  }

  const int32_t names = inputNames.Count();
  state.source[0] = {0, -1};
  for (int32_t i = 1; i < names; ++i) {
    // Seeds the lanes that start a new input bus: with three or more buses lane i takes bus i,
    // with two the second bus starts at lane 3.
    const int32_t k = state.inputBuses >= 3 && i < state.inputBuses ? i
                      : state.inputBuses == 2                       ? 3
                                                                    : 0;
    if (k < lanes) state.source[k] = {k, -1};
  }
  // Lanes without a seed follow their left neighbour. With two named input buses lanes 0 to 2 read
  // bus 0, and lanes from 3 on read bus 1.
  for (int32_t l = 1; l < lanes; ++l)
    if (state.source[l].index < 0) state.source[l].index = state.source[l - 1].index;

  for (int32_t r = 0; r < rows; ++r)
    BuildRow(state, *set, r);
  RouteOutputs(state, *set);
  set->internalLatency = state.totalLatency;
  internalLatency.store(state.totalLatency);
  // A voice prepared for an older set is recognised by this number, and ProcessModuleBlock then
  // returns 3.
  set->generation = routingGeneration.fetch_add(1) + 1;
  return set;
}

// Walks from the outputs upwards, so a module whose outputs nobody below uses asks for nothing.
// Example: lanes 0 and 1 are needed (0b011), a module on lane 0 reads lanes 0 and 2 (0b101) and
// writes lane 0, and the other cells are empty. Lane 1 passes on as 0b010, so the row needs 0b111.
void NAudioPluginModular::NeedPass(RebuildState& state) {
  state.rowMask.assign(static_cast<size_t>(rows) + 1, 0);
  state.stealMask.assign(static_cast<size_t>(rows) + 1, 0);
  state.outMask.assign(static_cast<size_t>(rows) + 1, 0);
  uint64_t need = 0;
  for (int32_t l = 0; l < lanes; ++l)
    if (outputLanes[static_cast<size_t>(l)]) need |= LaneBit(l);
  state.rowMask[static_cast<size_t>(rows)] = need;
  for (int32_t r = rows - 1; r >= 0; --r) {
    uint64_t next = 0, steal = 0, out = 0;
    for (int32_t l = 0; l < lanes; ++l) {
      Module* m = grid[l][r];
      // An empty cell or a module that is off lets its lane through unchanged.
      if (!m || !m->activeInRouting) {
        next |= need & LaneBit(l);
        continue;
      }
      m->UpdateLaneMasks(l);
      if ((m->maskOut & need) != 0) {
        next |= m->maskIn;
        steal |= m->maskInSteal;
        out |= m->maskOut;
      }
    }
    state.rowMask[r] = next;
    state.stealMask[r] = steal;
    state.outMask[r] = out;
    need = next;
  }
}

// Without host inputs, a module whose inputs no row above produces is left
// out of this rebuild.
void NAudioPluginModular::AvailabilityPass(RebuildState& state) {
  uint64_t available = 0, previous = 0;
  for (int32_t r = 0; r < rows; ++r) {
    for (int32_t l = 0; l < lanes; ++l) {
      Module* m = grid[l][r];
      if (!m || !m->activeInRouting) continue;
      // Example: only lane 0 is available (0b01) and a module reads lanes 0 and 1 (0b11). The
      // missing bit 0b10 leaves it out, and its output lanes become unavailable too. A module type
      // without inputs has an empty mask and stays.
      if ((m->maskIn & ~previous) != 0 || (m->maskIn == 0 && m->type->InputCount != 0)) {
        m->activeInRouting = 0;
        available &= ~m->maskOut;
      } else {
        available |= m->maskOut;
      }
    }
    state.rowMask[static_cast<size_t>(r) + 1] &= available;
    previous = available;
  }
}

void NAudioPluginModular::BuildRow(RebuildState& state, RoutingSet& set, int32_t r) {
  const int32_t stride = state.stride;
  LaneSource copies[kMaxLanes];
  // The row's writes go into copies while its modules read state.source. The copies replace the
  // source at the end, so a module cannot pick up what a neighbour in the same row has just
  // written.
  std::copy(state.source, state.source + lanes, copies);
  std::fill(state.rowLatency, state.rowLatency + lanes, 0);
  // NeedPass filled this with the candidates; from here it collects the modules that really get a
  // processor.
  state.outMask[r] = 0;
  int32_t rowMaximum = 0;
  Processor* last = nullptr;
  const auto laneChannel = [&](int32_t lane, int32_t c, int32_t h) -> float* {
    std::vector<float>& buffer = laneBuffers[static_cast<size_t>(lane * stride + c)].half[h];
    return buffer.empty() ? nullptr : buffer.data();
  };

  for (int32_t l = 0; l < lanes; ++l) {
    Module* m = grid[l][r];
    // A module that is absent, off or not needed by the rows below gets no processor.
    if (!m || !m->activeInRouting || (m->maskOut & state.rowMask[r + 1]) == 0) continue;
    const uint64_t wanted = m->maskIn & state.rowMask[r];
    if (wanted == 0 && m->type->InputCount != 0) continue;
    state.outMask[r] |= m->maskOut;

    auto processor = std::make_unique<Processor>(*m);
    // The reference stays valid while the vector grows, because the vector moves the owning
    // pointers and not the processors. The writer entries and last rely on this.
    Processor& p = *processor;
    const auto step = static_cast<int32_t>(set.processors.size());
    set.processors.push_back(std::move(processor));
    last = &p;
    m->latency = m->plugin->GetLatency();
    rowMaximum = std::max(rowMaximum, m->latency);

    // Clamped to 0 up to lanes, so a module asking for more buses than the grid has lanes gets no
    // table entries beyond them.
    const int32_t inputs = std::max(0, std::min(m->inputCount, lanes));
    const int32_t outputs = std::max(0, std::min(m->outputCount, lanes));
    p.inputs.assign(static_cast<size_t>(inputs * stride), nullptr);
    p.inputMap.assign(static_cast<size_t>(inputs * stride), -1);
    p.inputLane.assign(static_cast<size_t>(inputs), 0);
    p.inputHalf.assign(static_cast<size_t>(inputs), 0);
    p.outputs.assign(static_cast<size_t>(outputs * stride), nullptr);
    p.outputMap.assign(static_cast<size_t>(outputs * stride), -1);
    p.outputLane.assign(static_cast<size_t>(outputs), 0);
    p.outputHalf.assign(static_cast<size_t>(outputs), 0);

    for (int32_t i = 0; i < inputs; ++i) {
      const int32_t lane = m->InputLane(i, l);
      const int32_t k = i * stride;
      // The signal is still on the host input. The map stores slot numbers and not pointers, since
      // the host's buffers are known only when a block runs. Bus 1 with stride 2 gives slots 2 and
      // 3.
      if (state.source[lane].row < 0) {
        const int32_t bus = state.BusOf(state.source[lane].index);
        for (int32_t c = 0; c < stride; ++c)
          p.inputMap[static_cast<size_t>(k + c)] = bus * stride + c;
        // Remembered for in-place hosts, where an earlier processor must not overwrite an input
        // this step still reads.
        state.ReadInput(bus, step);
      } else {
        const int32_t h = state.half[lane];
        for (int32_t c = 0; c < stride; ++c)
          p.inputs[static_cast<size_t>(k + c)] = laneChannel(lane, c, h);
        p.inputLane[static_cast<size_t>(i)] = lane * stride;
        p.inputHalf[static_cast<size_t>(i)] = h;
        state.read[lane] = true;
      }
    }
    p.activeInputCount = inputs;

    for (int32_t o = 0; o < outputs; ++o) {
      const int32_t index = m->outputIndex[static_cast<size_t>(o)];
      // An output without a valid lane index goes to the module's own lane.
      const int32_t lane = index < 0 || index >= lanes ? l : index;
      const int32_t k = o * stride;
      state.rowLatency[lane] = m->latency;
      state.writer[lane] = &p;
      state.writerOutput[lane] = o;
      state.writerStep[lane] = step;
      // The lane has new content that nobody has read. A later read sets the flag again and rules
      // out a direct output.
      state.read[lane] = false;
      // Writes the half that is not being read, since modules further right in this row may still
      // need the lane's earlier signal.
      const int32_t h = 1 - state.half[lane];
      for (int32_t c = 0; c < stride; ++c)
        p.outputs[static_cast<size_t>(k + c)] = laneChannel(lane, c, h);
      p.outputLane[static_cast<size_t>(o)] = lane * stride;
      p.outputHalf[static_cast<size_t>(o)] = h;
    }
    p.activeOutputCount = outputs;
    // Sized here because the audio thread may not allocate. RunVoice returns 3 if the sizes ever
    // differ.
    p.voiceInputs = p.inputs;
    p.voiceOutputs = p.outputs;
    m->activeInputCount = inputs;
    m->activeOutputCount = outputs;
    ApplyMIDIFilter(*m);

    for (int32_t n = 0; n < lanes; ++n)
      if ((m->maskOut & LaneBit(n)) != 0) {
        copies[n] = {n, r};
        state.written[n] = true;
      }
  }

  // The halves are switched after the whole row is built, so every module in the row saw the same
  // current half.
  for (int32_t n = 0; n < lanes; ++n)
    if ((state.outMask[r] & LaneBit(n)) != 0) state.half[n] = 1 - state.half[n];

  // The delay hangs on the row's last processor and so runs after the others have written their
  // lanes.
  if (rowMaximum >= 1 && last) {
    auto delay = std::make_unique<LaneDelay>();
    delay->row = r;
    delay->lanes.resize(static_cast<size_t>(lanes));
    for (int32_t n = 0; n < lanes; ++n) {
      LaneDelay::Lane& lane = delay->lanes[static_cast<size_t>(n)];
      // Brings each lane up to the slowest module of the row. With latencies 64 and 16 the two
      // output lanes get 0 and 48, and a lane the row did not write gets the full 64.
      lane.delay = rowMaximum - state.rowLatency[n];
      lane.lane = n * stride;
      lane.half = state.half[n];
      for (int32_t c = 0; c < state.channels; ++c)
        lane.channels.push_back(laneChannel(n, c, lane.half));
      // A lane still fed by the host gets its bus here, so the delay copies the input into the
      // lane buffer first.
      lane.inputBus = copies[n].row >= 0 ? -1 : state.BusOf(copies[n].index);
      // From now on the lane lives in its buffer, so the next rows must not go back to the
      // undelayed host input.
      if (copies[n].row < 0) copies[n] = {n, r};
    }
    delay->Prepare(state.channels);
    last->laneDelay = std::move(delay);
    state.totalLatency += rowMaximum;
  }

  // What the next row can really get: the incoming lanes without those taken away, plus those
  // written, limited to what is needed. With 0b011 coming in, 0b010 taken, 0b001 written and 0b011
  // needed, just lane 0 (0b001) is left.
  state.rowMask[r + 1] =
      ((state.rowMask[r] & ~state.stealMask[r]) | state.outMask[r]) & state.rowMask[r + 1];
  std::copy(copies, copies + lanes, state.source);
}

// Picks one of three ways for each output lane: the last writer goes straight to the host buffer,
// input bus 0 is copied, or the lane buffer is added at the end of the block. The first two save a
// copy through a lane but hold only while nothing else needs that lane or bus.
void NAudioPluginModular::RouteOutputs(RebuildState& state, RoutingSet& set) {
  const uint64_t out = state.rowMask[static_cast<size_t>(rows)];
  const int32_t stride = state.stride;
  const auto mix = [&](int32_t j) {
    const int32_t source = state.source[j].index;
    set.outputMixes.push_back({source, state.half[source], j});
  };
  set.filledOutputBuses.assign(static_cast<size_t>(std::max(state.outputBuses, 0)), 0);
  const auto direct = [&](int32_t j, int32_t bus) {
    if (bus < state.outputBuses) set.filledOutputBuses[static_cast<size_t>(bus)] = 1;
    Processor& p = *state.writer[j];
    const int32_t k = state.writerOutput[j] * stride;
    // Changes the writer's map from lane buffer to host slots. MapOutputs turns them into pointers
    // in each block.
    for (int32_t c = 0; c < stride; ++c)
      p.outputMap[static_cast<size_t>(k + c)] = bus * stride + c;
  };
  // Lane 0 that nothing wrote: the block copies input bus 0 to output bus 0.
  const auto passThrough = [&] {
    // Without a host input there is nothing to copy; bus 0 stays unfilled and is cleared by
    // FinishOutputs.
    if (state.inputBuses <= 0) return;
    set.passThroughLanes[0] = 1;
    if (state.outputBuses > 0) set.filledOutputBuses[0] = 1;
  };
  if (state.outputBuses <= 1) {
    bool routedDirectly = false;
    for (int32_t j = 0; j < lanes; ++j) {
      if ((out & LaneBit(j)) == 0 || (j > 0 && !state.written[j])) continue;
      const bool passes = j == 0 && !state.writer[0];
      // A direct write replaces the bus, so at most one lane may do it and the others are added
      // afterwards. With latency no lane may, as the row delays work on the lane buffers and a
      // direct output would miss them.
      if (state.totalLatency > 0 || routedDirectly || state.read[j] ||
          (!passes && !state.MayWriteDirectly(j, 0))) {
        mix(j);
        continue;
      }
      if (passes)
        passThrough();
      else
        direct(j, 0);
      routedDirectly = true;
    }
    return;
  }
  for (int32_t j = 0; j < lanes; ++j) {
    if ((out & LaneBit(j)) == 0 || (j > 0 && !state.written[j])) continue;
    // Here lane j belongs to bus j. A lane beyond the last bus is mixed, and FinishOutputs wraps
    // it round: lane 5 with four buses lands on bus 1.
    if (state.totalLatency > 0 || state.read[j] || j >= state.outputBuses)
      mix(j);
    else if (!state.writer[j])
      passThrough();
    else if (state.MayWriteDirectly(j, j))
      direct(j, j);
    else
      mix(j);
  }
}

void NAudioPluginModular::ApplyMIDIFilter(Module& m) {
  NAudioPlugin& plugin = *m.plugin;
  const bool on = m.enableMIDIInput.load(std::memory_order_relaxed) != 0;
  const int32_t channel = m.midiChannel.load(std::memory_order_relaxed);
  // Channel 0 opens the whole mask. Channels 1 to 16 select bits 0 to 15, so channel 10 gives
  // 0x200, and numbers outside that range are clamped to the nearest bit.
  const uint32_t mask = channel == 0 ? 0xFFFFFFFFu : uint32_t{1} << std::clamp(channel - 1, 0, 15);
  // The module's blocks read them while this runs: each is an atomic switch.
  plugin.enabled.store(on, std::memory_order_relaxed);
  // With MIDI input off the channel and note limits keep their last values.
  if (!on) return;
  plugin.channelMask.store(mask, std::memory_order_relaxed);
  // Clamped before the cast, because int8_t holds no more than 127.
  const auto low =
      static_cast<int8_t>(std::clamp(m.noteMin.load(std::memory_order_relaxed), 0, 127));
  const auto high =
      static_cast<int8_t>(std::clamp(m.noteMax.load(std::memory_order_relaxed), 0, 127));
  plugin.minNote.store(low, std::memory_order_relaxed);
  plugin.maxNote.store(high, std::memory_order_relaxed);
}

void NAudioPluginModular::UpdateRouting() {
  const int32_t before = internalLatency.load();
  RebuildRouting(true);
  // Listeners are told just when the rebuilt latency differs, since many grid changes leave it the
  // same.
  if (internalLatency.load() != before) {
    NLatencyChangeData data;
    data.source = this;
    data.recheck = true;
    GetLatencyChangedEvent().ExecuteImmediately(data);
  }
}

// Rebuilds with the blocks kept out and reports a latency change. False means the registry or
// processing lock was busy and nothing was changed, so the caller may try again later.
bool NAudioPluginModular::PrepareLatencyUpdate() {
  // Only tried, in the order module creation takes them: the registry lock
  // (the rebuild reads the grid under it), then the processing lock.
  struct Held {
    NLockable& lock;
    bool exclusive;
    ~Held() { lock.Release(exclusive); }
  };
  NLockable& registry = GetRoot().GetRegistryLock();
  if (!registry.Acquire(false, false, false)) return false;
  const Held reading{registry, false};
  NLockable& processing = GetRoot().GetProcessingLock();
  if (!processing.Acquire(false, true, false)) return false;
  int32_t before = 0, after = 0;
  {
    const Held held{processing, true};
    NScopedLock parameter(GetRoot().GetParameterLock(), true, true);
    before = GetInternalLatency();
    RebuildRouting(false);
    // No block runs now: the new set becomes the current one, so the
    // latency read next is the one it brings.
    {
      std::scoped_lock build(mRouting.BuildLock());
      mRouting.Collect();
      TakeRouting();
    }
    after = GetInternalLatency();
  }
  // By now the processing and parameter locks are released; the event runs with just the registry
  // lock still held.
  if (after != before) {
    NLatencyChangeData data;
    data.source = this;
    GetLatencyChangedEvent().ExecuteImmediately(data);
  }
  return true;
}

void NAudioPluginModular::ProcessUpdate() {
  NGuardedCall(
      "NAudioPluginModular::ProcessUpdate", [&] { NAudioPlugin::ProcessUpdate(); },
      [](NException&) {});
}

// Rebuilds at once unless this is an audio thread or a bulk change is running. In those cases the
// request is queued for RunMainThreadTasks, which also joins several requests into one rebuild.
void NAudioPluginModular::RequestRouting() {
  NAudioPlugin& root = GetRoot();
  if (IsAudioThread() || root.IsAudioThread() || root.GetBulkChangeCount() > 0) {
    mRoutingQueued.store(true);
    return;
  }
  UpdateRouting();
}

void NAudioPluginModular::RunMainThreadTasks() {
  NAudioPluginWithFX::RunMainThreadTasks();
  // The queued flag is left alone during a bulk change, so the rebuild follows on the first tick
  // after it.
  if (GetRoot().GetBulkChangeCount() > 0) return;
  ApplyQueuedBanks();
  // Cleared before the update and not after it: a rebuild that finds its locks busy sets the flag
  // again, and that request must survive.
  if (mRoutingQueued.exchange(false)) UpdateRouting();
}

// -- Set-up and teardown ------------------------------------------------------------

void NAudioPluginModular::CreateParameters() {
  NAudioPluginModuleHost::CreateParameters();
  // resize gives just the added lanes the value 1; existing entries keep theirs.
  outputLanes.resize(static_cast<size_t>(lanes), 1);
  grid.resize(static_cast<size_t>(lanes));
  for (auto& column : grid)
    column.resize(static_cast<size_t>(rows), nullptr);
}

void NAudioPluginModular::Setup_Locked() {
  // InstallRouting takes this lock again on the same thread, so it has to be a recursive one.
  std::scoped_lock build(mRouting.BuildLock());
  ++mSetupGeneration;
  // This set-up reaches every hosted module, new ones included, so the next rebuild need not wait
  // for the locks on their account.
  mNewModules.store(false);
  NAudioPlugin::Setup_Locked();
  LayOutLanes();
  auto& hosted = GetHostedPlugins();
  for (size_t i = 0; i < hosted.size(); ++i) {
    auto& module = static_cast<Module&>(*hosted[i]);
    module.plugin->SetPluginIndex(static_cast<int32_t>(i));
    module.HandRoutedBuses();
    module.Setup();
    module.setupGeneration = mSetupGeneration;
  }
  // Must come before InstallRouting, which stores pointers into the lane buffers. Resizing them
  // later would leave those pointers dangling.
  SizeBlockBuffers();
  InstallRouting();
}

void NAudioPluginModular::SizeBlockBuffers() {
  const int32_t channels = std::max(2, GetProcessingChannelCount());
  const int32_t length = std::max(kMinLaneLength, GetMaxBlockLength());
  const int32_t stride = std::max(GetChannelStride(), channels);
  ResizeLaneBuffers(laneBuffers, lanes, channels, GetChannelStride(), length);
  // Its size also sets the longest piece a block is run in, so it must not exceed the length of
  // the lane buffers. Both come from CapacityFor(length).
  mScratch.assign(CapacityFor(length), 0.0f);
  mBlockChannels.assign(
      static_cast<size_t>(std::max(GetInputBusCount(), 0) + std::max(GetOutputBusCount(), 0)) *
          static_cast<size_t>(stride),
      nullptr);
  // The feed buses belong to the top modular host: a nested one may be set
  // up while the top one's blocks write them.
  mStampsFeedBuses = dynamic_cast<NAudioPluginModular*>(GetParent()) == nullptr;
  if (!mStampsFeedBuses) return;
  EnsureBusBufferTable();
  NPluginSharedRecord::FeedBus* buses = GetSharedRecord().GetBusBufferTable();
  for (int32_t b = 0; b < NPluginSharedRecord::kBusCount; ++b) {
    NPluginSharedRecord::FeedBus& bus = buses[b];
    // Zero sizes match no real block, so the first feeder after the set-up starts the bus afresh.
    bus.samples = bus.channels = 0;
    if (static_cast<int32_t>(bus.buffers.size()) < channels)
      bus.buffers.resize(static_cast<size_t>(channels));
    for (auto& buffer : bus.buffers)
      if (buffer.size() < CapacityFor(length)) buffer.assign(CapacityFor(length), 0.0f);
  }
  GetSharedRecord().CaptureFeedBuses();
}

void NAudioPluginModular::ResizeLaneBuffers(std::vector<LaneBuffer>& buffers, int32_t laneCount,
                                            int32_t channels, int32_t stride, int32_t length) {
  const int32_t perLane = std::max(channels, stride);
  buffers.resize(static_cast<size_t>(laneCount) * static_cast<size_t>(perLane));
  for (int32_t l = 0; l < laneCount; ++l)
    for (int32_t c = 0; c < perLane; ++c) {
      // The same lane * stride + channel numbering that BuildRow and the voice tables use.
      const size_t record = static_cast<size_t>(l) * static_cast<size_t>(stride) + c;
      if (record >= buffers.size()) continue;
      for (auto& half : buffers[record].half) {
        if (c < channels) {
          if (half.size() < CapacityFor(length)) half.resize(CapacityFor(length), 0.0f);
        } else if (c < stride) {
          // Swapping with an empty vector really frees the memory, which clear would not. BuildRow
          // then hands out null for this channel.
          std::vector<float>().swap(half);
        }
      }
    }
}

void NAudioPluginModular::Uninitialize() {
  NAudioPlugin::Uninitialize();
  FreeRouting();
}

void NAudioPluginModular::FreeRouting() {
  // The set goes first, because its processors refer to the modules that are destroyed next. With
  // no current set ProcessBasicPlugin returns at once.
  mRouting.Install(nullptr);
  GetHostedPlugins().clear();
  for (auto& column : grid)
    std::fill(column.begin(), column.end(), nullptr);
}

// -- The block ----------------------------------------------------------------------

namespace {

// A block's view of the host's channel tables: bus after bus, stride
// pointers a bus, the first channels of a bus in use.
struct BusTables {
  float** in;
  float** out;
  int32_t inputBuses;
  int32_t outputBuses;
  int32_t stride;
  int32_t channels;
  int32_t samples;

  float* Input(int32_t bus, int32_t c) const {
    return bus < inputBuses ? in[bus * stride + c] : nullptr;
  }
  // Unlike Input this does not check the bus, so callers must stay below outputBuses.
  float* Output(int32_t bus, int32_t c) const { return out[bus * stride + c]; }
  void ClearBus(int32_t bus) const {
    for (int32_t c = 0; c < channels; ++c)
      if (float* destination = Output(bus, c)) ippsZero_32f(destination, samples);
  }
  // An input channel that is missing gives silence; an in-place host's
  // channel is left as it is.
  void CopyBus(int32_t bus) const {
    for (int32_t c = 0; c < channels; ++c) {
      float* destination = Output(bus, c);
      const float* source = Input(bus, c);
      if (!destination || source == destination) continue;
      if (source)
        ippsCopy_32f(source, destination, samples);
      else
        ippsZero_32f(destination, samples);
    }
  }
  static BusTables Of(const NAudioPluginModular::ProcessContext& context) {
    // A stride of 0 would otherwise divide by zero below.
    const int32_t stride = std::max(context.stride, 1);
    return {context.inputs,
            context.outputs,
            context.inputSlots / stride,
            context.outputSlots / stride,
            context.stride,
            context.channels,
            context.samples};
  }
  // The first input buses to the same outputs, silence on the others.
  void PassBuses() const {
    for (int32_t b = 0; b < outputBuses; ++b)
      CopyBus(b);
  }
};

} // namespace

// Takes a newly published set once, before the first piece, so a whole block runs on one set.
// Blocks longer than the scratch buffer are cut up: with 512 samples of scratch, 1200 run as 512,
// 512 and 176.
void NAudioPluginModular::ProcessBasicPlugin(float** inputs, float** outputs,
                                             int32_t samples) noexcept {
  TakeRouting();
  RoutingSet* set = mRouting.Current();
  if (!set || !outputs || samples <= 0 || mScratch.empty()) return;
  const int32_t piece = static_cast<int32_t>(mScratch.size());
  for (int32_t offset = 0; offset < samples; offset += piece)
    RunRouting(*set, inputs, outputs, offset, std::min(piece, samples - offset));
  // Done once, after the last piece, and by the top modular host alone, as a nested one does not
  // own the feed buses.
  if (mStampsFeedBuses) GetSharedRecord().PublishFeedCaptures();
}

void NAudioPluginModular::TakeRouting() noexcept {
  mRouting.TakePublished([](RoutingSet& current, RoutingSet& next) noexcept {
    for (auto& processor : next.processors) {
      if (!processor->laneDelay) continue;
      // Delays are matched by row number. A row has at most one, so the search ends at the first
      // hit; a row without a match starts with silent lines.
      for (auto& earlier : current.processors)
        if (earlier->laneDelay && earlier->laneDelay->row == processor->laneDelay->row) {
          processor->laneDelay->CarryFrom(*earlier->laneDelay);
          break;
        }
    }
  });
}

// Fills the host pointers for one piece, moved on by offset samples. Missing inputs stay null,
// while outputs itself must not be null. It fails when the bus counts have outgrown the table from
// the last set-up, as growing it here would allocate.
bool NAudioPluginModular::MapBlockChannels(float** inputs, float** outputs, int32_t offset,
                                           ProcessContext& context) noexcept {
  const int32_t stride = GetChannelStride();
  const int32_t inputSlots = std::max(GetInputBusCount(), 0) * stride;
  const int32_t outputSlots = std::max(GetOutputBusCount(), 0) * stride;
  if (static_cast<size_t>(inputSlots + outputSlots) > mBlockChannels.size()) return false;
  float** in = mBlockChannels.data();
  float** out = in + inputSlots;
  for (int32_t i = 0; i < inputSlots; ++i)
    in[i] = inputs && inputs[i] ? inputs[i] + offset : nullptr;
  for (int32_t i = 0; i < outputSlots; ++i)
    out[i] = outputs[i] ? outputs[i] + offset : nullptr;
  context.host = this;
  context.inputs = in;
  context.outputs = out;
  context.channels = GetProcessingChannelCount();
  context.stride = stride;
  context.inputSlots = inputSlots;
  context.outputSlots = outputSlots;
  context.scratch = mScratch.data();
  return true;
}

void NAudioPluginModular::RunRouting(RoutingSet& set, float** inputs, float** outputs,
                                     int32_t offset, int32_t samples) noexcept {
  // Raised for each piece, so the first feeder of every piece replaces the bus content instead of
  // adding to the piece before.
  if (mStampsFeedBuses) ++GetSharedRecord().feedStamp;
  ProcessContext context;
  if (!MapBlockChannels(inputs, outputs, offset, context)) return;
  context.samples = samples;
  context.laneBuffers = &laneBuffers;
  const BusTables buses = BusTables::Of(context);
  if (set.modules.empty()) {
    buses.PassBuses();
    return;
  }
  // Pass-through and processors can go together: bus 0 is copied first, and the processors then
  // serve the other lanes. With neither, the outputs are silent.
  if (buses.outputBuses > 0 && set.passThroughLanes[0] != 0) {
    buses.CopyBus(0);
  } else if (set.processors.empty()) {
    for (int32_t b = 0; b < buses.outputBuses; ++b)
      buses.ClearBus(b);
    return;
  }
  for (auto& processor : set.processors)
    processor->Process(context);
  FinishOutputs(set, context, false);
}

int32_t NAudioPluginModular::ProcessModuleBlock(intptr_t value, void* state, float** inputs,
                                                float** outputs, int32_t samples, bool ownBuffers) {
  RoutingSet* set = mRouting.Current();
  auto* voice = static_cast<NModularVoiceState*>(state);
  // The voice's records are matched to processors by index, so a voice built for another set must
  // not run on this one. 3 reports that.
  if (!set || !voice || voice->stamp != set->generation ||
      voice->builtCount != static_cast<int32_t>(set->processors.size()))
    return 3;
  if (!outputs || samples <= 0 || mScratch.empty()) return 0;
  const int32_t piece = static_cast<int32_t>(mScratch.size());
  for (int32_t offset = 0; offset < samples; offset += piece)
    if (RunVoice(*set, *voice, value, inputs, outputs, offset, std::min(piece, samples - offset),
                 ownBuffers) == 3)
      return 3;
  return 0;
}

int32_t NAudioPluginModular::RunVoice(RoutingSet& set, NModularVoiceState& voice, intptr_t value,
                                      float** inputs, float** outputs, int32_t offset,
                                      int32_t samples, bool ownBuffers) noexcept {
  ProcessContext context;
  if (!MapBlockChannels(inputs, outputs, offset, context)) return 0;
  context.samples = samples;
  // A voice without buffers of its own falls back to the shared lanes even when the caller asks
  // for its own.
  const bool own = ownBuffers && voice.ownBuffers;
  context.laneBuffers = own ? voice.ownBuffers.get() : &laneBuffers;
  const BusTables buses = BusTables::Of(context);
  if (set.processors.empty()) {
    buses.PassBuses();
    return 0;
  }
  if (buses.inputBuses > 0 && buses.outputBuses > 0 && set.passThroughLanes[0] != 0)
    buses.CopyBus(0);
  for (size_t i = 0; i < set.processors.size(); ++i) {
    NVoiceRecord& record = voice.Record(static_cast<int32_t>(i));
    // Just 3 stops the voice. A skipped module (1) or a silent one (0) lets the next processors
    // run.
    if (set.processors[i]->ProcessBlockVariant(value, &record, record.active, context, own) == 3)
      return 3;
  }
  // With latency RouteOutputs sent every output through a mix, so no processor wrote a host bus
  // and all of them can be cleared first.
  FinishOutputs(set, context, set.internalLatency > 0);
  return 0;
}

// What the processors left on the host outputs, completed: the buses no
// processor or pass-through filled are cleared (all of them when asked),
// then the output mixes are added.
void NAudioPluginModular::FinishOutputs(const RoutingSet& set, const ProcessContext& context,
                                        bool clearAll) noexcept {
  const BusTables buses = BusTables::Of(context);
  const int32_t stride = context.stride;
  const int32_t outputBuses = buses.outputBuses;
  for (int32_t b = 0; b < outputBuses; ++b) {
    const bool filled = static_cast<size_t>(b) < set.filledOutputBuses.size() &&
                        set.filledOutputBuses[static_cast<size_t>(b)] != 0;
    // Clearing has to come before the mixes, which add to what is on the bus. A filled bus keeps
    // what its processor or the pass-through wrote.
    if (clearAll || !filled || (b == 0 && set.internalLatency > 0)) buses.ClearBus(b);
  }
  // Also keeps the remainder below from dividing by zero.
  if (outputBuses == 0) return;
  const std::vector<LaneBuffer>& lanes = *context.laneBuffers;
  for (const OutputMix& mixed : set.outputMixes) {
    const int32_t bus = mixed.outputLane % outputBuses;
    for (int32_t c = 0; c < context.channels; ++c) {
      const size_t record = static_cast<size_t>(mixed.sourceLane * stride + c);
      if (record >= lanes.size()) continue;
      const std::vector<float>& lane = lanes[record].half[mixed.half];
      float* destination = buses.Output(bus, c);
      // A lane buffer shorter than the piece is left out instead of being read past its end.
      if (destination && lane.size() >= static_cast<size_t>(context.samples))
        gSimdKernels.VecAdd(destination, lane.data(), context.samples);
    }
  }
}

#pragma once
// The host side of the VST3 tests: a host context with a name (and, when
// asked, the host kit's run loop, which polls as a Linux host's does), the
// kit's frame offering that loop, a component handler that records every call, a stream
// that hands out 1 to 7 bytes a read or fails, change and event lists and an
// attribute list. The fakes live on the test's stack: their counts are kept
// for checks but never delete them. Storage is made up front, so a block
// that fills the output lists allocates nothing.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/vst3/NVst3Interfaces.h"
#include "tools/host-kit/HostLoop.h"
#include "tools/host-kit/Vst3Frame.h"
#include "tools/host-kit/Vst3RunLoop.h"

namespace vst3test {

using namespace vst3;

// queryInterface, addRef and release for a fake implementing I (on Base,
// which implements I's calls, when given).
template <class I, class Base = I>
class Fake : public Base {
public:
  using Base::Base;
  tresult queryInterface(const char* iid, void** obj) override {
    if (I::kIid.Matches(iid) || FUnknown::kIid.Matches(iid)) {
      addRef();
      *obj = static_cast<I*>(this);
      return kResultOk;
    }
    *obj = nullptr;
    return kNoInterface;
  }
  uint32_t addRef() override { return ++refs; }
  uint32_t release() override { return --refs; }
  std::atomic<uint32_t> refs{1};
};

// A Linux host's GUI loop: the host kit's run loop on a poll() loop of its
// own, descriptor handlers served when their descriptor is readable and
// timers when they are due, from RunOnce on the test's thread, as hosts
// serve them from their poll loop. handlers and timers show what the
// plug-in has registered.
// The poll() loop, made before the run loop that serves on it.
struct HostLoopHolder {
  hostkit::HostLoop hostLoop;
};

class FakeRunLoop : private HostLoopHolder, public Fake<IRunLoop, hostkit::Vst3RunLoop> {
public:
  FakeRunLoop() : Fake(hostLoop), handlers(Handlers()), timers(Timers()) {}
  // Runs every registered timer once.
  void Fire() {
    const auto due = timers;
    for (const auto& timer : due)
      timer.first->onTimer();
  }
  // One turn: waits until a descriptor is readable or the next timer is
  // due (at most 50 ms), serves the readable descriptors, then the due
  // timers. A handler may unregister itself or others on the way.
  void RunOnce() {
    hostLoop.RunOnce(hostkit::HostLoop::Clock::now() + std::chrono::milliseconds(50));
  }
  // Turns until done() holds; false when it still does not after 30 s.
  bool RunUntil(const std::function<bool()>& done) {
    return hostLoop.RunUntil(done, hostkit::HostLoop::Clock::now() + std::chrono::seconds(30));
  }
  const std::vector<std::pair<IEventHandler*, int>>& handlers;
  const std::vector<std::pair<ITimerHandler*, TimerInterval>>& timers;
};

// The frame a host gives the view: the host kit's, offering the run loop
// and granting the resize requests, which it records.
class FakeLoopFrame : public hostkit::Vst3Frame {
public:
  explicit FakeLoopFrame(FakeRunLoop& loop)
      : Vst3Frame(loop, [this](int32_t width, int32_t height) { return Grant(width, height); }),
        runLoop(loop) {}
  FakeRunLoop& runLoop;
  std::vector<ViewRect> requests;

private:
  bool Grant(int32_t width, int32_t height) {
    requests.push_back(ViewRect{0, 0, width, height});
    return true;
  }
};

class FakeHostApplication : public Fake<IHostApplication> {
public:
  explicit FakeHostApplication(const char* hostName = "Fake Host", FakeRunLoop* loop = nullptr)
      : name(hostName), runLoop(loop) {}
  tresult queryInterface(const char* iid, void** obj) override {
    if (runLoop && IRunLoop::kIid.Matches(iid)) {
      runLoop->addRef();
      *obj = static_cast<IRunLoop*>(runLoop);
      return kResultOk;
    }
    return Fake<IHostApplication>::queryInterface(iid, obj);
  }
  tresult getName(char16* out) override {
    size_t i = 0;
    for (; i < name.size() && i < 127; ++i)
      out[i] = static_cast<char16>(name[i]);
    out[i] = 0;
    return kResultOk;
  }
  tresult createInstance(char*, char*, void** obj) override {
    *obj = nullptr;
    return kNoInterface;
  }
  std::string name;
  FakeRunLoop* runLoop;
};

class RecordingHandler : public Fake<IComponentHandler> {
public:
  struct Call {
    char kind; // 'b' begin, 'p' perform, 'e' end, 'r' restart
    ParamID id;
    double value;
  };
  tresult beginEdit(ParamID id) override { return Record({'b', id, 0}); }
  tresult performEdit(ParamID id, ParamValue value) override { return Record({'p', id, value}); }
  tresult endEdit(ParamID id) override { return Record({'e', id, 0}); }
  tresult restartComponent(int32_t flags) override {
    Record({'r', 0, static_cast<double>(flags)});
    if (onRestart) onRestart(flags);
    return kResultOk;
  }
  std::vector<Call> Of(char kind) const {
    std::vector<Call> found;
    for (const Call& call : calls)
      if (call.kind == kind) found.push_back(call);
    return found;
  }
  std::vector<Call> calls;
  std::function<void(int32_t)> onRestart;

private:
  tresult Record(Call call) {
    calls.push_back(call);
    return kResultOk;
  }
};

// Reads hand out at most the piece size (1 to 7 bytes when pieces cycle);
// failAfter reads into the stream make every later read or write fail.
class FakeStream : public Fake<IBStream> {
public:
  tresult read(void* buffer, int32_t numBytes, int32_t* numBytesRead) override {
    if (failing()) return kInternalError;
    const int32_t piece = cycle ? 1 + (reads % 7) : numBytes;
    ++reads;
    const auto n = static_cast<int32_t>(
        std::min<size_t>({static_cast<size_t>(std::max(numBytes, 0)), static_cast<size_t>(piece),
                          bytes.size() - position}));
    if (n > 0) std::memcpy(buffer, bytes.data() + position, static_cast<size_t>(n));
    position += static_cast<size_t>(n);
    if (numBytesRead) *numBytesRead = n;
    return kResultOk;
  }
  tresult write(void* buffer, int32_t numBytes, int32_t* numBytesWritten) override {
    ++writes;
    if (failing() || numBytes < 0) return kInternalError;
    const auto* from = static_cast<const uint8_t*>(buffer);
    bytes.insert(bytes.end(), from, from + numBytes);
    if (numBytesWritten) *numBytesWritten = numBytes;
    return kResultOk;
  }
  tresult seek(int64_t pos, int32_t, int64_t* result) override {
    position = static_cast<size_t>(std::clamp<int64_t>(pos, 0, static_cast<int64_t>(bytes.size())));
    if (result) *result = static_cast<int64_t>(position);
    return kResultOk;
  }
  tresult tell(int64_t* pos) override {
    if (pos) *pos = static_cast<int64_t>(position);
    return kResultOk;
  }
  void Rewind() {
    position = 0;
    reads = 0;
  }

  std::vector<uint8_t> bytes;
  size_t position = 0;
  bool cycle = true;
  int failAfter = -1; // reads and writes that succeed before all fail; -1: none fail
  int reads = 0;
  int writes = 0;

private:
  bool failing() const { return failAfter >= 0 && reads + writes >= failAfter; }
};

class FakeQueue : public Fake<IParamValueQueue> {
public:
  explicit FakeQueue(ParamID queueId = 0) : id(queueId) {}
  ParamID getParameterId() override { return id; }
  int32_t getPointCount() override { return static_cast<int32_t>(points.size()); }
  tresult getPoint(int32_t index, int32_t* offset, ParamValue* value) override {
    if (index < 0 || index >= getPointCount()) return kResultFalse;
    *offset = points[static_cast<size_t>(index)].first;
    *value = points[static_cast<size_t>(index)].second;
    return kResultOk;
  }
  tresult addPoint(int32_t offset, ParamValue value, int32_t* index) override {
    points.push_back({offset, value});
    if (index) *index = getPointCount() - 1;
    return kResultOk;
  }
  ParamID id;
  std::vector<std::pair<int32_t, double>> points;
};

class FakeChanges : public Fake<IParameterChanges> {
public:
  int32_t getParameterCount() override { return static_cast<int32_t>(queues.size()); }
  IParamValueQueue* getParameterData(int32_t index) override {
    if (index < 0 || index >= getParameterCount()) return nullptr;
    return &queues[static_cast<size_t>(index)];
  }
  IParamValueQueue* addParameterData(const ParamID* id, int32_t* index) override {
    queues.emplace_back(*id);
    if (index) *index = getParameterCount() - 1;
    return &queues.back();
  }
  // A queue for id with the points (offset, value).
  void Add(ParamID id, std::vector<std::pair<int32_t, double>> points) {
    queues.emplace_back(id);
    queues.back().points = std::move(points);
  }
  std::deque<FakeQueue> queues;
};

class FakeEvents : public Fake<IEventList> {
public:
  FakeEvents() { events.reserve(4096); }
  int32_t getEventCount() override { return static_cast<int32_t>(events.size()); }
  tresult getEvent(int32_t index, Event* e) override {
    if (index < 0 || index >= getEventCount()) return kResultFalse;
    *e = events[static_cast<size_t>(index)];
    return kResultOk;
  }
  tresult addEvent(Event* e) override {
    if (events.size() == events.capacity()) return kResultFalse;
    events.push_back(*e);
    if (e->type == kDataEvent && e->data.bytes)
      std::memcpy(dataBytes[events.size() % 4096], e->data.bytes, 4);
    return kResultOk;
  }
  std::vector<Event> events;
  uint8_t dataBytes[4096][4] = {};
};

class FakeAttributes : public Fake<IAttributeList> {
public:
  tresult setInt(const char* id, int64_t value) override {
    ints[id] = value;
    return kResultOk;
  }
  tresult getInt(const char* id, int64_t* value) override {
    const auto found = ints.find(id);
    if (found == ints.end()) return kResultFalse;
    *value = found->second;
    return kResultOk;
  }
  tresult setFloat(const char*, double) override { return kResultFalse; }
  tresult getFloat(const char*, double*) override { return kResultFalse; }
  tresult setString(const char* id, const char16* string) override {
    strings[id] = std::u16string(string);
    return kResultOk;
  }
  tresult getString(const char* id, char16* string, uint32_t sizeInBytes) override {
    const auto found = strings.find(id);
    if (found == strings.end() || sizeInBytes < 2) return kResultFalse;
    const size_t units = std::min<size_t>(found->second.size(), sizeInBytes / 2 - 1);
    std::copy_n(found->second.data(), units, string);
    string[units] = 0;
    return kResultOk;
  }
  tresult setBinary(const char*, const void*, uint32_t) override { return kResultFalse; }
  tresult getBinary(const char*, const void**, uint32_t*) override { return kResultFalse; }
  std::map<std::string, int64_t> ints;
  std::map<std::string, std::u16string> strings;
};

} // namespace vst3test

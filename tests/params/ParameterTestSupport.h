#pragma once
// Shared by the parameter tests: fakes of the owner, the modulation and the
// bound control, store contexts, document round trips, and a fixture that
// runs with the global lock active and an empty pending queue.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FakeModulation.h"
#include "ValueTestSupport.h"
#include "core/events/NEvent.h"
#include "core/events/NEventQueue.h"
#include "core/threads/NGlobalLock.h"
#include "core/containers/NVariant.h"
#include "io/streams/NMemoryStream.h"
#include "io/store/NStoreContext.h"
#include "io/xml/NXmlElement.h"
#include "params/parameters/NBoundControl.h"
#include "params/parameters/NParameterBase.h"
#include "params/modulation/NParameterModulation.h"
#include "params/parameters/NParameterOwner.h"

namespace parametertest {

inline NStoreContext Writing(NXmlElement& element) {
  return NStoreContext{NStoreContext::kWrite | NStoreContext::kHashKeys, &element};
}
inline NStoreContext Reading(NXmlElement& element) {
  return NStoreContext{NStoreContext::kHashKeys, &element};
}
// A document of the older key form ("parameter" + short name).
inline NStoreContext ReadingOld(NXmlElement& element) {
  return NStoreContext{0, &element};
}

class FakeControl : public NBoundControl {
public:
  void Enable(bool on) override { enabled = on; }
  int SetVisible(bool on) override {
    visible = on;
    return answer;
  }
  bool enabled = false;
  bool visible = false;
  int answer = 7;
};

// Counts the deliveries of a parameter event.
class ParameterListener : public NEventTarget {
public:
  void OnEvent(NParameterEventData& data) {
    ++calls;
    last = data.parameter;
  }
  int calls = 0;
  NParameterBase* last = nullptr;
};

// The document after a save in the given form and a load.
enum class Form { kNBX, kText };
inline void RoundTrip(const NXmlElement& document, NXmlElement& loaded, Form form) {
  NMemoryStream stream;
  if (form == Form::kNBX)
    document.SaveNBX(stream, true);
  else
    document.WriteXML(stream, false, false);
  stream.Seek(0, NStream::kFromStart);
  loaded.Load(stream);
}

class SignalTest : public ::testing::Test {
protected:
  void SetUp() override {
    NGlobalLock::SetRunning(true);
    Drain();
  }
  void TearDown() override {
    Drain();
    NGlobalLock::SetRunning(false);
  }
  static void Drain() { NEventQueue::ProcessQueue().ExecutePending(); }
};

} // namespace parametertest

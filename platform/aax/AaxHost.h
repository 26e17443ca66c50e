#pragma once
// What the host offers an effect instance: its controller (rate, stems,
// latency, transport, packets) and the automation delegate through which the
// effect's parameters ask for touch, release and new values. The host owns
// both; they outlive the instance.

#include <cstdint>

#include "platform/aax/AaxTypes.h"

namespace aax {

// The host's transport of the block being processed. Audio thread.
class Transport {
public:
  virtual ~Transport() = default;
  static constexpr int64_t kTicksPerQuarter = 960000;
  virtual Result GetCurrentNativeSampleLocation(int64_t* location) const = 0;
  virtual Result GetCurrentTempo(double* tempo) const = 0;
  virtual Result GetCurrentTickPosition(int64_t* ticks) const = 0;
  virtual Result GetCurrentMeter(int32_t* numerator, int32_t* denominator) const = 0;
  virtual Result GetCurrentLoopPosition(bool* looping, int64_t* startTicks,
                                        int64_t* endTicks) const = 0;
  virtual Result IsTransportPlaying(bool* playing) const = 0;
};

class Controller {
public:
  virtual ~Controller() = default;
  virtual Result GetSampleRate(float* rate) const = 0;
  virtual Result GetInputStemFormat(StemFormat* stem) const = 0;
  virtual Result GetOutputStemFormat(StemFormat* stem) const = 0;
  virtual Result SetSignalLatency(int32_t samples) = 0;
  // Null when the host has none.
  virtual const Transport* GetTransport() const = 0;
  // A parameter's packet for the algorithm context field.
  virtual Result PostPacket(int32_t field, const void* data, int32_t size) = 0;
};

class AutomationDelegate {
public:
  virtual ~AutomationDelegate() = default;
  virtual Result PostTouchRequest(const char* id) = 0;
  virtual Result PostReleaseRequest(const char* id) = 0;
  // The host answers, now or later, with the parameter's value update.
  virtual Result PostSetValueRequest(const char* id, double value) = 0;
};

} // namespace aax

#pragma once
// A plug-in the host renders through, whatever its format: loaded from its
// library, started at a rate and block size, then fed blocks whose channel
// arrays hold Inputs() and Outputs() channels (all buses in order).

#include <cstdint>
#include <string>

class HostedPlugin {
public:
  virtual ~HostedPlugin() = default;
  // False with a message when the library does not load or makes no instance.
  virtual bool Load(const std::string& path, std::string& error) = 0;
  // Set-up for offline rendering at the rate and block size; false with a
  // message when the plug-in refuses it.
  virtual bool Start(double rate, int32_t blockSize, std::string& error) = 0;
  virtual void Process(float** inputs, float** outputs, int32_t frames) = 0;
  virtual int32_t Inputs() const = 0;
  virtual int32_t Outputs() const = 0;
  // Samples, read after Start.
  virtual int32_t Latency() = 0;
  virtual int32_t Tail() = 0;
};

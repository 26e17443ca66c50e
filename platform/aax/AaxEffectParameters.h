#pragma once
// The base of an effect instance: the host initialises it with its
// controller and automation delegate, then asks it for parameter names,
// texts and values, sets values, exchanges chunks and sends notifications.
// It keeps the parameter manager, the packets registered for context fields
// and a chunk of its own with every parameter's value ('elck'). Derived
// effects override what they answer themselves and call the base for the rest.
//
// The host ends an instance with Destroy, its last call, never by deleting
// it. The calls into the automation delegate are calls into the host
// (NHostCallScope): they hold no part of the GUI lock.
//
// Threads: every entry on the host's threads, never the audio thread.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/aax/AaxHost.h"
#include "platform/aax/AaxParameter.h"

namespace aax {

class EffectParameters {
public:
  static constexpr FourCharCode kParameterChunkId = FourChars("elck");

  EffectParameters() = default;
  EffectParameters(const EffectParameters&) = delete;
  EffectParameters& operator=(const EffectParameters&) = delete;

  // The host's release of the instance: deletes it. An effect whose code
  // another thread still runs may leave its deletion to that thread.
  virtual void Destroy() { delete this; }

  // The host's first call: keeps both (neither may be null), then EffectInit.
  Result Initialize(Controller* controller, AutomationDelegate* automation);

  virtual Result OnNotification(FourCharCode type, const void* data, uint32_t size);
  virtual Result GetParameterName(const char* id, std::string* name);
  virtual Result GetParameterNameOfLength(const char* id, std::string* name, int32_t limit);
  // The default-value query.
  virtual Result GetParameterValue(const char* id, double* value);
  virtual Result GetParameterStringFromValue(const char* id, double value, std::string* text,
                                             int32_t limit);
  virtual Result GetParameterNormalizedValue(const char* id, double* value);
  // Stores the value and asks the host to take it over (the host answers
  // with UpdateParameterNormalizedValue).
  virtual Result SetParameterNormalizedValue(const char* id, double value);
  virtual Result SetParameterNormalizedRelative(const char* id, double change);
  // The host's new value: stored, and the parameter's packet marked.
  virtual Result UpdateParameterNormalizedValue(const char* id, double value);
  // The host initialises a private-data field of the algorithm context.
  virtual Result InitializeContextField(int32_t field, void* data, uint32_t size);
  virtual Result GetChunkCount(int32_t* count);
  virtual Result GetChunkId(int32_t index, FourCharCode* id);
  virtual Result GetChunkSize(FourCharCode id, uint32_t* size);
  virtual Result GetChunk(FourCharCode id, ChunkRecord* chunk);
  virtual Result SetChunk(FourCharCode id, const ChunkRecord* chunk);
  virtual Result EffectInit() { return kSuccess; }

  // The host, after value updates: posts the packet of each marked parameter
  // as its 4-byte float value.
  Result GenerateCoefficients();

protected:
  // Only Destroy deletes.
  virtual ~EffectParameters() = default;
  ParameterManager& Parameters() { return mParameters; }
  Controller* GetController() const { return mController; }
  // The host's gesture of a parameter.
  Result TouchParameter(const char* id);
  Result ReleaseParameter(const char* id);
  // The parameter's value goes out as a packet on field.
  void RegisterPacket(const char* id, int32_t field);

private:
  struct Packet {
    Parameter* parameter;
    int32_t field;
    bool dirty;
  };
  std::vector<uint8_t> SaveParameterChunk() const;

  ParameterManager mParameters;
  std::vector<Packet> mPackets;
  Controller* mController = nullptr;
  AutomationDelegate* mAutomation = nullptr;
};

// How a host holds an instance: letting go of it is the host's release.
struct EffectParametersRelease {
  void operator()(EffectParameters* effect) const {
    if (effect) effect->Destroy();
  }
};

} // namespace aax

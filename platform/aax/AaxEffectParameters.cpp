/*
 * Answers the host's parameter queries by id and moves values between effect, host and algorithm.
 * A value set here is stored and then requested from the host; the host's answer,
 * UpdateParameterNormalizedValue, stores it again and marks its packets, and GenerateCoefficients
 * posts the marked ones. Chunks hold the normalized values and are restored through the same
 * setter. Initialize has to come before GenerateCoefficients, which needs the controller; without
 * an automation delegate a set only stores and a gesture does nothing.
 */
#include "platform/aax/AaxEffectParameters.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/threads/NHostCallScope.h"

namespace aax {

// The parameter chunk: int32 count, then per parameter one byte of id
// length, the id and the value as a little-endian double.

Result EffectParameters::Initialize(Controller* controller, AutomationDelegate* automation) {
  if (!controller || !automation) return kErrorNullArgument;
  mController = controller;
  mAutomation = automation;
  // Both pointers are stored first, so an override of EffectInit can already use the controller
  // and set values.
  return EffectInit();
}

Result EffectParameters::OnNotification(FourCharCode type, const void* data, uint32_t size) {
  (void)type, (void)data, (void)size;
  return kSuccess;
}

Result EffectParameters::GetParameterName(const char* id, std::string* name) {
  const Parameter* parameter = mParameters.Find(id);
  if (!parameter || !name) return kErrorInvalidParameterId;
  *name = parameter->Name();
  return kSuccess;
}

Result EffectParameters::GetParameterNameOfLength(const char* id, std::string* name,
                                                  int32_t limit) {
  const Result result = GetParameterName(id, name);
  // The limit counts chars of the string: "Volume" with limit 4 becomes "Volu". A negative limit
  // is raised to 0 before it turns into size_t, where it would become huge and cut nothing.
  if (result == kSuccess) name->resize(std::min<size_t>(name->size(), std::max(limit, 0)));
  return result;
}

Result EffectParameters::GetParameterValue(const char* id, double* value) {
  const Parameter* parameter = mParameters.Find(id);
  if (!parameter || !value) return kErrorInvalidParameterId;
  *value = parameter->GetDefaultNormalizedValue();
  return kSuccess;
}

// Formats the value passed in and leaves the stored one alone, so the text of any position can be
// asked for.
Result EffectParameters::GetParameterStringFromValue(const char* id, double value,
                                                     std::string* text, int32_t limit) {
  const Parameter* parameter = mParameters.Find(id);
  if (!parameter || !text) return kErrorInvalidParameterId;
  *text = parameter->GetValueString(value, limit);
  return kSuccess;
}

Result EffectParameters::GetParameterNormalizedValue(const char* id, double* value) {
  const Parameter* parameter = mParameters.Find(id);
  if (!parameter || !value) return kErrorInvalidParameterId;
  *value = parameter->GetNormalizedValue();
  return kSuccess;
}

// Marks no packet itself: the algorithm gets the new value only after the host has answered with
// UpdateParameterNormalizedValue.
Result EffectParameters::SetParameterNormalizedValue(const char* id, double value) {
  Parameter* parameter = mParameters.Find(id);
  if (!parameter) return kErrorInvalidParameterId;
  if (!parameter->StoreValue(value)) return kErrorInvalidParameterId;
  if (!mAutomation) return kSuccess;
  // The host is sent what the parameter reads back after the store, not the argument.
  const double normalized = parameter->GetNormalizedValue();
  const NHostCallScope call;
  return mAutomation->PostSetValueRequest(id, normalized);
}

Result EffectParameters::SetParameterNormalizedRelative(const char* id, double change) {
  const Parameter* parameter = mParameters.Find(id);
  if (!parameter) return kErrorInvalidParameterId;
  // Goes through the virtual setter, so an override of it sees relative changes too. A stored 0.5
  // with change -0.25 asks for 0.25.
  return SetParameterNormalizedValue(id, parameter->GetNormalizedValue() + change);
}

Result EffectParameters::UpdateParameterNormalizedValue(const char* id, double value) {
  Parameter* parameter = mParameters.Find(id);
  if (!parameter) return kErrorInvalidParameterId;
  parameter->StoreValue(value);
  // No early exit, since one parameter may be registered for several fields and each has its own
  // packet.
  for (Packet& packet : mPackets)
    if (packet.parameter == parameter) packet.dirty = true;
  return kSuccess;
}

Result EffectParameters::InitializeContextField(int32_t field, void* data, uint32_t size) {
  (void)field, (void)data, (void)size;
  return kSuccess;
}

Result EffectParameters::GetChunkCount(int32_t* count) {
  if (!count) return kErrorNullArgument;
  *count = 1;
  return kSuccess;
}

Result EffectParameters::GetChunkId(int32_t index, FourCharCode* id) {
  // Index 0 is the one valid index; for others the id is set to 0 along with the error.
  if (!id) return kErrorNullArgument;
  *id = index == 0 ? kParameterChunkId : 0;
  return index == 0 ? kSuccess : kErrorInvalidChunkIndex;
}

// Each parameter takes 1 + id length + 8 bytes after the 4-byte count, so a single parameter
// "gain" gives 4 + 1 + 4 + 8 = 17 bytes.
std::vector<uint8_t> EffectParameters::SaveParameterChunk() const {
  std::vector<uint8_t> bytes(4);
  const int32_t count = mParameters.Count();
  std::memcpy(bytes.data(), &count, 4);
  for (int32_t i = 0; i < count; ++i) {
    const Parameter& parameter = mParameters.At(i);
    bytes.push_back(static_cast<uint8_t>(parameter.Id().size()));
    bytes.insert(bytes.end(), parameter.Id().begin(), parameter.Id().end());
    const double value = parameter.GetNormalizedValue();
    const auto* raw = reinterpret_cast<const uint8_t*>(&value);
    bytes.insert(bytes.end(), raw, raw + 8);
  }
  return bytes;
}

// Builds the whole chunk just to measure it. The size depends on the ids and not on the values, so
// it still fits a GetChunk that follows a value change.
Result EffectParameters::GetChunkSize(FourCharCode id, uint32_t* size) {
  if (!size) return kErrorNullArgument;
  if (id != kParameterChunkId) return kErrorInvalidChunkId;
  *size = static_cast<uint32_t>(SaveParameterChunk().size());
  return kSuccess;
}

Result EffectParameters::GetChunk(FourCharCode id, ChunkRecord* chunk) {
  if (!chunk) return kErrorNullArgument;
  if (id != kParameterChunkId) return kErrorInvalidChunkId;
  const std::vector<uint8_t> bytes = SaveParameterChunk();
  // On entry chunk->size is the room the caller has in data; on success it becomes the number of
  // bytes written. A chunk that does not fit leaves the record untouched.
  if (chunk->size < 0 || bytes.size() > static_cast<size_t>(chunk->size))
    return kErrorIncorrectChunkSize;
  chunk->size = static_cast<int32_t>(bytes.size());
  chunk->chunkId = id;
  std::memcpy(chunk->data, bytes.data(), bytes.size());
  return kSuccess;
}

Result EffectParameters::SetChunk(FourCharCode id, const ChunkRecord* chunk) {
  if (!chunk) return kErrorNullArgument;
  if (id != kParameterChunkId) return kErrorInvalidChunkId;
  if (chunk->size < 4) return kErrorIncorrectChunkSize;
  const auto* bytes = reinterpret_cast<const uint8_t*>(chunk->data);
  const auto size = static_cast<size_t>(chunk->size);
  int32_t count = 0;
  std::memcpy(&count, bytes, 4);
  size_t at = 4;
  for (int32_t i = 0; i < count; ++i) {
    if (at >= size) return kErrorIncorrectChunkSize;
    const size_t length = bytes[at++];
    // The length byte is already consumed, so at is at most size and the subtraction cannot wrap.
    // In the 17-byte chunk of "gain", at is 5 here and the 12 bytes left are just the 4 + 8
    // needed.
    if (length > static_cast<size_t>(Parameter::kMaxIdLength) || size - at < length + 8)
      return kErrorIncorrectChunkSize;
    const std::string parameterId(reinterpret_cast<const char*>(bytes + at), length);
    double value = 0;
    // Copied bytewise because the value follows an id of any length and may be unaligned for a
    // double.
    std::memcpy(&value, bytes + at + length, 8);
    at += length + 8;
    // Ids this effect does not have are skipped, so a chunk with additional parameters still
    // loads; parameters absent from the chunk keep their values.
    if (mParameters.Find(parameterId.c_str()))
      SetParameterNormalizedValue(parameterId.c_str(), value);
  }
  return kSuccess;
}

Result EffectParameters::GenerateCoefficients() {
  if (!mController) return kErrorNullObject;
  for (Packet& packet : mPackets) {
    if (!packet.dirty) continue;
    // Cleared before the value is read and posted, so an update arriving during the post marks the
    // packet again and goes out next time.
    packet.dirty = false;
    const auto value = static_cast<float>(packet.parameter->GetNormalizedValue());
    const NHostCallScope call;
    mController->PostPacket(packet.field, &value, 4);
  }
  return kSuccess;
}

Result EffectParameters::TouchParameter(const char* id) {
  if (!mParameters.Find(id)) return kErrorInvalidParameterId;
  if (!mAutomation) return kSuccess;
  const NHostCallScope call;
  return mAutomation->PostTouchRequest(id);
}

Result EffectParameters::ReleaseParameter(const char* id) {
  if (!mParameters.Find(id)) return kErrorInvalidParameterId;
  if (!mAutomation) return kSuccess;
  const NHostCallScope call;
  return mAutomation->PostReleaseRequest(id);
}

// The parameter must already be in the manager, as an unknown id registers nothing. The packet
// keeps a pointer to it, so the parameter has to stay at its address. It starts marked, so the
// first GenerateCoefficients posts the initial value without waiting for an update.
void EffectParameters::RegisterPacket(const char* id, int32_t field) {
  if (Parameter* parameter = mParameters.Find(id)) mPackets.push_back({parameter, field, true});
}

} // namespace aax

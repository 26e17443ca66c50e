#pragma once
// The component's buses: audio buses with a speaker arrangement, event buses
// with a MIDI channel count, and the four lists (audio and event, in and out)
// a component keeps. Changed only on the host's main thread while the
// component is inactive.

#include <memory>
#include <vector>

#include "platform/vst3/NVst3Records.h"

namespace vst3 {

class Bus {
public:
  Bus(const char16* name, BusType type, uint32_t flags);
  virtual ~Bus() = default;

  // Fills the name, type, flags and channel count; media type and direction
  // are the caller's. False when the bus cannot describe itself.
  virtual bool getInfo(BusInfo& info) const;
  void setActive(bool state) { mActive = state; }
  bool isActive() const { return mActive; }

protected:
  virtual int32_t GetChannelCount() const = 0;

private:
  String128 mName;
  BusType mType;
  uint32_t mFlags;
  bool mActive = false;
};

class AudioBus : public Bus {
public:
  AudioBus(const char16* name, BusType type, uint32_t flags, SpeakerArrangement arrangement)
      : Bus(name, type, flags), mArrangement(arrangement) {}
  SpeakerArrangement getArrangement() const { return mArrangement; }
  void setArrangement(SpeakerArrangement arrangement) { mArrangement = arrangement; }

protected:
  int32_t GetChannelCount() const override { return ChannelCount(mArrangement); }

private:
  SpeakerArrangement mArrangement;
};

class EventBus : public Bus {
public:
  EventBus(const char16* name, BusType type, uint32_t flags, int32_t channels)
      : Bus(name, type, flags), mChannels(channels) {}

protected:
  int32_t GetChannelCount() const override { return mChannels; }

private:
  int32_t mChannels;
};

class BusList {
public:
  BusList(MediaType type, BusDirection direction) : mType(type), mDirection(direction) {}

  MediaType getType() const { return mType; }
  BusDirection getDirection() const { return mDirection; }
  int32_t Count() const { return static_cast<int32_t>(mBuses.size()); }
  // Null for an index outside the list.
  Bus* At(int32_t index) const;
  // Throws std::bad_alloc.
  void Append(std::unique_ptr<Bus> bus) { mBuses.push_back(std::move(bus)); }
  void Clear() { mBuses.clear(); }

private:
  MediaType mType;
  BusDirection mDirection;
  std::vector<std::unique_ptr<Bus>> mBuses;
};

} // namespace vst3

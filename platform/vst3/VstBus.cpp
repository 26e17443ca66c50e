/*
 * Copies a bus's stored description into the host's record, taking the channel count from the
 * derived class, and looks buses up by index.
 */
#include "platform/vst3/VstBus.h"

#include "platform/vst3/NVst3Strings.h"

namespace vst3 {

Bus::Bus(const char16* name, BusType type, uint32_t flags) : mType(type), mFlags(flags) {
  CopyUnits(mName, 128, name);
}

bool Bus::getInfo(BusInfo& info) const {
  CopyUnits(info.name, 128, mName);
  info.busType = mType;
  info.flags = mFlags;
  info.channelCount = GetChannelCount();
  return true;
}

Bus* BusList::At(int32_t index) const {
  if (index < 0 || index >= Count()) return nullptr;
  // The list keeps ownership; Clear destroys the bus behind this pointer.
  return mBuses[static_cast<size_t>(index)].get();
}

} // namespace vst3

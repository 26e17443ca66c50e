/*
 * Sizes the per-channel enables and gains, and moves them and the ambisonics settings between
 * memory and one XML element. Store hands its context to each helper, and the context's direction
 * decides whether that helper writes or reads. Values at their defaults are left out on writing
 * and restored on reading. A read never resizes the arrays, so SetChannelCount has to come first.
 */
#include "plugin/channels/NSurroundConfiguration.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/containers/NVariant.h"
#include "io/xml/NXmlElement.h"

void NSurroundConfiguration::SetChannelCount(int32_t count) {
  mEnabled.SetCount(count);
  mGains.SetCount(count);
  for (int32_t i = 0; i < count; ++i) {
    mEnabled[i] = 1;
    mGains[i] = 1.0;
  }
  // Reading in Store changes mEnabled but leaves this copy and the count as they are.
  mSetupEnabled = mEnabled;
  mEnabledCount = count;
}

void NSurroundConfiguration::Store(const NStoreContext& context) {
  StoreEnables(context);
  StoreScalar(context, "AmbisonicsOrder", mAmbisonicsOrder, 0);
  StoreScalar(context, "AmbisonicsCustomChannels", mCustomAmbisonicsChannels, 10);
  NXmlElement& volumes = context.element->GetOrAddSubItem("SurroundVolume");
  StoreValueArray(context.ForElement(volumes), mGains.Items(), mGains.Count(), "Channel", 0, 1.0);
  // Matters on a read too, where GetOrAddSubItem may just have made the element.
  volumes.DeleteIfEmpty();
}

// One character per channel: "1" enabled, "0" disabled.
void NSurroundConfiguration::StoreEnables(const NStoreContext& context) {
  NXmlElement& element = *context.element;
  const int32_t count = mEnabled.Count();
  if (context.IsWriting()) {
    std::string text;
    for (int32_t i = 0; i < count; ++i)
      text.push_back(mEnabled[i] != 0 ? '1' : '0');
    // Channels on, off, on give "101"; with all on nothing is written, which the read below takes
    // as all enabled.
    if (text.find('0') != std::string::npos)
      element.SetAttribute("SurroundChannelsEnable", NVariant(NString::FromAnsi(text.c_str())));
    return;
  }
  if (!element.HasAttribute("SurroundChannelsEnable")) {
    for (int32_t i = 0; i < count; ++i)
      mEnabled[i] = 1;
    return;
  }
  // Channels beyond the text keep their enables.
  const NString text = element.GetAttribute().ToString();
  // With four channels and the text "10", channel 1 goes off and channels 2 and 3 stay as they
  // were.
  for (int32_t i = 0; i < std::min(count, text.Length()); ++i)
    mEnabled[i] = text.UnitAt(i) == u'0' ? 0 : 1;
}

void NSurroundConfiguration::StoreValueArray(const NStoreContext& context, double* values,
                                             int32_t count, const NString& prefix,
                                             int32_t firstIndex, double defaultValue) {
  NXmlElement& element = *context.element;
  for (int32_t i = 0; i < count; ++i) {
    NString name(prefix);
    name.Append(NString::FromInt(firstIndex + i, 10, 0, u' '));
    const NXmlKey key(name);
    if (context.IsWriting()) {
      // Negated so that a NaN, for which every comparison is false, is written rather than taken
      // for the default.
      if (!(std::abs(values[i] - defaultValue) < 1e-10))
        element.SetAttribute(key, NVariant(values[i]));
    } else {
      double read = defaultValue;
      if (NXmlElement* item = element.FindSubItem(name))
        read = item->GetRequiredAttribute("value").ToString().ToDouble();
      else if (element.HasAttribute(key))
        read = element.GetAttribute().ToString().ToDouble();
      // A stored NaN or infinity would reach every sample of the channel.
      values[i] = std::isfinite(read) ? read : defaultValue;
    }
  }
}

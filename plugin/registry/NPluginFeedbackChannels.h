#pragma once
// The feed buses a modulator may follow in place of its input
// (NAudioPlugin::FeedbackChannels). A plug-in offers them when count is
// above 0; buses stays null until they are made.

#include <cstdint>

#include "plugin/object/NPluginSharedRecord.h"

struct NPluginFeedbackChannels {
  NPluginSharedRecord::FeedBus* buses = nullptr;
  int32_t count = 0;
};

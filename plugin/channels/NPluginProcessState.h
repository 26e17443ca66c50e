#pragma once
// What every plug-in instance of the process shares: the block of defaults
// and the MIDI note-frequency table the modules read, the interface texts the
// editor falls back on, and the process-wide configuration flags.

#include <atomic>
#include <cstdint>
#include <mutex>

#include "text/strings/NString.h"

// The defaults the modules read, in the order they read them. Their meaning
// belongs to the modules.
struct NPluginSharedBlock {
  int32_t integers[3] = {0, 1, 0};
  uint8_t zeros[16] = {};
  uint8_t flag = 0;
  double half = 0.5;
  double zero = 0;
  int32_t two = 2;
  uint16_t one16 = 1;
  int64_t one64 = 1;
  double unity = 1.0;
  int64_t zero64 = 0;
  int32_t sixteen = 16;
  // Hz of MIDI note n: 440 x 2^((n - 69) / 12).
  double noteFrequencies[128] = {};
  uint8_t endFlag = 0;

  NPluginSharedBlock();
};

// The texts of a plug-in interface: the format name, the host name and three
// more. All empty here.
struct NPluginInterfaceTexts {
  NString texts[5];
};

struct NPluginProcessState {
  static constexpr uint8_t kNotRead = 0xFF;
  // The configuration flags, in the order of the file's attributes.
  enum ConfigurationFlag {
    kACM,
    kSurround,
    kAmbisonics,
    kConfirmationEnabled,
    kDefaultColorsByType,
    kAllowStyleChangeToFit,
    kConfigurationFlagCount
  };

  NPluginSharedBlock sharedBlock;
  NPluginInterfaceTexts defaultTexts;
  // The configuration file's flags, kNotRead until it is read.
  std::atomic<uint8_t> configuration[kConfigurationFlagCount] = {kNotRead, kNotRead, kNotRead,
                                                                 kNotRead, kNotRead, kNotRead};
  // A configuration flag that was read and is on.
  bool IsConfigurationOn(ConfigurationFlag flag) const {
    const uint8_t value = configuration[flag].load(std::memory_order_relaxed);
    return value != 0 && value != kNotRead;
  }
  // The first plug-in constructed reads the configuration file through it.
  std::once_flag configurationRead;
  // Becomes option byte N bit 5 of every new plug-in.
  std::atomic<bool> optionN5{true};
  // "Ambisonics" from the configuration: plug-ins of more than two channels
  // offer 64.
  std::atomic<bool> ambisonics{false};
  // Shows the parameter replacement log after every load, not only forced.
  std::atomic<bool> reportReplacements{false};
  // "PluginSleepOnSilence" of the global settings: plug-ins may sleep.
  std::atomic<bool> sleepOnSilence{true};
};

// Made at the first use, released at exit.
NPluginProcessState& PluginProcessState();

#pragma once
// The configuration fields an audio plug-in's derived constructors set
// (NAudioPlugin::Configuration). Option bytes keep their bit numbers:
// optionA bit 0 is (optionA & 0x01).

#include <climits>
#include <cstdint>

struct NPluginConfig {
  // Option bits the modules set and the plug-in core reads.
  static constexpr uint8_t kInputMetering = 0x20;      // optionA: blocks feed the input meter
  static constexpr uint8_t kOutputMetering = 0x40;     // optionA: the module feeds the output meter
  static constexpr uint8_t kMeterCapture = 0x10;       // optionJ[1]: capture buffers per channel
  static constexpr uint8_t kOffersLimiter = 0x40;      // optionL: the "Limiter" option exists
  static constexpr uint8_t kOffersAuditionDiff = 0x80; // optionL: "AuditionDifference" exists
  static constexpr uint8_t kAnswersMeterLevel = 0x20;  // optionQ: GetMeterLevel answers the level

  int32_t minChannels = 1;
  int32_t maxChannels = 8;
  uint8_t optionA = 0x08; // 0 owner builds the table, 1 uses MIDI, 2 arpeggiator
  uint8_t optionB = 0x30; // 0 initialised
  uint8_t optionC = 0x30; // 0 32+ multiparameters, 1 16+, 3 a child
  uint8_t optionD = 5;
  int32_t further[9] = {-1, 0, 2, 16, 2, 600, 200, 110000, 0};
  int32_t multiParameterCount = 4;
  int32_t requestedMultiParameterCount = 0;
  int32_t derivedValues[3] = {0, 0, 0};
  int32_t limit = INT32_MAX;
  uint8_t optionE = 0;
  int32_t modulatorCount = 0;
  int32_t firstHighIdModulator = INT32_MAX;
  int32_t controllerCount = 32;
  uint8_t optionF = 0x14; // 7 builds its own table
  uint8_t optionG = 0x1e; // 2 sub-plug-in parameters join the registry
  uint8_t optionH = 0x28; // 5 the parameter-lock list is made
  uint8_t optionI = 0x15; // 1 the multiparameters exist
  uint8_t optionJ[2] = {0x1e, 0x04};
  uint8_t optionK = 0;
  int32_t meterValues[4] = {-48, 48, 12, 8};
  uint8_t optionL = 0x78; // 5 the automatic gain option exists
  uint8_t optionM = 0x9d; // 5 an arpeggiator, 7 a parameter-lock list may be made
  uint8_t optionN = 0x0b; // 0 oversampling registered, 3 optional features kept
  uint8_t optionP = 0x37; // 1 surround capable, 2 a modular child forces two inputs
  uint8_t optionQ = 0x0e;
  int32_t oversamplingFactor = 1;
  int32_t modulationBlockLength = 1024;
  // The editor may be resized; the product's definition decides.
  bool resizableEditor = false;
  // A preset loads under the plug-in lock and sets up again afterwards;
  // the product's definition decides.
  bool resetOnPreset = false;
};

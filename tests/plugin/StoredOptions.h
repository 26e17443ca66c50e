#pragma once
// The options of the state document, for the tests that store them: the
// class options that let every attribute be written, and settings away from
// every default.

#include "plugin/object/NAudioPlugin.h"

inline void EnableEveryStoredOption(NAudioPlugin::Configuration& config) {
  config.optionL |= 0x80; // audition difference; bypass, AGC and limiter are on already
  config.optionH |= 0x10; // parallel
  config.optionN |= 0xC0; // phase sync, sinc
  config.optionF |= 0x01; // controller flags
  config.optionA |= 0x02; // uses MIDI
}

// Moves every option away from its default.
inline void SetEveryOption(NAudioPlugin& plugin) {
  plugin.SetChannelMode(3);
  plugin.SetBypass(true);
  NAudioPlugin::GlobalOptions& options = plugin.GetGlobalOptions();
  options.smartBypass = false;
  options.randomizerCompensation = false;
  options.autoGain = true;
  options.limiter = true;
  options.auditionDifference = true;
  options.sleepOnSilence = false;
  options.parallelization = true;
  plugin.SetLatencyReporting(false);
  plugin.GetOversamplingNormal().GetValue().SetIndex(3);
  plugin.GetOversamplingOffline().GetValue().SetIndex(9);
  plugin.GetHQOversampling().SetState(false);
  plugin.GetControllerMap()[0] = 7;
  plugin.GetControllerMap()[15] = 64;
  plugin.GetControllerFlags()[4] = true;
  NPluginSharedRecord& shared = plugin.GetSharedRecord();
  shared.maxLFOBlockSize = 64;
  shared.maxLFOBlockSizeOffline = 512;
  shared.sinc = true;
  shared.synchronizePhase = true;
  plugin.SetSampleAccurate(false);
  plugin.SetMIDIThru(true);
}

#pragma once
// The global options of a plug-in's state document
// (NAudioPlugin::GlobalOptions): options of the instance rather than of a
// sound.

struct NPluginGlobalOptions {
  bool autoGain = false;              // the automatic gain stage
  bool limiter = false;               // the output safety limiter
  bool auditionDifference = false;    // output minus dry signal
  bool smartBypass = true;            // bypass with a crossfade
  bool randomizerCompensation = true; // stored and loaded only
  bool sleepOnSilence = true;         // sleep on silence allowed
  bool parallelization = true;        // stored and loaded only
};

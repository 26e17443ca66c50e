#pragma once
// The analysis machinery of a modulator whose mode listens to audio (the
// follower, the envelope's audio gate and the pitch follower): the
// side-chain band-pass, the level detector with its settings, the per-channel
// states, the follower's working blocks and its two smoothing windows.
// NAudioPlugin::NLFO::BuildProcessor makes it and FreeProcessor tears it
// down; both run on the control thread (set-up and loads), never on the
// audio thread.
//
// Threads: the block processing uses it on the audio thread, where the
// working blocks only grow when the block size grows (at set-up).

#include <cstdint>
#include <memory>
#include <vector>

#include "core/containers/NArray.h"
#include "dsp/buffers/NDelayLine.h"
#include "dsp/dynamics/NDynamicsProcessor.h"
#include "dsp/dynamics/NLevelDetector.h"
#include "dsp/dynamics/NLevelDetectorSettings.h"
#include "dsp/dynamics/NSideChainFilter.h"
#include "dsp/filters/NMovingAverage.h"
#include "modulation/NLFOTransients.h"

class NLFODetector {
public:
  // An aligned float working block that only grows.
  using Block = NArray<float, 0, NAlignedHeap>;

  // Everything empty, the windows at length 1, the settings at their
  // defaults.
  NLFODetector();
  NLFODetector(const NLFODetector&) = delete;
  NLFODetector& operator=(const NLFODetector&) = delete;
  ~NLFODetector();

  using Transients = NLFOTransients;

  // The working blocks freed, the channel states gone.
  void Free() noexcept;
  // Everything for channelCount channels at sampleRate and blocks of up to
  // maxBlock samples, every state cleared; the delay line is reserved for
  // maxDelay samples. Control thread (set-up and loads).
  void Setup(int32_t channelCount, double sampleRate, int32_t maxBlock, int32_t maxDelay);
  // The longest block the working blocks hold.
  int32_t GetCapacity() const { return mCapacity; }

  // The band-pass of the analysed input (its equaliser and filter state).
  NSideChainFilter sideChain;
  // One state per audio channel of the plug-in, sized by the set-up.
  std::vector<std::unique_ptr<NLevelDetector::Channel>> channels;
  // The follower's detector with attack and release.
  NDynamicsProcessor dynamics;
  // The stored settings: set-up and loads write them, saves read them.
  NLevelDetectorSettings settings;
  // What the detector runs: the stored settings with the active mode's
  // times, written and read by the block's updates alone.
  NLevelDetectorSettings applied;
  // Hz, written by the modulator before it processes.
  double sampleRate = 44100;
  // Level detection of the analysed signal (RMS window, peak hold).
  NLevelDetector::Channel detectorChannel;
  // The follower's working block and its floor.
  Block work;
  double workFloor = 0.01;
  // The follower's smoothing windows (the transient detection).
  NMovingAverage fastWindow;
  NMovingAverage slowWindow;
  // Further working blocks: the delay line and two analysis blocks.
  Block delayLine;
  Block analysis[2];

  // The band-pass of every channel, its filtered block and the pointers to
  // those blocks; the band last designed (Hz; Q).
  std::vector<NSideChainFilter::ChannelState> filterStates;
  Block filtered;
  std::vector<float*> filteredChannels;
  double bandMin = NSideChainFilter::kDefaultMinF;
  double bandMax = NSideChainFilter::kDefaultMaxF;
  double bandQ = NSideChainFilter::kDefaultResonance;
  Transients transients;
  NDelayLine delay;

private:
  int32_t mCapacity = 0;
};

/*
 * Records what a module asks of its meters and steers the module through public flags.
 * FakeMetersScope must exist before the module makes its meters; the module then owns them, and
 * the test reaches them through made. The creator captures nothing and finds that list through a
 * static pointer, so scopes must not overlap.
 */
#pragma once
// A recording meter set for the module tests, and a scope that installs its
// creator: every meter set made while the scope lives is recorded in made.

#include <cstdint>
#include <memory>
#include <vector>

#include "io/store/NStoreContext.h"
#include "io/xml/NXmlElement.h"
#include "modules/frame/NMeters.h"

class FakeMeters : public NMeters {
public:
  void Setup(int32_t channels, double sampleRate) override {
    setupChannels = channels;
    setupRate = sampleRate;
  }
  void Reset() override { ++resets; }
  void Process() override { ++processed; }
  bool IsSourceActive() const override { return sourceActive; }
  bool IsGraphActive() const override { return graphActive; }
  int32_t GetGraphChannelCount() const override { return graphChannels; }
  void ReadSettings(const NStoreContext& context) override {
    ++settingsRead;
    // By default a store leaves the element untouched; the count rises for reads and writes alike.
    if (context.IsWriting() && writeSetting) context.element->SetAttribute("Mode", 1);
  }
  void SetupGUI() override { ++guiSetups; }
  bool HasGainSource() const override { return gainSource; }
  void FeedGain(const float* const* gains, int32_t count, int32_t channels) noexcept override {
    ++feeds;
    fedCount = count;
    fedChannels = channels;
    // An empty feed records 0 without touching gains.
    firstGain = count > 0 && channels > 0 ? gains[0][0] : 0.0f;
  }

  int32_t setupChannels = 0;
  double setupRate = 0;
  int resets = 0, processed = 0, settingsRead = 0, guiSetups = 0, feeds = 0;
  bool sourceActive = true, graphActive = false, gainSource = true, writeSetting = false;
  int32_t graphChannels = 2;
  int32_t fedCount = 0, fedChannels = 0;
  float firstGain = 0;
};

class FakeMetersScope {
public:
  FakeMetersScope() {
    sMade = &made;
    SetMetersCreator([]() -> std::unique_ptr<NMeters> {
      auto meters = std::make_unique<FakeMeters>();
      // Noted before ownership passes to the caller; the pointer dangles once the module destroys
      // its meters.
      sMade->push_back(meters.get());
      return meters;
    });
  }
  ~FakeMetersScope() {
    // The creator goes first, so it cannot run with sMade already null.
    SetMetersCreator(nullptr);
    sMade = nullptr;
  }
  FakeMetersScope(const FakeMetersScope&) = delete;
  FakeMetersScope& operator=(const FakeMetersScope&) = delete;

  std::vector<FakeMeters*> made; // owned by the modules that made them

private:
  static inline std::vector<FakeMeters*>* sMade = nullptr;
};

#pragma once
// The GUI settings and the window manager over a fake home: "GPU.xml" lies
// in its user data folder, the clock is the test's, and the settings start
// from their process-start values in every test.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "FakeClock.h"
#include "core/FakeHomeEnvironment.h"
#include "core/events/NEvent.h"
#include "platform/ui/NTimerService.h"
#include "windows/NGpuSettings.h"
#include "windows/NWindows.h"

inline testing::Environment* const gFakeHome =
    testing::AddGlobalTestEnvironment(new FakeHomeEnvironment);

inline std::string Utf8Of(const NString& text) {
  const NBuffer bytes = text.ToUtf8(false);
  return std::string(reinterpret_cast<const char*>(bytes.GetData()),
                     static_cast<size_t>(bytes.GetSize()));
}

// Counts the ticks of a GUI timer's tick event.
struct TickCounter : NEventTarget {
  void OnTick(NEventData&) { ++ticks; }
  int32_t ticks = 0;
};

class GuiSettingsTest : public ::testing::Test {
protected:
  void SetUp() override {
    GpuSettings().RestoreStartValues();
    RemoveGpuFile();
  }
  void TearDown() override {
    GpuSettings().RestoreStartValues();
    RemoveGpuFile();
  }

  static std::string GpuPath() { return FakeHomeEnvironment::gUser + "/GPU.xml"; }
  static void WriteGpuFile(const std::string& text) {
    std::filesystem::create_directories(FakeHomeEnvironment::gUser);
    std::ofstream(GpuPath(), std::ios::binary | std::ios::trunc) << text;
  }
  static void RemoveGpuFile() {
    std::error_code ignored;
    std::filesystem::remove_all(GpuPath(), ignored);
  }

  // Milliseconds until the timer's tick event next runs, the clock moved one
  // millisecond at a time; 0 when it does not within two seconds.
  int32_t TimeToNextTick(NGuiTimer& timer) {
    TickCounter counter;
    timer.GetTickEvent().Connect(counter, &TickCounter::OnTick);
    for (int32_t ms = 1; ms <= 2000; ++ms) {
      clock.Advance(1);
      NTimerService::Tick();
      if (counter.ticks > 0) return ms;
    }
    return 0;
  }

  FakeClock clock;
};

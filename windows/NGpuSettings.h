#pragma once
// The process-wide GUI settings of "GPU.xml" in the vendor's user data
// folder: read when the window manager is made, written when the user
// changes one from the editor's menu. A file holds only the keys whose value
// differs from the value a missing key reads as; keys of other names in a
// rewritten file stay.
//
// The numbers are relaxed atomics: they are written on the GUI thread and
// read wherever their users run. Three of them live beside their readers and
// are reached through them: "PluginSleepOnSilence" (the processing driver,
// audio thread), "SaturationAntialiasing" (the waveshaper selector, audio
// thread) and "DisableNBX" (the document writer). "SampleRoot" is GUI-thread
// only.

#include <atomic>
#include <cstdint>

#include "text/strings/NString.h"

struct NStoreContext;

class NGpuSettings {
public:
  // 0 software drawing; else OpenGL, 2 also without off-screen framebuffer.
  // Set to 0 for the rest of the process after a failed OpenGL set-up.
  std::atomic<int32_t> Enable{2};
  std::atomic<bool> HDPI{true};
  // Frames per second of the GUI timer, as stored; GetTimerPeriod holds it
  // to 1..1000.
  std::atomic<int32_t> FPS{40};
  std::atomic<bool> EnablePluginKeyboardInput{true};
  std::atomic<bool> ForwardPluginKeyboardInput{true};
  std::atomic<bool> CheckForUpdates{true};
  std::atomic<int32_t> SamplePreloadingLength{1};
  std::atomic<int32_t> SampleMaxMemory{10000};
  std::atomic<bool> SampleMinimizeSize{true};
  std::atomic<int32_t> ParallelLoadingThreads{4};
  // Value controls follow the pointer while dragging.
  std::atomic<bool> TabletMode{false};
  // Normalised (absolute, '/' separators); empty until read.
  NString SampleRoot;

  // The values at process start.
  NGpuSettings() = default;
  NGpuSettings(const NGpuSettings&) = delete;
  NGpuSettings& operator=(const NGpuSettings&) = delete;

  // Puts the process-start values back, those kept beside their readers
  // included, for a process that starts its GUI over (tests).
  void RestoreStartValues();

  // Writes the fifteen values into the context's element or reads them from
  // it, by its direction. A missing key reads as its missing-key value; a
  // key at that value is removed instead of written. Afterwards "SampleRoot"
  // is normalised, and a read one that names no folder becomes the default.
  void Store(const NStoreContext& context);

  // Reads "GPU.xml": a missing, unreadable or malformed file leaves every
  // value as it is; an error while converting keeps what was read so far.
  void ReadFile();
  // Merges the values into the file as it is (a new one has the root
  // "GPU") and writes it as XML text through a replacement file. Raises the
  // file layer's NException when it cannot be written.
  void WriteFile();

  // 1000 div FPS milliseconds, FPS held to 1..1000.
  int32_t GetTimerPeriod() const;

  static NString GetFilePath();
  // The program files folder joined with "Samples", made absolute.
  static const NString& GetDefaultSampleRoot();
};

// The process's settings.
NGpuSettings& GpuSettings();

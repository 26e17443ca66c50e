#pragma once
// What the plug-in core sees of the editor's analyzers: sixteen slots, each
// with an analyzer and an optional second display, fed on the audio thread
// from the capture records of the plug-in's shared record and refreshed on
// the GUI thread. The analyzer subsystem implements the interfaces.

#include <atomic>
#include <cstdint>

#include "core/containers/NArray.h"
#include "core/threads/NCriticalSection.h"

// One layer of an analyzer's display; redrawn from the data fed so far.
// GUI thread.
class NAnalyzerLayer {
public:
  virtual void Refresh() = 0;

protected:
  ~NAnalyzerLayer() = default;
};

// A slot's second display: takes the first channel of each block.
class NAnalyzerDisplay : public NAnalyzerLayer {
public:
  // Audio thread, under the editor support's lock.
  virtual void Feed(const float* channel, int32_t samples) = 0;

protected:
  ~NAnalyzerDisplay() = default;
};

class NAnalyzer {
public:
  // Audio thread, under the editor support's lock.
  virtual void Feed(float** channels, int32_t samples, int32_t channelCount) = 0;
  virtual bool IsEnabled() const = 0;
  virtual bool IsVisible() const = 0;
  virtual int32_t GetLayerCount() const = 0;
  virtual NAnalyzerLayer& GetLayer(int32_t index) = 0;
  // Redraws every layer from the data fed so far, while the analyzer is
  // enabled or visible. GUI thread.
  void RefreshLayers() {
    if (!IsEnabled() && !IsVisible()) return;
    for (int32_t layer = 0; layer < GetLayerCount(); ++layer)
      GetLayer(layer).Refresh();
  }

protected:
  ~NAnalyzer() = default;
};

// The audio a slot captured since its last feed: count samples in each of
// the channel buffers.
struct NAnalyzerCaptureRecord {
  int32_t count = 0;
  int32_t pending = 0;
  NArray<float*> channels;
};

class NPluginEditorSupport {
public:
  static constexpr int32_t kSlots = 16;

  struct Slot {
    NAnalyzer* analyzer = nullptr;       // not owned
    NAnalyzerDisplay* display = nullptr; // not owned
  };

  // Set while the editor's analyzers exist.
  std::atomic<bool> active{false};
  // Guards the slots between the audio thread's feed and the GUI's refresh;
  // the audio thread only tries it.
  NCriticalSection lock;
  Slot slots[kSlots];
};

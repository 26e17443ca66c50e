#pragma once
// The data one spectrum curve set is drawn from: the averaging units of
// every kind and resolution level, the frames being filled for each level,
// and the curve layers that draw it. The analyzer's feed fills frames and
// units under the graph's lock, which the audio thread only tries; the
// display takes the lock to read the units.

#include <cstdint>
#include <memory>
#include <vector>

#include "core/containers/NArray.h"
#include "core/threads/NCriticalSection.h"
#include "multiband/analyzer/NSpectrumAverager.h"

class NSpectrumGraph;

// Something that draws from a graph and must forget it when it goes.
class NSpectrumGraphListener {
public:
  virtual void OnGraphDestroyed(NSpectrumGraph& graph) = 0;
  // A frame has reached the graph's units. Audio thread, under the graph's
  // lock: mark and return, allocating and locking nothing.
  virtual void OnGraphUpdated(NSpectrumGraph& graph) noexcept { (void)graph; }

protected:
  ~NSpectrumGraphListener() = default;
};

class NSpectrumGraph {
public:
  static constexpr int32_t kKinds = NSpectrumAverager::kKinds;
  static constexpr int32_t kLevels = 5;
  static constexpr int32_t kUnits = kKinds * kLevels;

  // One level's frame being filled: its samples and how many are in.
  struct Frame {
    NAlignedArray<float> samples;
    int32_t fill = 0;
  };

  NSpectrumGraph() = default;
  NSpectrumGraph(const NSpectrumGraph&) = delete;
  NSpectrumGraph& operator=(const NSpectrumGraph&) = delete;
  // Tells every listener, which then forgets the graph.
  ~NSpectrumGraph();

  NCriticalSection& GetLock() { return mLock; }

  // The unit of kind (0 to 3) at level (0 to 4), or null when that kind is
  // off or the indices lie outside.
  NSpectrumAverager* GetUnit(int32_t kind, int32_t level) const;
  // Replaces the unit; null turns it off. Indices outside are ignored.
  void SetUnit(int32_t kind, int32_t level, std::unique_ptr<NSpectrumAverager> unit);
  // The units of kind at each level, null where missing.
  void GetUnitsOfKind(int32_t kind, const NSpectrumAverager* (&units)[kLevels]) const;

  // Listeners are not owned; each removes itself before it goes. Both take
  // the graph's lock, so a feed never sees the list change.
  void AddListener(NSpectrumGraphListener& listener);
  void RemoveListener(NSpectrumGraphListener& listener);
  // Tells every listener of a new frame. Under the graph's lock.
  void NotifyListeners() noexcept;
  int32_t GetListenerCount() const { return static_cast<int32_t>(mListeners.size()); }

  bool levels = false;    // five resolution levels ("SuperResolution")
  bool logValues = false; // units hold natural logarithms ("LogAveraging")
  Frame frames[kLevels];
  NAlignedArray<float> spectrum; // the spectrum of the frame just analysed

private:
  NCriticalSection mLock;
  std::unique_ptr<NSpectrumAverager> mUnits[kUnits]; // kind + kKinds * level
  std::vector<NSpectrumGraphListener*> mListeners;
};

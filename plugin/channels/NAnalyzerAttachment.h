#pragma once
// How an analyzer's display sources reach the graph controls that show them:
// attaching a graph (its layers, the value readout, the logarithmic
// frequency axis) and the level range the graph asks for. The analyzer
// derives from the attachment; the graph and source interfaces are what the
// attachment needs of the controls and of the analysis.

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "core/threads/NCriticalSection.h"
#include "core/events/NEvent.h"
#include "core/threads/NLockable.h"
#include "text/strings/NString.h"

// A display source: one curve of the analyzer. Any thread.
class NAnalyzerSource {
public:
  virtual ~NAnalyzerSource() = default;
  // The current peak, linear.
  virtual float GetPeak() const = 0;
  virtual bool IsActive() const = 0;
};

// The record of a graph's range request: the handler sets the maximum.
struct NAnalyzerRangeData : NEventData {
  double maximum = 0;
};

// A graph control that draws sources as layers. GUI thread.
class NAnalyzerGraph {
public:
  // (position on the horizontal axis, value) -> the readout text.
  using ReadoutFormatter = std::function<NString(double, double)>;

  virtual ~NAnalyzerGraph() = default;
  virtual void AddLayer(NAnalyzerSource& source) = 0;
  // Shows the value under the pointer, written by formatter.
  virtual void EnableValueReadout(ReadoutFormatter formatter) = 0;
  // The horizontal axis runs from min to max, log10 of hertz.
  virtual void SetLogFrequencyAxis(double min, double max) = 0;
  // The graph's own text of a value of its vertical axis.
  virtual NString FormatValue(double value) const = 0;
  virtual void Refresh() = 0;
  // Raised when the graph needs the top of its level range.
  NEvent<NAnalyzerRangeData>& GetRangeRequestEvent() { return mRangeRequest; }

private:
  NEvent<NAnalyzerRangeData> mRangeRequest;
};

class NAnalyzerAttachment : public NEventTarget {
public:
  static constexpr uint8_t kValueReadout = 0x01;
  static constexpr uint8_t kLogFrequencyAxis = 0x02;
  static constexpr int32_t kBandPairs = 4;
  // log10 of 20 Hz and of 20000 Hz.
  static constexpr double kLogMinFrequency = 1.3010299956639813;
  static constexpr double kLogMaxFrequency = 4.301029995663981;

  struct ExtraSource {
    NAnalyzerSource* source = nullptr;
    bool feedsLevelRange = false;
  };

  NAnalyzerAttachment() = default;
  ~NAnalyzerAttachment() override = default;

  // Registers every source with the graph as a layer, sets the readout and
  // axis by the flags, keeps the graph and gives it the current settings.
  // A graph stays in the list for the analyzer's life.
  void Attach(NAnalyzerGraph& graph);
  // Hz of x (log10 of hertz), a space, the note with cents, then the value
  // as the graph writes it.
  static NString FormatReadout(const NAnalyzerGraph& graph, double x, double value);
  // The largest current peak of the active band sources (both halves of each
  // pair from 3 channels on), the extra sources that feed the range and the
  // main source when active. Under the analyzer's lock.
  double GetLevelRangeMaximum();

  // The sources; null entries are left out.
  NAnalyzerSource* mainSource = nullptr;
  std::array<std::array<NAnalyzerSource*, 2>, kBandPairs> bandSources{};
  std::vector<ExtraSource> extraSources;
  uint8_t flags = 0;
  int32_t channels = 2;

  // The set-up hands the analyzer the plug-in's lock; until then its own.
  void UseLock(NLockable& lock) { mLock = &lock; }
  const std::vector<NAnalyzerGraph*>& GetGraphs() const { return mGraphs; }

protected:
  // The analyzer's display settings for a graph just attached.
  virtual void ApplyDisplaySettings(NAnalyzerGraph& graph) { (void)graph; }

private:
  void OnRangeRequest(NAnalyzerRangeData& data) { data.maximum = GetLevelRangeMaximum(); }

  NCriticalSection mOwnLock;
  NLockable* mLock = &mOwnLock;
  std::vector<NAnalyzerGraph*> mGraphs;
};

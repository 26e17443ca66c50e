#pragma once
// The spectrum analyzer a multiband plug-in embeds and the editor shows: its
// settings, the feed that turns input, side-chain and output blocks into
// averaged spectra in two graphs, the eight curve layers and the comparison
// layer that draw them, the smoothing bank and the prefilter curve.
//
// Threads: Setup and Rebuild on the thread that changes the settings (never
// the audio thread); FeedInput, FeedOutput and FeedGraph on the audio thread;
// RenderSpectrum, GetPrefilterCurve and the layers on the GUI thread.
// A change that sizes the analysis is built into a new set off the audio
// thread and published; the next feed takes it with one atomic exchange, the
// old set running until then. The feeds only try their locks: a busy one
// skips the block's analysis.

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>

#include "core/memory/NRebuildSlot.h"
#include "core/threads/NCriticalSection.h"
#include "dsp/equalizer/NAxisRange.h"
#include "multiband/analyzer/NSmoothingBank.h"
#include "multiband/analyzer/NSpectrumAnalysisSet.h"
#include "multiband/analyzer/NSpectrumAnalyzerSettings.h"
#include "multiband/analyzer/NSpectrumCurveLayer.h"
#include "plugin/channels/NAnalyzerAttachment.h"
#include "plugin/object/NPluginEditorSupport.h"

class NSpectrumAnalyzer : public NAnalyzerAttachment,
                          public NSpectrumAnalyzerSettings,
                          public NSpectrumRenderer,
                          public NAnalyzer {
public:
  static constexpr int32_t kCurveLayers = 8;
  static constexpr int32_t kGraphs = NSpectrumAnalysisSet::kGraphs;
  // The level curve painting maps to 0, dB.
  static constexpr float kBottomLevel = -120.0f;

  // A curve of one averaging kind of one graph, drawn by a graph control;
  // its own data object: the analyzer keeps its curve current.
  class CurveLayer : public NSpectrumCurveLayer,
                     public NSpectrumCurveData,
                     public NAnalyzerSource,
                     public NAnalyzerLayer {
  public:
    void Render(float* output) override;
    // When a frame arrived since the last paint, the analyzer computes its
    // shown curves again (this one into curve) and the answer is true.
    // GUI thread.
    bool UpdateCurve(float* curve) override;
    // To dB, the level range's unit.
    void ConvertForDisplay(float* curve) override { ToDecibels(curve); }
    // Only a layer the settings show paints.
    void Paint(NGraphControl& control, NDrawer& drawer) override;
    float GetPeak() const override { return mPeak.load(std::memory_order_relaxed); }
    bool IsActive() const override { return mActive.load(std::memory_order_relaxed); }
    // Repaints the layer when a frame arrived since the last refresh and
    // changed what it shows: a curve that stays below the bottom level
    // (silence after silence) repaints nothing. GUI thread.
    void Refresh() override;
    void OnGraphUpdated(NSpectrumGraph& graph) noexcept override;
    // Whether a frame arrived since the last call. Any thread.
    bool TakeUpdate() { return mUpdated.exchange(false, std::memory_order_acquire); }
    void SetActive(bool active) { mActive.store(active, std::memory_order_relaxed); }

    NSpectrumAnalyzer* analyzer = nullptr;

  private:
    std::atomic<float> mPeak{0};
    std::atomic<bool> mActive{false};
    std::atomic<bool> mUpdated{false};
    std::atomic<bool> mRefreshDue{false};
    bool mShownSilent = false;
  };

  // A layer of the analyzer's display beside its curve layers (the
  // sonogram): placed in graph controls, refreshed by the plug-in with the
  // curve layers and hearing of the frames of a graph.
  class DisplayLayer : public NGraphLayer, public NAnalyzerLayer, public NSpectrumGraphListener {};

  NSpectrumAnalyzer();
  ~NSpectrumAnalyzer() override;

  // Sets the analysis up for the owner's rate (nothing below 1 Hz) and
  // blocks of up to maxBlock samples, then applies the settings (Rebuild).
  // False when a new set could not be built: the old one runs on.
  bool Setup(double rate, bool rebuild, int32_t maxBlock);
  // Applies the settings: the prefilter curve, a new set when rebuild is set
  // or anything that sizes the analysis changed, the layers shown, the feed's
  // switches and the display settings. False as Setup.
  bool Rebuild(bool rebuild);
  // Frees the set the feed let go. Any thread but the audio thread.
  void CollectRetired();
  // Once no block fed the analysis for a while (the host stopped calling
  // process, or the plug-in sleeps on silence), feeds it silence for the
  // time since, so that every curve falls as over silent blocks, until the
  // silence has lasted the analysis's release; the next block takes over.
  // now: the millisecond clock. GUI thread, before the layers' refresh; the
  // feed lock only tried.
  void ReleaseWhileIdle(uint32_t now);

  // Audio thread. inputs, sideChain, outputs: channels rows of count samples
  // (null rows are skipped). What goes to which graph follows "Source".
  void FeedInput(float* const* inputs, float* const* sideChain, int32_t count,
                 int32_t channels) noexcept;
  void FeedOutput(float* const* outputs, int32_t count, int32_t channels) noexcept;
  // A block the product's editor captured, offered as three sources (note
  // the order: source 0, source 2, source 1). "Source" under the option
  // bits picks one as the main curve or two as curves 0 and 1; with neither
  // bit, source 1 alone. Audio thread; skips the block while the analyzer is
  // inactive or busy.
  void FeedSources(float* const* source0, float* const* source2, float* const* source1,
                   int32_t count, int32_t channels) noexcept;
  // graph -1 is the main graph (analysed in graph 0), 0 and 1 the two
  // comparison graphs. A block longer than the set's is fed in parts.
  void FeedGraph(float* const* rows, int32_t count, int32_t channels, int32_t graph) noexcept;

  // GUI thread: takes the graph's lock and renders from the current set.
  void RenderSpectrum(NSpectrumGraph& graph, float* output, int32_t kind,
                      double deharmonize) override;
  // Copies the prefilter curve (1024 gains) into output when the analyzer is
  // shown or its sonogram on and the prefilter is on; answers whether the
  // analyzer is shown or its sonogram on.
  bool GetPrefilterCurve(float* output);
  // The curves of the active curve layers (and the comparison layer when
  // on) computed again, their largest maximum kept as the common maximum
  // and returned. GUI thread.
  float UpdateCurves();
  // UpdateCurves when a frame arrived since its last run: the curve layers
  // that paint after one frame compute the curves once between them. GUI
  // thread.
  void UpdateCurvesAfterAFrame();
  // Multiplies curve by the prefilter's gains when the prefilter is on.
  // GUI thread.
  void ApplyPrefilter(float* curve) override;
  // On the feeding thread, inside a frame's notification (under the graph's
  // lock): renders graph's (0 or 1) averaging kind from the set the feed
  // uses. False when the display is rendering (the lock is only tried) or
  // there is no set. Allocates and waits for nothing.
  bool TryRenderSpectrum(int32_t graph, float* output, int32_t kind, double deharmonize) noexcept;
  // Binds a curve processor to the analyzer's display settings.
  void BindProcessor(NAnalyzerCurveProcessor& processor);
  // Takes over the display layer (null removes it); it goes with the
  // analyzer, before the graphs. GUI thread.
  void SetSonogram(std::unique_ptr<DisplayLayer> layer);
  DisplayLayer* GetSonogram() const { return mSonogram.get(); }

  // Rebuilds the smoothing bank for the widths "MinSmoothness" x x to x,
  // x = min("Smoothness" x 1024, 1024).
  void SetSmoothing() override;
  // The layers' colours and opacity and the level scale.
  void ApplyDisplaySettings();

  // NAnalyzer: Feed reaches FeedGraph for the main graph.
  void Feed(float** channels, int32_t samples, int32_t channelCount) override;
  bool IsEnabled() const override { return Enabled; }
  bool IsVisible() const override { return IsShown(); }
  int32_t GetLayerCount() const override;
  NAnalyzerLayer& GetLayer(int32_t index) override;

  // The FFT length the feed analyses with now (0 before the first set).
  // Any thread.
  int32_t GetAnalysisLength() const { return mAnalysisLength.load(std::memory_order_relaxed); }
  NSpectrumGraph& GetGraph(int32_t index) { return mGraphs[index]; }
  CurveLayer& GetCurveLayer(int32_t index) { return mLayers[index]; }
  NComparisonCurveLayer& GetComparisonLayer() { return mComparisonLayer; }
  const NSmoothingBank& GetSmoothingBank() const { return mSmoothing; }
  // A copy of the level scale, which a settings load may be rewriting on
  // another thread. Any thread.
  NAxisRange GetLevelScale() const;
  // "EnableWhenHidden" as the feed last read it. Any thread.
  bool RunsWhenHidden() const noexcept { return !mNeedsDisplay.load(std::memory_order_relaxed); }
  // The display's switch: off hides the analyzer whatever "Enabled" says.
  void SetDisplaySwitch(bool on) { mDisplaySwitch = on; }

  // The largest maximum of the shown curves at the last UpdateCurves,
  // linear, that curve layers normalise to.
  float commonMaximum = 1.0f;

protected:
  void ApplyDisplaySettings(NAnalyzerGraph& graph) override;

private:
  bool IsShown() const { return Enabled && mDisplaySwitch; }
  NAnalysisSetup MakeSetup() const;
  bool PublishSet(const NAnalysisSetup& setup);
  void UpdatePrefilter();
  void UpdateSwitches();
  void ShowLayers();
  bool IsFeeding() const noexcept;
  // The source code of the "Source" setting under the owner's option bits;
  // -1 when neither bit is set.
  int32_t GetSourceCode() const noexcept;
  void TakeSet() noexcept;
  void FeedGraphLocked(float* const* rows, int32_t count, int32_t channels, int32_t graph) noexcept;
  const float* PickMono(NSpectrumAnalysisSet& set, float* const* rows, int32_t offset,
                        int32_t count, int32_t channels, bool main) const noexcept;
  // Seconds of silence after which every curve of the set shows silence.
  static double ReleaseSeconds(const NSpectrumAnalysisSet& set);
  // False when a graph's display was busy and took none of it.
  bool FeedSilence(NSpectrumAnalysisSet& set, int32_t count) noexcept;

  double mRate = 0;
  int32_t mMaxBlock = 0;
  bool mDisplaySwitch = true;
  NAnalysisSetup mBuilt; // what the last published set was built for
  bool mHasBuilt = false;

  NRebuildSlot<NSpectrumAnalysisSet> mSets;
  NCriticalSection mFeedLock;   // serialises the feeds; only tried
  NCriticalSection mRenderLock; // the current set's display work buffers
  std::atomic<int32_t> mAnalysisLength{0};
  // Blocks fed, counted by the feed; the GUI's release watches it.
  std::atomic<uint32_t> mBlocksFed{0};
  struct IdleRelease {
    uint32_t blocksSeen = 0;
    uint32_t lastBlock = 0;  // ms, when the count last moved
    uint32_t releasedTo = 0; // ms, the end of the silence fed
    double silentSeconds = 0;
    bool released = true; // nothing to fall from before the first block
  } mIdle;                // GUI thread

  // What the feed reads of the settings, set by Rebuild.
  std::atomic<bool> mFeedOn{false};
  std::atomic<bool> mNeedsDisplay{true};
  std::atomic<int32_t> mSourceCode{0};
  std::atomic<int32_t> mChannelMode{2};
  std::atomic<int32_t> mDisplayCount{0};

  NCriticalSection mPrefilterLock;
  bool mPrefilterOn = false;
  float mPrefilterCurve[kAnalyzerDisplayPoints] = {};

  NSmoothingBank mSmoothing;
  NAxisRange mFrequencyScale;
  mutable NCriticalSection mLevelScaleLock;
  NAxisRange mLevelScale; // under mLevelScaleLock
  float mBottomLevel = kBottomLevel;

  // The graphs outlive the layers that listen to them.
  NSpectrumGraph mGraphs[kGraphs];
  std::array<CurveLayer, kCurveLayers> mLayers;
  NComparisonCurveLayer mComparisonLayer;
  NCriticalSection mCurveLock; // UpdateCurves
  std::atomic<bool> mFrameSinceCurves{false};
  std::unique_ptr<DisplayLayer> mSonogram;
};

#pragma once
// What a plug-in shares with the plug-ins inside it (bands, modules): the
// version of the document being loaded, the modular host's table of shared
// bus buffers, the log of replaced parameter names, the load messages, the
// names FindParameter missed during a load, and the product's feature
// options.

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/containers/NArray.h"
#include "core/threads/NCriticalSection.h"
#include "core/containers/NStringArray.h"
#include "plugin/state/NPhaseSyncState.h"
#include "plugin/object/NPluginEditorSupport.h"
#include "plugin/object/NProductFeatureOptions.h"
#include "text/strings/NString.h"

class NPluginSharedRecord {
public:
  static constexpr int32_t kBusCount = 16;
  static_assert(kBusCount == NPluginEditorSupport::kSlots, "one analyzer slot per feed bus");
  // One shared feed bus: the latest block a module fed it, for the
  // modulators that follow a signal and the display feed. Sized by the
  // modular host's set-up; written and read on the audio thread only.
  struct FeedBus {
    int32_t samples = 0;
    int32_t channels = 0;
    // The block the samples belong to: the first writer of a block
    // overwrites, later ones add.
    uint64_t stamp = 0;
    std::vector<std::vector<float>> buffers;
  };

  int32_t loadedVersion = 0;
  // The largest modulator block in real time and when rendering offline.
  int32_t maxLFOBlockSize = 256;
  int32_t maxLFOBlockSizeOffline = 2048;
  // Sinc interpolation in the modules that offer it.
  bool sinc = false;
  // The top plug-in's channel mode works on mid and side signals.
  bool midSide = false;
  // Phase synchronisation: with the option on, every plug-in of the tree
  // uses record 0; else each uses its own slot.
  std::atomic<bool> synchronizePhase{false};
  NPhaseSyncRecords phaseSync;
  // The container runs its modules under its own locks: ProcessModule takes
  // none of the module's.
  bool moduleLocksHeld = false;
  // The analyzer slots' captured audio, NPluginEditorSupport::kSlots records;
  // null until the analyzers are set up. Not owned (CaptureFeedBuses points
  // it at the record's own, one per feed bus).
  NAnalyzerCaptureRecord* analyzerCaptures = nullptr;
  // The product's feature switches; the product reads them from its
  // definition.
  NProductFeatureOptions featureOptions;

  // Null until EnsureBusBufferTable.
  FeedBus* GetBusBufferTable() { return mFeedBuses.get(); }
  // The modular root's block count, the feed buses' stamp. Audio thread.
  uint64_t feedStamp = 0;
  // Makes the table of kBusCount empty lists when there is none.
  void EnsureBusBufferTable();
  // Analyzer slot i shows feed bus i: the capture records point at the
  // buses' buffers from now on. Set-up, after the buses are sized, with no
  // block running.
  void CaptureFeedBuses();
  // Each capture record takes the samples its bus received in the block of
  // feedStamp (none when the bus was not fed). Audio thread, after the
  // modules ran and before the analyzer feed.
  void PublishFeedCaptures() noexcept;

  // Notes a name no look-up found, once per name. Any thread.
  void AddMissedName(const NString& name);
  // Hands the names noted so far to the caller and forgets them.
  NStringArray TakeMissedNames();

  // The log of names a look-up replaced: look-ups on any thread append to
  // it while the store driver and the report empty it.
  void AppendReplacement(const NString& text);
  NString GetReplacementLog();
  NString TakeReplacementLog();
  void ClearReplacementLog();

  // The load report: what a load could not read, for the editor to show
  // until the next load of the top plug-in empties it. Loads on any thread
  // append; the editor reads a copy.
  // message joins the report after two line feeds; the first sets the title.
  void AddLoadMessage(const NString& message, const NString& title);
  // text and a line feed join the report.
  void AppendLoadProblem(const NString& text);
  NString GetLoadMessage();
  NString GetLoadMessageTitle();
  void ClearLoadMessage();

private:
  std::unique_ptr<FeedBus[]> mFeedBuses;
  NAnalyzerCaptureRecord mFeedCaptures[kBusCount];
  NCriticalSection mMissedLock;
  NStringArray mMissedNames;
  NCriticalSection mReplacementLock;
  NString mReplacementLog;
  NCriticalSection mLoadMessageLock;
  NString mLoadMessage;
  NString mLoadMessageTitle;
};

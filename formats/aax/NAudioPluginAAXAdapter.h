#pragma once
// One AAX instance of a plug-in: the effect-parameters object the host
// initialises, asks and processes, with the plug-in's host interface inside
// it. Its parameters are the master bypass ("MasterBypassID") and the
// plug-in's host parameters by decimal index ("0", "1", ...); its state is
// the chunk 'Fnmr' behind the base's own parameter chunk.
//
// Threads: Process runs on the host's audio thread (through
// NAAXProcessCallback); every other entry on the host's threads. The two
// share only the queue of MIDI packets for the host, behind a lock the audio
// thread only tries.

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/threads/NCriticalSection.h"
#include "io/streams/NMemoryStream.h"
#include "platform/aax/AaxEffectParameters.h"
#include "plugin/registry/NAudioPluginInterface.h"

class NAAXGUI;
class NAudioPlugin;

class NAudioPluginAAXAdapter : public aax::EffectParameters, public NAudioPluginInterface {
public:
  using Result = aax::Result;
  static constexpr const char* kBypassId = "MasterBypassID";
  static constexpr aax::FourCharCode kStateChunkId = aax::FourChars("Fnmr");
  static constexpr aax::FourCharCode kNotifyOffline = aax::FourChars("AXof");
  static constexpr aax::FourCharCode kNotifyOnline = aax::FourChars("AXox");
  static constexpr aax::FourCharCode kNotifyTrackName = aax::FourChars("AXtn");
  static constexpr aax::FourCharCode kNotifyHostText = aax::FourChars("AXsp");
  // The interface text that keeps the host's 'AXsp' text.
  static constexpr int32_t kSecondHostText = 3;
  // Declared names are cut to this many characters.
  static constexpr int32_t kNameLength = 32;
  // Packets for the host wait in storage made at construction; a full queue
  // drops the newcomer.
  static constexpr int32_t kMidiQueueCapacity = 1024;
  // The channel tables of one block live on the stack.
  static constexpr int32_t kMaxChannelSlots = 64;

  // The adapter over the plug-in, attached, initialised and set up at
  // 44100 Hz; null (and nothing kept) when the plug-in did not initialise.
  // Host thread.
  static NAudioPluginAAXAdapter* Create(std::unique_ptr<NAudioPlugin> plugin);
  // The host's release: deleted once no other thread runs the instance's
  // code (EndInstance). Host thread.
  void Destroy() override;

  // -- The host's calls (aax::EffectParameters).
  Result EffectInit() override;
  // Reads the host's stems, sets the plug-in up and tells the latency.
  virtual void PreparePlugin();
  Result InitializeContextField(int32_t field, void* data, uint32_t size) override;
  Result OnNotification(aax::FourCharCode type, const void* data, uint32_t size) override;
  Result GetChunkCount(int32_t* count) override;
  Result GetChunkId(int32_t index, aax::FourCharCode* id) override;
  Result GetChunkSize(aax::FourCharCode id, uint32_t* size) override;
  Result GetChunk(aax::FourCharCode id, aax::ChunkRecord* chunk) override;
  Result SetChunk(aax::FourCharCode id, const aax::ChunkRecord* chunk) override;

  // Parameters. Values are the host's values (NAudioPluginInterface::
  // GetHostParameter): while a block, a set-up or a load holds the
  // parameters, a read answers the value last read or set; texts answer the
  // texts last read.
  Result GetParameterName(const char* id, std::string* name) override;
  Result GetParameterNameOfLength(const char* id, std::string* name, int32_t limit) override;
  Result GetParameterValue(const char* id, double* value) override;
  Result GetParameterStringFromValue(const char* id, double value, std::string* text,
                                     int32_t limit) override;
  Result GetParameterNormalizedValue(const char* id, double* value) override;
  Result SetParameterNormalizedValue(const char* id, double value) override;
  Result SetParameterNormalizedRelative(const char* id, double change) override;
  Result UpdateParameterNormalizedValue(const char* id, double value) override;

  // One block of the algorithm context. Audio thread; never waits,
  // allocates or lets an exception out.
  void Process(const aax::AlgorithmContext& context) noexcept;

  // -- The plug-in's calls to the host (NAudioPluginInterface).
  void BeginEdit(int32_t index) override;
  void PerformEdit(int32_t index, double value) override;
  void EndEdit(int32_t index) override;
  void SendBypassAutomation(bool bypassed) override;
  // Queues one packet, posted by the next process call. Any thread.
  void GenerateMIDIEvent(int32_t position, const uint8_t bytes[4]) override;
  void ReportLatency(int32_t latency) override;

  int32_t GetMidiQueueCount();

  // -- The editor (NAudioPluginAAXAdapterEditor.cpp): through the GUI
  // object's view container. Nothing while there is no GUI object or
  // editor window.
  // Asks the host for a view of the new size; refused while another request
  // runs. Any thread.
  int32_t ChangeEditorSize(int32_t width, int32_t height) override;
  // Presses and releases on a host parameter's control go to the host with
  // its modifiers (0x10 added for a button other than the left one); every
  // kind then reaches the interface's own gesture bookkeeping.
  void TouchAutomation(int32_t index, NParameterGestureData& gesture) override;
  NAAXGUI* GetGUI() const { return mGUI.load(); }
  void SetGUI(NAAXGUI* gui) { mGUI.store(gui); }

protected:
  // Only Destroy deletes.
  ~NAudioPluginAAXAdapter() override;

private:
  friend class NAAXGUI;

  NAudioPluginAAXAdapter();
  void DeclareParameters();
  void Construct(std::unique_ptr<NAudioPlugin> plugin, bool& attached);
  // The host text of a notification into the interface text; true when it changed.
  bool TakeHostText(int32_t which, const void* data, uint32_t size);
  // The state into the cache, unless it holds one; false when saving failed.
  bool FillChunkCache();

  // The steps of Process.
  void GetPlaybackInfo() noexcept;
  void ScheduleInputMIDI(const aax::AlgorithmContext& context, int32_t samples) noexcept;
  void ProcessChannels(const aax::AlgorithmContext& context, int32_t samples) noexcept;
  void PostOutputMIDI(const aax::AlgorithmContext& context) noexcept;

  int32_t mBaseChunkCount = 1;
  // Set on the host's thread, read by the audio thread and the GUI timer.
  std::atomic<int32_t> mInputChannels{0};
  std::atomic<int32_t> mOutputChannels{0};
  std::atomic<bool> mConstructed{false};
  NMemoryStream mChunkCache;
  NCriticalSection mMidiLock;
  std::vector<aax::MidiPacket> mMidiQueue;
  std::atomic<NAAXGUI*> mGUI{nullptr};
};

// The instance of the plug-in named name (text: a second name for the
// creator), or null when creation failed. Any host thread.
NAudioPluginAAXAdapter* NAAXDispatchCreateInstance(const char* name, const char* text);
// The plug-in's bus, channel and MIDI figures; builds and initialises a
// plug-in for it. Raises what creation raises. Host's registration thread.
void NAAXDispatchGetPluginInformation(const char* name, const char* text,
                                      NPluginInformation* information);
// The process procedure of every component: each context's instance
// processes its block. Audio thread.
void NAAXProcessCallback(aax::AlgorithmContext* const* first, aax::AlgorithmContext* const* end);

#pragma once
// One VST2 instance: the effect record the host drives and the plug-in
// interface that owns the plug-in. The host's opcodes arrive through the
// AudioEffectX overrides; the plug-in reaches the host through the
// interface's slots (edits, MIDI out, latency, display updates).
//
// Threads: construction, destruction (effClose) and the dispatcher on the
// host's main thread; processReplacing and processEvents on its audio
// thread; setParameter from any thread. The audio path allocates nothing:
// both MIDI queues and the outgoing event list are reserved at construction.

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/threads/NCriticalSection.h"
#include "io/streams/NMemoryStream.h"
#include "platform/vst2/AudioEffectX.h"
#include "plugin/children/NPluginEditorWindow.h"
#include "plugin/midi/NMIDIQueue.h"
#include "plugin/registry/NAudioPluginInterface.h"
#include "text/strings/NString.h"

class NAudioPlugin;
class NNativeWindow;
class NParameterBase;

class NAudioPluginVSTAdapter : public AudioEffectX, public NAudioPluginInterface {
public:
  // 1.2.0, one byte each.
  static constexpr int32_t kVendorVersion = 0x10200;
  // Option byte A of the plug-in: it takes MIDI from the host, it sends MIDI.
  static constexpr uint8_t kTakesMIDI = 0x02;
  static constexpr uint8_t kSendsMIDI = 0x04;
  // The process level of a host rendering offline.
  static constexpr int32_t kOfflineLevel = kVstProcessLevelOffline;
  // The transport fields asked of the host each block.
  static constexpr int32_t kTimeInfoFilter = 16071;
  // The most channel pointers a block maps (slots per bus times buses).
  static constexpr int32_t kMaxChannelSlots = 256;

  // Attaches the plug-in and fills the record from it and the host's
  // answers. An NException on the way is shown once and leaves the adapter
  // unusable (IsUsable false); the dispatch then deletes it.
  NAudioPluginVSTAdapter(audioMasterCallback host, std::unique_ptr<NAudioPlugin> plugin,
                         int32_t uniqueId);
  ~NAudioPluginVSTAdapter() override;

  bool IsUsable() const { return mUsable; }
  bool IsOfflineDetectionOn() const { return mOfflineDetection; }
  bool IsFullLayout() const { return mFullLayout; }
  int32_t GetHostInputChannels() const { return mHostInputChannels; }
  int32_t GetHostOutputChannels() const { return mHostOutputChannels; }
  const NString& GetInputPinName(int32_t pin) const { return mInputPins[pin]; }
  int32_t GetInputPinCount() const { return static_cast<int32_t>(mInputPins.size()); }
  int32_t GetOutputPinCount() const { return static_cast<int32_t>(mOutputPins.size()); }

  // -- The host's opcodes (NAudioPluginVSTAdapter.cpp) ---------------------------
  void resume() override;
  void setSampleRate(float rate) override;
  void setBlockSize(int32_t size) override;
  void setParameter(int32_t index, float value) override;
  float getParameter(int32_t index) override;
  void setProgram(int32_t program) override { (void)program; }
  void getProgramName(char* name) override;
  void getParameterLabel(int32_t index, char* label) override;
  void getParameterDisplay(int32_t index, char* text) override;
  void getParameterName(int32_t index, char* text) override;
  int32_t getChunk(void** data, bool isPreset) override;
  int32_t setChunk(void* data, int32_t byteSize, bool isPreset) override;
  bool getInputProperties(int32_t index, VstPinProperties* properties) override;
  bool getOutputProperties(int32_t index, VstPinProperties* properties) override;
  bool setSpeakerArrangement(VstSpeakerArrangement* input, VstSpeakerArrangement* output) override;
  bool getEffectName(char* name) override;
  bool getVendorString(char* text) override;
  bool getProductString(char* text) override;
  int32_t getVendorVersion() override { return kVendorVersion; }
  int32_t canDo(char* text) override;
  int32_t getMidiKeyName(int32_t channel, MidiKeyName* keyName) override;
  intptr_t dispatcher(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt) override;
  // Deleted once no other thread runs the instance's code (EndInstance).
  void destroy() override;
  void idle() override;

  // -- The audio road (NAudioPluginVSTAdapterProcess.cpp) ------------------------
  void processReplacing(float** inputs, float** outputs, int32_t sampleFrames) override;
  int32_t processEvents(VstEvents* events) override;

  // -- The interface's slots -------------------------------------------------------
  void BeginEdit(int32_t index) override;
  void PerformEdit(int32_t index, double value) override;
  void PerformEditDirect(int32_t index, double value) override { PerformEdit(index, value); }
  void EndEdit(int32_t index) override;
  void SendBypassAutomation(bool bypassed) override { (void)bypassed; }
  void GenerateMIDIEvent(int32_t position, const uint8_t bytes[4]) override;
  void ReportLatency(int32_t latency) override;
  void UpdateParameterNames() override { updateDisplay(); }
  void NotifyPresetChanged() override { updateDisplay(); }
  // Asks the host for the new size; when it refuses, resizes the host's
  // windows around the editor itself. False without an open editor or
  // while a view opens or another request runs. GUI thread.
  int32_t ChangeEditorSize(int32_t width, int32_t height) override;

  // -- The editor view (NAudioPluginVSTAdapterEditor.cpp) --------------------------
  // The host's editor calls, forwarded to the plug-in and its editor window.
  // Host GUI thread.
  class NEditor : public AEffEditor {
  public:
    explicit NEditor(NAudioPluginVSTAdapter& adapter);
    // The editor's size from 0, 0 in one rectangle all instances share,
    // read by the host right after the call; a side of 4 pixels or less is
    // 0. While open, the size the editor last asked for, not one the host
    // gave its window: a host that sizes its window to the answer plus
    // rows of its own would grow it without end. False when the editor
    // cannot be made.
    bool getRect(ERect** rect) override;
    // Keeps the parent, then opens the editor in it.
    bool open(void* parent) override;
    // The editor leaves the host's window; the parent stays kept.
    void close() override;
    // The interface's timers and the plug-in's update step; while the
    // editor is open, the update step, then its waiting window events,
    // timers and paints: one round of the timers either way.
    void idle() override;
    bool onKeyDown(VstKeyCode& key) override;
    bool onKeyUp(VstKeyCode& key) override;

  private:
    bool OnKey(const VstKeyCode& key, bool down, const char* entryName);

    NAudioPluginVSTAdapter& mAdapter;
  };
  // The size the open editor last asked for itself (0 x 0: none yet).
  NPluginSize mAskedEditorSize;

  // The host's windows from the editor's parent upwards take the target
  // size plus the frames found on the way: a window whose parent is the top
  // or an "MDIClient" window ends the walk, and growth of more than 80
  // pixels stops it.
  static void ResizeHostWindows(NNativeWindow& editor, int32_t width, int32_t height);

private:
  // A VstEvents list with room for a full queue.
  struct OutgoingList {
    int32_t numEvents = 0;
    intptr_t reserved = 0;
    VstEvent* events[NMIDIQueue::kFullCount] = {};
  };

  // Construction steps after AttachPlugin.
  void ReadHostProduct();
  void SetupChannelLayout(int32_t hostVersion);
  static void BuildPinNames(std::vector<NString>& pins, const NAudioPlugin& plugin, bool inputs,
                            int32_t channels);
  void FillPinProperties(const NString& name, VstPinProperties& properties) const;
  void ReserveMIDIQueues();
  // Offline when the host renders offline and detection is on.
  bool IsHostOffline();
  void ReadTransport(bool offline);
  void DeliverIncomingMIDI();
  void SendOutgoingMIDI();
  // The plug-in's slot arrays for one direction (see the cpp).
  void MapChannels(float** host, int32_t hostChannels, int32_t buses, float** slots) const;
  // The main-thread entries run the interface's timers when the host gives
  // no idle calls.
  void TickTimers();
  // The offline switch the audio thread saw, then the plug-in's update step.
  void RunUpdateStep();
  void ApplyPendingOffline();

  bool mUsable = false;
  // An offline switch the audio thread saw, for the next main-thread entry
  // to apply (1 on, 0 off, -1 none): a set-up never runs on the audio thread.
  std::atomic<int8_t> mPendingOffline{-1};
  bool mOfflineDetection = true;
  bool mFullLayout = true;
  int32_t mHostInputChannels = 0;
  int32_t mHostOutputChannels = 0;
  std::vector<NString> mInputPins;
  std::vector<NString> mOutputPins;
  NMemoryStream mChunk; // the last chunk handed to the host

  // Each direction has a filling queue and a spare; the block swaps them
  // under a try of the lock (a busy one leaves the events to the next block)
  // and reads the full one outside it.
  NCriticalSection mIncomingLock;
  std::unique_ptr<NMIDIQueue> mIncoming;
  std::unique_ptr<NMIDIQueue> mIncomingSpare;
  NCriticalSection mOutgoingLock;
  std::unique_ptr<NMIDIQueue> mOutgoing;
  std::unique_ptr<NMIDIQueue> mOutgoingSpare;
  // The records and the list of one block's events to the host.
  std::vector<VstMidiEvent> mOutgoingEvents;
  std::unique_ptr<OutgoingList> mOutgoingList;
};

#pragma once
// The effect base of a VST 2.4 plug-in: it owns the AEffect record the host
// holds, routes the host's opcodes to virtual methods with neutral default
// answers, and wraps the host-callback opcodes a plug-in sends. A derived
// effect overrides what it answers. The record's object field points back
// here; the static entry functions find the effect through it.
//
// Threads: the host calls the dispatcher on its main thread, except
// effProcessEvents, which comes with the audio calls (processReplacing,
// setParameter may come from any thread).

#include <cstdint>
#include <memory>

#include "platform/vst2/AEffEditor.h"
#include "platform/vst2/VstRecords.h"

class AudioEffectX {
public:
  // The record as the interface's defaults have it: one input, two
  // outputs, replacing processing, version 1, the placeholder id 'NoEf'.
  AudioEffectX(audioMasterCallback host, int32_t numPrograms, int32_t numParams);
  virtual ~AudioEffectX() = default;
  AudioEffectX(const AudioEffectX&) = delete;
  AudioEffectX& operator=(const AudioEffectX&) = delete;

  AEffect* getAeffect() { return &mEffect; }
  // The opcode routing. effClose is answered by the static entry, which
  // then ends the effect (destroy).
  virtual intptr_t dispatcher(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt);

  // -- What a derived effect answers (the defaults are the interface's) -------
  virtual void open() {}
  virtual void close() {}
  // After effClose: deletes the effect. An effect whose code another thread
  // still runs may leave its deletion to that thread.
  virtual void destroy() { delete this; }
  virtual void suspend() {}
  virtual void resume() {}
  virtual void setSampleRate(float rate) { mSampleRate = rate; }
  virtual void setBlockSize(int32_t size) { mBlockSize = size; }
  virtual void processReplacing(float** inputs, float** outputs, int32_t sampleFrames) {
    (void)inputs, (void)outputs, (void)sampleFrames;
  }
  virtual void processDoubleReplacing(double** inputs, double** outputs, int32_t sampleFrames) {
    (void)inputs, (void)outputs, (void)sampleFrames;
  }
  virtual void setParameter(int32_t index, float value) { (void)index, (void)value; }
  virtual float getParameter(int32_t index) { return (void)index, 0.0f; }
  virtual void setProgram(int32_t program) { mCurrentProgram = program; }
  virtual int32_t getProgram() { return mCurrentProgram; }
  virtual void setProgramName(char* name) { (void)name; }
  // The text buffers of these belong to the host.
  virtual void getProgramName(char* name) { name[0] = 0; }
  virtual bool getProgramNameIndexed(int32_t category, int32_t index, char* text) {
    return (void)category, (void)index, (void)text, false;
  }
  virtual void getParameterLabel(int32_t index, char* label) { (void)index, label[0] = 0; }
  virtual void getParameterDisplay(int32_t index, char* text) { (void)index, text[0] = 0; }
  virtual void getParameterName(int32_t index, char* text) { (void)index, text[0] = 0; }
  virtual bool canParameterBeAutomated(int32_t index) { return (void)index, true; }
  // Sets *data to bytes the effect owns; answers their count.
  virtual int32_t getChunk(void** data, bool isPreset) { return (void)data, (void)isPreset, 0; }
  virtual int32_t setChunk(void* data, int32_t byteSize, bool isPreset) {
    return (void)data, (void)byteSize, (void)isPreset, 0;
  }
  virtual bool getInputProperties(int32_t index, VstPinProperties* properties) {
    return (void)index, (void)properties, false;
  }
  virtual bool getOutputProperties(int32_t index, VstPinProperties* properties) {
    return (void)index, (void)properties, false;
  }
  virtual bool setSpeakerArrangement(VstSpeakerArrangement* input, VstSpeakerArrangement* output) {
    return (void)input, (void)output, false;
  }
  virtual int32_t processEvents(VstEvents* events) { return (void)events, 0; }
  virtual bool getEffectName(char* name) { return (void)name, false; }
  virtual bool getVendorString(char* text) { return (void)text, false; }
  virtual bool getProductString(char* text) { return (void)text, false; }
  virtual int32_t getVendorVersion() { return 0; }
  virtual int32_t canDo(char* text) { return (void)text, 0; }
  virtual int32_t getMidiKeyName(int32_t channel, MidiKeyName* keyName) {
    return (void)channel, (void)keyName, 0;
  }
  virtual int32_t getTailSize() { return 0; }
  virtual int32_t getVstVersion() { return 2400; }
  virtual int32_t getPlugCategory();
  virtual bool setBypass(bool on) { return (void)on, false; }
  // effEditIdle and effIdle; the host's GUI thread.
  virtual void idle() {}

  // -- The record's fields ------------------------------------------------------
  void setNumInputs(int32_t count) { mEffect.numInputs = count; }
  void setNumOutputs(int32_t count) { mEffect.numOutputs = count; }
  void setUniqueID(int32_t id) { mEffect.uniqueID = id; }
  void setInitialDelay(int32_t delay) { mEffect.initialDelay = delay; }
  void setNumParams(int32_t count) { mEffect.numParams = count; }
  void canProcessReplacing(bool on) { SetFlag(effFlagsCanReplacing, on); }
  void programsAreChunks(bool on) { SetFlag(effFlagsProgramChunks, on); }
  void isSynth(bool on) { SetFlag(effFlagsIsSynth, on); }
  float getSampleRate() const { return mSampleRate; }
  int32_t getBlockSize() const { return mBlockSize; }
  // Takes the editor over and sets effFlagsHasEditor; the effect deletes it
  // last, after every derived part.
  void setEditor(std::unique_ptr<AEffEditor> editor);
  AEffEditor* getEditor() const { return mEditor.get(); }

  // -- To the host (each answers 0 without a host callback) --------------------
  intptr_t CallHost(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt);
  int32_t getMasterVersion();
  int32_t getCurrentProcessLevel();
  // The host's transport for the wanted kVst...Valid bits; null when it gives none.
  VstTimeInfo* getTimeInfo(int32_t filter);
  bool sendVstEventsToHost(VstEvents* events);
  // The effect's own setParameter, then audioMasterAutomate.
  void setParameterAutomated(int32_t index, float value);
  bool beginEdit(int32_t index);
  bool endEdit(int32_t index);
  bool ioChanged();
  bool updateDisplay();
  bool wantEvents(int32_t filter = 1);
  bool getHostProductString(char* text);
  // audioMasterSizeWindow: true when the host resized the editor's window.
  bool sizeWindow(int32_t width, int32_t height);
  bool HasHost() const { return mHost != nullptr; }

  // The record's function pointers.
  static intptr_t dispatchEffectClass(AEffect* effect, int32_t opcode, int32_t index,
                                      intptr_t value, void* ptr, float opt);
  static void processClass(AEffect* effect, float** inputs, float** outputs, int32_t frames);
  static void processClassReplacing(AEffect* effect, float** inputs, float** outputs,
                                    int32_t frames);
  static void processClassDoubleReplacing(AEffect* effect, double** inputs, double** outputs,
                                          int32_t frames);
  static void setParameterClass(AEffect* effect, int32_t index, float value);
  static float getParameterClass(AEffect* effect, int32_t index);

private:
  void SetFlag(int32_t flag, bool on) {
    mEffect.flags = on ? (mEffect.flags | flag) : (mEffect.flags & ~flag);
  }
  static AudioEffectX* Of(AEffect* effect) { return static_cast<AudioEffectX*>(effect->object); }

  intptr_t DispatchEditor(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt);

  AEffect mEffect{};
  std::unique_ptr<AEffEditor> mEditor;
  audioMasterCallback mHost = nullptr;
  float mSampleRate = 44100.0f;
  int32_t mBlockSize = 1024;
  int32_t mCurrentProgram = 0;
};

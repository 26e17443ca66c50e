/*
 * Declares the function tables through which plug-in and host call each other, with no code of its
 * own but the QueryInterface helper at the end. A caller gets from one interface to another by
 * passing the wanted kIid to queryInterface, and each success hands it a reference to release.
 * Some interfaces are implemented by the plug-in and called by the host, such as IComponent and
 * IPlugView; others go the other way, such as IComponentHandler and IRunLoop. Reordering, adding
 * or removing a virtual method breaks calls across that border.
 */
#pragma once
// The VST3 interfaces the adapter implements or calls, as the binary
// interface lays them out: an interface pointer points at a function table of
// exactly the methods below, in this order, after FUnknown's three. So no
// interface declares a destructor (a virtual one would take a slot), and no
// data member. Each interface names its 16-byte id as kIid.

#include "platform/vst3/NVst3Records.h"
#include "platform/vst3/NVst3Types.h"

namespace vst3 {

// A declaration is enough here, since IConnectionPoint::notify only passes a pointer.
class IMessage;
class IAttributeList;

class FUnknown {
public:
  // Static, so it takes no room in the object or its table. An interface that left out its own
  // kIid would silently inherit its base's, and QueryInterface would then ask for the wrong one.
  static constexpr Uid kIid = Uid::FromWords(0x00000000, 0x00000000, 0xC0000000, 0x00000046);
  // Sets *obj to the interface part and adds a reference, or sets it to null
  // and answers kNoInterface.
  virtual tresult queryInterface(const char* iid, void** obj) = 0;
  // Returns the count after the change, as release does.
  virtual uint32_t addRef() = 0;
  virtual uint32_t release() = 0;
};

// The start and end of a component's or controller's life: the host calls initialize before it
// uses the object and terminate before it lets go.
class IPluginBase : public FUnknown {
public:
  static constexpr Uid kIid = Uid::FromWords(0x22888DDB, 0x156E45AE, 0x8358B348, 0x08190625);
  virtual tresult initialize(FUnknown* context) = 0;
  virtual tresult terminate() = 0;
};

// Counting table slots from 0, FUnknown takes 0 to 2 and these methods 3 to 6, with createInstance
// at 6.
class IPluginFactory : public FUnknown {
public:
  static constexpr Uid kIid = Uid::FromWords(0x7A4D811C, 0x52114A1F, 0xAED9D2EE, 0x0B43BF9F);
  virtual tresult getFactoryInfo(PFactoryInfo* info) = 0;
  virtual int32_t countClasses() = 0;
  virtual tresult getClassInfo(int32_t index, PClassInfo* info) = 0;
  // Both ids are 16 raw bytes in spite of the string type, so they have no terminating zero to
  // rely on.
  virtual tresult createInstance(FIDString cid, FIDString iid, void** obj) = 0;
};

// Extends the older table at its end: getClassInfo2 gets slot 7, and a host that knows only
// IPluginFactory can use the same pointer.
class IPluginFactory2 : public IPluginFactory {
public:
  static constexpr Uid kIid = Uid::FromWords(0x0007B650, 0xF24B4C0B, 0xA464EDB9, 0xF00B2ABB);
  virtual tresult getClassInfo2(int32_t index, PClassInfo2* info) = 0;
};

// Continues the chain with slots 8 and 9.
class IPluginFactory3 : public IPluginFactory2 {
public:
  static constexpr Uid kIid = Uid::FromWords(0x4555A2AB, 0xC1234E57, 0x9B122910, 0x36878931);
  virtual tresult getClassInfoUnicode(int32_t index, PClassInfoW* info) = 0;
  virtual tresult setHostContext(FUnknown* context) = 0;
};

class IBStream : public FUnknown {
public:
  static constexpr Uid kIid = Uid::FromWords(0xC3BF6EA2, 0x30994752, 0x9B6BF990, 0x1EE33E9B);
  // May deliver fewer bytes than asked for, so a reader goes by numBytesRead and not by the result
  // alone.
  virtual tresult read(void* buffer, int32_t numBytes, int32_t* numBytesRead) = 0;
  // The buffer is not const although it is only read from, so constant data needs a cast.
  virtual tresult write(void* buffer, int32_t numBytes, int32_t* numBytesWritten) = 0;
  virtual tresult seek(int64_t pos, int32_t mode, int64_t* result) = 0;
  virtual tresult tell(int64_t* pos) = 0;
};

// The processing half of a plug-in. Its setState and getState have the same signatures as
// IEditController's, so a class that derives from both overrides both pairs with one method each.
class IComponent : public IPluginBase {
public:
  static constexpr Uid kIid = Uid::FromWords(0xE831FF31, 0xF2D54301, 0x928EBBEE, 0x25697802);
  // Writes the 16 raw bytes of the controller's class id, which the host can then pass to the
  // factory's createInstance.
  virtual tresult getControllerClassId(char* classId) = 0;
  virtual tresult setIoMode(IoMode mode) = 0;
  virtual int32_t getBusCount(MediaType type, BusDirection dir) = 0;
  virtual tresult getBusInfo(MediaType type, BusDirection dir, int32_t index, BusInfo* bus) = 0;
  virtual tresult getRoutingInfo(RoutingInfo* inInfo, RoutingInfo* outInfo) = 0;
  virtual tresult activateBus(MediaType type, BusDirection dir, int32_t index, TBool state) = 0;
  virtual tresult setActive(TBool state) = 0;
  virtual tresult setState(IBStream* state) = 0;
  virtual tresult getState(IBStream* state) = 0;
};

// Not derived from IComponent: the host reaches it by asking the component through queryInterface.
class IAudioProcessor : public FUnknown {
public:
  static constexpr Uid kIid = Uid::FromWords(0x42043F99, 0xB7DA453C, 0xA569E79D, 0x9AAEC33D);
  // The arrays hold numIns and numOuts entries, one arrangement for each bus.
  virtual tresult setBusArrangements(SpeakerArrangement* inputs, int32_t numIns,
                                     SpeakerArrangement* outputs, int32_t numOuts) = 0;
  virtual tresult getBusArrangement(BusDirection dir, int32_t index,
                                    SpeakerArrangement* arrangement) = 0;
  virtual tresult canProcessSampleSize(int32_t symbolicSampleSize) = 0;
  virtual uint32_t getLatencySamples() = 0;
  // Comes before setActive turns the component on, so buffers can be sized for the announced
  // sample rate and block size.
  virtual tresult setupProcessing(ProcessSetup* setup) = 0;
  virtual tresult setProcessing(TBool state) = 0;
  // Runs on the host's audio thread under a deadline, so an implementation must not block.
  virtual tresult process(ProcessData* data) = 0;
  virtual uint32_t getTailSamples() = 0;
};

// The host's side of a controller. An edit by the user is bracketed: beginEdit, then performEdit
// for each new value, then endEdit with the same id, so the host can record it as one gesture.
class IComponentHandler : public FUnknown {
public:
  static constexpr Uid kIid = Uid::FromWords(0x93A0BEA3, 0x0BD045DB, 0x8E890B0C, 0xC1E46AC6);
  virtual tresult beginEdit(ParamID id) = 0;
  virtual tresult performEdit(ParamID id, ParamValue valueNormalized) = 0;
  virtual tresult endEdit(ParamID id) = 0;
  virtual tresult restartComponent(int32_t flags) = 0;
};

// Declared ahead for createView below.
class IPlugView;

// The editing half of a plug-in. Values cross this border normalized to the range 0 to 1; plain
// values appear only in the two conversion calls.
class IEditController : public IPluginBase {
public:
  static constexpr Uid kIid = Uid::FromWords(0xDCD7BBE3, 0x7742448D, 0xA874AACC, 0x979C759E);
  // Receives the state the component saved, so the controller can bring its parameters in line
  // with it.
  virtual tresult setComponentState(IBStream* state) = 0;
  virtual tresult setState(IBStream* state) = 0;
  virtual tresult getState(IBStream* state) = 0;
  virtual int32_t getParameterCount() = 0;
  virtual tresult getParameterInfo(int32_t paramIndex, ParameterInfo* info) = 0;
  // No length is passed; VST3 fixes the text buffer at 128 char16 units, the terminating zero
  // included.
  virtual tresult getParamStringByValue(ParamID id, ParamValue valueNormalized, char16* string) = 0;
  virtual tresult getParamValueByString(ParamID id, const char16* string,
                                        ParamValue* valueNormalized) = 0;
  virtual ParamValue normalizedParamToPlain(ParamID id, ParamValue valueNormalized) = 0;
  virtual ParamValue plainParamToNormalized(ParamID id, ParamValue plainValue) = 0;
  virtual ParamValue getParamNormalized(ParamID id) = 0;
  virtual tresult setParamNormalized(ParamID id, ParamValue value) = 0;
  virtual tresult setComponentHandler(IComponentHandler* handler) = 0;
  virtual IPlugView* createView(FIDString name) = 0;
};

// Derives from FUnknown and not from IEditController, so a controller inherits both and answers
// each id with a different pointer.
class IEditController2 : public FUnknown {
public:
  static constexpr Uid kIid = Uid::FromWords(0x7F4EFE59, 0xF3204967, 0xAC27A3AE, 0xAFB63038);
  virtual tresult setKnobMode(KnobMode mode) = 0;
  // With onlyCheck set, the call asks whether help exists and must not open it.
  virtual tresult openHelp(TBool onlyCheck) = 0;
  virtual tresult openAboutBox(TBool onlyCheck) = 0;
};

// Lets the host turn a MIDI controller on a bus and channel into changes of the parameter written
// to id.
class IMidiMapping : public FUnknown {
public:
  static constexpr Uid kIid = Uid::FromWords(0xDF0FF9F7, 0x49B74669, 0xB63AB732, 0x7ADBF5E5);
  virtual tresult getMidiControllerAssignment(int32_t busIndex, int16_t channel,
                                              CtrlNumber midiControllerNumber, ParamID* id) = 0;
};

// Links a component with its controller so that they can exchange messages; the host may put an
// object of its own between them.
class IConnectionPoint : public FUnknown {
public:
  static constexpr Uid kIid = Uid::FromWords(0x70A4156F, 0x6E6E4026, 0x989148BF, 0xAA60D8D1);
  virtual tresult connect(IConnectionPoint* other) = 0;
  virtual tresult disconnect(IConnectionPoint* other) = 0;
  virtual tresult notify(IMessage* message) = 0;
};

class IUnitInfo : public FUnknown {
public:
  static constexpr Uid kIid = Uid::FromWords(0x3D4BD6B5, 0x913A4FD2, 0xA886E768, 0xA5EB92C1);
  virtual int32_t getUnitCount() = 0;
  virtual tresult getUnitInfo(int32_t unitIndex, UnitInfo* info) = 0;
  virtual int32_t getProgramListCount() = 0;
  virtual tresult getProgramListInfo(int32_t listIndex, ProgramListInfo* info) = 0;
  virtual tresult getProgramName(ProgramListID listId, int32_t programIndex, char16* name) = 0;
  virtual tresult getProgramInfo(ProgramListID listId, int32_t programIndex,
                                 const char* attributeId, char16* attributeValue) = 0;
  virtual tresult hasProgramPitchNames(ProgramListID listId, int32_t programIndex) = 0;
  virtual tresult getProgramPitchName(ProgramListID listId, int32_t programIndex, int16_t midiPitch,
                                      char16* name) = 0;
  virtual UnitID getSelectedUnit() = 0;
  virtual tresult selectUnit(UnitID unitId) = 0;
  virtual tresult getUnitByBus(MediaType type, BusDirection dir, int32_t busIndex, int32_t channel,
                               UnitID* unitId) = 0;
  // The first argument is a program list id or a unit id, depending on what the data belongs to.
  virtual tresult setUnitProgramData(int32_t listOrUnitId, int32_t programIndex,
                                     IBStream* data) = 0;
};

class IHostApplication : public FUnknown {
public:
  static constexpr Uid kIid = Uid::FromWords(0x58E595CC, 0xDB2D4969, 0x8B6AAF8C, 0x36A664E5);
  virtual tresult getName(char16* name) = 0;
  // The ids are not const here, so a constant such as kIid.bytes needs a cast or a copy.
  virtual tresult createInstance(char* cid, char* iid, void** obj) = 0;
};

// One parameter's changes within one audio block; each point's offset counts samples from the
// block's start.
class IParamValueQueue : public FUnknown {
public:
  static constexpr Uid kIid = Uid::FromWords(0x01263A18, 0xED074F6F, 0x98C9D356, 0x4686F9BA);
  virtual ParamID getParameterId() = 0;
  virtual int32_t getPointCount() = 0;
  virtual tresult getPoint(int32_t index, int32_t* sampleOffset, ParamValue* value) = 0;
  virtual tresult addPoint(int32_t sampleOffset, ParamValue value, int32_t* index) = 0;
};

class IParameterChanges : public FUnknown {
public:
  static constexpr Uid kIid = Uid::FromWords(0xA4779663, 0x0BB64A56, 0xB44384A8, 0x466FEB9D);
  virtual int32_t getParameterCount() = 0;
  virtual IParamValueQueue* getParameterData(int32_t index) = 0;
  // Takes the id by address and reports the new queue's position through index.
  virtual IParamValueQueue* addParameterData(const ParamID* id, int32_t* index) = 0;
};

// getEvent fills a record supplied by the caller.
class IEventList : public FUnknown {
public:
  static constexpr Uid kIid = Uid::FromWords(0x3A2C4214, 0x346349FE, 0xB2C4F397, 0xB9695A44);
  virtual int32_t getEventCount() = 0;
  virtual tresult getEvent(int32_t index, Event* e) = 0;
  virtual tresult addEvent(Event* e) = 0;
};

class IAttributeList : public FUnknown {
public:
  static constexpr Uid kIid = Uid::FromWords(0x1E5F0AEB, 0xCC7F4533, 0xA2544011, 0x38AD5EE4);
  virtual tresult setInt(const char* id, int64_t value) = 0;
  virtual tresult getInt(const char* id, int64_t* value) = 0;
  virtual tresult setFloat(const char* id, double value) = 0;
  virtual tresult getFloat(const char* id, double* value) = 0;
  virtual tresult setString(const char* id, const char16* string) = 0;
  // sizeInBytes is the buffer's size in bytes, not in units.
  virtual tresult getString(const char* id, char16* string, uint32_t sizeInBytes) = 0;
  virtual tresult setBinary(const char* id, const void* data, uint32_t sizeInBytes) = 0;
  // Hands out a pointer to the stored bytes instead of filling a buffer, unlike getString.
  virtual tresult getBinary(const char* id, const void** data, uint32_t* sizeInBytes) = 0;
};

class ITimerHandler : public FUnknown {
public:
  static constexpr Uid kIid = Uid::FromWords(0x10BDD94F, 0x41424774, 0x821FAD8F, 0xECA72CA9);
  virtual void onTimer() = 0;
};

class IEventHandler : public FUnknown {
public:
  static constexpr Uid kIid = Uid::FromWords(0x561E65C9, 0x13A0496F, 0x813A2C35, 0x654D7983);
  // Called from the host's loop when the registered descriptor has something to read.
  virtual void onFDIsSet(int fd) = 0;
};

// The host's loop on its UI thread (Linux), found on the host context.
class IRunLoop : public FUnknown {
public:
  static constexpr Uid kIid = Uid::FromWords(0x18C35366, 0x97764F1A, 0x9C5B8385, 0x7A871389);
  virtual tresult registerEventHandler(IEventHandler* handler, int fd) = 0;
  // Takes no descriptor: the handler alone identifies what to remove.
  virtual tresult unregisterEventHandler(IEventHandler* handler) = 0;
  virtual tresult registerTimer(ITimerHandler* handler, TimerInterval milliseconds) = 0;
  virtual tresult unregisterTimer(ITimerHandler* handler) = 0;
};

// IPlugView and IPlugFrame name each other, so one must be declared ahead.
class IPlugFrame;

// The editor view a host embeds. Linux hosts ask for the platform type
// "X11EmbedWindowID" and pass their X11 window id as the parent.
class IPlugView : public FUnknown {
public:
  static constexpr Uid kIid = Uid::FromWords(0x5BC32507, 0xD06049EA, 0xA6151B52, 0x2B755B29);
  virtual tresult isPlatformTypeSupported(FIDString type) = 0;
  // What parent points to depends on type, so a view checks the type before using it.
  virtual tresult attached(void* parent, FIDString type) = 0;
  virtual tresult removed() = 0;
  virtual tresult onWheel(float distance) = 0;
  virtual tresult onKeyDown(char16 key, int16_t keyCode, int16_t modifiers) = 0;
  virtual tresult onKeyUp(char16 key, int16_t keyCode, int16_t modifiers) = 0;
  virtual tresult getSize(ViewRect* size) = 0;
  virtual tresult onSize(ViewRect* newSize) = 0;
  virtual tresult onFocus(TBool state) = 0;
  virtual tresult setFrame(IPlugFrame* frame) = 0;
  virtual tresult canResize() = 0;
  virtual tresult checkSizeConstraint(ViewRect* rect) = 0;
};

// The host's side of a view: the view asks it for a new size.
class IPlugFrame : public FUnknown {
public:
  static constexpr Uid kIid = Uid::FromWords(0x367FAF01, 0xAFA94693, 0x8D4DA2A0, 0xED0882A3);
  // The host answers an accepted request by calling the view's onSize.
  virtual tresult resizeView(IPlugView* view, ViewRect* newSize) = 0;
};

// Asked of a view: tells which parameter lies under a point, so the host can act on the control
// below the mouse.
class IParameterFinder : public FUnknown {
public:
  static constexpr Uid kIid = Uid::FromWords(0x0F618302, 0x215D4587, 0xA512073C, 0x77B9D383);
  virtual tresult findParameter(int32_t xPos, int32_t yPos, ParamID* resultTag) = 0;
};

class IPlugViewContentScaleSupport : public FUnknown {
public:
  static constexpr Uid kIid = Uid::FromWords(0x65ED9690, 0x8AC44525, 0x8AADEF7A, 0x72EA703F);
  // A factor of 1.5 means drawing at 150 percent.
  virtual tresult setContentScaleFactor(float factor) = 0;
};

// What a chosen entry of the host's context menu calls.
class IContextMenuTarget : public FUnknown {
public:
  static constexpr Uid kIid = Uid::FromWords(0x3CDF2E75, 0x85D34144, 0xBF86D36B, 0xD7C4894D);
  virtual tresult executeMenuItem(int32_t tag) = 0;
};

class IContextMenu : public FUnknown {
public:
  static constexpr Uid kIid = Uid::FromWords(0x2E93C863, 0x0C9C4588, 0x97DBECF5, 0xAD17817D);
  virtual int32_t getItemCount() = 0;
  virtual tresult getItem(int32_t index, IContextMenuItem& item, IContextMenuTarget** target) = 0;
  // The menu keeps a reference to the target.
  virtual tresult addItem(const IContextMenuItem& item, IContextMenuTarget* target) = 0;
  // An entry is identified by its item and target together, so pass the same pair as to addItem.
  virtual tresult removeItem(const IContextMenuItem& item, IContextMenuTarget* target) = 0;
  virtual tresult popup(int32_t x, int32_t y) = 0;
};

// Found on the component handler; makes the host's context menu of a view.
class IComponentHandler3 : public FUnknown {
public:
  static constexpr Uid kIid = Uid::FromWords(0x69F11617, 0xD26B400D, 0xA4B6B964, 0x7B6EBBAB);
  // The caller owns the menu's reference; null when the host makes none.
  virtual IContextMenu* createContextMenu(IPlugView* plugView, const ParamID* paramId) = 0;
};

// Asks obj for interface I; null when it has none. The caller owns the reference.
template <class I>
I* QueryInterface(FUnknown* obj) {
  void* found = nullptr;
  // A result other than kResultOk counts as a refusal, whatever was written to found.
  if (!obj || obj->queryInterface(I::kIid.bytes, &found) != kResultOk) return nullptr;
  return static_cast<I*>(found);
}

} // namespace vst3

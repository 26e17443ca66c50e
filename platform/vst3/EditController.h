#pragma once
// The edit-controller base classes: ComponentBase keeps the host context,
// EditController the parameter list and the host's component handler,
// EditControllerEx1 the unit selection. Their answers are the neutral ones a
// derived controller overrides where it has something to say. All on the
// host's main thread.

#include "platform/vst3/FObject.h"
#include "platform/vst3/VstParameters.h"

namespace vst3 {

class ComponentBase : public FObject, public IPluginBase, public IConnectionPoint {
public:
  tresult queryInterface(const char* iid, void** obj) override;
  uint32_t addRef() override { return FObject::addRef(); }
  uint32_t release() override { return FObject::release(); }
  const char* isA() const override { return "ComponentBase"; }
  bool isTypeOf(const char* name, bool askBaseClass = true) const override;

  // Keeps the context with a reference; kResultFalse when one is kept already.
  tresult initialize(FUnknown* context) override;
  // Drops the context.
  tresult terminate() override;

  tresult connect(IConnectionPoint* other) override;
  tresult disconnect(IConnectionPoint* other) override;
  tresult notify(IMessage* message) override;

  FUnknown* getHostContext() const { return mHostContext; }

protected:
  ~ComponentBase() override;

private:
  FUnknown* mHostContext = nullptr;
  IConnectionPoint* mPeer = nullptr;
};

class EditController : public ComponentBase, public IEditController, public IEditController2 {
public:
  tresult queryInterface(const char* iid, void** obj) override;
  uint32_t addRef() override { return FObject::addRef(); }
  uint32_t release() override { return FObject::release(); }
  const char* isA() const override { return "EditController"; }
  bool isTypeOf(const char* name, bool askBaseClass = true) const override;

  tresult initialize(FUnknown* context) override { return ComponentBase::initialize(context); }
  // Drops the component handler too.
  tresult terminate() override;

  tresult setComponentState(IBStream* state) override;
  tresult setState(IBStream* state) override;
  tresult getState(IBStream* state) override;
  int32_t getParameterCount() override { return parameters.getParameterCount(); }
  tresult getParameterInfo(int32_t paramIndex, ParameterInfo* info) override;
  tresult getParamStringByValue(ParamID id, ParamValue valueNormalized, char16* string) override;
  tresult getParamValueByString(ParamID id, const char16* string,
                                ParamValue* valueNormalized) override;
  ParamValue normalizedParamToPlain(ParamID id, ParamValue valueNormalized) override;
  ParamValue plainParamToNormalized(ParamID id, ParamValue plainValue) override;
  ParamValue getParamNormalized(ParamID id) override;
  // kResultFalse for an id not in the list.
  tresult setParamNormalized(ParamID id, ParamValue value) override;
  // Keeps the handler with a reference, releasing the one kept before.
  tresult setComponentHandler(IComponentHandler* handler) override;
  IPlugView* createView(FIDString name) override;

  // One process-wide knob mode, as hosts expect of every instance.
  tresult setKnobMode(KnobMode mode) override;
  tresult openHelp(TBool onlyCheck) override;
  tresult openAboutBox(TBool onlyCheck) override;

  static KnobMode getKnobMode();
  IComponentHandler* getComponentHandler() const { return mComponentHandler; }
  // Null for an id not in the list.
  virtual Parameter* getParameterObject(ParamID id) { return parameters.getParameter(id); }

protected:
  ~EditController() override;

  ParameterContainer parameters;

private:
  IComponentHandler* mComponentHandler = nullptr;
};

class EditControllerEx1 : public EditController, public IUnitInfo {
public:
  tresult queryInterface(const char* iid, void** obj) override;
  uint32_t addRef() override { return FObject::addRef(); }
  uint32_t release() override { return FObject::release(); }
  const char* isA() const override { return "EditControllerEx1"; }
  bool isTypeOf(const char* name, bool askBaseClass = true) const override;

  // One root unit without a program list; no program lists.
  int32_t getUnitCount() override { return 1; }
  tresult getUnitInfo(int32_t unitIndex, UnitInfo* info) override;
  int32_t getProgramListCount() override { return 0; }
  tresult getProgramListInfo(int32_t listIndex, ProgramListInfo* info) override;
  tresult getProgramName(ProgramListID listId, int32_t programIndex, char16* name) override;
  tresult getProgramInfo(ProgramListID listId, int32_t programIndex, const char* attributeId,
                         char16* attributeValue) override;
  tresult hasProgramPitchNames(ProgramListID listId, int32_t programIndex) override;
  tresult getProgramPitchName(ProgramListID listId, int32_t programIndex, int16_t midiPitch,
                              char16* name) override;
  UnitID getSelectedUnit() override { return mSelectedUnit; }
  tresult selectUnit(UnitID unitId) override;
  tresult getUnitByBus(MediaType type, BusDirection dir, int32_t busIndex, int32_t channel,
                       UnitID* unitId) override;
  tresult setUnitProgramData(int32_t listOrUnitId, int32_t programIndex, IBStream* data) override;

protected:
  ~EditControllerEx1() override = default;

private:
  UnitID mSelectedUnit = kRootUnitId;
};

} // namespace vst3

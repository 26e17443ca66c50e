/*
 * Gives plug-in controllers their default behaviour in three layers. Each queryInterface and
 * isTypeOf answers for its own layer and passes the rest to the one below, ending in FObject.
 * Parameter calls look the parameter up in the shared container and let it convert or store the
 * value, while calls with nothing to offer refuse and leave the caller's buffers as they are. The
 * host context and the component handler are held with references until terminate, replacement of
 * the handler, or destruction.
 */
#include "platform/vst3/EditController.h"

#include <atomic>

#include "core/threads/NHostCallScope.h"
#include "platform/vst3/NVst3Strings.h"

namespace vst3 {

namespace {
// Shared by all controllers in the process; atomic, so it can be read and written without a lock.
std::atomic<KnobMode> gKnobMode{0};
}

// -- ComponentBase -------------------------------------------------------------

// The host's objects are held and let go as calls into the host: the last
// reference may run the host's code.

ComponentBase::~ComponentBase() {
  // Covers an object deleted without terminate. After terminate the pointer is null and nothing is
  // released twice.
  const NHostCallScope call;
  if (mHostContext) mHostContext->release();
}

tresult ComponentBase::queryInterface(const char* iid, void** obj) {
  if (!obj) return kInvalidArgument;
  // The cast picks one interface part: the class has several FUnknown bases, so converting this
  // straight to FUnknown* would be ambiguous.
  if (IPluginBase::kIid.Matches(iid)) return Answer(static_cast<IPluginBase*>(this), obj);
  if (IConnectionPoint::kIid.Matches(iid)) return Answer(static_cast<IConnectionPoint*>(this), obj);
  return FObject::queryInterface(iid, obj);
}

bool ComponentBase::isTypeOf(const char* name, bool askBaseClass) const {
  return IsNamed(name, "ComponentBase") || (askBaseClass && FObject::isTypeOf(name, true));
}

tresult ComponentBase::initialize(FUnknown* context) {
  // A second initialize without terminate is refused, which keeps the first context's reference
  // from being lost. A null context is accepted but leaves the field null, so a later initialize
  // still succeeds.
  if (mHostContext) return kResultFalse;
  mHostContext = context;
  const NHostCallScope call;
  if (mHostContext) mHostContext->addRef();
  return kResultOk;
}

tresult ComponentBase::terminate() {
  const NHostCallScope call;
  if (mHostContext) mHostContext->release();
  // Cleared so that the destructor does not release again and initialize can be called anew.
  mHostContext = nullptr;
  return kResultOk;
}

tresult ComponentBase::connect(IConnectionPoint* other) {
  // One peer at a time: a second connect is refused until disconnect. The peer is stored without
  // adding a reference.
  if (!other || mPeer) return kResultFalse;
  mPeer = other;
  return kResultOk;
}

tresult ComponentBase::disconnect(IConnectionPoint* other) {
  // Only the peer that was connected can be disconnected; a different pointer leaves the link in
  // place.
  if (!other || other != mPeer) return kResultFalse;
  mPeer = nullptr;
  return kResultOk;
}

tresult ComponentBase::notify(IMessage* message) {
  (void)message;
  return kResultFalse;
}

// -- EditController ------------------------------------------------------------

EditController::~EditController() {
  // Runs before ComponentBase's destructor, so the handler is let go before the host context.
  const NHostCallScope call;
  if (mComponentHandler) mComponentHandler->release();
}

tresult EditController::queryInterface(const char* iid, void** obj) {
  if (!obj) return kInvalidArgument;
  if (IEditController::kIid.Matches(iid)) return Answer(static_cast<IEditController*>(this), obj);
  if (IEditController2::kIid.Matches(iid)) return Answer(static_cast<IEditController2*>(this), obj);
  return ComponentBase::queryInterface(iid, obj);
}

bool EditController::isTypeOf(const char* name, bool askBaseClass) const {
  return IsNamed(name, "EditController") || (askBaseClass && ComponentBase::isTypeOf(name, true));
}

tresult EditController::terminate() {
  // The handler goes first, while the host context is still held. With no handler set this returns
  // at once, so a repeated terminate does no harm here.
  setComponentHandler(nullptr);
  return ComponentBase::terminate();
}

tresult EditController::setComponentState(IBStream* state) {
  (void)state;
  return kNotImplemented;
}

tresult EditController::setState(IBStream* state) {
  (void)state;
  return kNotImplemented;
}

tresult EditController::getState(IBStream* state) {
  (void)state;
  return kNotImplemented;
}

tresult EditController::getParameterInfo(int32_t paramIndex, ParameterInfo* info) {
  // Looked up by position in the list, from 0 to the count less one, whereas the value calls below
  // take the parameter's id.
  const Parameter* parameter = parameters.getParameterByIndex(paramIndex);
  if (!parameter || !info) return kResultFalse;
  *info = parameter->getInfo();
  return kResultOk;
}

tresult EditController::getParamStringByValue(ParamID id, ParamValue valueNormalized,
                                              char16* string) {
  (void)id, (void)valueNormalized, (void)string;
  return kResultFalse;
}

tresult EditController::getParamValueByString(ParamID id, const char16* string,
                                              ParamValue* valueNormalized) {
  (void)id, (void)string, (void)valueNormalized;
  return kResultFalse;
}

ParamValue EditController::normalizedParamToPlain(ParamID id, ParamValue valueNormalized) {
  const Parameter* parameter = parameters.getParameter(id);
  // An unknown id gives the value back unchanged, so 0.25 stays 0.25. plainParamToNormalized does
  // the same in the other direction.
  return parameter ? parameter->toPlain(valueNormalized) : valueNormalized;
}

ParamValue EditController::plainParamToNormalized(ParamID id, ParamValue plainValue) {
  const Parameter* parameter = parameters.getParameter(id);
  return parameter ? parameter->toNormalized(plainValue) : plainValue;
}

ParamValue EditController::getParamNormalized(ParamID id) {
  const Parameter* parameter = parameters.getParameter(id);
  // An unknown id reads as 0.0, which the caller cannot tell from a parameter that stands at 0.
  return parameter ? parameter->getNormalized() : 0.0;
}

tresult EditController::setParamNormalized(ParamID id, ParamValue value) {
  Parameter* parameter = parameters.getParameter(id);
  if (!parameter) return kResultFalse;
  parameter->setNormalized(value);
  return kResultOk;
}

tresult EditController::setComponentHandler(IComponentHandler* handler) {
  // Setting the same handler again must change nothing: releasing it first could drop its last
  // reference before addRef is reached.
  if (handler == mComponentHandler) return kResultTrue;
  const NHostCallScope call;
  if (mComponentHandler) mComponentHandler->release();
  mComponentHandler = handler;
  if (mComponentHandler) mComponentHandler->addRef();
  return kResultTrue;
}

IPlugView* EditController::createView(FIDString name) {
  (void)name;
  // Null tells the host that there is no editor; a controller with a view overrides this.
  return nullptr;
}

tresult EditController::setKnobMode(KnobMode mode) {
  gKnobMode.store(mode);
  return kResultOk;
}

KnobMode EditController::getKnobMode() {
  return gKnobMode.load();
}

tresult EditController::openHelp(TBool onlyCheck) {
  (void)onlyCheck;
  return kResultFalse;
}

tresult EditController::openAboutBox(TBool onlyCheck) {
  (void)onlyCheck;
  return kResultFalse;
}

// -- EditControllerEx1 -----------------------------------------------------------

tresult EditControllerEx1::queryInterface(const char* iid, void** obj) {
  if (!obj) return kInvalidArgument;
  // Only the unit interface is new in this layer; the controller, connection and base ids are
  // found further down.
  if (IUnitInfo::kIid.Matches(iid)) return Answer(static_cast<IUnitInfo*>(this), obj);
  return EditController::queryInterface(iid, obj);
}

bool EditControllerEx1::isTypeOf(const char* name, bool askBaseClass) const {
  return IsNamed(name, "EditControllerEx1") ||
         (askBaseClass && EditController::isTypeOf(name, true));
}

tresult EditControllerEx1::getUnitInfo(int32_t unitIndex, UnitInfo* info) {
  // Index 0 is the only one, matching the count of 1 from getUnitCount.
  if (unitIndex != 0 || !info) return kResultFalse;
  info->id = kRootUnitId;
  // No parent marks this unit as the top of the tree.
  info->parentUnitId = kNoParentUnitId;
  CopyAscii(info->name, 128, "Root");
  info->programListId = kNoProgramListId;
  return kResultOk;
}

tresult EditControllerEx1::getProgramListInfo(int32_t listIndex, ProgramListInfo* info) {
  (void)listIndex, (void)info;
  return kResultFalse;
}

tresult EditControllerEx1::getProgramName(ProgramListID listId, int32_t programIndex,
                                          char16* name) {
  (void)listId, (void)programIndex, (void)name;
  return kResultFalse;
}

tresult EditControllerEx1::getProgramInfo(ProgramListID listId, int32_t programIndex,
                                          const char* attributeId, char16* attributeValue) {
  (void)listId, (void)programIndex, (void)attributeId, (void)attributeValue;
  return kResultFalse;
}

tresult EditControllerEx1::hasProgramPitchNames(ProgramListID listId, int32_t programIndex) {
  (void)listId, (void)programIndex;
  return kResultFalse;
}

tresult EditControllerEx1::getProgramPitchName(ProgramListID listId, int32_t programIndex,
                                               int16_t midiPitch, char16* name) {
  (void)listId, (void)programIndex, (void)midiPitch, (void)name;
  return kResultFalse;
}

tresult EditControllerEx1::selectUnit(UnitID unitId) {
  // The id is stored as given, without a check against the unit list, and getSelectedUnit returns
  // it.
  mSelectedUnit = unitId;
  return kResultOk;
}

tresult EditControllerEx1::getUnitByBus(MediaType type, BusDirection dir, int32_t busIndex,
                                        int32_t channel, UnitID* unitId) {
  (void)type, (void)dir, (void)busIndex, (void)channel, (void)unitId;
  return kResultFalse;
}

tresult EditControllerEx1::setUnitProgramData(int32_t listOrUnitId, int32_t programIndex,
                                              IBStream* data) {
  (void)listOrUnitId, (void)programIndex, (void)data;
  return kResultFalse;
}

} // namespace vst3

/*
 * Gives a plug-in object its three names from one argument and stores its parameters, settling the
 * key form on a copy of the context before it walks the list.
 */
#include "plugin/object/NPluginObject.h"

NPluginObject::NPluginObject(const NString& name)
    : mPluginName(name), mOwnName(name), mModuleName(name) {}

NPluginObject::~NPluginObject() = default;

void NPluginObject::Store(const NStoreContext& context) {
  NStoreContext own = context;
  own.StoreMark();
  StoreOwnParameters(own);
}

void NPluginObject::StoreOwnParameters(const NStoreContext& context) {
  NArray<NParameterBase*>& parameters = GetOwnParameters();
  for (int32_t i = 0; i < parameters.Count(); ++i)
    if (parameters[i]->StoresItself()) parameters[i]->Store(context, false);
}

/*
 * Reads or writes an object's own parameters through an XML element, whose marker attribute
 * decides on reading whether kHashKeys applies.
 */
#include "plugin/NPluginObject.h"

#include "core/NVariant.h"
#include "io/NXmlElement.h"

NPluginObject::NPluginObject(const NString& name)
    : mPluginName(name), mOwnName(name), mModuleName(name) {}

NPluginObject::~NPluginObject() = default;

void NPluginObject::Store(const NStoreContext& context) {
  static const NXmlKey kMarker("#");
  NXmlElement& element = *context.element;
  NStoreContext own = context;
  if (context.IsWriting()) {
    element.SetAttribute(kMarker, NVariant(true));
  } else {
    const bool marked = element.HasAttribute(kMarker) && element.GetAttribute().ToBool();
    // The element overrides the caller's flag: without a true marker, kHashKeys is cleared even if
    // the context had it set.
    own.flags =
        marked ? (own.flags | NStoreContext::kHashKeys) : (own.flags & ~NStoreContext::kHashKeys);
  }
  NArray<NParameterBase*>& parameters = GetOwnParameters();
  for (int32_t i = 0; i < parameters.Count(); ++i)
    if (parameters[i]->StoresItself()) parameters[i]->Store(own, false);
}

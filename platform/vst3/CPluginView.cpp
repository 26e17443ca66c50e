/*
 * Answers for IPlugView and the class's own name, and leaves other ids and, with askBaseClass, the
 * base name to FObject.
 */
#include "platform/vst3/CPluginView.h"

namespace vst3 {

tresult CPluginView::queryInterface(const char* iid, void** obj) {
  if (!obj) return kInvalidArgument;
  if (IPlugView::kIid.Matches(iid)) return Answer(static_cast<IPlugView*>(this), obj);
  return FObject::queryInterface(iid, obj);
}

bool CPluginView::isTypeOf(const char* name, bool askBaseClass) const {
  return IsNamed(name, "CPluginView") || (askBaseClass && FObject::isTypeOf(name, true));
}

} // namespace vst3

/*
 * Keeps the reference count and answers the FUnknown id and the root class name, where derived
 * lookups end.
 */
#include "platform/vst3/FObject.h"

#include <cstring>

namespace vst3 {

tresult FObject::queryInterface(const char* iid, void** obj) {
  if (!obj) return kInvalidArgument;
  if (FUnknown::kIid.Matches(iid)) return Answer(this, obj);
  *obj = nullptr;
  return kNoInterface;
}

uint32_t FObject::addRef() {
  return mRefCount.fetch_add(1) + 1;
}

uint32_t FObject::release() {
  // fetch_sub returns the old count, so 1 gives 0. The local is returned because Destroy may have
  // deleted the object.
  const uint32_t count = mRefCount.fetch_sub(1) - 1;
  if (count == 0) Destroy();
  return count;
}

bool FObject::isTypeOf(const char* name, bool askBaseClass) const {
  (void)askBaseClass;
  return IsNamed(name, "FObject");
}

bool FObject::IsNamed(const char* name, const char* className) {
  return name != nullptr && std::strcmp(name, className) == 0;
}

} // namespace vst3

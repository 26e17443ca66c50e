#pragma once
// The base of every object the library hands a VST3 host: one atomic
// reference count starting at 1, a class name and class checks. Further
// interfaces are parts of the same object; their queryInterface, addRef and
// release end in the object's own, so it has one identity and one count.
// Any thread may add and drop references.

#include <atomic>
#include <cstdint>

#include "platform/vst3/NVst3Interfaces.h"

namespace vst3 {

class FObject : public FUnknown {
public:
  FObject() = default;
  FObject(const FObject&) = delete;
  FObject& operator=(const FObject&) = delete;

  tresult queryInterface(const char* iid, void** obj) override;
  uint32_t addRef() override;
  // Ends the object (Destroy) when the count reaches 0.
  uint32_t release() override;

  virtual const char* isA() const { return "FObject"; }
  // The class's own name; with askBaseClass also its base classes' names.
  // False for a null name.
  virtual bool isTypeOf(const char* name, bool askBaseClass = true) const;
  bool isEqualInstance(const FObject* other) const { return other == this; }

protected:
  // Only release deletes.
  virtual ~FObject() = default;
  // The last reference gone: deletes the object. An object whose code
  // another thread still runs may leave its deletion to that thread.
  virtual void Destroy() { delete this; }
  // Sets *obj to part and adds a reference.
  tresult Answer(FUnknown* part, void** obj) {
    addRef();
    *obj = part;
    return kResultOk;
  }
  static bool IsNamed(const char* name, const char* className);

private:
  std::atomic<uint32_t> mRefCount{1};
};

} // namespace vst3

#pragma once
// One registered name of the GUI description and what it builds: an element
// type (a layout or a control made under a parent control) or a value type (a
// value object made from an element). The layouts and the plain controls
// build here; the other controls, and every value type, belong to the
// subsystems above, which install their creators by name in the creator
// table below (at start-up, before any description is read). An entry whose
// creator is not installed raises an NException naming it. GUI thread.

#include <cstdint>
#include <memory>

#include "text/strings/NString.h"

class NControl;
class NValue;
class NXmlElement;

class NGuiDescriptionType {
public:
  // Builds the element as a child (or layout) of parent; with addToLayout
  // set, a control joins parent's last layout.
  using ElementCreator = void (*)(NControl& parent, NXmlElement& element, bool addToLayout);
  // A new value object read from element, owned by the caller.
  using ValueCreator = std::unique_ptr<NValue> (*)(NXmlElement& element);

  // slot: the entry's place in the creator table of its family.
  NGuiDescriptionType(const NString& name, bool valueType, int32_t slot);
  virtual ~NGuiDescriptionType() = default;
  NGuiDescriptionType(const NGuiDescriptionType&) = delete;
  NGuiDescriptionType& operator=(const NGuiDescriptionType&) = delete;

  const NString& GetName() const { return mName; }
  bool IsValueType() const { return mValueType; }

  // Element types. Raises "No creator is installed for the GUI description
  // type "{0}"." when none is, and for a value type.
  void Create(NControl& parent, NXmlElement& element, bool addToLayout) const;
  // Value types; the same failure for a missing creator and an element type.
  std::unique_ptr<NValue> Create(NXmlElement& element) const;

private:
  [[noreturn]] void RaiseNoCreator() const;

  NString mName;
  bool mValueType;
  int32_t mSlot;
};

// A built-in value type's creator under its registered name.
struct NValueTypeCreator {
  const char* typeName;
  NGuiDescriptionType::ValueCreator create;
};

// The registered names in registration order: 48 element types (the ten
// layouts first, then the controls) and 30 value types.
namespace NGuiDescriptionNames {
constexpr int32_t kElementCount = 48;
constexpr int32_t kValueCount = 30;
extern const char* const kElements[kElementCount];
extern const char* const kValues[kValueCount];
} // namespace NGuiDescriptionNames

// The creators of the registered names, by name. The built-in layouts and
// plain controls, and the named value types (gui/bindings/NValueNamed.h), are there
// from the start; later subsystems add theirs.
namespace NGuiDescriptionCreators {

// Installs (or, with null, removes) the creator of a registered name of that
// family; false for a name the family does not register. "int" and "int32"
// share one creator. Not while descriptions are being read.
bool Install(const NString& name, NGuiDescriptionType::ElementCreator creator);
bool Install(const NString& name, NGuiDescriptionType::ValueCreator creator);

// Puts every built-in value creator (the number and named types) back in
// place of what was installed over it.
void RestoreBuiltInValueCreators();

NGuiDescriptionType::ElementCreator GetElementCreator(int32_t slot);
NGuiDescriptionType::ValueCreator GetValueCreator(int32_t slot);

} // namespace NGuiDescriptionCreators

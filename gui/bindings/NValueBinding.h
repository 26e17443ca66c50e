#pragma once
// What the builders here use of the value controls (value buttons,
// selectors, knobs) made from the GUI description's creators: binding the
// control to a value object after it is made. GUI thread.

#include <cstdint>
#include <memory>

class NValue;

class NValueBinding {
public:
  virtual ~NValueBinding() = default;

  // Binds the control to value (not owned; null: none) with the control's
  // option flags.
  virtual void BindValue(NValue* value, int32_t flags) = 0;
  // Lays the items out in a fixed grid of columns; controls without an item
  // grid ignore it.
  virtual void SetItemColumns(int32_t columns) { (void)columns; }

  // -- Owned values (NControl::AddKnob) -------------------------------------

  // Binds the control to value and takes it over: the control deletes it.
  // Raises "The control takes no value of its own." where it cannot.
  virtual void AdoptValue(std::unique_ptr<NValue> value);
};

#pragma once
// The editor's controls a multiparameter drives, as the least the GUI's
// controls implement: the item control that selects one of its items, the
// panel that holds its controls, and the item-order control filled from its
// Info text. GUI thread.

#include <cstdint>

#include "core/events/NEvent.h"
#include "params/parameters/NBoundControl.h"
#include "params/parameters/NParameterBase.h"
#include "text/strings/NString.h"

// A control whose integer value is the selected item.
class NMultiParameterItemControl {
public:
  virtual ~NMultiParameterItemControl() = default;
  virtual int32_t GetItem() const = 0;
  // The value and its changed mark; a repaint follows.
  virtual void SetItem(int32_t item) = 0;
  virtual void Invalidate() = 0;
};

// The layout control of the panel that holds a multiparameter's controls.
class NMultiParameterPanel {
public:
  virtual ~NMultiParameterPanel() = default;
  virtual void FitToContent(bool grow) = 0;
};

// An object the editor makes for each item of the item control.
class NMultiParameterItem {
public:
  virtual ~NMultiParameterItem() = default;
};

// A control that shows items in an order the user can change.
class NItemOrderControl : public NEventTarget {
public:
  virtual void SetItemCount(int32_t count) = 0;
  virtual void AddItem(const NString& caption, uint32_t colour) = 0;
  // One entry per item when the items are bound: the parameter or null.
  virtual void AddBoundParameter(NParameterBase* parameter) = 0;
  virtual void SetHelp(const NString& help) = 0;
  // Reads the order from the bound values.
  virtual void ReadValue() = 0;
  // A bound parameter changed.
  virtual void OnBoundValueChanged(NParameterEventData& data) = 0;
};

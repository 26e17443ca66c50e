#pragma once
// The parameter-lock list and its links as the plug-in core sees them.

#include <cstdint>

#include "plugin/children/NPluginLinkOwner.h"

struct NStoreContext;

// One link of the parameter-lock list: a target by name and registry index,
// and the part of its normalised range it may take.
class NPluginParameterLink {
public:
  virtual ~NPluginParameterLink() = default;
  virtual int32_t GetTargetIndex() const = 0;
  virtual bool IsEnabled() const = 0;
  virtual double GetMinimum() const = 0;
  virtual double GetMaximum() const = 0;
  // Finds the target's index again by its name; without a name the link is
  // disabled and false answered.
  virtual bool ResolveTarget() = 0;
};

// The links of a parameter-lock list, as the link subsystem keeps them.
class NPluginParameterLinkSet {
public:
  virtual ~NPluginParameterLinkSet() = default;
  virtual int32_t GetCount() const = 0;
  virtual NPluginParameterLink& GetLink(int32_t index) = 0;
  // Writes each link as a child "Parameter"; a load empties the set first
  // and reads the children into new links.
  virtual void StoreLinks(const NStoreContext& context) = 0;
  // Deletes every link.
  virtual void Clear() = 0;
};

// The parameters that keep their values while settings, presets or undo
// steps load.
class NPluginParamLock : public NPluginLinkOwner {
public:
  virtual void Store(const NStoreContext& context) = 0;
  // Nested: only the outermost hold remembers the locked values and only its
  // end puts them back.
  virtual void BeginHold() = 0;
  virtual void EndHold() = 0;
  virtual void ResolveTargets() = 0;
};

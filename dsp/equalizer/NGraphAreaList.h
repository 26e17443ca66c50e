#pragma once
// The list behind the equaliser graph's areas layer. Its areas are settings
// objects (params/sets/NGraphArea): the settings layer implements this list and
// installs its creator before any layer is made, so the layer owns and
// stores its areas without knowing their type.

#include "core/containers/NArray.h"

struct NStoreContext;
class NGraphArea;

class NGraphAreaList {
public:
  virtual ~NGraphAreaList() = default;

  virtual NPointerArray<NGraphArea>& Items() = 0;

  // The areas as "Item" sub-elements; a read replaces the list.
  virtual void Store(const NStoreContext& context) = 0;
};

using NGraphAreaListCreator = NGraphAreaList* (*)();

// Returns the creator installed before.
NGraphAreaListCreator InstallGraphAreaListCreator(NGraphAreaListCreator creator);

// A new list from the installed creator; NException when none is installed.
NGraphAreaList* CreateGraphAreaList();

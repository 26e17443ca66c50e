#pragma once
// The order of a caption's items: ascending by their caption order key
// (signed), equal keys keeping the order they had. GUI thread.

#include "core/containers/NArray.h"

class NWindowControl;

// Sorts in place through a scratch array on the heap; allocates nothing for
// fewer than two controls.
void SortControlsByOrder(NPointerArray<NWindowControl>& list);

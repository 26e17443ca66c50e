/*
 * Keeps the averaging units in one flat array indexed by kind and level, next to a duplicate-free
 * list of listeners. Adding and removing a listener take the graph's lock themselves, while
 * notifying walks the bare list and relies on its caller to hold that lock.
 */
#include "multiband/analyzer/NSpectrumGraph.h"

#include <algorithm>
#include <utility>

#include "core/threads/NScopedLock.h"

namespace {

bool Inside(int32_t kind, int32_t level) {
  return kind >= 0 && kind < NSpectrumGraph::kKinds && level >= 0 &&
         level < NSpectrumGraph::kLevels;
}

} // namespace

NSpectrumGraph::~NSpectrumGraph() {
  // A listener may remove itself while it hears of the end.
  const std::vector<NSpectrumGraphListener*> listeners = std::move(mListeners);
  // The loop runs over the moved list, so a removal from within the callback searches the emptied
  // member and cannot disturb the iteration.
  for (NSpectrumGraphListener* listener : listeners)
    listener->OnGraphDestroyed(*this);
}

NSpectrumAverager* NSpectrumGraph::GetUnit(int32_t kind, int32_t level) const {
  // With four kinds, kind 2 at level 3 is entry 2 + 4 * 3 = 14.
  return Inside(kind, level) ? mUnits[kind + kKinds * level].get() : nullptr;
}

void NSpectrumGraph::SetUnit(int32_t kind, int32_t level, std::unique_ptr<NSpectrumAverager> unit) {
  // The assignment destroys the unit held before, so pointers obtained earlier from GetUnit or
  // GetUnitsOfKind dangle.
  if (Inside(kind, level)) mUnits[kind + kKinds * level] = std::move(unit);
}

void NSpectrumGraph::GetUnitsOfKind(int32_t kind,
                                    const NSpectrumAverager* (&units)[kLevels]) const {
  for (int32_t level = 0; level < kLevels; ++level)
    units[level] = GetUnit(kind, level);
}

void NSpectrumGraph::AddListener(NSpectrumGraphListener& listener) {
  NScopedLock hold(mLock, true, true);
  if (std::find(mListeners.begin(), mListeners.end(), &listener) == mListeners.end())
    mListeners.push_back(&listener);
}

void NSpectrumGraph::RemoveListener(NSpectrumGraphListener& listener) {
  NScopedLock hold(mLock, true, true);
  std::erase(mListeners, &listener);
}

void NSpectrumGraph::NotifyListeners() noexcept {
  for (NSpectrumGraphListener* listener : mListeners)
    listener->OnGraphUpdated(*this);
}

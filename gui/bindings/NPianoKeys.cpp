/*
 * Creates piano keyboards through one creator pointer shared by the whole program.
 */
#include "gui/bindings/NPianoKeys.h"

#include "core/containers/NException.h"

namespace {

// The local static is initialised on first use, so a creator installed during another file's
// static initialisation is kept.
NPianoKeysCreator& InstalledCreator() {
  static NPianoKeysCreator creator = nullptr;
  return creator;
}

} // namespace

void InstallPianoKeysCreator(NPianoKeysCreator creator) {
  InstalledCreator() = creator;
}

NPianoKeys& CreatePianoKeys(NControl& parent, const NString& name, int32_t mode) {
  const NPianoKeysCreator creator = InstalledCreator();
  if (!creator)
    NException::Raise(NString("No creator is installed for the GUI description type \"piano\"."));
  return creator(parent, name, mode);
}

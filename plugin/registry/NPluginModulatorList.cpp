/*
 * Turns a zero-based index into a one-based name: 0 gives "Mod 1".
 */
#include "plugin/registry/NPluginModulatorList.h"

NString NPluginModulatorList::NameOf(int32_t index) {
  NString name("Mod ");
  name.Append(NString::FromInt(index + 1, 10, 0, u' '));
  return name;
}

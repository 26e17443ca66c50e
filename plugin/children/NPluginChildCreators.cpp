/*
 * Makes the shared creator table on the first call, its entries null.
 */
#include "plugin/children/NPluginChildCreators.h"

NPluginChildCreators& PluginChildCreators() {
  static NPluginChildCreators creators;
  return creators;
}

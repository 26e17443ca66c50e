/*
 * Hands out one shared table, constructed on the first call.
 */
#include "plugin/NPluginChildren.h"

NPluginChildCreators& PluginChildCreators() {
  static NPluginChildCreators creators;
  return creators;
}

/*
 * Holds the process's one creator table, made on the first call.
 */
#include "windows/NGuiCreators.h"

NGuiCreators& GuiCreators() {
  static NGuiCreators creators;
  return creators;
}

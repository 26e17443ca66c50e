/*
 * Holds the process's single table of display makers, created with empty entries on first use.
 */
#include "editor/NEditorDisplayCreators.h"

NEditorDisplayCreators& EditorDisplayCreators() {
  static NEditorDisplayCreators creators;
  return creators;
}

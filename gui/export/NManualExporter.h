#pragma once
// What a window needs of the manual's HTML exporter while it writes itself
// into the manual: the names of the windows already exported, the picture
// and nesting level its page is written with, and the page writer. The
// exporter itself is installed by the documentation code. GUI thread.

#include <cstdint>
#include <vector>

#include "text/strings/NString.h"

class NBitmap;
class NControl;

class NManualExporter {
public:
  virtual ~NManualExporter() = default;

  // The level of the page being written now.
  virtual int32_t GetPageLevel() const = 0;
  virtual void Write(const NString& html) = 0;
  // Writes control's page under name; subWindow marks a page written inside
  // another page's sub-window frame.
  virtual void WriteControlPage(NControl& control, const NString& name, bool subWindow) = 0;

  // While set, windows are reset and photographed before their page.
  static bool& ScreenshotsEnabled();

  // Sorted.
  std::vector<NString> ExportedWindows;
  // The window's picture while its page is written; null otherwise.
  NBitmap* Screenshot = nullptr;
  int32_t NestingLevel = 0;
};

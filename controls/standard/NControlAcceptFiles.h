#pragma once
// A control that files dropped from the desktop or a file manager land on:
// NControlAcceptFilesT<Control> adds OnFilesDropped, run at once with the
// list of absolute, normalised local paths while the drop is handled. The
// framework uses it over NButton: a push button that is clicked as usual and
// takes drops as well (a user that wants a click too connects to the
// button's OnClicked).
//
// Marking happens at construction: the control and its window carry the
// accepts-files flag, so the window registers for drops on its next paint.
// The paths belong to the drop and live only during the callback. GUI
// thread.

#include <vector>

#include "controls/standard/NButton.h"
#include "core/threads/NEntryGuard.h"
#include "core/events/NEvent.h"
#include "gui/controls/NControl.h"
#include "text/strings/NString.h"

struct NFilesDroppedEventData : NEventData {
  NControl* control = nullptr;
  const std::vector<NString>* paths = nullptr;
};

template <class Control>
class NControlAcceptFilesT : public Control {
public:
  NControlAcceptFilesT(NControl* parent, const NString& name)
      : Control(parent, name, NCaptionHandle()) {
    this->AcceptsFiles = true;
    if (!this->IsWindow() && this->Window) this->Window->AcceptsFiles = true;
  }

  // False, running nothing, for no paths or a control disabled in its tree;
  // else true after OnFilesDropped ran, connected or not. An exception that
  // escapes the run refuses the drop.
  bool AcceptFiles(const std::vector<NString>& paths) override {
    if (paths.empty() || !this->IsEnabledInTree()) return false;
    return NGuardedCall(
        "NControlAcceptFilesT::AcceptFiles",
        [&] {
          NFilesDroppedEventData data;
          data.source = this;
          data.control = this;
          data.paths = &paths;
          OnFilesDropped.ExecuteImmediately(data);
          return true;
        },
        [](NException&) { return false; }, false);
  }

  NEvent<NFilesDroppedEventData> OnFilesDropped;
};

using NFileDropButton = NControlAcceptFilesT<NButton>;

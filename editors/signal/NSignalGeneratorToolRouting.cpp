/*
 * Opens and closes tool windows held in the caller's slots, and carries generator edits to whoever
 * renders them. PostDeferredUpdate decides the road: when it returns false, the caller must render
 * the table itself. Both edit functions finish with NotifyEditor, after the generator has been
 * dealt with.
 */
#include "editors/signal/NSignalGeneratorToolRouting.h"

#include "gui/controls/NControl.h"
#include "signal/generator/NSignalGenerator.h"

namespace {

constexpr double kFullRandomness = 1.0;
constexpr double kSlightRandomness = 0.1;

bool IsOpen(const NControl& window) {
  return window.Size.Width > 0 && window.Size.Height > 0 && window.IsShownInTree();
}

void NotifyEditor(NControl& editor) {
  editor.Invalidate();
  editor.ExecuteOnChange();
}

// Posts the owner's coalesced update; false when nobody listens for it.
bool PostDeferredUpdate(NSignalGenerator& generator) {
  if (!generator.EditChanged.IsConnected()) return false;
  generator.PostEditChanged();
  return true;
}

} // namespace

void ToggleKeptToolWindow(std::unique_ptr<NControl>& slot, const NToolWindowMaker& make) {
  if (slot && IsOpen(*slot)) {
    slot->OnHide();
    return;
  }
  if (!slot) slot = make();
  slot->ShowWindow();
}

void ToggleRebuiltToolWindow(std::unique_ptr<NControl>& slot, const NToolWindowMaker& make) {
  // Read before the slot is emptied, since it decides afterwards whether this call was a close or
  // an open.
  const bool open = slot && IsOpen(*slot);
  if (slot) {
    // OnHide must run while the window still exists, because hiding saves its window state.
    slot->OnHide();
    slot.reset();
  }
  if (open) return;
  slot = make();
  slot->ShowWindow();
}

void DocumentToolWindow(NControl& window, NManualExporter& exporter, int32_t level) {
  window.DocumentAsSubWindow(exporter, NString(), level);
}

void RouteGeneratorEdit(NSignalGenerator& generator, NControl& editor) {
  bool deferred = false;
  if (generator.Owner && generator.Assignable) {
    // The flags are set before the post, so the update it triggers finds them. HarmonicsDirty is
    // cleared here, while RandomizeGeneratorHarmonics sets it because it renders a new spectrum.
    generator.TableDirty.store(true, std::memory_order_relaxed);
    generator.HarmonicsDirty.store(false, std::memory_order_relaxed);
    deferred = PostDeferredUpdate(generator);
  }
  if (!deferred) {
    generator.CommitEdit();
    generator.Update();
  }
  NotifyEditor(editor);
}

void RandomizeGeneratorHarmonics(NSignalGenerator& generator, NControl& editor, bool slight) {
  generator.Randomize(slight ? kSlightRandomness : kFullRandomness);
  // The spectrum is rendered from the new settings before the commit, so both are committed
  // together.
  generator.RenderHarmonics(generator.EditHarmonics);
  generator.CommitEdit();
  generator.TableDirty.store(true, std::memory_order_relaxed);
  generator.HarmonicsDirty.store(true, std::memory_order_relaxed);
  if (!PostDeferredUpdate(generator)) generator.Update();
  NotifyEditor(editor);
}

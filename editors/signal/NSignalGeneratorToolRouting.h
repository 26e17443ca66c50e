#pragma once
// How a signal generator editor opens its tool windows and how their edits
// reach the generator. A kept window (advanced settings, harmonics
// generator) is built once and then hidden and shown by the same command; a
// rebuilt one (step sequencer, custom shape editor) is deleted when hidden
// and built afresh from the generator's present data at every opening.
//
// An edit takes one of two roads. A generator whose owner drives its
// assignable settings gets it deferred: the table is marked dirty and the
// generator's EditChanged is posted coalesced, so several edits before the
// GUI timer drains the queue cost one update; with nobody listening to
// EditChanged the edit takes the other road. Any other generator commits
// the edit and renders it at once. Either way the editor then repaints and
// runs its change event, so its listeners hear of the edit. GUI thread.

#include <functional>
#include <memory>

class NControl;
class NManualExporter;
class NSignalGenerator;

using NToolWindowMaker = std::function<std::unique_ptr<NControl>()>;

// Hides the window in slot when it is laid out and shown (saving its
// window state), shows it again when it is not, and makes, keeps and shows
// one when there is none.
void ToggleKeptToolWindow(std::unique_ptr<NControl>& slot, const NToolWindowMaker& make);
// Hides and deletes the window in slot when it is laid out and shown; else
// deletes any hidden one, then makes, keeps and shows a new one.
void ToggleRebuiltToolWindow(std::unique_ptr<NControl>& slot, const NToolWindowMaker& make);
// Shows window, writes its page into the manual at level and hides it.
void DocumentToolWindow(NControl& window, NManualExporter& exporter, int32_t level);

// The edit road above, for an edit of generator made in editor or one of
// its tool windows.
void RouteGeneratorEdit(NSignalGenerator& generator, NControl& editor);
// New harmonics generator settings (amount 1, or 0.1 for a slight move),
// rendered into the edit spectrum and committed; the owner hears of them
// through the coalesced EditChanged (a generator nobody listens to renders
// its table at once); then the editor repaints and runs its change event.
void RandomizeGeneratorHarmonics(NSignalGenerator& generator, NControl& editor, bool slight);

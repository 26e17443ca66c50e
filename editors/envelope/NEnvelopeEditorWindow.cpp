/*
 * Edits the caller's envelope directly and keeps a copy to go back to. The copy is taken before
 * the graph editor and the buttons exist, so no edit can slip into it. Cancel copies it back under
 * the lock, then tells listeners and repaints; Ok needs no handler here, as the edits are already
 * in the envelope.
 */
#include "editors/envelope/NEnvelopeEditorWindow.h"

#include "controls/standard/NButton.h"
#include "controls/standard/NDialogButtons.h"
#include "controls/presetviews/NPresetBarControls.h"
#include "core/threads/NScopedLock.h"
#include "editor/dialogs/NDialogWindow.h"
#include "editors/envelope/NEnvelopeEditorGraph.h"
#include "editors/graph/NGraphEditor.h"

namespace {

constexpr int32_t kGraphMinimalSize = 400;
constexpr int32_t kOkIsDefault = 0;
constexpr int32_t kShowPresetName = 1;

constexpr const char* kGraphHelp = "<name>Graph editor</name> lets you edit the envelope graph.";

} // namespace

// mGraphInUse takes the address of mGraph before that member is constructed, which is fine because
// only the pointer is stored. BuildContents comes last: it needs the scales filled and the graph
// bound.
NEnvelopeEditorWindow::NEnvelopeEditorWindow(NControl& owner, const NString& name,
                                             const NString& caption, NEnvelope& envelope)
    : NControl(&DialogRootOf(owner), name), mEnvelope(envelope), mGraphInUse(&mGraph) {
  CreateWindow(DialogOwnerOf(owner), caption, true, {}, {}, false);
  SetEnvelopePercentScale(mXScale, envelope.MinX, envelope.MaxX);
  SetEnvelopePercentScale(mYScale, envelope.MinY, envelope.MaxY);
  mGraph.SetEnvelope(&envelope, false);
  BuildContents();
}

NEnvelopeEditorWindow::~NEnvelopeEditorWindow() = default;

void NEnvelopeEditorWindow::BuildContents() {
  {
    const NScopedLock hold = NScopedLock::NScopedLockOptional(mEnvelope.Lock, true, false);
    mOriginal.Assign(mEnvelope);
  }
  // Assign clears the parameter binding and sets Assignable: the copy keeps
  // the envelope's own, for the restore to bring them back.
  mOriginal.Assignable = mEnvelope.Assignable;
  // Only this one bit is merged in; the copy's other flags stay as Assign left them.
  mOriginal.EnvelopeFlags |= mEnvelope.EnvelopeFlags & kEnvelopePointParametersBound;
  mEnvelope.ChangedEvent.Connect(*this, &NEnvelopeEditorWindow::OnEnvelopeChanged);

  mEditor = new NGraphEditor(this, NString("EnvelopeEditorGraph"));
  mEditor->SetHelp(NString::FromAnsi(kGraphHelp));
  mEditor->AddLayer(*mGraphInUse, true);
  mEditor->MinClientSize = {kGraphMinimalSize, kGraphMinimalSize};
  mEditor->XScale = &mXScale;
  mEditor->YScale = &mYScale;
  // The client control decides whether the window can be resized.
  SetClientControl(mEditor);
  mEnvelope.AuxEvent.ConnectUnique(*this, &NEnvelopeEditorWindow::OnEnvelopeUpdated);

  mCancel = &AddOkCancelButtons(*this, kOkIsDefault, &mOk, NCaptionHandle(), NCaptionHandle());
  mCancel->OnClicked.Connect(*this, &NEnvelopeEditorWindow::OnCancelClicked);

  mPresets.SetTarget(mGraphInUse, NString("nenvelope"), this, NString());
  NPresetBarControls& bar = NPresetBarControls::For(*this);
  mPresets.CreatePresetBar(bar, kShowPresetName, true, true);
  mPresets.CreateClipboardButtons(bar);
}

// Must be called on the GUI thread with the envelope's lock free for an exclusive hold. The window
// keeps its copy, so a restore can be repeated.
void NEnvelopeEditorWindow::RestoreEnvelope() {
  {
    const NScopedLock hold = NScopedLock::NScopedLockOptional(mEnvelope.Lock, true, true);
    mEnvelope.Assign(mOriginal);
    // Has to follow Assign, which clears this bit and sets Assignable; set earlier, both would be
    // lost.
    mEnvelope.EnvelopeFlags |= mOriginal.EnvelopeFlags & kEnvelopePointParametersBound;
    mEnvelope.Assignable = mOriginal.Assignable;
    // Still inside the exclusive hold, so a reader that takes the lock does not meet restored
    // points before the update has run.
    mEnvelope.Update();
  }
  mEnvelope.BumpVersion();
  // Runs after the lock is released, so listeners are not called with the envelope held
  // exclusively.
  ExecuteOnChange();
  mEditor->Invalidate();
}

void NEnvelopeEditorWindow::OnCancelClicked(NControlEventData& data) {
  (void)data;
  RestoreEnvelope();
}

void NEnvelopeEditorWindow::OnEnvelopeUpdated(NEventData& data) {
  (void)data;
  mEditor->Invalidate();
}

void NEnvelopeEditorWindow::OnEnvelopeChanged(NEventData& data) {
  ForwardEnvelopeChange(*this, data);
}

#pragma once
// The edit dialog: asks the user for a text (a folder's or a preset's new
// name, a value typed by hand, a name with its description) or shows a long
// text for reading and copying. Three layouts (one line; several lines; one
// line over a multi-line information text) and two ways of running: modal,
// where the caller waits and gets the edited text back, and modeless, where
// the dialog stays open and hands the accepted text to its callbacks.
//
// Results: Ok ends the dialog with 1, Cancel, Escape and the close control
// with 2. Without a native window a modal run answers 2 at once and the
// caller's texts stay as they were. GUI thread.

#include <cstdint>
#include <memory>

#include "core/events/NEvent.h"
#include "core/memory/NRelocatable.h"
#include "gui/controls/NControl.h"
#include "gui/captions/NEntryPanelDialog.h"
#include "text/strings/NCharFilter.h"
#include "text/strings/NString.h"

class NButton;
class NEdit;
class NPanel;

// What a modeless dialog's acceptance carries: the dialog as source and the
// main edit's text.
struct NTextAcceptedData : NEventData {
  NString text;
};
template <>
struct NIsRelocatable<NTextAcceptedData> : std::true_type {};

// Also the value-by-text dialog the entry panels are built into: their
// content goes into the empty panel below the edits.
class NEditDialog : public NControl, public NEntryPanelDialog {
public:
  enum class Layout : int32_t { OneLine = 0, MultiLine = 1, WithInformation = 2 };

  // A hidden top-level window named windowName (the key of its saved state),
  // titled title (no caption bar when empty), owned by parent's window (by no
  // window when parent is the module root). The main edit "Editor" holds
  // text, filtered by filter; masked shows it as "#" characters. With
  // withCancel a Cancel button follows Ok. readOnly makes the main edit
  // read-only and the dialog at least a quarter of the work area wide; else
  // the text is selected whole. The main edit is focused; under a parent
  // that is no window the dialog is placed at the mouse pointer beside it.
  NEditDialog(NControl& parent, const NString& windowName, const NString& title,
              const NString& text, bool withCancel, const NCharFilter& filter, bool masked,
              Layout layout, bool readOnly);
  // Unhooks every callback of OnTextAccepted from its target.
  ~NEditDialog() override;

  // Runs the base's close notification, then, when the dialog closed with
  // Ok, OnTextAccepted at once with the main edit's text; an exception of a
  // callback goes no further.
  void NotifyClosed() override;

  NEdit& GetMainEdit() const { return *mMainEdit; }
  // Null outside the layout with information.
  NEdit* GetInformationEdit() const { return mInformationEdit; }
  NButton& GetOkButton() const { return *mOk; }
  // Null without a Cancel button.
  NButton* GetCancelButton() const { return mCancel; }
  // The empty panel below the edits, for callers that add to the dialog.
  NPanel& GetPanel() const { return *mPanel; }

  // -- The entry panels' dialog --
  NString GetEditText() const override;
  void SetEditText(const NString& text) override;
  NControl& GetContentControl() override;
  NControl& GetDialogControl() override { return *this; }
  void CloseWithResult(int32_t result) override { EndModal(result); }

  // -- Modal runs (each true when closed with Ok; the texts are then
  //    replaced by the edits') --

  // "EditDialog": one line.
  static bool Run(NControl& parent, const NString& title, NString& text, bool withCancel = true,
                  const NCharFilter& filter = AnyCharFilter, bool masked = false);
  // "EditDialogMultiLine": several lines.
  static bool RunMultiLine(NControl& parent, const NString& title, NString& text,
                           bool withCancel = true, const NCharFilter& filter = AnyCharFilter,
                           bool masked = false);
  // "EditDialogWithInfo": text in one line over information in several,
  // captioned informationCaption.
  static bool RunWithInfo(NControl& parent, const NString& title, NString& text,
                          const NString& informationCaption, NString& information,
                          bool withCancel = true, const NCharFilter& filter = AnyCharFilter,
                          bool masked = false);
  // "EditDialogMultiLine", read-only, Ok alone.
  static void ShowText(NControl& parent, const NString& title, const NString& text);

  // -- Modeless --

  // The one-line "EditDialog" shown without waiting, with callback connected
  // to OnTextAccepted; the caller keeps and deletes it. Closing it only ends
  // its window; Ok fires the callback during the close notification.
  static std::unique_ptr<NEditDialog>
  Open(NControl& parent, const NString& title, const NString& text, const NEventCallback& callback,
       bool withCancel = true, const NCharFilter& filter = AnyCharFilter, bool masked = false);

  // The accepted text of a modeless dialog, with the dialog as source.
  NEvent<NTextAcceptedData> OnTextAccepted;

private:
  NButton* mOk = nullptr;
  NButton* mCancel = nullptr;
  NPanel* mPanel = nullptr;
  NEdit* mMainEdit = nullptr;
  NEdit* mInformationEdit = nullptr;
};

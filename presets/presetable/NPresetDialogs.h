#pragma once
// The dialogs the preset system asks the GUI for. One answerer serves the
// process; the GUI installs its own, and until then every dialog reads as
// cancelled (and an error or a message goes to the system message box), so
// nothing headless ever waits for a user.

#include <cstdint>
#include <functional>
#include <memory>

#include "text/strings/NString.h"

class NValue;
class NValueTypeInfo;

// What the file selection window of an export or an import asks and answers.
struct NPresetFileSelection {
  // Asked.
  NString identifier; // the window is named "File_" + identifier
  bool saveMode = false;
  NString title;
  NString filterName;
  NString filterExtension;
  NString fileName;
  int32_t options = 0;
  // With a caption, a multi-line edit in the window's extra area.
  NString extraName;
  NString extraCaption;
  int32_t extraMinHeight = 0;
  // Answered: the chosen folder, the file name (the filter's extension
  // appended when needed) and the extra edit's text.
  NString folder;
  NString chosenName;
  NString extraText;
};

// What a value's text-entry dialog asks: shown without waiting, it answers
// through its confirmation callback.
struct NValueEditRequest {
  NString windowName; // "ValueByText" or "EditDialog"
  NString prompt;
  NString text; // the initial text
  int32_t option = 0;
  // The units the entry may hold; null takes any text.
  const NValueTypeInfo* type = nullptr;
  // Placed at the pointer beside the parent control.
  bool atCursor = false;
  // The value whose tools the dialog offers beside the edit field (a
  // frequency's piano, say); null: none.
  NValue* toolValue = nullptr;
};

// A dialog shown without waiting. Destroying it closes the dialog; its
// confirmation never runs afterwards.
class NShownDialog {
public:
  virtual ~NShownDialog() = default;
};

class NPresetDialogs {
public:
  virtual ~NPresetDialogs() = default;

  // The edit dialog with a second, labelled information field over parent.
  // name and information hold the proposals and receive what the user left
  // in the fields; false when the dialog was cancelled.
  virtual bool EditWithInformation(void* parent, const NString& prompt, NString& name,
                                   const NString& informationLabel, NString& information);
  // The one-line edit dialog; text holds the proposal and receives the entry.
  virtual bool Edit(void* parent, const NString& prompt, NString& text);
  // The same with a multi-line field.
  virtual bool EditMultiLine(void* parent, const NString& prompt, NString& text);
  // A modal error box with the caption "Error".
  virtual void ShowError(void* parent, const NString& message);
  // A Yes/No box over a markup question; true for Yes.
  virtual bool AskQuestion(void* parent, const NString& question, bool defaultIsYes);
  // An information box with the caption "Information".
  virtual void ShowInformation(void* parent, const NString& message);
  // Three buttons with the results 1, 2 and 3; defaultIndex (from 0) is the
  // default button. Returns the pressed button's result.
  virtual int32_t Choose(void* parent, const NString& question, const NString& first,
                         const NString& second, const NString& third, int32_t defaultIndex);
  // The file selection window, run modally; its result (1 for OK).
  virtual int32_t SelectFile(void* parent, NPresetFileSelection& selection);
  // -- Value text entry ------------------------------------------------------

  // The one-line value dialog over parent, shown without waiting; confirmed
  // runs with the entered text when the user confirms. Null when no dialog
  // was shown (headless: cancelled, confirmed never runs).
  virtual std::unique_ptr<NShownDialog> EditValue(void* parent, const NValueEditRequest& request,
                                                  std::function<void(const NString&)> confirmed);

  // The busy cursor over a long action; each Begin is followed by one End.
  virtual void BeginWaitCursor() {}
  virtual void EndWaitCursor() {}

  // The answerer in force (the headless one unless another was installed).
  static NPresetDialogs& Get();
  // Installs dialogs (null restores the headless one); returns the previous.
  static NPresetDialogs* Install(NPresetDialogs* dialogs);
};

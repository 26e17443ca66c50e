/*
 * Replaces the program's dialogs so that tests run without a user: each call records what would
 * have been shown and takes its answer from the front of a queue. A test fills the queues before
 * it presses a button and reads the records afterwards. An answer is used once, and an empty queue
 * stands for cancel, No or the default choice. Recorded texts join their parts with a bar so that
 * one comparison checks them all.
 */
#pragma once
// Dialogs that answer from a script, installed for one test's life.

#include <string>
#include <vector>

#include "TestText.h"
#include "presets/presetable/NPresetDialogs.h"

class PresetDialogScript : public NPresetDialogs {
public:
  // One answer of the edit dialog: the fields as the user leaves them, or
  // cancel.
  struct Answer {
    bool confirm;
    std::string name;
    std::string information;
  };

  // Install hands back the dialogs that were active, and the destructor restores them. Scripts
  // that overlap must therefore end in the reverse order of their creation.
  PresetDialogScript() { mPrevious = NPresetDialogs::Install(this); }
  ~PresetDialogScript() override { NPresetDialogs::Install(mPrevious); }

  bool EditWithInformation(void*, const NString& prompt, NString& name, const NString& label,
                           NString& information) override {
    shownNames.push_back(Printable(name));
    shownInformation.push_back(Printable(information));
    prompts.push_back(Printable(prompt) + "|" + Printable(label));
    // The call is recorded before this, so a test can check a dialog that it leaves unanswered.
    // The caller's texts stay as they were.
    if (answers.empty()) return false;
    const Answer answer = answers.front();
    answers.erase(answers.begin());
    // The fields are written even when the answer is a cancel, as a user may type and then cancel.
    // The caller must go by the result.
    name = NString::FromAnsi(answer.name.c_str());
    information = NString::FromAnsi(answer.information.c_str());
    return answer.confirm;
  }

  bool Edit(void* parent, const NString& prompt, NString& text) override {
    parents.push_back(parent);
    return Answered(prompt, text);
  }
  bool EditMultiLine(void*, const NString& prompt, NString& text) override {
    return Answered(prompt, text);
  }
  void ShowError(void* parent, const NString& message) override {
    parents.push_back(parent);
    errors.push_back(Printable(message));
  }
  bool AskQuestion(void* parent, const NString& question, bool) override {
    parents.push_back(parent);
    questions.push_back(Printable(question));
    return Next(yes, false);
  }
  void ShowInformation(void*, const NString& message) override {
    messages.push_back(Printable(message));
  }
  int32_t Choose(void*, const NString& question, const NString&, const NString&, const NString&,
                 int32_t defaultIndex) override {
    questions.push_back(Printable(question));
    // Answers count from 1 while defaultIndex counts from 0, so with no answer left a default
    // index of 0 returns 1.
    return Next(choices, defaultIndex + 1);
  }
  int32_t SelectFile(void*, NPresetFileSelection& selection) override {
    selections.push_back(Printable(selection.identifier) + "|" + Printable(selection.title) + "|" +
                         std::to_string(selection.options) + "|" +
                         Printable(selection.extraCaption));
    filters.push_back(std::string(selection.saveMode ? "save|" : "open|") +
                      Printable(selection.filterName) + "|" + Printable(selection.filterExtension));
    // 0 means cancelled, and the selection is left untouched.
    if (files.empty()) return 0;
    const File file = files.front();
    files.erase(files.begin());
    selection.folder = NString::FromAnsi(file.folder.c_str());
    selection.chosenName = NString::FromAnsi(file.name.c_str());
    selection.extraText = NString::FromAnsi(file.extra.c_str());
    return file.result;
  }

  void BeginWaitCursor() override {
    ++waitCursors;
    ++waitDepth;
  }
  // Only the depth goes down. After balanced calls it is 0, while waitCursors still tells how many
  // were begun.
  void EndWaitCursor() override { --waitDepth; }

  // One answer of the file selection window.
  struct File {
    // Returned to the caller as it is; 0 is also what an empty queue gives.
    int32_t result;
    std::string folder;
    std::string name;
    std::string extra;
  };

  std::vector<Answer> answers;
  // The one-line and multi-line edits take answers' names.
  std::vector<bool> yes;
  std::vector<int32_t> choices;
  std::vector<File> files;
  std::vector<std::string> errors;
  // Holds the texts of both AskQuestion and Choose, in the order they were asked.
  std::vector<std::string> questions;
  std::vector<std::string> messages;
  std::vector<std::string> selections;
  std::vector<std::string> filters; // "save" or "open", the filter's name and extension
  int32_t waitCursors = 0;          // busy cursors begun
  int32_t waitDepth = 0;            // begun and not yet ended
  std::vector<std::string> shownNames;
  std::vector<std::string> shownInformation;
  std::vector<std::string> prompts;
  std::vector<void*> parents; // of the one-line edits, questions and errors

private:
  template <class T>
  static T Next(std::vector<T>& queue, T fallback) {
    if (queue.empty()) return fallback;
    // Copied out before the erase. For the queue of bools, front() gives a proxy into the vector,
    // which the conversion to T turns into a plain value.
    const T value = queue.front();
    queue.erase(queue.begin());
    return value;
  }

  // Serves the one-line and the multi-line edit. Both record the text as proposed, before the
  // answer overwrites it.
  bool Answered(const NString& prompt, NString& text) {
    prompts.push_back(Printable(prompt) + "|" + Printable(text));
    if (answers.empty()) return false;
    const Answer answer = answers.front();
    answers.erase(answers.begin());
    text = NString::FromAnsi(answer.name.c_str());
    return answer.confirm;
  }

  // Not owned; it must outlive this script, which installs it again at the end.
  NPresetDialogs* mPrevious = nullptr;
};

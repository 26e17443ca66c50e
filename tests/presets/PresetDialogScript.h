#pragma once
// Dialogs that answer from a script, installed for one test's life.

#include <string>
#include <vector>

#include "TestText.h"
#include "presets/NPresetDialogs.h"

class PresetDialogScript : public NPresetDialogs {
public:
  // One answer of the edit dialog: the fields as the user leaves them, or
  // cancel.
  struct Answer {
    bool confirm;
    std::string name;
    std::string information;
  };

  PresetDialogScript() { mPrevious = NPresetDialogs::Install(this); }
  ~PresetDialogScript() override { NPresetDialogs::Install(mPrevious); }

  bool EditWithInformation(void*, const NString& prompt, NString& name, const NString& label,
                           NString& information) override {
    shownNames.push_back(Printable(name));
    shownInformation.push_back(Printable(information));
    prompts.push_back(Printable(prompt) + "|" + Printable(label));
    if (answers.empty()) return false;
    const Answer answer = answers.front();
    answers.erase(answers.begin());
    name = NString::FromAnsi(answer.name.c_str());
    information = NString::FromAnsi(answer.information.c_str());
    return answer.confirm;
  }

  std::vector<Answer> answers;
  std::vector<std::string> shownNames;
  std::vector<std::string> shownInformation;
  std::vector<std::string> prompts;

private:
  NPresetDialogs* mPrevious = nullptr;
};

#pragma once
// The file components on the headless window system over a private folder
// tree: a window to put them in, files and folders made by name, and an
// answerer that ends the next modal window shown over a window by pressing
// its button of a given caption (typing a text into its edit first), noting
// the message it showed.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "controls/standard/NButton.h"
#include "controls/editing/NEdit.h"
#include "gui/WindowedControlFixture.h"
#include "io/TestFolder.h"
#include "text/strings/NString.h"

inline NString Text(const std::string& text) {
  return NString::FromAnsi(text.c_str());
}

// Ends modal windows shown over owner while it lives, one answer each, in
// the order given: a button that ends its window ends it with its result,
// any other runs its click; a window with no button of the caption is
// cancelled.
class ModalAnswers {
public:
  // typed[i] goes into the i-th window's first edit before its button is
  // pressed; "name=text" puts text into the edit named name.
  ModalAnswers(NControl& owner, std::vector<std::string> captions,
               std::vector<std::string> typed = {});
  ~ModalAnswers();
  ModalAnswers(const ModalAnswers&) = delete;
  ModalAnswers& operator=(const ModalAnswers&) = delete;

  // What each answered window showed: its title, then the texts of its
  // static controls, joined by " | ".
  std::vector<std::string> shown;

private:
  static void OnTimer(uintptr_t id) noexcept;
  void Answer(NControl& window);

  NControl& mOwner;
  std::vector<std::string> mCaptions;
  std::vector<std::string> mTyped;
  size_t mNext = 0;
  uintptr_t mTimerWindow = 0;
};

class FileTest : public WindowedControlTest {
protected:
  void SetUp() override;

  // Creates the files (empty) and folders ("a/" ends a folder) below the
  // private folder.
  void MakeTree(const std::vector<std::string>& entries) const;
  bool Exists(const std::string& name) const { return std::filesystem::exists(folder / name); }
  NString PathOf(const std::string& name) const { return Text(folder / name); }
  NString Root() const { return PathOf("root"); }
  // A shown window with a native window to hold controls.
  NControl& MakeHost();

  TestFolder folder;
};

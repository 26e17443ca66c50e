/*
 * Builds a push button whose caption is markup made from a title and a description, and hands it
 * over once the caption is complete.
 */
#include "editors/graph/NDescriptionButton.h"

#include <memory>

#include "markup/NMarkupCaption.h"
#include "markup/NMarkupText.h"
#include "text/format/NFormat.h"

NButton* CreateDescriptionButton(NControl* parent, const NString& name, const char* title,
                                 const char* description) {
  auto markup = std::make_unique<NMarkupText>();
  markup->SetText(NFormat(NString("<p><b>{0}</b><p>{1}"))
                      .Arg(NString::FromAnsi(title))
                      .Arg(NString::FromAnsi(description))
                      .GetText());
  // The unique_ptr holds the button until its caption is set, so an exception on the way deletes
  // it again.
  auto button = std::make_unique<NButton>(parent, name, NCaptionHandle());
  button->SetCaption(
      NCaptionHandle::FromMarkup(std::make_unique<NMarkupCaption>(std::move(markup))));
  // The button centres its captions; the text's lines start at the left.
  button->CaptionHandle.Edit().Alignment = 0x01;
  return button.release();
}

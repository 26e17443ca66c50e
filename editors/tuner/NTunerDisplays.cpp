/*
 * Turns an element's request into an NTunerControl under the editor: notes first, then the view
 * flags, then the feed switches. InstallTunerDisplays registers this as the tuner creator,
 * ignoring the element and the image cache.
 */
#include "editors/tuner/NTunerDisplays.h"

#include <algorithm>

#include "editors/tuner/NTunerControl.h"

NTunerDisplayParts MakeTunerDisplay(NControl& editor, const NTunerDisplayRequest& request) {
  auto* control = new NTunerControl(&editor, NString("Tuner"));
  NTunerSettings& settings = control->GetSettings();
  const int32_t notes = std::clamp(request.noteCount, 0, NTunerDisplayRequest::kMaxNotes);
  for (int32_t i = 0; i < notes; ++i)
    settings.Note[i] = request.notes[i];
  control->GetMultiTuner().ApplySettings();
  uint8_t flags = control->DisplayFlags;
  flags = request.polyTuner ? flags & ~NTunerDisplay::kMultiStringOff
                            : flags | NTunerDisplay::kMultiStringOff;
  control->DisplayFlags = (flags & ~NTunerDisplay::kColumns) | NTunerDisplay::kOwnFonts;
  // Must follow the flags: the control reads kMultiStringOff here to decide whether the second
  // analyser is fed.
  control->OnSettingsChanged();
  return {control, control};
}

void InstallTunerDisplays() {
  EditorDisplayCreators().tuner = [](NControl& editor, NXmlElement&, NImageCache*,
                                     const NTunerDisplayRequest& request) {
    return MakeTunerDisplay(editor, request);
  };
}

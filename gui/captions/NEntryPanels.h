#pragma once
// The entry panels of the value-by-text dialog, all named "NoteToFrequency":
// a piano with a reference tuning and octave buttons for frequencies, a
// note-length selector with a tap button for times, and a piano alone for
// notes. A panel never changes the value: it writes the dialog's edit field,
// which the dialog applies when it is accepted. Each panel is built under
// the dialog's content control, which owns it from then on, together with
// the rows the panel adds to it. Their controls come from the GUI
// description's creators; a missing one raises its NException. GUI thread.

#include <cstdint>

#include "gui/controls/NControl.h"
#include "params/units/NValueFrequency.h"
#include "params/values/NValueList.h"

class NEntryPanelDialog;
class NPianoKeys;
class NXmlElement;

// Installs the three panels as the value objects' tool windows: frequency
// values open NNoteToFrequencyPanel, time values NTempoSyncPanel, note values
// NNotePickerPanel. A control that is no entry-panel dialog gets none.
void InstallEntryPanels();

// What the three panels share: the control part and the dialog.
class NEntryPanel : public NControl {
protected:
  // Named "NoteToFrequency" under the dialog's content control: no tab stop,
  // part of its parent, its parent's help, a help root, style element 0.
  explicit NEntryPanel(NEntryPanelDialog& dialog);
  // A new top strip on the content control that holds the panel.
  void PlaceOnContent();

  NEntryPanelDialog& Dialog;
};

class NNoteToFrequencyPanel : public NEntryPanel {
public:
  // 12 / ln 2: keys per natural-log unit of frequency.
  static constexpr double kKeysPerLogUnit = 17.31234049066756;
  static constexpr int32_t kTuningKey = 69;

  // min and max: the value's range in hertz, which the panel leaves to the
  // dialog.
  NNoteToFrequencyPanel(NEntryPanelDialog& dialog, double min, double max);
  ~NNoteToFrequencyPanel() override;

  // The edit field's frequency: a number, times 1000 with "kHz" anywhere
  // (case ignored), clamped to 0.00001..20000 (a text without a number
  // gives the lower end, one that reads as no number the upper).
  double GetFrequency() const;
  void LoadWindowState(NXmlElement& element) override;

  // Piano: writes the pressed key's frequency at the tuning.
  void OnKey(NControlEventData& data);
  // Octave buttons: doubles or halves the edit field's frequency (unclamped).
  void OnOctave(NControlEventData& data);
  // The tuning button is going.
  void OnTuningButtonDestroyed(NControlEventData& data);

  NValueFrequency Tuning;

private:
  void HighlightEditedKey();
  NControl& AddOctaveButton(NLayout& layout, const char* text, int32_t direction);

  NPianoKeys& mPiano;
  NControl* mTuningButton = nullptr;
};

class NTempoSyncPanel : public NEntryPanel {
public:
  static constexpr int32_t kLengthCount = 39;
  static constexpr int32_t kDefaultLength = 16; // "1/4"
  // Taps further apart start a new series; closer ones count as one.
  static constexpr int32_t kSeriesGap = 2000;
  static constexpr int32_t kSameTap = 10;

  explicit NTempoSyncPanel(NEntryPanelDialog& dialog);
  ~NTempoSyncPanel() override;

  // Writes the selected note length in milliseconds at the host's tempo;
  // nothing for a tempo that is not finite and above 0, or no selection.
  void OnSync(NControlEventData& data);
  // Writes the mean interval of the current tap series, "{n} ms".
  void OnTap(NControlEventData& data);
  // The selector is going.
  void OnSelectorDestroyed(NControlEventData& data);

  NValueList SyncLength;

private:
  NControl* mSelector = nullptr;
  bool mTapSeries = false;
  uint32_t mFirstTap = 0;
  uint32_t mLastTap = 0;
  int32_t mTapIntervals = 0;
};

// The note value's panel, the note window: a piano whose highlighted key
// follows the edit field's note.
class NNotePickerPanel : public NEntryPanel {
public:
  explicit NNotePickerPanel(NEntryPanelDialog& dialog);

  // The leading integer of the edit field (an optional '-', then digits; none
  // gives 0), clamped to the piano's keys, becomes the highlighted key, kept
  // in view; the piano's key is not saved with the window.
  void ApplyNoteText();
  void LoadWindowState(NXmlElement& element) override;
  // Writes the highlighted key as "{number} ({note name})".
  void OnPianoKeyChanged(NControlEventData& data);

private:
  NPianoKeys& mPiano;
};

#pragma once
// The makers of the editor's measuring displays: the spectrum analyzer with
// its graph control, the tuner display and the level meter. The GUI builder
// checks an element's own keys, hands it to the maker and puts what it made
// into the product definition's display slots and the editor's placements.
// The subsystems that own those displays fill the table at start-up; with
// no maker, the builder makes nothing for such an element. GUI thread.

#include <cstdint>
#include <functional>
#include <memory>

class NControl;
class NImageCache;
class NMultiParameter;
class NSpectrumAnalyzer;
class NTunerFeed;
class NXmlElement;

// An analyzer display: the engine the slot takes over, and its graph control
// under the editor (it draws the engine, so it goes before the engine).
struct NAnalyzerDisplayParts {
  std::unique_ptr<NSpectrumAnalyzer> engine;
  NControl* graph = nullptr;
};

// What the builder read of a "tuner" element for its display.
struct NTunerDisplayRequest {
  static constexpr int32_t kMaxNotes = 6;
  // "notes", the first six pieces; the rest keep 0.
  int32_t notes[kMaxNotes] = {};
  int32_t noteCount = 0;
  // "polytuner" given as 0 makes a single tuner.
  bool polyTuner = true;
};

// A tuner display: a control under the editor that embeds the feed the slot
// owns, so deleting the feed deletes the control.
struct NTunerDisplayParts {
  NTunerFeed* feed = nullptr;
  NControl* control = nullptr;
};

// The slot that holds display's feed gives it up, under the definition's
// engine lock, so that no block reaches the feed any more. A display whose
// feed is one of its members calls this first thing in its destructor; the
// builder calls it again when the control goes. Nothing for a display no
// slot holds.
void ReleaseTunerSlot(NControl& display);

// What the builder read of a "meter" element for its control.
struct NMeterRequest {
  // GUI editor modes 25 and 27 show the downward meter.
  bool downward = false;
  uint32_t colour1 = 0xFF000000u; // BGRA
  uint32_t colour2 = 0xFF000000u; // BGRA
  int32_t lineSize = 0;
};

struct NEditorDisplayCreators {
  // Each makes its display under editor from element; images is the editor's
  // skin image table (null: the global one). A maker may raise NException.
  std::function<NAnalyzerDisplayParts(NControl& editor, NXmlElement& element, NImageCache* images)>
      analyzer;
  std::function<NTunerDisplayParts(NControl& editor, NXmlElement& element, NImageCache* images,
                              const NTunerDisplayRequest& request)>
      tuner;
  // A meter of multi's level; null makes none.
  std::function<NControl*(NControl& editor, NXmlElement& element, NMultiParameter& multi,
                          const NMeterRequest& request)>
      meter;
};

// The process's table.
NEditorDisplayCreators& EditorDisplayCreators();

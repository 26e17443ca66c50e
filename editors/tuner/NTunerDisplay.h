#pragma once
// The tuner in the plug-in's editor: the single-note view (note, cents,
// frequency and a deviation bar), the multi-string view (a row or column per
// configured string) or a "disabled" text. A left click switches the tuner
// on and off; a right click opens its settings window. While the tuner is
// on, the GUI timer's tick repaints it, so its readings move.
//
// Threads: GUI thread. The engines' results are read as they stand.

#include <cstdint>
#include <memory>
#include <thread>

#include "analysis/tuner/NTunerSettings.h"
#include "graphics/fonts/NFont.h"
#include "gui/controls/NControl.h"

class NPolyTuner;
class NTuner;
class NTunerSettingsWindow;

class NTunerDisplay : public NControl {
public:
  enum Flags : uint8_t {
    kColumns = 0x01,         // strings side by side (clear: rows from the bottom)
    kOwnFonts = 0x02,        // "Roboto" sized to the control (clear: style fonts)
    kLargeStyleFonts = 0x04, // style fonts large2 and large1 (clear: large4, large3)
    kAutomaticView = 0x08,   // strings shown only while 5 or more are found
    kMultiStringOff = 0x10,  // the multi-string view is never shown
  };
  enum View : int32_t { kViewDisabled, kViewSingle, kViewMulti };

  // Style "display", at least 300 x 100 pixels, font large1, flags columns
  // and automatic view. Either engine may be null.
  NTunerDisplay(NControl* parent, const NString& name, NPolyTuner* polyTuner, NTuner* tuner);
  ~NTunerDisplay() override;

  void Paint(NDrawer& drawer) override;
  // Left press and double click switch the tuner; a right press opens the
  // settings window; the rest goes to the control base.
  int32_t OnMouse(NInputEvent& event) override;
  // Repaints only while the tuner is on.
  void Refresh() override;

  // The enable switch Paint tests: TunerEnabled with a single-note engine,
  // else PolyTunerEnabled.
  bool IsEnabled() const;
  // The view Paint draws now.
  View ChooseView() const;

  NTunerSettings& GetSettings() { return *mSettings; }
  NTuner* GetTuner() const { return mTuner; }
  NPolyTuner* GetPolyTuner() const { return mPolyTuner; }
  // Null until the first right press.
  NTunerSettingsWindow* GetSettingsWindow() const { return mWindow.get(); }

  // What the settings window's edits and the clicks changed reaches the
  // engines' feed; base: nothing.
  virtual void OnSettingsChanged() {}
  // The GUI timer's tick: pending engine changes, then Refresh.
  virtual void OnTick(NEventData& data);

  uint8_t DisplayFlags = kColumns | kAutomaticView;

private:
  void PaintDisabled(NDrawer& drawer, const NRect& rect);
  void PaintSingle(NDrawer& drawer, const NRect& rect);
  void PaintStrings(NDrawer& drawer, const NRect& rect);
  NFont& StringFont(NDrawer& drawer, const NRect& rect, int32_t count);

  NTuner* mTuner;
  // The GUI thread whose ticks serve the display: the one that made it.
  const std::thread::id mThread = std::this_thread::get_id();
  NPolyTuner* mPolyTuner;
  NFont mNoteFont;
  NFont mSmallFont;
  NFont mStringFont;
  std::unique_ptr<NTunerSettingsWindow> mWindow;
  NTunerSettings mOwnSettings;
  NTunerSettings* mSettings = &mOwnSettings;
};

// The texts and colours of the single-note view for a deviation d
// (semitones) and frequency f.
struct NTunerReading {
  NString cents;     // "+5", "-12" or "ok"
  NString frequency; // "440.0 Hz"
  uint32_t noteColour = 0;
  uint32_t barColour = 0;
  int32_t backdrop = 0; // -255 .. 255: round(d x 1000)

  static NTunerReading For(double deviation, double frequency);
};

// The bar of a found string in a row cell {x1 .. x2}, text edges L and R:
// the pixel columns it spans (from <= to), from the text edge toward the
// cell edge on its side; empty (from > to) below 0.01 semitone.
struct NTunerRowBar {
  int32_t from = 1;
  int32_t to = 0;

  static NTunerRowBar For(double deviation, int32_t x1, int32_t x2, int32_t textWidth);
};

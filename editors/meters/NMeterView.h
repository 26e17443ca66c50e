#pragma once
// The common base of what shows a meter source: the meter (bars and value
// texts in a panel) and the meter layer (the source's history in a time
// graph). It holds the source, the name, whether the value text shows the
// held peak or the maximum since the last reset, the "Maximum value" entry
// of the meter's context menu, and the settings "Source" and
// "DisplayMaximum".
//
// Threads: made, stored and given menus on the GUI or settings thread; the
// enabled and visible flags are read on the audio thread (relaxed).

#include <atomic>
#include <cstdint>

#include "analysis/NTimeGraphViews.h"
#include "core/events/NEvent.h"
#include "gui/controls/NControl.h"
#include "text/strings/NString.h"

class NMeterSource;
class NPopupMenu;
struct NStoreContext;

class NMeterView : public NEventTarget, public NTimeGraphView {
public:
  // The command of the "Maximum value" entry.
  static constexpr int32_t kMaximumCommand = 1000;
  // The menu's check-mark icons.
  static constexpr int32_t kCheckedIcon = 93;
  static constexpr int32_t kUncheckedIcon = 92;

  explicit NMeterView(const NString& viewName) : name(viewName) {}

  // NTimeGraphView.
  NString GetViewName() const override { return name; }
  void SetChannelCount(int32_t count, double sampleRate) override;
  // The source's reset.
  void Reset() override;
  // "Source" (when the source has settings) and "DisplayMaximum".
  void Store(const NStoreContext& context) override;
  bool IsViewEnabled() const noexcept override { return enabled.load(std::memory_order_relaxed); }
  bool IsViewVisible() const noexcept override { return visible.load(std::memory_order_relaxed); }

  // The source's text of value.
  virtual NString& FormatValue(NString& text, double value, bool withUnit) const;
  // "Maximum value" when the source offers it.
  virtual void AddMenuItems(NPopupMenu& menu);
  // The maximum entry toggles DisplayMaximum; true when it was handled.
  virtual bool OnMenuCommand(NPopupMenu& menu, int32_t command);

  NMeterSource* source = nullptr; // not owned: the host owns sources
  NString name;
  int32_t channelCount = 2;
  std::atomic<bool> enabled{true};
  std::atomic<bool> visible{true};
  bool defaultVisible = true;
  std::atomic<bool> displayMaximum{false}; // "DisplayMaximum"
  bool defaultDisplayMaximum = false;
  NString caption;
  NString secondText;
  // Fired with the right-clicked control; the meter group opens the menu.
  NEvent<NControlEventData> OnMenu;
};

#pragma once
// The preset bar as the preset manager sees it: caption buttons kept as
// records by the owner control, which draws them, sorts them by order and
// raises their click events.

#include <cstdint>
#include <memory>

#include "core/events/NEvent.h"
#include "text/strings/NString.h"

class NPresetManager;

enum class NPresetBarAction : int32_t {
  kPresets,
  kPrevious,
  kNext,
  kRandom,
  kCopy,
  kPaste,
  kRandomizer,
};

// Standard icon numbers of the bar.
namespace NPresetBarIcons {
constexpr int32_t kRightTriangle = 8;
constexpr int32_t kLeftTriangle = 9;
constexpr int32_t kClipboardCopy = 63;
constexpr int32_t kClipboardPaste = 64;
constexpr int32_t kPresets = 111;
constexpr int32_t kRandomize = 112;
} // namespace NPresetBarIcons

// A click on a bar button, with the control the click came from.
struct NPresetBarClick : NEventData {
  void* parent = nullptr;
};

// A caption button of the bar. Its owner raises Clicked; destroying it
// raises Destroyed.
struct NPresetBarButton {
  static constexpr uint32_t kCentred = 24;

  NPresetBarButton() = default;
  NPresetBarButton(const NPresetBarButton&) = delete;
  NPresetBarButton& operator=(const NPresetBarButton&) = delete;
  ~NPresetBarButton();

  // Raises Clicked with parent as the click's control.
  void Click(void* parent);

  NPresetBarAction action = NPresetBarAction::kPresets;
  NString name;
  int32_t icon = 0;    // the caption's standard icon; 0 for none
  NString captionText; // beside the icon, or alone when icon is 0
  uint32_t alignment = 0;
  int32_t order = 0;
  NString help; // help markup
  bool enabled = true;
  bool toggle = false;
  bool endOfGroup = false;
  int32_t maxWidth = 0;
  int32_t secondWidth = 0;
  NEvent<NPresetBarClick> Clicked;
  NEvent<NEventData> Destroyed;
};

class NPresetBarView {
public:
  virtual ~NPresetBarView() = default;

  // Adds the button as a layer of the owner control, which owns it from now.
  virtual NPresetBarButton& AddButton(std::unique_ptr<NPresetBarButton> button) = 0;
  // The button's caption or enabled state changed: its button control takes
  // the caption as its alternate one and is laid out and repainted.
  virtual void UpdateButton(NPresetBarButton& button) = 0;
  // The Presets button's window (not modal).
  virtual void ShowPresetsWindow(NPresetManager& manager, void* parent) = 0;
};

#pragma once
// A meter group: what a module or modulator needs to show one measured
// signal, a meter source with its meter and meter layer. The owner makes the
// three together (Create), registers them with its time-graph host
// (Register, after which the host owns them) and then talks only to the
// group: it feeds the signal through it, which passes it on only while the
// host measures what the group shows, sets the look and texts, and routes
// the meter's context menu. NGainReductionMeterGroup is the limiter's.
//
// Threads: Create, Register, Detach, the setters and the menu on the GUI or
// control thread; the feeds on the audio thread, where they allocate, wait
// and throw nothing.

#include <cstdint>
#include <memory>

#include "controls/menus/NPopupMenu.h"
#include "text/strings/NString.h"

class NControl;
class NMeter;
class NMeterGraph;
class NMeterSource;
class NTimeGraph;
struct NControlEventData;

class NMeterGroup : public NContextMenuHost {
public:
  // Pieces of FeedConstant.
  static constexpr int32_t kConstantChunk = 64;

  NMeterGroup() = default;
  // Deletes the menu, and the parts when they were never registered.
  ~NMeterGroup() override;

  virtual void Create(const NString& meterName, const NString& layerName) = 0;
  virtual void Register(NTimeGraph& host) = 0;
  // Forgets the parts; the host keeps them.
  virtual void Detach() = 0;
  virtual void SetVisible(bool visible) = 0;
  virtual void SetColor(uint32_t colour) { (void)colour; }
  virtual void SetColorStored(bool stored) { (void)stored; }
  // Whether the layer's curve fills its area (else only its line and dots).
  virtual void SetDrawOption(bool filled) { (void)filled; }
  // Whether the layer's curve lies above the graph's other layers.
  virtual void SetLayerFlag(bool onTop) { (void)onTop; }
  virtual void SetCaption(const NString& text) = 0;
  // The view name the parts store their settings under.
  virtual void SetName(const NString& text) { (void)text; }
  virtual void SetSecondText(const NString& text) = 0;
  // One channel of a block, channels in increasing order. Audio thread.
  virtual void FeedChannel(int32_t channel, const float* samples, int32_t count) noexcept = 0;
  // count samples of value, in pieces of kConstantChunk. Audio thread.
  virtual void FeedConstant(int32_t channel, float value, int32_t count) noexcept = 0;
  // All channels at once. Audio thread.
  virtual void FeedBlock(const float* const* channels, int32_t count,
                         int32_t channelCount) noexcept = 0;
  virtual void AddMenuItems(NPopupMenu& menu) { (void)menu; }
  virtual bool OnMenuCommand(NPopupMenu& menu, int32_t command, NControl* control) {
    (void)menu, (void)command, (void)control;
    return false;
  }

  // NContextMenuHost: the menu filled by AddMenuItems, its choice handed to
  // OnMenuCommand.
  void FillContextMenu(NPopupMenu& menu) override { AddMenuItems(menu); }
  void OnContextMenuChoice(NPopupMenu& menu, int32_t value, NControl* owner) override;
  // The meter's menu event: opens the menu over the right-clicked control.
  void ShowMeterMenu(NControlEventData& data);

  bool IsRegistered() const { return registered; }

  bool registered = false;
  NMeterSource* source = nullptr;
  NMeter* meter = nullptr;
  NMeterGraph* layer = nullptr;

protected:
  // The parts made by Create, owned until Register hands them to the host.
  std::unique_ptr<NMeterSource> mOwnedSource;
  std::unique_ptr<NMeter> mOwnedMeter;
  std::unique_ptr<NMeterGraph> mOwnedLayer;
  // Whether the host measures the meter or the layer. Audio thread.
  bool IsFed() const noexcept;
  // The source's FeedChannel in pieces of a buffer of value.
  void FeedConstantPieces(int32_t channel, float value, int32_t count) noexcept;
};

// A group of one source, an optional meter and a layer, each setter and
// feed passed to them while registered; Create is the kind's. A kind of the
// host (kind >= 0) also has its owner's by-kind feeding reach the source.
class NStandardMeterGroup : public NMeterGroup {
public:
  // AddSource, AddMeter, AddGraph, then the kind's attachment.
  void Register(NTimeGraph& host) override;
  void Detach() override;
  void SetVisible(bool visible) override;
  void SetColor(uint32_t colour) override;
  void SetColorStored(bool stored) override;
  void SetDrawOption(bool filled) override;
  void SetLayerFlag(bool onTop) override;
  void SetCaption(const NString& text) override;
  void SetName(const NString& text) override;
  void SetSecondText(const NString& text) override;
  void FeedChannel(int32_t channel, const float* samples, int32_t count) noexcept override;
  void FeedConstant(int32_t channel, float value, int32_t count) noexcept override;
  // At most the host's channels.
  void FeedBlock(const float* const* channels, int32_t count,
                 int32_t channelCount) noexcept override;
  void AddMenuItems(NPopupMenu& menu) override;
  bool OnMenuCommand(NPopupMenu& menu, int32_t command, NControl* control) override;

  // The host's source kind the owner feeds by (NTimeGraph::Source), or -1.
  int32_t kind = -1;
};

// The limiter's gain reduction: an NGainReductionSource, an
// NGainReductionMeter and an NMeterLayer.
class NGainReductionMeterGroup : public NStandardMeterGroup {
public:
  void Create(const NString& meterName, const NString& layerName) override;
  // The meter's and the layer's enabled flags.
  void SetEnabled(bool enabled);
};

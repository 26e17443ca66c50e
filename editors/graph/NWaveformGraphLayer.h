#pragma once
// A graph layer that shows an audio buffer: as a waveform (time along X,
// amplitude along Y, or the other way round) or as a spectrogram, rendered
// into a bitmap of the plot's size and stretched into the plot at every
// paint. The bitmap is rendered again only when the layer is dirty (every
// zoom, scroll or resize of the editor makes it so through Update) or the
// plot's size changed, so a paint without changes is one blit. It can print
// the audio's length in seconds in the plot's top right corner: a late
// layer (kLate, painted above the others) does.
//
//   NWaveformGraphLayer waveform;
//   waveform.SetSource(&loaded);         // kept alive by the owner
//   waveform.flags |= NGraphLayer::kLate;  // with the length
//   editor.AddLayer(waveform, false);
//
// An owner that changes the flags, the modes or the channel sets kDirty (or
// refreshes the editor) so that the next paint renders again. GUI thread.

#include <cstdint>

#include "drawer/NGraphLayer.h"
#include "graphics/bitmap/NBitmap.h"
#include "signal/samples/NWaveformRenderer.h"
#include "text/strings/NString.h"

class NAudioSamples;

class NWaveformGraphLayer : public NGraphLayer {
public:
  // renderFlags bits.
  static constexpr uint8_t kVertical = 0x01;    // time runs along Y, amplitude along X
  static constexpr uint8_t kDirty = 0x02;       // render again at the next paint
  static constexpr uint8_t kSpectrogram = 0x04; // through the threaded level renderer

  // Dirty, no samples, alpha factor 0.75, levels -140 .. 0 dB.
  NWaveformGraphLayer();
  // The renderer's workers, the bitmap, then the layer base (which leaves
  // the editor, when it still has one).
  ~NWaveformGraphLayer() override;

  // Shows source (null: nothing): the own bitmap is shown again, freed and
  // rendered at the next paint; the editor repaints.
  void SetSource(NAudioSamples* source);

  // Nothing without samples; else Render, the shown bitmap stretched over
  // the plot at the layer colour's alpha, and the length label when late.
  void Paint(NGraphControl& control, NDrawer& drawer) override;
  // Every layout and view change: render again.
  void Update(NGraphControl& control) override;

  // Brings the bitmap up to date with the plot's size, the view and the
  // samples; an empty plot, a buffer without samples or a channel the
  // buffer does not have leaves it freed.
  void Render(NGraphControl& control, NDrawer& drawer);

  // "{seconds}.{milliseconds, three digits}" of frames at rate, the
  // milliseconds rounded; empty for a rate of 0 or less (or not a number).
  static NString LengthText(int32_t frames, double rate);
  // The frames shown for the view fractions start .. end of a buffer of
  // count frames (count above 0), each clamped to the buffer.
  static void VisibleFrames(double start, double end, int32_t count, int32_t& first, int32_t& last);

  // Not owned; null or without frames: nothing is painted.
  NAudioSamples* samples = nullptr;
  // The rendered picture at the plot's size.
  NBitmap bitmap;
  // The picture a paint shows: the own bitmap unless an owner shows another
  // one in its place (SetSource shows the own one again).
  NBitmap* shownBitmap = &bitmap;
  uint8_t renderFlags = kDirty;
  // Lowest and highest level of the spectrogram, in dB.
  double levelRange[2] = {-140, 0};
  // Style font of the length label.
  int32_t labelFont = 4;
  // The waveform's sample transform (WaveformScaleMode): 0 signed, the
  // view's 0 .. 1 shown as -1 .. +1; the others take the view's fractions
  // as they are: 1 magnitude, 2 square, 3 level over 80 dB, 4 level over
  // 120 dB.
  int32_t amplitudeMode = 0;
  // -1 every channel; otherwise only that one.
  int32_t channel = -1;
  // The spectrogram job and the workers it makes on first use.
  NWaveformRenderer spectrogram;

private:
  // The two channel colours: the layer's own (and its hue turned by 40),
  // or a red and a green at the brightness of the style colour.
  void ChannelColours(const NDrawer& drawer, uint32_t& even, uint32_t& odd) const;
  void RenderInto(const NAudioSamples& source, const NGraphView& view, const NDrawer& drawer);
  void PaintLengthLabel(const NRect& plot, NDrawer& drawer) const;
};

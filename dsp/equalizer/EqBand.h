#pragma once
// One band of the equaliser: a point in the frequency/gain plane with a
// width, a filter type, a cascade order, per-channel switches, mute and
// enable, and the settings of a series of harmonic sections. The applied
// copy is what the filter builder reads; the owners refresh it when they
// commit an edit.
//
// Store writes or reads one band under a "point" element. The band's own
// response curve is a graph layer, kept beside the band list by the layer
// that shows the bands (editors/eq), since the band model stands below the
// editors.

#include <cmath>
#include <cstdint>

#include "signal/envelope/NEnvelope.h"
#include "text/strings/NString.h"

struct NStoreContext;
class NBitmap;

// The filter types of a band, numbered as the biquad designs.
enum class EqualizerBandType : int32_t {
  Peak = 0,
  PeakAnalog = 1,
  LowShelf = 2,
  HighShelf = 3,
  LowPass = 4,
  HighPass = 5,
  LowPass6 = 6,
  HighPass6 = 7,
  BandPass = 8,
  Notch = 9,
  AllPass = 10,
};

class EqBand {
public:
  // The types a user may choose: the first ten.
  static constexpr int32_t kOfferedTypes = 10;
  static constexpr int32_t kHarmonicItems = 16;
  // Width 0.8746168546108438 shows Q 0.70710678.
  static constexpr double kDefaultWidth = 0.8746168546108438;

  // Every default; x and y are left at 0 for the creator to set.
  EqBand();
  virtual ~EqBand() = default;
  EqBand(const EqBand&) = delete;
  EqBand& operator=(const EqBand&) = delete;

  // The stored name of a type (types 10 and 11 are "AllPass"); empty
  // outside 0..11.
  static const char* TypeName(int32_t type);
  // The type a stored name names among the offered types, ignoring case;
  // 0 for an empty or unknown name.
  static int32_t FindType(const NString& name);
  // The table of the offered type names, for the type parameter's list.
  static const char* const* OfferedTypeNames();
  // The quality factor a width in 0..1 designs with: 20 - 19.95 x width^(1/4).
  static double QualityOf(double width) { return 20 - 19.95 * std::pow(width, 0.25); }

  // Writes the band into the context's element, or reads it from there and
  // refreshes the applied copy. A harmonic item given as an inner element
  // without "value" raises the document's missing-attribute error.
  void Store(const NStoreContext& context);
  void Reset(); // a newly added band's settings; position, switch and dynamic part stay
  // The applied copy takes x, y, width and the dynamic gain.
  void RefreshAppliedCopy() {
    processX = x;
    processY = y;
    processWidth = width;
    processDynamicGain = dynamicGain;
  }

  bool selected = false;        // part of the graph's selection; never stored
  double x = 0;                 // log10 of the frequency in Hz
  double y = 0;                 // gain in dB
  bool enabled = true;          // a disabled band builds no sections
  double width = kDefaultWidth; // 0..1; Q = 20 - 19.95 x width^(1/4)
  int32_t type = 0;             // EqualizerBandType
  int32_t order = 0;            // further identical sections after the first
  bool L = true;                // acts on the left channel
  bool R = true;                // acts on the right channel
  bool mute = false;            // a muted band builds no sections
  double processX = 0;          // the applied copy the filter builder reads
  double processY = 0;
  double processWidth = kDefaultWidth;
  double processDynamicGain = 0;
  double harmonicsDepth = 0;      // gain factor per further harmonic section, -1..1
  int32_t harmonicsMaxCount = 16; // at most 16 are built
  double harmonicsSemitones = 12; // interval of the series, 1..48
  bool harmonics[kHarmonicItems]; // item i switches the (i+1)-th further section
  bool harmonicsLinear = false;   // the linear series instead of the geometric one
  // The dynamic part (never stored): the points layer's dynamic-gain
  // handles show and edit the gain of a bell or shelf band while it is on;
  // its envelope lives and dies with the band.
  static constexpr double kDynamicGainMin = -24;
  static constexpr double kDynamicGainMax = 24;
  bool dynamicOn = false;
  double dynamicGain = 0; // dB, -24..24
  NEnvelope dynamicEnvelope;
  NBitmap* bitmap = nullptr; // the icon drawn at the band's point; owned by the owner
  void* owner = nullptr;     // the equaliser that holds the band
};

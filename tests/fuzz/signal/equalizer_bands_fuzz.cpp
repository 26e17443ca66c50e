// libFuzzer target of the side-chain equaliser's settings: the bytes are
// loaded as a document, and a six-band equaliser (with its band parameters
// bound) loads its band points and its areas layer from the root, as the
// side-chain filter's load does. Every band must end inside its ranges, and
// a save (as NBX, bands and areas in their own elements) and reload must
// give the bands and areas back.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "tests/fuzz/FuzzDocument.h"
#include "core/containers/NException.h"
#include "dsp/equalizer/NEqualizer.h"
#include "io/streams/NMemoryStream.h"
#include "io/store/NStoreContext.h"
#include "io/xml/NXmlElement.h"
#include "params/sets/NEqualizerParameters.h"
#include "params/sets/NGraphArea.h"

namespace {

// Names the failed check's line before stopping.
void Check(bool condition, int line = __builtin_LINE()) {
  if (condition) return;
  std::fprintf(stderr, "equalizer_bands_fuzz.cpp:%d: check failed\n", line);
  std::abort();
}

// The side-chain filter's equaliser: six bands and their parameters.
struct SideChainEqualizer {
  SideChainEqualizer() {
    eq.SetBandCount(6);
    parameters.CreateBandParameters(eq, NString());
    eq.UpdateBands(false);
  }
  // The load order of the side-chain filter; false when the document raised.
  bool Load(NXmlElement& graph, NXmlElement& areas) {
    eq.UpdateBands(true);
    try {
      eq.GetBands().Store(NStoreContext{0, &graph});
      eq.GetAreas().Store(NStoreContext{0, &areas});
    } catch (const NException&) {
      return false;
    }
    eq.UpdateBands(false);
    return true;
  }
  NEqualizer eq;
  NEqualizerParameters parameters;
};

void CheckRanges(const NEqualizer& eq) {
  const NEqBandList& bands = eq.GetBands();
  Check(bands.Count() == 6);
  for (int32_t i = 0; i < bands.Count(); ++i) {
    const EqBand& band = bands[i];
    Check(band.x >= bands.xMin && band.x <= bands.xMax);
    Check(band.y >= bands.yMin && band.y <= bands.yMax);
    Check(band.width >= 0 && band.width <= 1);
    Check(band.type >= 0 && band.type < EqBand::kOfferedTypes);
    Check(band.processX == band.x && band.processY == band.y);
  }
}

// Doubles come back within the text form's digits, infinities as they were;
// a NaN is not written and reads back as the default, so it is not compared.
bool Close(double a, double b, double tolerance) {
  return a == b || std::isnan(a) || std::abs(a - b) <= tolerance + 1e-9 * std::abs(a);
}

void CheckSameBand(const EqBand& a, const EqBand& b) {
  Check(Close(a.x, b.x, 1e-9) && Close(a.y, b.y, 1e-9));
  // A width within 1e-5 of the default Q is not written.
  Check(Close(a.width, b.width, 1e-5));
  Check(a.type == b.type && a.enabled == b.enabled && a.order == b.order);
  Check(a.L == b.L && a.R == b.R && a.mute == b.mute && a.harmonicsLinear == b.harmonicsLinear);
  Check(a.harmonicsMaxCount == b.harmonicsMaxCount);
  Check(Close(a.harmonicsDepth, b.harmonicsDepth, 1e-9));
  Check(Close(a.harmonicsSemitones, b.harmonicsSemitones, 1e-9));
  for (int32_t i = 0; i < EqBand::kHarmonicItems; ++i)
    Check(a.harmonics[i] == b.harmonics[i]);
}

void CheckSameAreas(NGraphAreas& a, NGraphAreas& b) {
  Check(a.rowHeight == b.rowHeight && a.fromTop == b.fromTop && a.invertRows == b.invertRows);
  Check(a.maximizeRows == b.maximizeRows);
  Check(Close(a.alpha, b.alpha, 1e-9) && Close(a.borderAlpha, b.borderAlpha, 1e-9));
  Check(a.Areas().Count() == b.Areas().Count());
  for (int32_t i = 0; i < a.Areas().Count(); ++i) {
    const NGraphArea& x = *a.Areas()[i];
    const NGraphArea& y = *b.Areas()[i];
    Check(x.name == y.name && x.color == y.color && x.flags == y.flags);
    Check(x.row == y.row && x.height == y.height);
    Check(Close(x.min.GetValue(), y.min.GetValue(), 1e-9));
    Check(Close(x.max.GetValue(), y.max.GetValue(), 1e-9));
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  NXmlElement root;
  if (!LoadFuzzDocument(data, size, root)) return 0;

  SideChainEqualizer loaded;
  if (!loaded.Load(root, root)) return 0;
  CheckRanges(loaded.eq);

  NXmlElement saved("saved");
  const NStoreContext writing{NStoreContext::kWrite, &saved};
  loaded.eq.GetBands().Store(writing.ForElement(saved.AddSubItem("Graph")));
  loaded.eq.GetAreas().Store(writing.ForElement(saved.AddSubItem("Areas")));
  NMemoryStream bytes;
  saved.SaveNBX(bytes, true);
  bytes.Seek(0, NStream::kFromStart);
  NXmlElement reloaded;
  reloaded.Load(bytes);

  SideChainEqualizer back;
  Check(back.Load(*reloaded.FindSubItem("Graph"), *reloaded.FindSubItem("Areas")));
  CheckRanges(back.eq);
  for (int32_t i = 0; i < 6; ++i)
    CheckSameBand(loaded.eq.GetBands()[i], back.eq.GetBands()[i]);
  CheckSameAreas(loaded.eq.GetAreas(), back.eq.GetAreas());
  return 0;
}

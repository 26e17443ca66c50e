// The band points layer's model side: attaching the equaliser, the band
// curves beside its band list, the stored state, the clamp, the texts, the
// band colours and the events. Painting: EqPointsLayerPaint.cpp; input:
// EqPointsLayerInput.cpp and EqPointsLayerEdits.cpp; hit tests, cursor and
// help: EqPointsLayerHits.cpp.

#include "editors/eq/EqPointsLayer.h"

#include "core/events/NEventQueue.h"
#include "core/threads/NScopedLock.h"
#include "dsp/equalizer/NEqualizer.h"
#include "editors/eq/EqShapeGraph.h"
#include "io/store/NStoreContext.h"
#include "io/xml/NXmlElement.h"
#include "text/format/NColour.h"
#include "text/format/NFormat.h"

namespace {

// The band colours' hues on the 8-bit scale; values alternate 120 and 60.
constexpr uint8_t kBandHues[EqPointsLayer::kBandColors] = {192, 160, 128, 96,  64,
                                                           32,  255, 224, 192, 160};

// The constructor fills the table once. Even entries get value 120 and odd ones 60, so
// neighbouring bands differ in brightness as well as hue: entry 0 is hue 192 at 120, entry 1 is
// hue 160 at 60.
struct BandColorTable {
  uint32_t colors[EqPointsLayer::kBandColors];

  BandColorTable() {
    for (int32_t i = 0; i < EqPointsLayer::kBandColors; ++i) {
      uint32_t color = 0xFF000000u;
      HsvToRgb(color, kBandHues[i], 255, i % 2 == 0 ? 120 : 60);
      colors[i] = color;
    }
  }
};

} // namespace

// Drops the remembered changes without firing their events. A handle hit that is given a slot
// writes the side afresh.
void EqPointerSlot::Clear() {
  point = width = gain = -1;
  rubber = false;
  start = {};
  changed.reset();
}

// MovePoint reads both flags: with them set, a fine drag scales its step by the fraction of the
// range in view.
EqPointsLayer::EqPointsLayer() {
  flags |= kHorizontalRangeFromControl | kVerticalRangeFromControl;
}

// The curves leave their editors as they go.
EqPointsLayer::~EqPointsLayer() = default;

// The equaliser has to outlive its use here, since mEqualizer and both output pointers refer into
// it. mEqualizer must be set before RefreshBandCurves, which takes the bands from it. The ranges
// are copied, so a later change to the band list's ranges is not picked up without another call.
void EqPointsLayer::AttachEqualizer(NEqualizer& equalizer) {
  mEqualizer = &equalizer;
  const NEqBandList& bands = equalizer.GetBands();
  xMin = bands.xMin, xMax = bands.xMax;
  yMin = bands.yMin, yMax = bands.yMax;
  editFlags = kEqualizerEditFlags;
  editIndexOutput = &equalizer.soloBand;
  momentaryOutput = &equalizer.momentarySolo;
  RefreshBandCurves();
  if (owner) Update(*owner);
}

NEqBandList* EqPointsLayer::GetBands() const {
  return mEqualizer ? &mEqualizer->GetBands() : nullptr;
}

// Zero before an equaliser is attached, which makes the check in GetBandCurve turn down any index.
int32_t EqPointsLayer::GetBandCount() const {
  return mEqualizer ? mEqualizer->GetBands().Count() : 0;
}

// Checks against the band count and not the size of mCurves, because parked curves lie beyond it:
// after a drop from 8 bands to 5, index 6 gives null though its curve still exists.
// RefreshBandCurves must have run since the band list last grew.
EqShapeCurve* EqPointsLayer::GetBandCurve(int32_t index) const {
  return index >= 0 && index < GetBandCount() ? mCurves[size_t(index)].get() : nullptr;
}

// mCurves grows but never shrinks. Going from 8 bands to 5 parks curves 5 to 7, and going back to
// 8 puts the same objects to use again, so pointers an editor holds to them stay valid.
void EqPointsLayer::RefreshBandCurves() {
  const size_t count = size_t(GetBandCount());
  if (mCurves.size() < count) mCurves.resize(count);
  for (size_t i = 0; i < mCurves.size(); ++i) {
    std::unique_ptr<EqShapeCurve>& curve = mCurves[i];
    if (i >= count) {
      // Parked, not deleted: the editor may be walking its layer list. It
      // reads no band and paints nothing until a band takes it again.
      curve->equalizer = nullptr;
      curve->soloBand = nullptr;
      curve->flags &= ~kVisible;
      continue;
    }
    if (!curve) curve = std::make_unique<EqShapeCurve>();
    // A null equaliser marks a curve as new or parked, so the test must come before the assignment
    // below. A curve that was hidden while in use stays hidden.
    if (!curve->equalizer) curve->flags |= kVisible;
    curve->equalizer = mEqualizer;
    curve->ShowBand((*GetBands())[int32_t(i)]);
  }
}

void EqPointsLayer::GetRange(double& x0, double& x1, double& y0, double& y1) const {
  x0 = xMin, x1 = xMax, y0 = yMin, y1 = yMax;
}

// -- Stored state -----------------------------------------------------------------

bool EqPointsLayer::StoreState(NXmlElement& element) {
  NEqBandList* bands = GetBands();
  if (!bands) return true;
  // A shared hold is enough, as the bands are read and not changed.
  const NScopedLock held = NScopedLock::NScopedLockOptional(BandLock(), true, false);
  StoreBandList(NStoreContext(NStoreContext::kWrite, &element), bands->bands, NString("point"),
                true);
  return true;
}

void EqPointsLayer::LoadState(NXmlElement& element) {
  NEqBandList* bands = GetBands();
  if (!bands) return;
  // Read aside first: a document that fails half-way leaves the bands.
  NPointerArray<EqBand> loaded;
  StoreBandList(NStoreContext(0, &element), loaded, NString("point"), true);
  for (int32_t i = 0; i < loaded.Count(); ++i) {
    // Bands past the last bitmap get null.
    loaded[i]->owner = mEqualizer;
    loaded[i]->bitmap = i < NEqualizer::kBitmapCount ? mEqualizer->Bitmap(i) : nullptr;
  }
  // The slots hold indices into the old list, so running drags end here and their due events are
  // dropped.
  for (EqPointerSlot& slot : mSlots)
    slot.Clear();
  NPointerArray<EqBand> previous; // deleted once nothing points at them
  {
    const NScopedLock held = NScopedLock::NScopedLockOptional(BandLock(), true, true);
    // Curves, binding and sections may still point at the old bands at this moment; previous keeps
    // those alive until the steps below have repointed or cleared them.
    previous = std::move(bands->bands);
    bands->bands = std::move(loaded);
    ClampPoints();
    mEqualizer->SetBandCount(bands->Count());
    mEqualizer->RefreshAppliedCopies(); // the clamp may have moved some
    if (NEqualizerBandBinding* binding = mEqualizer->GetBandBinding()) binding->BindBands();
    RefreshBandCurves();
    // A rebuild may not run (no sample rate yet): no section keeps its band.
    EqFilterSectionList& sections = mEqualizer->cascade;
    for (int32_t i = 0; i < sections.Count(); ++i)
      sections[i].band = nullptr;
    mEqualizer->cascadeCount = 0;
    mEqualizer->Update();
  }
}

// Takes no lock itself: LoadState and the drags call it inside their exclusive hold. Width and
// dynamic gain are left as they are. The lower tests are negated because a NaN fails both x > xMax
// and x >= xMin.
void EqPointsLayer::ClampPoints() {
  NEqBandList* bands = GetBands();
  if (!bands) return;
  for (int32_t i = 0; i < bands->Count(); ++i) {
    EqBand& band = (*bands)[i];
    if (band.x > xMax) band.x = xMax;
    if (!(band.x >= xMin)) band.x = xMin;
    if (band.y > yMax) band.y = yMax;
    if (!(band.y >= yMin)) band.y = yMin;
  }
}

// -- Texts and colours ---------------------------------------------------------------

NString EqPointsLayer::GetWidthText(const EqBand& band) const {
  // The band stores its width as the normalised 0 to 1 value the drags change, so it is converted
  // to a Q for display.
  return NFormat(NString("Q {0;.2}")).ArgDouble(EqBand::QualityOf(band.width)).GetText();
}

NString EqPointsLayer::GetDynamicGainText(const EqBand& band) const {
  return NFormat(NString("Dynamic gain {+0.2} dB")).ArgDouble(band.dynamicGain).GetText();
}

uint32_t EqPointsLayer::BandColor(int32_t index) {
  // Built on the first call and shared by later ones.
  static const BandColorTable table;
  // The remainder keeps the sign of index: 12 gives 2, while -1 gives -1 and is lifted to 9.
  const int32_t slot = index % kBandColors;
  return table.colors[slot < 0 ? slot + kBandColors : slot];
}

// -- Events ---------------------------------------------------------------------------

void EqPointsLayer::Fire(NEvent<EqPointEventData>& event, int32_t index) {
  EqPointEventData data;
  data.source = this;
  data.layer = this;
  data.index = index;
  // Handlers run before this returns, so the caller must have let go of the band lock.
  event.ExecuteImmediately(data);
}

void EqPointsLayer::Post(NEvent<EqPointEventData>& event, int32_t index) {
  EqPointEventData data;
  data.source = this;
  data.layer = this;
  data.index = index;
  // The handler runs later; if the band list changes in between, the index may then mean another
  // band or none.
  event.Post(NEventQueue::ProcessQueue(), data);
}

void EqPointsLayer::FirePressed(NEvent<EqPointInputEventData>& event, int32_t index,
                                const NInputEvent& input) {
  // The event data points at this local copy, so the event has to run at once; posting it would
  // leave the pointer dangling.
  const NInputEvent copy = input;
  EqPointInputEventData data;
  data.source = this;
  data.index = index;
  data.event = &copy;
  event.ExecuteImmediately(data);
}

void EqPointsLayer::MarkChanged(int32_t slot, int32_t index) {
  // Set in the default displayFlags (0x7B), so without a change of flags each marked change fires
  // immediately.
  if (displayFlags & kChangeAtOnce) {
    Fire(PointChanged, index);
    return;
  }
  // Repeated moves set the same bit, so a long drag leaves one due event per band. Indices of 256
  // and above are not remembered.
  if (slot >= 0 && slot < kPointerSlots && index >= 0 && index < EqPointerSlot::kRememberedBands)
    mSlots[slot].changed.set(size_t(index));
}

// Disabled bands count too if they are selected. The drags treat a result of 2 or more as a group
// to change together.
int32_t EqPointsLayer::CountSelected() const {
  const NEqBandList* bands = GetBands();
  int32_t count = 0;
  for (int32_t i = 0; bands && i < bands->Count(); ++i)
    count += (*bands)[i].selected ? 1 : 0;
  return count;
}

NLockable* EqPointsLayer::BandLock() const {
  return mEqualizer ? mEqualizer->lock : nullptr;
}

// GetEditIndex prefers the output, so both are written; mEditIndex serves while no output is set.
void EqPointsLayer::SetEditIndex(int32_t index) {
  mEditIndex = index;
  if (editIndexOutput) *editIndexOutput = index;
}

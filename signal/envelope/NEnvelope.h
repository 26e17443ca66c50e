#pragma once
// The envelope of control points behind every shaped curve of the system:
// points inside an x and a y range, each with the shape of the segment that
// starts at it, 32 point slots through which parameters move points without
// touching the list, and a version counter that tells compiled curves
// (NEnvelopeCurve) when to rebuild.
//
// Edited on the GUI thread under the owner's Lock (exclusive), then Update;
// the operations here take no lock themselves, except ValueAt, which builds a
// curve and so takes Lock shared.

#include <cstdint>

#include "core/containers/NArray.h"
#include "core/events/NEvent.h"
#include "core/threads/NLockable.h"
#include "signal/envelope/NEnvelopePoint.h"

class NString;
struct NStoreContext;

// EnvelopeFlags bits.
enum : uint8_t {
  kEnvelopePointParametersBound = 0x01, // curves read x, y, curvature and smoothing from PointSlots
  kEnvelopeConstructed = 0x02,          // set at construction; nothing reads it
  kEnvelopeStoreRanges = 0x04,          // the four range values are stored with the settings
  kEnvelopeSlotsDetached = 0x08,        // the point parameters do not copy points into the slots
};

inline constexpr int32_t kEnvelopePointSlotCount = 32;

class NEnvelope {
public:
  NEnvelope();
  // Keeps other's version, lock and every flag; the events start empty.
  NEnvelope(const NEnvelope& other);
  NEnvelope& operator=(const NEnvelope&) = delete;
  ~NEnvelope();

  // Copies points, ranges, editor settings, slots and flag bits 1 to 3; clears
  // PointParametersBound, sets Assignable and draws a new version. Lock and
  // the events stay.
  void Assign(const NEnvelope& other);
  // Two end points (MinX, yStart) and (MaxX, yEnd), fixed in x.
  void Reset(double yStart, double yEnd);
  // ClampPoints, RefreshPointSlots, BumpVersion: what editors call after an edit.
  void Update();
  // Keeps every point inside the ranges and the free points in order.
  void ClampPoints();
  // Stable, by CompareEnvelopePoints.
  void SortPoints();
  // Raises "Index out of range." for a bad index and then changes nothing.
  void RemovePoint(int32_t index, bool keepObject, bool shrink);
  void RemoveDuplicates();
  void DeleteSelected();
  void SelectAll();
  void DeselectAll();
  int32_t CountSelectedPoints() const;
  bool IsFlatAt(double y) const;
  // -1 below the first point, the point count at or beyond the last, else k
  // with X[k] <= x < X[k + 1].
  int32_t FindSegment(double x) const;
  void ScaleX(double factor, bool alsoRange);
  void ScaleY(double factor, bool alsoRange);
  void Offset(double dx, double dy, bool alsoRange);
  // Stretches the y values onto MinY .. MaxY; keepFirst leaves the first point.
  void NormalizeY(bool keepFirst);
  // Builds a curve for one value: for occasional use, not per sample.
  double ValueAt(double x) const;
  void RefreshPointSlots();
  // +1, wrapping from the largest int32 to the smallest; below -1 restarts at 0.
  void BumpVersion();

  // Writes or reads the envelope under Lock (shared or exclusive). A two-point
  // line is stored as one "ENVPRESET" code. With update a read clamps,
  // orders and refreshes the slots as after an edit.
  void Store(const NStoreContext& context, bool update);
  // One sub-item called name per point; a read appends one point per such
  // sub-item, after deleting every point with clearFirst.
  void StorePoints(const NStoreContext& context, const NString& name, bool clearFirst);

  // Deletes every point; within the reserve the objects become spares.
  void DeleteAllPoints();
  // Appends a point that the envelope then owns.
  NEnvelopePoint* AddPoint(NEnvelopePoint* point) { return Points.Add(point); }
  // Appends a point (x, y, curvature) with the default shape, taken from the
  // spare points when there is one.
  NEnvelopePoint* AddNewPoint(double x, double y, double curvature);
  // Keeps count point objects and the list slots for them, so that filling
  // the envelope again with up to count points (Reset, Assign, a load, a
  // curve builder) allocates and frees nothing. Set-up; raises
  // std::bad_alloc and then holds what it reserved so far.
  void ReservePoints(int32_t count);
  int32_t SparePointCount() const { return mSparePoints.Count(); }
  int32_t PointCount() const { return Points.Count(); }
  NEnvelopePoint& Point(int32_t index) { return *Points[index]; }
  const NEnvelopePoint& Point(int32_t index) const { return *Points[index]; }
  bool ParametersBound() const { return (EnvelopeFlags & kEnvelopePointParametersBound) != 0; }

  NSmallPointerArray<NEnvelopePoint, 8> Points; // owned, normally sorted by X
  int32_t Version;
  NLockable* Lock = nullptr; // the owner's, or null
  NEvent<NEventData> ChangedEvent;
  NEvent<NEventData> AuxEvent;
  NEnvelopePoint PointSlots[kEnvelopePointSlotCount];
  double MinX = 0;
  double MaxX = 1;
  double MinY = 0;
  double MaxY = 1;
  double FillBaseY = 0;
  int32_t OverrideUnitsX = 0;
  int32_t OverrideUnitsY = 0;
  uint8_t SnapToGridX = 0;
  uint8_t SnapToGridY = 0;
  uint8_t DrawingMode = 0;
  uint8_t Assignable = 1;
  uint8_t EnvelopeFlags = kEnvelopeConstructed | kEnvelopeSlotsDetached;

private:
  bool StorePresetLine(const NStoreContext& context);
  bool LoadPresetLine(const NStoreContext& context);
  int32_t PresetLevel(double y) const;
  void StoreEditorSettings(const NStoreContext& context);
  void StoreRangeValues(const NStoreContext& context);
  void RescaleFromPresetRanges(const NStoreContext& context);
  void FinishLoad(bool update);
  void RemoveCoincidentPoints();
  void CopyPointsFrom(const NEnvelope& other);
  void CopySettingsFrom(const NEnvelope& other);
  void RemoveAndDelete(int32_t index);
  void Scale(double NEnvelopePoint::*coordinate, double& low, double& high, double factor,
             bool alsoRange);
  uint64_t PositionHash() const;

  // Frees the point, or keeps it for reuse while the spare list has room.
  void ReleasePoint(NEnvelopePoint* point);

  NArray<NEnvelopePoint*> mSortScratch; // used beyond the stack's share
  // Owned point objects waiting for reuse; its capacity is the reserve, and
  // points released beyond it are freed.
  NArray<NEnvelopePoint*> mSparePoints;
};

// A fresh version: a draw of the global random state, 0xFFFFFFFF counting as 0.
int32_t DrawEnvelopeVersion();

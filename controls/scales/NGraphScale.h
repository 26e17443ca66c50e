#pragma once
// The marks of one graph axis and their layout. A scale is a list of marks,
// each with a normalized position along the axis (0 at the start, 1 at the
// end; some builders go slightly past either end), a caption and a level (0
// major, higher finer). The builders fill it in ascending position; Layout
// turns it into the captions that fit a pixel extent without overlapping and
// the ticks of the rest. Owners paint the layout result themselves: a caption
// in each caption rect, a grid line or tick at each tick pixel.
//
// Built and laid out on the GUI thread. Each scale guards its marks with its
// own lock, so an owner may rebuild it on a range change while another
// thread lays it out.

#include <cstdint>
#include <vector>

#include "core/threads/NCriticalSection.h"
#include "drawer/NRect.h"
#include "params/values/NCaptionHandle.h"
#include "text/strings/NString.h"

class NAxisRange;
class NDrawer;

// One mark as a layout placed it: the caption shared with the mark, its tick
// pixel, its normalized and visible positions, its measured extent along the
// axis and its inclusive caption rectangle.
struct NGraphScaleCaption {
  NCaptionHandle caption;
  double pixel = 0;
  double position = 0;
  double viewPosition = 0;
  int32_t size = 0;
  NRect rect{0, 0, -1, -1};
};

// A mark drawn without caption.
struct NGraphScaleTick {
  double pixel = 0;
  double position = 0;
};

// What one layout produced: the captions to paint, ordered by pixel, and the
// ticks. A layout appends to it, so callers pass an empty one.
struct NGraphScaleLayout {
  std::vector<NGraphScaleCaption> captions;
  std::vector<NGraphScaleTick> ticks;

  // Empties both lists and frees their storage.
  void Clear();
};

struct NGraphScaleLayoutOptions {
  // The least gap between neighbouring captions, pixels.
  int32_t spacing = 0;
  // false: every caption counts 0 pixels wide, so only tick positions decide.
  bool measureCaptions = true;
};

class NGraphScale {
public:
  // Text layout flags of every mark's caption: one line, centred vertically.
  static constexpr int32_t kCaptionFlags = NCaptionHandle::kCentred;
  // Layout orientation; anything else lays a vertical axis out.
  static constexpr int32_t kHorizontal = 1;
  // SetTimeRange's end when none is given.
  static constexpr double kNoEnd = 1.7e308;

  struct Mark {
    NCaptionHandle caption;
    double pixel = 0;         // the tick's pixel, written by the last layout
    double position = 0;      // normalized
    double viewPosition = 0;  // inside the zoom window, written by the last layout
    int32_t size = 0;         // caption extent along the axis, by the last measuring layout
    NRect rect{0, 0, -1, -1}; // caption rectangle of the last layout that placed it
    int8_t level = 0;         // 0 major, higher finer
  };

  // An empty scale.
  NGraphScale() = default;
  // A linear scale: SetLinearRange(minimum, maximum, majorStep, unit).
  NGraphScale(double minimum, double maximum, int32_t majorStep, const NString& unit);
  virtual ~NGraphScale();
  NGraphScale(const NGraphScale&) = delete;
  NGraphScale& operator=(const NGraphScale&) = delete;

  // The finer steps of a major step (at least 1): the steps of levels 1 and
  // 2 and the step between neighbouring marks. 100 gives 20, 5, 1.
  static void GetSubdivisions(int32_t majorStep, int32_t& step1, int32_t& step2, int32_t& markStep);

  // Integer marks from minimum to maximum, captioned with the number and
  // "%". Empty unless minimum < maximum and majorStep >= 1.
  void SetPercentRange(int32_t minimum, int32_t maximum, int32_t majorStep);
  // Integer marks from minimum to maximum, captioned with the number. Empty
  // unless minimum < maximum and majorStep >= 1.
  void SetIntegerRange(int32_t minimum, int32_t maximum, int32_t majorStep);
  // Integer marks from first up to but not including end, then an
  // uncaptioned closing mark at 1. Empty unless first < end and majorStep >= 1.
  void SetStepRange(int32_t first, int32_t end, int32_t majorStep);
  // A mark at every whole value from minimum rounded (moved toward zero to a
  // multiple of majorStep when the range crosses 0) to maximum rounded,
  // captioned with the number and " unit" ("-20 dB"). Empty unless the range
  // is finite, minimum < maximum - 1e-10 and majorStep >= 1.
  void SetLinearRange(double minimum, double maximum, int32_t majorStep, const NString& unit);
  // Time marks from minimum to maximum seconds every step seconds, or to end
  // when one is given; captioned as time texts. Empty unless the range is
  // finite, minimum < maximum and step > 0.
  void SetTimeRange(double minimum, double maximum, double step, double end = kNoEnd);
  // The marks of a model's axis: its own marks when it lists any, else the
  // frequency table over its range when it is logarithmic, else linear
  // marks with its mark count as the major step and its unit (none for a
  // mark count of 0, which leaves the labels to the graph).
  void SetAxisRange(const NAxisRange& range);
  // Forgets every mark; freeStorage also releases the list's storage.
  void ClearMarks(bool freeStorage = true);
  // Appends a mark of level 0 at position showing caption (shared), under
  // the lock; a full list grows by exactly one.
  void AddMark(double position, const NCaptionHandle& caption);

  // Places the captions that fit rect (inclusive) along orientation's axis
  // for the view window viewStart..viewEnd, and makes ticks of the marks
  // that do not fit; appends both to result. captionFont other than -1 is
  // given to every measured caption first. Returns false for a scale without
  // marks (result untouched), else whether the axis is worth painting: a
  // view of at least a fifth of the scale, or four visible captions.
  virtual bool Layout(NDrawer& drawer, const NRect& rect, int32_t orientation,
                      NGraphScaleLayout& result, const NGraphScaleLayoutOptions& options,
                      double viewStart = 0, double viewEnd = 1, int32_t captionFont = -1);

  int32_t GetMarkCount() const;
  // A copy of mark index (shares its caption).
  Mark GetMark(int32_t index) const;

protected:
  // Appends a mark; builders call it under the lock, constructors before the
  // scale is shared.
  void AddMark(const NString& text, double position, int32_t level);
  // Appends the rows of the frequency table whose rounded frequency lies in
  // minimumHz..maximumHz, placed logarithmically; none unless
  // 1 <= minimumHz < maximumHz.
  void AddFrequencyMarks(int32_t minimumHz, int32_t maximumHz);

private:
  enum class IntegerCaption { kNumber, kPercent };
  void SetIntegerMarks(int32_t first, int32_t last, int32_t majorStep, IntegerCaption kind,
                       bool closingMark);

  mutable NCriticalSection mLock;
  std::vector<Mark> mMarks;
};

// Frequencies from minimum to maximum Hz on a logarithmic axis, from a fixed
// table of 1, 1.5, 2, ... 9.5 per decade up to 10k, then 12k, 15k, 18k, 20k.
// Empty unless 1 <= minimum < maximum.
class NLogFrequencyScale : public NGraphScale {
public:
  NLogFrequencyScale(int32_t minimumHz, int32_t maximumHz);
};

// "silence", then every dB from -120 to the top on a square-root amplitude
// axis (position 10^((v - top) / 40)).
class NRootLevelScale : public NGraphScale {
public:
  explicit NRootLevelScale(int32_t topDecibels);
};

// "silence", then every dB from -90 to the top on a linear amplitude axis
// (position 10^((v - top) / 20)); the level grows by one every 24 dB down.
class NAmplitudeLevelScale : public NGraphScale {
public:
  explicit NAmplitudeLevelScale(int32_t topDecibels);
};

// One 4/4 bar in sixteenths: beats 1 to 4 major, "b.2" to "b.4" finer, and
// an uncaptioned closing mark.
class NBarScale : public NGraphScale {
public:
  NBarScale();
};

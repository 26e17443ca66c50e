#pragma once
// The split points between neighbouring bands. A split value is log10 of a
// frequency in Hz; what it means depends on the crossover type, so a split
// point shows and reads its position through a display template the
// crossover build sets (a level, a percentage or a pan position), and as a
// frequency without one. The template is guarded by the parameter's own
// lock, so a text is never formatted half with the old template.

#include "core/threads/NCriticalSection.h"
#include "multiband/crossover/NCrossoverBuild.h"
#include "params/kinds/NParameterDouble.h"
#include "params/values/NValueDouble.h"
#include "params/units/NValueGain.h"
#include "params/units/NValuePanorama.h"
#include "params/units/NValuePercent.h"

class NSplitParameterBase;

class NSplitValue : public NValueDouble {
public:
  // log10(20) .. log10(20000), default log10(440), steps 0.00075 and 0.0075.
  explicit NSplitValue(const NValueRef<double>& variable);

  // The display text of the current value's position (0 for an empty range).
  NString GetValueText() const override;
  // Reads a display text through GetDisplayText's rule; the value is
  // validated; true when it changed.
  bool SetValueText(const NString& text) override;
  // A period above 1e-10 s sets the value to log10 of its frequency.
  bool SetFromPeriod(double seconds) override;
  // The template's text for the position, else the frequency 10^value.
  NString GetDisplayText(double position) const override;
  // The template's position for the text, else that of the frequency it
  // names; a text naming no frequency above 0 gives 0.
  double ParseDisplayText(const NString& text) const override;

  const NValue* GetTemplate() const;
  NLockable* GetLock() const;
  void SetOwner(const NSplitParameterBase* owner) { mOwner = owner; }

private:
  const NSplitParameterBase* mOwner = nullptr;
};

// A split point without lock or template: always shown as a frequency.
class NSplitParameterBase : public NParameterDoubleT<NSplitValue> {
public:
  NSplitParameterBase();

  NString GetValueText() const override { return GetValue().GetValueText(); }

  virtual const NValue* GetTemplate() const { return nullptr; }
  virtual NLockable* GetLock() const { return nullptr; }
};

class NSplitParameter : public NSplitParameterBase {
public:
  // With a template: the template's text of the position the crossover uses,
  // (v - log10 20) / 3.
  NString GetValueText() const override;
  NString GetDisplayText(double position) const override;
  double ParseDisplayText(const NString& text) const override;

  // The template (one of the plug-in's three split display values) or none.
  // Any thread; under the parameter's lock.
  void SetTemplate(const NValue* displayTemplate);
  const NValue* GetTemplate() const override;
  NLockable* GetLock() const override { return &mLock; }

private:
  mutable NCriticalSection mLock;
  const NValue* mTemplate = nullptr;
};

// The three display values split points are shown through, one per family
// of crossover types: a level (0 .. 1, shown as the squared level), a
// percentage and a pan position (-1 .. 1). They are read with positions only.
struct NSplitTemplates {
  NSplitTemplates();
  NSplitTemplates(const NSplitTemplates&) = delete;
  NSplitTemplates& operator=(const NSplitTemplates&) = delete;

  // Null for kNone.
  const NValue* For(NSplitTemplate which) const;

  NValueGain level;
  NValuePercent percent;
  NValuePanorama panorama;
};

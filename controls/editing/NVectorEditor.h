#pragma once
// A direction editor ("vector2deditor"): a 2D unit vector shown as a needle
// from the centre of a circle, pointed by pressing and dragging the left
// mouse button anywhere in the control. The vector is in screen
// orientation (x right, y down) and kept at length 1, except the zero
// vector, which stays as it is. It lives in the control's own storage or in
// a variable the binding names, and is kept in the window state. Each
// change the user makes posts OnChange. GUI thread.

#include "gui/controls/NControl.h"
#include "params/values/NValueRef.h"

struct NVector2D {
  double X = 0.0;
  double Y = 0.0;
};

class NVectorEditor : public NControl {
public:
  // Uses binding's variable when it names one outside the record; else its
  // own vector, which takes the record's value when one is assigned and is
  // (0, 0) otherwise.
  NVectorEditor(NControl* parent, const NString& name, const NValueRef<NVector2D>& binding);

  // Marks the vector changed; unless (x, y) equals it within 1e-10 stores
  // (x, y) at length 1 (the zero vector unchanged) and repaints.
  void SetVector(double x, double y);
  NVector2D GetVector() const { return *mVector; }
  bool IsChanged() const { return mChanged; }

  // "value": two numbers as "x,y" or "x;y"; a missing one counts as 0.
  void ReadAttributes(NXmlElement& element) override;
  // 64 by 64 at the window's scale.
  void GetExtraSize(int32_t& x, int32_t& y) override;
  void Paint(NDrawer& drawer) override;
  void ExportHelp(NXmlElement& element) override;
  int32_t OnMouse(NInputEvent& event) override;
  // The attributes "x" and "y"; a loaded state without one keeps that
  // component.
  bool SaveWindowState(NXmlElement& element) override;
  void LoadWindowState(NXmlElement& element) override;

private:
  NPoint ClientCentre() const;
  void PointAt(NPoint point);

  NVector2D mOwn;
  NVector2D* mVector = &mOwn;
  bool mChanged = false;
};

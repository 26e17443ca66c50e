#pragma once
// A zoomer chooses the visible page of a continuous range: a scroll bar
// ("ScrollBar", the client control) moves the page over TotalMinimum ..
// TotalMaximum, and up to four buttons change its size: "ZoomDefault" (the
// whole range), "ZoomOut", "ZoomIn" (steps of ZoomFactor about the centre)
// and "ZoomLock". Each button stands in a side layout of its own at the far
// end of the bar, the default button outermost.
//
// The inner bar works on the fixed range 0 .. kScrollUnits: a value v is
// (v - TotalMinimum) * kScrollUnits / (TotalMaximum - TotalMinimum) units.
// Page start, page size and lock are bindings an owner may share. With
// ExternalZoom the zoom steps fire OnZoomInRequest or OnZoomOutRequest and
// the owner sets the page size. OnChange fires after every change the user
// makes and every operation called with notify. GUI thread.

#include <cstdint>

#include "core/events/NEvent.h"
#include "gui/controls/NControl.h"
#include "params/parameters/NBinding.h"

class NButton;
class NScrollBar;

class NZoomer : public NControl {
public:
  // Buttons bits.
  enum : int32_t { kZoomIn = 1, kZoomOut = 2, kZoomDefault = 4, kZoomLock = 8 };
  static constexpr int32_t kHorizontal = 1;
  static constexpr int32_t kScrollUnits = 1073741823;
  static constexpr double kDefaultZoomFactor = 0.8;

  // A zoomer over totalMinimum .. totalMaximum showing all of it, with its
  // scroll bar and the buttons asked for; notifies nothing.
  NZoomer(NControl* parent, const NString& name, int32_t orientation, double totalMinimum,
          double totalMaximum, int32_t buttons, double minPageSize);
  // The zoomer of a GUI description: range 0 .. 1, page 0 .. 1, minimum
  // page 0.1, no scroll bar and no buttons until ReadAttributes.
  NZoomer(NControl* parent, const NString& name);
  ~NZoomer() override;

  // -- Replaced operations, in slot order -----------------------------------

  // The base's attributes, then "vertical", "mmin", "mmax", "minpagesize",
  // "pagesize" and "position"; makes the scroll bar and all four buttons
  // where they are missing, then ApplyRange without notification.
  void ReadAttributes(NXmlElement& element) override;
  // The zoomer's help and its four button texts, whichever buttons exist.
  void ExportHelp(NXmlElement& element) override;
  // The base's state, then "mmin", "mmax", "pos" and "pagesize".
  bool SaveWindowState(NXmlElement& element) override;
  // Reads them back (a value that is not finite is left out) and applies
  // them without notification.
  void LoadWindowState(NXmlElement& element) override;

  // -- Range and zoom -------------------------------------------------------

  void SetRange(double totalMinimum, double totalMaximum, double pageStart, double pageSize,
                bool notify);
  // Clamps the page, drives the scroll bar and the buttons' enabled states.
  void ApplyRange(bool notify);
  // One step about the page's centre; nothing while locked unless forced.
  void ZoomIn(bool notify, bool force);
  void ZoomOut(bool notify, bool force);
  // One step about the value x, which keeps its place in the page.
  void ZoomInAt(double x, bool notify, bool force);
  void ZoomOutAt(double x, bool notify, bool force);
  // Moves the bar lines of its own: positive toward the start.
  void Scroll(int32_t lines, bool notify);
  // Page start or size from a record: an own assigned value is written
  // (and the range reapplied) only when it differs; an outside variable
  // rebinds the page to it, an own unassigned one back to the zoomer's own
  // storage, the range reapplied when the variable in use changed.
  void SetPageStart(const NDoubleBinding& value, bool notify);
  void SetPageSize(const NDoubleBinding& value, bool notify);
  // Rebinds the lock by the binding rules; the lock button follows it.
  void BindLock(const NBoolBinding& binding, bool notify);
  bool IsLocked() const { return Lock.Get() != 0; }
  bool IsHorizontal() const;

  // -- Handlers of the buttons and the bar ----------------------------------

  void OnZoomDefault(NControlEventData& data);
  void OnZoomOut(NControlEventData& data);
  void OnZoomIn(NControlEventData& data);
  void OnZoomLock(NControlEventData& data);
  void OnScrollBarChanged(NControlEventData& data);

  // A button with the style icon, in a new side layout at the far end;
  // with lock it is a switch bound to it, red while its state flag is set.
  NButton* AddButton(bool horizontal, const NString& name, int32_t icon,
                     const NEventCallback& onClick, NBoolBinding* lock);

  // -- Fields ---------------------------------------------------------------

  NScrollBar* ScrollBar = nullptr;
  NButton* ZoomInButton = nullptr;
  NButton* ZoomOutButton = nullptr;
  NButton* DefaultButton = nullptr;
  NButton* LockButton = nullptr;
  double TotalMinimum = 0.0;
  double TotalMaximum = 1.0;
  double MinPageSize = 0.1;
  NDoubleBinding PageStart;
  NDoubleBinding PageSize;
  NBoolBinding Lock;
  double ZoomFactor = kDefaultZoomFactor;
  bool ExternalZoom = false;
  NEvent<NControlEventData> OnZoomInRequest;
  NEvent<NControlEventData> OnZoomOutRequest;

private:
  // The settings both constructors share.
  void InitZoomer();
  void CreateScrollBar(int32_t orientation);
  // The buttons of buttons, in the order default, zoom out, zoom in, lock.
  void CreateButtons(int32_t buttons);
  void ZoomAboutCentre(bool in, bool notify, bool force);
  void ZoomAbout(double x, bool in, bool notify, bool force);
  void FireRequest(bool in);
  void UpdateButtons();
  void SetPage(NDoubleBinding& page, const NDoubleBinding& value, bool notify);

  int32_t mOrientation = 0;
};

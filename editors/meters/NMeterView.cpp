// The meter view base: source readouts, the maximum menu entry, settings.

#include "editors/meters/NMeterView.h"

#include "analysis/NMeterSource.h"
#include "controls/menus/NMenuItem.h"
#include "controls/menus/NPopupMenu.h"
#include "io/store/NStoreContext.h"
#include "io/xml/NXmlElement.h"

void NMeterView::SetChannelCount(int32_t count, double sampleRate) {
  (void)sampleRate;
  channelCount = count;
}

void NMeterView::Reset() {
  if (source) source->Reset();
}

NString& NMeterView::FormatValue(NString& text, double value, bool withUnit) const {
  // Without a source the caller's text comes back untouched, not cleared.
  if (source) return source->FormatValue(text, value, withUnit);
  return text;
}

void NMeterView::Store(const NStoreContext& context) {
  if (source && source->HasSettings(context)) {
    // Writing creates the element when it is absent; reading only looks for it, so settings
    // without one leave the source as it is.
    NXmlElement* sub = context.IsWriting() ? &context.element->GetOrAddSubItem(NString("Source"))
                                           : context.element->FindSubItem(NString("Source"));
    if (sub) {
      source->StoreSettings(context.ForElement(*sub));
      // A source that wrote nothing leaves no empty element behind.
      if (context.IsWriting()) sub->DeleteIfEmpty();
    }
  }
  // The setting passes through a plain bool, which the call fills when reading and takes from when
  // writing; storing it back changes nothing in the latter case.
  bool maximum = displayMaximum.load(std::memory_order_relaxed);
  context.StoreBool("DisplayMaximum", maximum, defaultDisplayMaximum);
  displayMaximum.store(maximum, std::memory_order_relaxed);
}

void NMeterView::AddMenuItems(NPopupMenu& menu) {
  if (!source || !source->OffersMaximum()) return;
  const bool on = displayMaximum.load(std::memory_order_relaxed);
  menu.AddItem(new NMenuItem(NString("Maximum value"),
                             NString("Displays maximum value instead of current temporary maximum"),
                             on ? kCheckedIcon : kUncheckedIcon, kMaximumCommand));
}

bool NMeterView::OnMenuCommand(NPopupMenu& menu, int32_t command) {
  (void)menu;
  // False tells the caller that the command belongs to someone else. True means handled, whatever
  // the new state of the toggle is.
  if (command != kMaximumCommand) return false;
  displayMaximum.store(!displayMaximum.load(std::memory_order_relaxed), std::memory_order_relaxed);
  return true;
}

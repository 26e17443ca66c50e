/*
 * Raises a bar button's events with the button as source; Destroyed fires while its fields still
 * exist.
 */
#include "presets/manager/NPresetBarView.h"

NPresetBarButton::~NPresetBarButton() {
  NEventData data;
  data.source = this;
  Destroyed.ExecuteImmediately(data);
}

void NPresetBarButton::Click(void* parent) {
  NPresetBarClick click;
  click.source = this;
  click.parent = parent;
  Clicked.ExecuteImmediately(click);
}

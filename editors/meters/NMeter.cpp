// The meter's panel, its published numbers and its bars.

#include "editors/meters/NMeter.h"

#include <algorithm>

#include "analysis/NMeterSource.h"
#include "controls/standard/NButton.h"
#include "controls/standard/NPanel.h"
#include "controls/standard/NStaticText.h"
#include "gui/layouts/NLineLayout.h"
#include "gui/layouts/NSideLayout.h"
#include "windows/NInputEvent.h"

namespace {

// Builds the meter's panel and moves a source's numbers to its bars and texts in two halves.
// UpdateDisplay reads the source, stores the numbers in atomics and raises mFresh; ShowDisplay
// takes the flag, hands the levels and peaks to SetValues and the texts to SetText, then
// invalidates the bar controls. CreateControl must run before anything appears, because it fixes
// the number of bar controls and registers the meter's own bar records with them. When the panel
// is destroyed its pointers are cleared, so later calls find no bars or texts to touch.
constexpr int32_t kNoBackground = 1;
constexpr int32_t kValueTextHeight = 16;
constexpr int32_t kVerticalValueTextWidth = 100;
// Thickness of the panel: at least this, and this much per bar.
constexpr int32_t kMinThickness = 100;
constexpr int32_t kThicknessPerBar = 50;
// The peak marker's length.
constexpr double kMarker = 1e-5;
// The top of a hanging bar's range, just past gain 1.
constexpr double kAboveTop = 1.01;

NCaptionHandle SpaceCaption() {
  return NCaptionHandle(NString(" "), NCaptionHandle::kCentred);
}

// Writes value into storage only when it changed.
void Put(NMeterBar& bar, double from, double to) {
  // The comparison is with the storage, not with the bar's from and to, which follow only when the
  // control next calls Update.
  if (bar.fromStorage != from) bar.SetFrom(from);
  if (bar.toStorage != to) bar.SetTo(to);
}

} // namespace

NMeter::~NMeter() {
  // The panel's bars point into this meter; a panel still in the tree goes
  // with it.
  delete panel;
}

// Without a host only the value text flag is set, which gives upright bars and one text for the
// whole meter.
uint8_t NMeter::GetDisplayFlags() const {
  return host ? host->displayFlags : NTimeGraph::kMeterValueText;
}

// Host and source should be set first: fonts, widths, orientation and the number of bars are read
// here once. A source that is not in one-bar mode, or no source, gets kMaxBars controls, so a
// later change of channelCount only needs UpdateLayout to show or hide them.
NControl* NMeter::CreateControl(NControl& parent) {
  const uint8_t flags = GetDisplayFlags();
  const bool horizontal = (flags & NTimeGraph::kHorizontalBars) != 0;
  const int32_t bars = source && source->barMode == NMeterSource::kOneBar ? 1 : kMaxBars;
  const int32_t nameFont = host ? host->nameFont : 1;
  const int32_t valueFont = host ? host->valueFont : 0;
  const int32_t valueWidth = host ? host->valueTextWidth : 40;
  const int32_t nameWidth = host ? host->nameWidth : 80;

  panel = new NPanel(&parent, name, false);
  // Lets the tree destroy the panel first: OnPanelDestroyed nulls the pointer, and the destructor
  // then has nothing left to delete.
  panel->OnDestroy.Connect(*this, &NMeter::OnPanelDestroyed);
  if (!name.IsEmpty()) {
    auto* label =
        new NStatic(panel, NString("name"), NCaptionHandle(name, NCaptionHandle::kCentred), false);
    label->Font = nameFont;
    if (horizontal) label->MinClientSize.Width = nameWidth;
    (new NSideLayout(*panel, horizontal ? NSideLayout::Left : NSideLayout::Top))->AddChild(*label);
  }
  // The text for the whole meter gives way to the channel texts only when there are several bars.
  // A single bar gets no label of its own (see labels below), so it keeps this one even with
  // kChannelValueTexts set.
  if ((flags & NTimeGraph::kMeterValueText) &&
      (bars < 2 || !(flags & NTimeGraph::kChannelValueTexts))) {
    valueText = new NButton(panel, NString("Content"), SpaceCaption());
    valueText->StyleElement = kNoBackground;
    valueText->Font = valueFont;
    valueText->MinClientSize = {valueWidth, kValueTextHeight};
    if (!horizontal) valueText->SetFixedSize({kVerticalValueTextWidth, kValueTextHeight});
    valueText->OnClicked.Connect(*this, &NMeter::OnValueClick);
    valueText->OnRightClick.Connect(*this, &NMeter::OnRightClick);
    (new NSideLayout(*panel, horizontal ? NSideLayout::Right : NSideLayout::Bottom))
        ->AddChild(*valueText);
  }
  auto* layout =
      new NLineLayout(*panel, horizontal ? NLineLayout::Vertical : NLineLayout::Horizontal);
  const bool labels = bars > 1 && (flags & NTimeGraph::kChannelValueTexts);
  channelControls.clear();
  for (int32_t i = 0; i < bars; ++i) {
    auto* control =
        new NMeterControl(panel, NString("Channel").Append(NString::FromInt(i, 10, 0, u' ')),
                          labels, horizontal, valueFont, valueWidth, kValueTextHeight);
    control->Orientation = horizontal ? NMeterControl::kHorizontal : NMeterControl::kVertical;
    control->OnLabelClick.Connect(*this, &NMeter::OnValueClick);
    control->OnRightClick.Connect(*this, &NMeter::OnRightClick);
    layout->AddChild(*control);
    control->visible = i < channelCount;
    if (twoColorBars) {
      // Bars paint in the order they are added, so the peak marker must follow the level bar to
      // lie on top of it. The colour switches are read only here; turning one on later adds no
      // bar.
      control->AddBar(levelBars[i]);
      control->AddBar(peakBars[i]);
    }
    if (threeColorBars) {
      // Swaps the default order of the upper two colours, so the zone above threshold2 has colour
      // 2 in both the two-colour and the three-colour bar.
      levelBars3[i].secondColorIndex = peakBars3[i].secondColorIndex = 3;
      levelBars3[i].thirdColorIndex = peakBars3[i].thirdColorIndex = 2;
      control->AddBar(levelBars3[i]);
      control->AddBar(peakBars3[i]);
    }
    channelControls.push_back(control);
  }
  return panel;
}

void NMeter::OnPanelDestroyed(NControlEventData&) {
  panel = nullptr;
  valueText = nullptr;
  channelControls.clear();
}

void NMeter::UpdateLayout() {
  if (!panel) return;
  panel->SetVisible(enabled.load(std::memory_order_relaxed));
  const int32_t barMode = source ? source->barMode : 0;
  const int32_t thickness =
      std::max(kMinThickness, kThicknessPerBar * std::min(barMode, channelCount));
  // Minimum and maximum are set alike to pin the size across the bars; the size along them stays
  // free.
  if (GetDisplayFlags() & NTimeGraph::kHorizontalBars) {
    panel->MinClientSize.Height = panel->MaxSize.Height = thickness;
  } else {
    panel->MinClientSize.Width = panel->MaxSize.Width = thickness;
  }
  for (int32_t i = 0; i < GetBarCount(); ++i)
    channelControls[i]->SetVisible(i < channelCount);
}

void NMeter::UpdateDisplay() noexcept {
  if (!source || source->barMode < NMeterSource::kOneBar) return;
  const NMeterSource& s = *source;
  const bool maximum = displayMaximum.load(std::memory_order_relaxed);
  const auto publish = [](std::atomic<double>& to, double value) {
    to.store(value, std::memory_order_relaxed);
  };
  if (s.barMode == NMeterSource::kOneBar) {
    publish(mPublished[0].level, ToBarScale(s.ToMeterScale(s.GetLevel())));
    publish(mPublished[0].peak, ToBarScale(s.ToMeterScale(s.GetPeak())));
  }
  // The text value is published as the source gives it, without the bar scale.
  publish(mValue, maximum ? s.GetMaximum() : s.GetDisplayPeak());
  if (s.barMode >= NMeterSource::kBarPerChannel) {
    for (int32_t i = 0; i < kMaxBars; ++i) {
      publish(mPublished[i].level, ToBarScale(s.GetChannelLevel(i)));
      publish(mPublished[i].peak, ToBarScale(s.GetChannelPeak(i)));
      publish(mPublished[i].text, maximum ? s.GetChannelMaximum(i) : s.GetChannelDisplayPeak(i));
    }
  }
  // The release store comes last and pairs with the acquire in ShowDisplay, so whoever sees the
  // flag also sees numbers at least as new as it.
  mFresh.store(true, std::memory_order_release);
}

// A null button is a text this panel was built without. Comparing the formatted text skips the
// caption change when the value moved by less than the format shows.
void NMeter::SetText(NButton* button, double value) {
  if (!button) return;
  NString text;
  FormatValue(text, value, (GetDisplayFlags() & NTimeGraph::kDecibelUnit) != 0);
  if (button->GetDisplayCaption().GetText() == text) return;
  button->SetCaption(NCaptionHandle(text, NCaptionHandle::kCentred));
}

void NMeter::ShowDisplay() {
  // The flag is taken before the numbers are read. A publication landing in between raises it
  // again, and the next call shows it.
  if (!source || !mFresh.exchange(false, std::memory_order_acquire)) return;
  const int32_t barMode = source->barMode;
  if (barMode < NMeterSource::kOneBar) return;
  const uint8_t flags = GetDisplayFlags();
  // The source's mode may ask for more bars than the panel was built with, so the loop is also
  // bounded by GetBarCount.
  const int32_t shown = barMode == NMeterSource::kOneBar ? 1 : GetBarCount();
  for (int32_t i = 0; i < std::min(shown, GetBarCount()); ++i)
    SetValues(i, mPublished[i].level.load(std::memory_order_relaxed),
              mPublished[i].peak.load(std::memory_order_relaxed));
  if (flags & NTimeGraph::kMeterValueText)
    SetText(valueText, mValue.load(std::memory_order_relaxed));
  if (barMode >= NMeterSource::kBarPerChannel && (flags & NTimeGraph::kChannelValueTexts))
    for (int32_t i = 0; i < GetBarCount(); ++i)
      SetText(channelControls[i]->Label, mPublished[i].text.load(std::memory_order_relaxed));
  for (NMeterControl* control : channelControls)
    control->Invalidate();
}

void NMeter::SetValues(int32_t channel, double level, double peak) {
  if (channel < 0 || channel >= kMaxBars) return;
  if (twoColorBars) {
    // Thresholds are copied on each call, so a change to them shows with the next values. With
    // threshold2 at 8/9, a level of 0.95 is in the first colour up to 0.889 and in the second from
    // there.
    levelBars[channel].threshold = peakBars[channel].threshold = threshold2;
    Put(levelBars[channel], 0, level);
    // kMarker is longer than the 1e-6 below which PaintSpan drops a span, so the marker survives
    // as a single line or segment.
    Put(peakBars[channel], peak, peak + kMarker);
  }
  if (threeColorBars) {
    for (NMeterBar3* bar : {&levelBars3[channel], &peakBars3[channel]}) {
      bar->threshold = threshold1;
      bar->threshold2 = threshold2;
    }
    Put(levelBars3[channel], 0, level);
    Put(peakBars3[channel], peak, peak + kMarker);
  }
}

void NMeter::OnValueClick(NControlEventData& data) {
  const bool ctrl = data.control && (data.control->GetModifierKeys() & kModifierControl) != 0;
  // The qualified call runs the base reset directly, bypassing any override.
  if (ctrl || !host)
    NMeterView::Reset();
  else
    host->Reset();
}

void NMeter::OnRightClick(NControlEventData& data) {
  NControlEventData forwarded = data;
  // Only the source is replaced; control still names the clicked control, which ShowMeterMenu
  // needs to open the menu on.
  forwarded.source = this;
  OnMenu.ExecuteImmediately(forwarded);
}

void NGainReductionMeter::SetValues(int32_t channel, double level, double peak) {
  if (channel < 0 || channel >= kMaxBars) return;
  // A gain of 1 or more, or NaN, becomes kAboveTop. The level span is then empty and the marker
  // starts above the range, and PaintSpan drops both.
  const double top = level + 1e-10 < 1 ? level : kAboveTop;
  const double mark = peak + 1e-10 < 1 ? peak : kAboveTop;
  if (twoColorBars) {
    for (NMeterBar* bar : {&levelBars[channel], &peakBars[channel]}) {
      // The colours run from the bottom of the scale upwards, while the bar grows down. At level
      // 0.3 with threshold2 at 0.5, the part from 0.5 to the top has colour 1 and the part from
      // 0.3 to 0.5 colour 2.
      bar->firstColorIndex = 2;
      bar->secondColorIndex = 1;
      bar->firstColorMask = bar->secondColorMask = 0xFFFFFFu;
      bar->threshold = threshold2;
    }
    Put(levelBars[channel], top, kAboveTop);
    Put(peakBars[channel], mark, mark + kMarker);
  }
  if (threeColorBars) {
    for (NMeterBar3* bar : {&levelBars3[channel], &peakBars3[channel]}) {
      bar->firstColorIndex = 2;
      bar->secondColorIndex = 4;
      bar->thirdColorIndex = 1;
      bar->firstColorMask = bar->secondColorMask = bar->thirdColorMask = 0xFFFFFFu;
      bar->threshold = threshold1;
      bar->threshold2 = threshold2;
    }
    Put(levelBars3[channel], top, kAboveTop);
    Put(peakBars3[channel], mark, mark + kMarker);
  }
}

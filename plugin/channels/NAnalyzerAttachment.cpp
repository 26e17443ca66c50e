/*
 * Hands a graph its layers once, then answers its callbacks: the range event leads to
 * GetLevelRangeMaximum, the readout formatter to FormatReadout. Layers come from the source fields
 * as they stand during Attach, while each range request reads them afresh, so a source set later
 * counts toward the range without becoming a layer.
 */
#include "plugin/channels/NAnalyzerAttachment.h"

#include <algorithm>
#include <cmath>

#include "core/threads/NScopedLock.h"
#include "text/format/NUnits.h"

void NAnalyzerAttachment::Attach(NAnalyzerGraph& graph) {
  graph.GetRangeRequestEvent().Connect(*this, &NAnalyzerAttachment::OnRangeRequest);
  if (mainSource) graph.AddLayer(*mainSource);
  for (auto& pair : bandSources)
    for (NAnalyzerSource* source : pair)
      if (source) graph.AddLayer(*source);
  for (ExtraSource& extra : extraSources)
    if (extra.source) graph.AddLayer(*extra.source);
  // The formatter captures the graph by reference, so it is valid only while that graph exists.
  if ((flags & kValueReadout) != 0)
    graph.EnableValueReadout(
        [&graph](double x, double value) { return FormatReadout(graph, x, value); });
  if ((flags & kLogFrequencyAxis) != 0)
    graph.SetLogFrequencyAxis(kLogMinFrequency, kLogMaxFrequency);
  mGraphs.push_back(&graph);
  ApplyDisplaySettings(graph);
  graph.Refresh();
}

NString NAnalyzerAttachment::FormatReadout(const NAnalyzerGraph& graph, double x, double value) {
  // An x of 3 gives 1000 Hz.
  const double hertz = std::pow(10.0, x);
  NString text = FormatFrequency(hertz);
  text.Append(NString::FromAnsi(" "));
  text.Append(FormatNoteWithCents(hertz));
  text.Append(graph.FormatValue(value));
  return text;
}

double NAnalyzerAttachment::GetLevelRangeMaximum() {
  NScopedLock lock(*mLock, true, true);
  double maximum = 0;
  const auto take = [&maximum](const NAnalyzerSource* source) {
    // A NaN peak compares false and leaves the maximum unchanged.
    if (source) maximum = std::max(maximum, static_cast<double>(source->GetPeak()));
  };
  const size_t halves = channels >= 3 ? 2 : 1;
  for (auto& pair : bandSources)
    for (size_t half = 0; half < halves; ++half)
      if (pair[half] && pair[half]->IsActive()) take(pair[half]);
  // Unlike the others, extra sources count even when inactive.
  for (const ExtraSource& extra : extraSources)
    if (extra.feedsLevelRange) take(extra.source);
  if (mainSource && mainSource->IsActive()) take(mainSource);
  return maximum;
}

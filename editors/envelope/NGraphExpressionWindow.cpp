/*
 * Turns formula text into envelope points. Text edits, text acceptance and turns of the count knob
 * all end in Evaluate, which passes the current text and count to the static Generate. Generate
 * parses and samples the formula without the lock and takes it only to exchange the points, so a
 * parse failure or an exception during sampling leaves before the envelope is touched.
 */
#include "editors/envelope/NGraphExpressionWindow.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "controls/editing/NEdit.h"
#include "controls/standard/NKnob.h"
#include "controls/standard/NPanel.h"
#include "core/containers/NException.h"
#include "core/threads/NScopedLock.h"
#include "editors/envelope/NEnvelopeGraph.h"
#include "gui/layouts/NSideLayout.h"
#include "params/expressions/NExpression.h"
#include "params/expressions/NExpressionVariables.h"

namespace {

constexpr int32_t kPageStep = 10;

struct Sample {
  double x;
  double y;
};

} // namespace

NGraphExpressionWindow::NGraphExpressionWindow(NControl& parent, NEnvelopeGraph& graph)
    : NEditDialog(parent, NString("GraphExpression"), NString("Expression evaluator"), NString(),
                  false, AnyCharFilter, false, Layout::OneLine, false),
      Graph(graph) {
  CountValue = std::make_unique<NValueInt>(NValueRef<int32_t>::Bind(Count), kMinPoints, kMaxPoints);
  CountValue->SetSteps(1, kPageStep);
  CountValue->SetDefault(kDefaultPoints);
  OnChange.Connect(*this, &NGraphExpressionWindow::OnEdited);
  OnTextAccepted.Connect(*this, &NGraphExpressionWindow::OnAccepted);
  NPanel& panel = GetPanel();
  CountKnob = new NKnob(&panel, NString("Count"), CountValue.get());
  CountKnob->SetLabel(NCaptionHandle(NString("Number of points"), NCaptionHandle::kCentred));
  CountKnob->OnChange.Connect(*this, &NGraphExpressionWindow::OnEdited);
  (new NSideLayout(panel, NSideLayout::Top))->AddChild(*CountKnob);
}

NGraphExpressionWindow::~NGraphExpressionWindow() {
  // The knob reads the count value: it goes first.
  DestroyChildren(0);
}

void NGraphExpressionWindow::Evaluate() {
  if (NEnvelope* envelope = Graph.GetEnvelope())
    Generate(*envelope, GetMainEdit().GetText(), Count);
}

bool NGraphExpressionWindow::Generate(NEnvelope& envelope, const NString& text, int32_t count) {
  NExpressionVariables variables;
  // The entry is kept by reference because the loop writes x.value before each evaluation, which
  // reads it through variables.
  NExpressionVariables::Entry& x = variables.AddValue(NString("x"), 0.0);
  std::unique_ptr<NExpression> expression;
  try {
    expression = NExpression::Parse(text, variables);
  } catch (NException&) {
    return false;
  }
  if (!expression) return false;
  // Generate is static and can be called with a count the knob never gave: 1 becomes 2, which
  // keeps n - 1 above zero in the step below, and 300 becomes 256.
  const int32_t n = std::clamp(count, kMinPoints, kMaxPoints);
  const double minX = envelope.MinX, maxX = envelope.MaxX;
  const double minY = envelope.MinY, maxY = envelope.MaxY;
  std::vector<Sample> samples(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) {
    // Both ends of the X range get a sample. With n = 5 over 0 .. 4, i = 3 gives 3 * 4 * 0.25 + 0
    // = 3 and i = 4 gives 4.
    x.value = double(i) * (maxX - minX) * (1.0 / double(n - 1)) + minX;
    const double v = expression->Evaluate(variables);
    // Not a number passes; the update below puts it at MinY.
    samples[size_t(i)] = {x.value, std::isnan(v) ? v : std::max(minY, std::min(maxY, v))};
  }
  const NScopedLock hold = NScopedLock::NScopedLockOptional(envelope.Lock, true, true);
  envelope.DeleteAllPoints();
  envelope.BumpVersion();
  for (const Sample& sample : samples)
    envelope.AddNewPoint(sample.x, sample.y, 0);
  envelope.SortPoints();
  // Has to follow the additions: samples that are not a number stay in the points until it has
  // run.
  envelope.Update();
  envelope.BumpVersion();
  return true;
}

void NGraphExpressionWindow::OnEdited(NControlEventData& data) {
  (void)data;
  Evaluate();
}

void NGraphExpressionWindow::OnAccepted(NTextAcceptedData& data) {
  (void)data;
  Evaluate();
}

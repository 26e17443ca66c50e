#pragma once
// The expression evaluator of the envelope graph menu: a one-line dialog in
// which the user types a formula of x and turns the number of points. Every
// change of either replaces the graph's envelope by that many samples of the
// formula, evenly spaced across the X range and held within the Y range. A
// text that does not parse leaves the envelope as it is. The new points are
// built aside and swapped in under the envelope's lock, so a failure leaves
// the old ones. GUI thread.

#include <cstdint>
#include <memory>

#include "editor/dialogs/NEditDialog.h"
#include "params/values/NValueInt.h"

class NEnvelope;
class NEnvelopeGraph;
class NKnob;

class NGraphExpressionWindow : public NEditDialog {
public:
  static constexpr int32_t kMinPoints = 2;
  static constexpr int32_t kMaxPoints = 256;
  static constexpr int32_t kDefaultPoints = 16;

  // The dialog "GraphExpression" over parent with an empty formula and 16
  // points, for graph's envelope (graph must outlive the window).
  NGraphExpressionWindow(NControl& parent, NEnvelopeGraph& graph);
  ~NGraphExpressionWindow() override;

  // The envelope from the formula and the count; nothing for a formula
  // that does not parse. Runs no change event and repaints nothing.
  void Evaluate();
  // The same as it stands in text, with count points, on envelope.
  static bool Generate(NEnvelope& envelope, const NString& text, int32_t count);

  int32_t Count = kDefaultPoints;
  std::unique_ptr<NValueInt> CountValue;
  NKnob* CountKnob = nullptr;
  NEnvelopeGraph& Graph;

private:
  void OnEdited(NControlEventData& data);
  void OnAccepted(NTextAcceptedData& data);
};

#pragma once
// Arithmetic expressions over named variables, such as to01(x,20,20000) or
// x>0.5?1:0: parsed once into a tree of nodes, then evaluated many times with
// the current values of the variables. All values are doubles.
//
//   NExpressionVariables variables;
//   NExpressionVariables::Entry& x = variables.AddValue("x", 0.0);
//   std::unique_ptr<NExpression> tree = NExpression::Parse("x*2+1", variables);
//   x.value = 3.0;
//   double y = tree->Evaluate(variables); // 7

#include <cstdint>
#include <memory>

#include "text/strings/NString.h"

class NExpressionVariables;

// A node of an expression tree; the root stands for the whole expression and
// owns every node below it.
class NExpression {
public:
  // Parse refuses a text nested deeper than this, and a tree with more levels
  // of nodes, so that parsing, evaluating and deleting stay within a small
  // stack whatever a stored text holds.
  static constexpr int32_t kMaxDepth = 256;

  NExpression() = default;
  NExpression(const NExpression&) = delete;
  NExpression& operator=(const NExpression&) = delete;
  virtual ~NExpression() = default;

  // The value of the node with the variables' current values. Allocates
  // nothing, takes no lock and never throws; infinities and NaNs pass through.
  // A finished tree is never changed, so any threads may evaluate it at once
  // while the values they read stay put. variables: the table given to Parse,
  // or one with the same names in the same order.
  virtual double Evaluate(const NExpressionVariables& variables) const = 0;

  // Builds the tree of text against the names of variables (read only). Every
  // unit of code 32 or below is dropped from the text first. Raises
  // NException (code 0) for a text that is no expression; nothing is kept then.
  static std::unique_ptr<NExpression> Parse(NString text, const NExpressionVariables& variables);
};

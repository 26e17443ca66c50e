#pragma once
// The node kinds of an expression tree: a constant, a variable, and an
// operator applied to one, two or three operand nodes.

#include <cstdint>
#include <memory>
#include <utility>

#include "params/expressions/NExpression.h"
#include "params/expressions/NExpressionVariables.h"

struct NExpressionOperator;

// A literal number, a named constant, or 0 for a name that nothing defines.
class NExpressionConstant final : public NExpression {
public:
  explicit NExpressionConstant(double value) : mValue(value) {}
  double Evaluate(const NExpressionVariables&) const override { return mValue; }

private:
  const double mValue;
};

// Reads the current value of the variable at its index.
class NExpressionVariable final : public NExpression {
public:
  explicit NExpressionVariable(int32_t index) : mIndex(index) {}
  double Evaluate(const NExpressionVariables& variables) const override {
    return variables.GetValue(mIndex);
  }

private:
  const int32_t mIndex;
};

// An operator of the table with its operands in source order. The slots are
// empty when the node is made and filled as the parser reduces it; the node
// owns what they hold. Each row of the table makes its own final class, whose
// Evaluate applies the row's operation.
class NExpressionOperatorNode : public NExpression {
public:
  static constexpr int32_t kMaxOperands = 3;

  explicit NExpressionOperatorNode(const NExpressionOperator& row) : mRow(row) {}

  const NExpressionOperator& GetRow() const { return mRow; }
  void SetOperand(int32_t slot, std::unique_ptr<NExpression> operand) {
    mOperands[slot] = std::move(operand);
  }

protected:
  const NExpressionOperator& mRow;
  std::unique_ptr<NExpression> mOperands[kMaxOperands];
};

#pragma once
// The operator table of expressions: prefix and infix operators, the named
// functions, comparisons, logic and the conditional, in the order in which
// the parser looks tokens up.

#include <cstdint>
#include <memory>
#include <span>

class NExpressionOperatorNode;

struct NExpressionOperator {
  // Prefix operators take part only where an operand is expected; the
  // conditional's "?" only closes what stands before it and makes no node.
  enum Form : int32_t { kPrefix, kInfix, kFunction, kSeparator };

  const char* token;
  int32_t operands;   // 0 to 3
  int32_t precedence; // a smaller number binds tighter
  Form form;
  // A node of this row with empty operand slots; null for the separator.
  std::unique_ptr<NExpressionOperatorNode> (*create)(const NExpressionOperator& row);

  bool IsFunction() const { return form == kFunction; }

  // The rows in look-up order.
  static std::span<const NExpressionOperator> Table();
};

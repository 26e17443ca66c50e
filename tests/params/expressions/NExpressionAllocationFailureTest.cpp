// The expression parser with one heap block failing at every point of a
// parse: each run ends in std::bad_alloc or the parse's NException, or gives
// the whole tree; the variable table is read only and the caller's previous
// tree stays. Leaks show in the sanitizer build's leak check.

#include "params/expressions/NExpression.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "AllocationCounter.h"
#include "TestText.h"
#include "params/expressions/NExpressionVariables.h"

namespace {

struct ParseCase {
  const char* name;
  const char* text;
  const char* error; // the outcome without a failing block; "" for a tree
};

class ExpressionAllocationFailure : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ExpressionAllocationFailure, EveryFailingBlockEndsInAnErrorAndKeepsThePreviousTree) {
  NExpressionVariables variables;
  variables.AddValue("x", 0.25);
  double outside = 4;
  variables.AddPointer("level", &outside);
  const NString text = NString::FromAnsi(GetParam().text);
  const std::string error = GetParam().error;
  const double expected =
      error.empty() ? NExpression::Parse(text, variables)->Evaluate(variables) : 0;

  std::unique_ptr<NExpression> tree = NExpression::Parse("x+1", variables);
  bool failureReachedCaller = false;
  allocationtest::SweepAllocationFailures(
      [] {}, [&] { tree = NExpression::Parse(text, variables); },
      [&](int64_t n, const std::exception_ptr& raised) {
        const std::string outcome = allocationtest::OutcomeOf(raised);
        SCOPED_TRACE("block " + std::to_string(n) + " failing, outcome \"" + outcome + '"');
        failureReachedCaller |= outcome == "std::bad_alloc";
        if (outcome != "std::bad_alloc") {
          EXPECT_EQ(outcome, error);
        }
        ASSERT_EQ(variables.Count(), 2);
        EXPECT_EQ(Printable(variables.GetNames()[1]), "level");
        EXPECT_EQ(variables.GetValue(0), 0.25);
        EXPECT_EQ(variables.GetValue(1), 4);
        if (outcome.empty()) {
          EXPECT_EQ(tree->Evaluate(variables), expected);
        } else {
          EXPECT_EQ(tree->Evaluate(variables), 1.25);
        }
        tree = NExpression::Parse("x+1", variables);
      });
  EXPECT_TRUE(failureReachedCaller);
}

// Every kind of node: numbers with exponents, named constants, variables of
// both kinds, prefix and infix operators, functions, the conditional,
// parentheses; and texts that fail in each way.
const ParseCase kCases[] = {
    {"Operators", "-2.5e+1*x^2+level/(1+pi)-!x", ""},
    {"FunctionsAndConditional", "x>0.5?to01(level,0,10):max(min(x,1),sqrt2)", ""},
    {"ParenthesesAndUnknownName", "((((x))))+unknown", ""},
    {"MissingArgument", "max(1)", "NException: Expression 'max(1)' is empty."},
    {"Unbalanced", "1)2", "NException: Expression '1)2' terminated before ending."},
    {"MissingOperand", "1+", "NException: Not enough arguments for '+' in '1+'."},
};

INSTANTIATE_TEST_SUITE_P(Texts, ExpressionAllocationFailure, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace

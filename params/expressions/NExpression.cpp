#include "params/expressions/NExpression.h"

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "core/containers/NException.h"
#include "params/expressions/NExpressionNode.h"
#include "params/expressions/NExpressionOperator.h"
#include "params/expressions/NExpressionVariables.h"
#include "text/format/NFormat.h"

namespace {

struct NamedConstant {
  NString name;
  double value;
};

// Recognised before the operator table, without regard to case.
const NamedConstant kConstants[] = {
    {"pi", 3.141592653589793},
    {"e", 2.718281828459045},
    {"ln2", 0.6931471805599453},
    {"sqrt2", 1.4142135623730951},
};

bool IsDigit(char16_t unit) {
  return unit >= u'0' && unit <= u'9';
}
bool IsLetter(char16_t unit) {
  return (unit >= u'A' && unit <= u'Z') || (unit >= u'a' && unit <= u'z');
}
// A symbol token ends before a letter, a digit or one of these, so that an
// operator followed by a sign, a parenthesis or a negation reads alone.
bool EndsSymbol(char16_t unit) {
  return IsLetter(unit) || IsDigit(unit) || unit == u'!' || unit == u'(' || unit == u'-' ||
         unit == u',';
}

// The text without any unit of code 32 or below.
NString WithoutControlUnits(const NString& text) {
  std::u16string kept;
  kept.reserve(static_cast<size_t>(text.Length()));
  for (int32_t i = 0; i < text.Length(); ++i)
    if (text.UnitAt(i) > 32) kept.push_back(text.UnitAt(i));
  return NString::FromUnits(kept.data(), static_cast<int32_t>(kept.size()));
}

// One left-to-right pass with an operand stack and an operator stack per
// nesting level; parentheses and function arguments recurse.
class Parser {
public:
  Parser(const NString& text, const NExpressionVariables& variables)
      : mText(text), mVariables(variables) {}

  std::unique_ptr<NExpression> ParseAll() {
    Operand root = ParseSub(0);
    // A "," or ")" ends a nested level only: one that ends the outermost
    // level has no "(" before it.
    if (mPosition < mText.Length() || mClosed) Fail(kUnbalanced);
    return std::move(root.node);
  }

private:
  // A finished subtree and its number of node levels.
  struct Operand {
    std::unique_ptr<NExpression> node;
    int32_t depth;
  };

  struct Level {
    std::vector<Operand> operands;
    std::vector<const NExpressionOperator*> operators;
    bool operandExpected = false;
  };

  char16_t UnitAt(int32_t index) const { return index < mText.Length() ? mText.UnitAt(index) : 0; }

  [[noreturn]] void Fail(const char* pattern) const {
    throw NException::NExceptionFormatted(NString(), NFormat(NString::FromAnsi(pattern)).Arg(mText),
                                          kNExceptionGeneral);
  }

  static constexpr const char* kUnbalanced = "Expression '{0}' terminated before ending.";

  // Reads one level up to and including the "," or ")" that ends it, or to
  // the end of the text; mClosed tells which. nesting: the levels open
  // around this one.
  Operand ParseSub(int32_t nesting) {
    if (nesting > NExpression::kMaxDepth) Fail("Expression '{0}' is nested too deeply.");
    Level level;
    bool closed = false;
    while (mPosition < mText.Length()) {
      const char16_t unit = mText.UnitAt(mPosition);
      if (unit == u'(') {
        ++mPosition;
        PushOperand(level, ParseNested(nesting + 1));
      } else if (unit == u',' || unit == u')') {
        ++mPosition;
        closed = true;
        break;
      } else if (IsDigit(unit) ||
                 (unit == u'-' && level.operandExpected && IsDigit(UnitAt(mPosition + 1)))) {
        PushOperand(level, Leaf(std::make_unique<NExpressionConstant>(ReadNumber())));
      } else if (IsLetter(unit)) {
        ReadName(level, nesting);
      } else {
        const int32_t start = mPosition++;
        while (mPosition < mText.Length() && !EndsSymbol(mText.UnitAt(mPosition)))
          ++mPosition;
        LookUp(level, mText.Mid(start, mPosition - start), nesting);
      }
    }
    Operand result = Finish(level);
    mClosed = closed;
    return result;
  }

  // A level inside "(" or a function's arguments, which the text must close.
  Operand ParseNested(int32_t nesting) {
    Operand operand = ParseSub(nesting);
    if (!mClosed) Fail(kUnbalanced);
    return operand;
  }

  static Operand Leaf(std::unique_ptr<NExpression> node) { return {std::move(node), 1}; }

  static void PushOperand(Level& level, Operand operand) {
    level.operands.push_back(std::move(operand));
    level.operandExpected = false;
  }

  // A name: a letter, then letters and digits; a named constant or a token.
  void ReadName(Level& level, int32_t nesting) {
    const int32_t start = mPosition++;
    while (IsLetter(UnitAt(mPosition)) || IsDigit(UnitAt(mPosition)))
      ++mPosition;
    const NString name = mText.Mid(start, mPosition - start);
    for (const NamedConstant& constant : kConstants) {
      if (NExpressionVariables::NamesEqual(name, constant.name)) {
        PushOperand(level, Leaf(std::make_unique<NExpressionConstant>(constant.value)));
        return;
      }
    }
    LookUp(level, name, nesting);
  }

  // Digits and points, from a digit or a leading "-", then an exponent that
  // must carry its sign; converted up to the first unit that cannot continue
  // the number, so 1.2.3 reads 1.2.
  double ReadNumber() {
    const int32_t start = mPosition++;
    while (IsDigit(UnitAt(mPosition)) || UnitAt(mPosition) == u'.')
      ++mPosition;
    if (UnitAt(mPosition) == u'e' || UnitAt(mPosition) == u'E') {
      const char16_t sign = UnitAt(mPosition + 1);
      if (sign != u'+' && sign != u'-') NException::Raise("Invalid floating point number.");
      mPosition += 2;
      while (IsDigit(UnitAt(mPosition)))
        ++mPosition;
    }
    return mText.Mid(start, mPosition - start).ToDouble();
  }

  // An operator of the table, else a variable, else the number 0.
  void LookUp(Level& level, const NString& token, int32_t nesting) {
    const bool prefixAllowed = level.operands.empty() || level.operandExpected;
    for (const NExpressionOperator& row : NExpressionOperator::Table()) {
      if (row.form == NExpressionOperator::kPrefix && !prefixAllowed) continue;
      if (!NExpressionVariables::NamesEqual(token, NString::FromAnsi(row.token))) continue;
      Reduce(level, true, row.precedence);
      if (row.operands > 0) level.operators.push_back(&row);
      level.operandExpected = true;
      if (row.IsFunction()) ReadArguments(level, row, nesting);
      return;
    }
    const int32_t index = mVariables.Find(token);
    if (index >= 0)
      PushOperand(level, Leaf(std::make_unique<NExpressionVariable>(index)));
    else
      PushOperand(level, Leaf(std::make_unique<NExpressionConstant>(0.0)));
  }

  // As many nested levels as the function has operands, whatever the commas
  // say: surplus arguments stay in the text, a missing one is an empty level.
  void ReadArguments(Level& level, const NExpressionOperator& row, int32_t nesting) {
    if (UnitAt(mPosition) != u'(') Fail("Invalid function in '{0}'.");
    ++mPosition;
    for (int32_t i = 0; i < row.operands; ++i)
      PushOperand(level, ParseNested(nesting + 1));
  }

  // Reduces the operators on top whose precedence is at most the given one,
  // so that equal precedences group from the left. With keepPrefix a prefix
  // operator still waiting for its operand stays.
  void Reduce(Level& level, bool keepPrefix, int32_t precedence) {
    while (!level.operators.empty()) {
      const NExpressionOperator& row = *level.operators.back();
      if (row.precedence > precedence) return;
      const int32_t available = static_cast<int32_t>(level.operands.size());
      if (available < row.operands) {
        if (keepPrefix && row.operands == 1) return;
        throw NException::NExceptionFormatted(NString(),
                                              NFormat("Not enough arguments for '{0}' in '{1}'.")
                                                  .Arg(NString::FromAnsi(row.token))
                                                  .Arg(mText),
                                              kNExceptionGeneral);
      }
      std::unique_ptr<NExpressionOperatorNode> node = row.create(row);
      const int32_t first = available - row.operands;
      int32_t depth = 0;
      for (int32_t i = 0; i < row.operands; ++i) {
        Operand& operand = level.operands[static_cast<size_t>(first + i)];
        depth = std::max(depth, operand.depth);
        node->SetOperand(i, std::move(operand.node));
      }
      level.operands.resize(static_cast<size_t>(first));
      level.operators.pop_back();
      if (depth + 1 > NExpression::kMaxDepth) Fail("Expression '{0}' is nested too deeply.");
      level.operands.push_back({std::move(node), depth + 1});
    }
  }

  Operand Finish(Level& level) {
    Reduce(level, false, INT32_MAX);
    if (level.operands.empty()) Fail("Expression '{0}' is empty.");
    if (level.operands.size() > 1) Fail("Expression '{0}' could not be completely parsed.");
    return std::move(level.operands.front());
  }

  const NString& mText;
  const NExpressionVariables& mVariables;
  int32_t mPosition = 0;
  bool mClosed = false; // the level read last ended at a "," or ")"
};

} // namespace

std::unique_ptr<NExpression> NExpression::Parse(NString text,
                                                const NExpressionVariables& variables) {
  const NString stripped = WithoutControlUnits(text);
  return Parser(stripped, variables).ParseAll();
}

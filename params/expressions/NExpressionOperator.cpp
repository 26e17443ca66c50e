/*
 * Defines the table from which the parser recognises operators and functions, together with the
 * arithmetic behind it. A row pairs a token, an operand count and a precedence with a factory; the
 * parser takes the first row that fits a token and calls its factory when the operator is reduced.
 * The factory makes a node class bound to one plain double function, and the parser then fills the
 * operand slots. Evaluate computes the operands and hands their values to that function. The table
 * is constant; only "rand" depends on state outside the variables.
 */
#include "params/expressions/NExpressionOperator.h"

#include <cmath>

#include "core/containers/NRandomState.h"
#include "params/expressions/NExpressionNode.h"

namespace {

// Below this magnitude a value counts as zero (false, an equal difference, a
// divisor to be replaced).
constexpr double kTiny = 1e-10;

// The comparison forms of min and max: a NaN first operand gives the second,
// so 0/0 limited to 0..1 lands on the upper bound.
double Min(double a, double b) {
  return a < b ? a : b;
}
double Max(double a, double b) {
  return a > b ? a : b;
}
bool IsTrue(double a) {
  // NaN fails the comparison and so counts as false.
  return std::fabs(a) >= kTiny;
}
double FromBool(bool value) {
  return value ? 1.0 : 0.0;
}

// The logarithmic position of 20 .. 20000 Hz: (ln f - ln 20) / ln 1000.
constexpr double kInverseLn1000 = 0.14476482730108395;
constexpr double kLn20OverLn1000 = 0.4336766652213271;
constexpr double kLn1000 = 6.907755278982137;
constexpr double kLn20 = 2.995732273553991;
constexpr double kLn20000 = 9.903487552536127;
constexpr double kDecibelsPerNeper = 8.685889638065037; // 20 / ln 10
constexpr double kNepersPerDecibel = 0.11512925464970228;

double Negate(double a) {
  return -a;
}
double Not(double a) {
  return FromBool(!IsTrue(a));
}

double Add(double a, double b) {
  return a + b;
}
double Subtract(double a, double b) {
  return a - b;
}
double Multiply(double a, double b) {
  return a * b;
}
// A divisor of magnitude below kTiny becomes kTiny with its sign; zero of
// either sign counts as positive.
double Divide(double a, double b) {
  // So 1/0 gives 1e10 instead of infinity, and 0/0 gives 0.
  if (std::fabs(b) < kTiny) b = b < 0 ? -kTiny : kTiny;
  return a / b;
}
double Power(double a, double b) {
  return std::pow(a, b);
}
double Remainder(double a, double b) {
  // A negative divisor is also raised to kTiny, since Max compares without regard to magnitude.
  // The result takes the sign of a: -5 % 3 is -2.
  return std::fmod(a, Max(b, kTiny));
}

double Limit(double x, double low, double high) {
  // The lower bound is applied last and wins when the bounds cross: limit(5,10,0) gives 10.
  return Max(Min(x, high), low);
}
double To01(double x, double low, double high) {
  // A falling range works too: to01(5,10,0) is -5 / -10 = 0.5. With equal bounds, x = low makes
  // 0/0, which Min turns into 1.
  return Max(0.0, Min((x - low) / (high - low), 1.0));
}
double From01(double x, double low, double high) {
  // 0.5 over 20..40 gives 20 * 0.5 + 20 = 30; x outside 0..1 stops at a bound, which needs low <=
  // high.
  return Max(Min((high - low) * x + low, high), low);
}
double ToM11(double x, double low, double high) {
  return 2.0 * To01(x, low, high) - 1.0;
}
double FromM11(double x, double low, double high) {
  // Maps -1..1 to 0..1 first, so 0 lands in the middle of the range.
  return Max(Min((high - low) * (0.5 * x + 0.5) + low, high), low);
}

double Sqrt(double a) {
  // Negative input gives 0, and so does NaN, because Max returns its second operand then.
  return std::sqrt(Max(a, 0.0));
}
double Square(double a) {
  return a * a;
}
double Abs(double a) {
  return std::fabs(a);
}
double Exp(double a) {
  return std::exp(a);
}
double Sin(double a) {
  return std::sin(a);
}
double Cos(double a) {
  return std::cos(a);
}
double Tan(double a) {
  return std::tan(a);
}
double Sinh(double a) {
  return std::sinh(a);
}
double Cosh(double a) {
  return std::cosh(a);
}
double Tanh(double a) {
  return std::tanh(a);
}
double Inverse(double a) {
  // Unlike Divide, this does not replace a tiny divisor, so inv(0) is infinite.
  return 1.0 / a;
}
double Asin(double a) {
  return std::asin(a);
}
double Acos(double a) {
  return std::acos(a);
}
double Atan(double a) {
  return std::atan(a);
}
double Ln(double a) {
  // The floor keeps zero and negative input finite, at about -23.03; LogBase, FrequencyTo01 and
  // ToDecibels rely on it.
  return std::log(Max(a, kTiny));
}
double Log10(double a) {
  return std::log10(Max(a, kTiny));
}
double LogBase(double x, double base) {
  return Ln(x) / Ln(base);
}
double Sign(double a) {
  // Compares with exact zero, not kTiny, so 1e-12 still has the sign 1.
  if (a == 0.0) return 0.0;
  return a < 0.0 ? -1.0 : 1.0;
}
double Floor(double a) {
  return std::floor(a);
}
double Ceil(double a) {
  return std::ceil(a);
}
double Round(double a) {
  // Halves go up, not away from zero: 2.5 gives 3 and -2.5 gives -2.
  return std::floor(a + 0.5);
}
// a times the next draw of the shared random state, in [0, 1).
double Random(double a) {
  const uint32_t r = static_cast<uint32_t>(NRandomState::Draw() >> 16);
  // The largest draw would divide to exactly 1, so it is folded to 0 to keep the upper end open.
  const double u = r == UINT32_MAX ? 0.0 : r / 4294967295.0;
  return a * u;
}
double FrequencyTo01(double a) {
  // 20 Hz gives 0, 20000 Hz gives 1 and about 632.5 Hz, their geometric mean, gives 0.5.
  return Max(Min(Ln(a) * kInverseLn1000 - kLn20OverLn1000, 1.0), 0.0);
}
double FrequencyFrom01(double a) {
  // The limits are applied to the logarithm, before exp, so a large input cannot overflow.
  return std::exp(Max(Min(a * kLn1000 + kLn20, kLn20000), kLn20));
}
double ToDecibels(double a) {
  // A factor of 10 gives 20 dB; zero and below stop at -200 dB through the floor in Ln.
  return Ln(a) * kDecibelsPerNeper;
}
double FromDecibels(double a) {
  return std::exp(a * kNepersPerDecibel);
}

double Equal(double a, double b) {
  return FromBool(std::fabs(a - b) < kTiny);
}
double NotEqual(double a, double b) {
  // Not simply the opposite of Equal: if the difference is NaN, both give 0.
  return FromBool(std::fabs(a - b) >= kTiny);
}
double Less(double a, double b) {
  // The margin keeps the comparisons in step with Equal: 0.1+0.2 against 0.3 is equal and
  // therefore not greater, despite the rounding error.
  return FromBool(a < b - kTiny);
}
double LessOrEqual(double a, double b) {
  return FromBool(a <= b + kTiny);
}
double Greater(double a, double b) {
  return FromBool(b < a - kTiny);
}
double GreaterOrEqual(double a, double b) {
  return FromBool(b <= a + kTiny);
}
double And(double a, double b) {
  // Both operands were evaluated before this call, so a false a does not skip the work of b.
  return FromBool(IsTrue(a) && IsTrue(b));
}
double Or(double a, double b) {
  return FromBool(IsTrue(a) || IsTrue(b));
}
double ExclusiveOr(double a, double b) {
  return FromBool(IsTrue(a) != IsTrue(b));
}
double Conditional(double condition, double yes, double no) {
  // Selects between two finished values; a "rand" in the branch not taken has already drawn.
  return IsTrue(condition) ? yes : no;
}

// The node classes: each evaluates its operands from the last to the first
// (visible only through "rand"), then applies its operation, inlined into
// the one virtual call of the node.
template <double (*Operation)(double)>
class UnaryNode final : public NExpressionOperatorNode {
public:
  using NExpressionOperatorNode::NExpressionOperatorNode;
  double Evaluate(const NExpressionVariables& variables) const override {
    return Operation(mOperands[0]->Evaluate(variables));
  }
};

template <double (*Operation)(double, double)>
class BinaryNode final : public NExpressionOperatorNode {
public:
  using NExpressionOperatorNode::NExpressionOperatorNode;
  double Evaluate(const NExpressionVariables& variables) const override {
    // Separate locals fix the order; as arguments of one call the operands could be evaluated in
    // either order.
    const double b = mOperands[1]->Evaluate(variables);
    const double a = mOperands[0]->Evaluate(variables);
    return Operation(a, b);
  }
};

template <double (*Operation)(double, double, double)>
class TernaryNode final : public NExpressionOperatorNode {
public:
  using NExpressionOperatorNode::NExpressionOperatorNode;
  double Evaluate(const NExpressionVariables& variables) const override {
    const double c = mOperands[2]->Evaluate(variables);
    const double b = mOperands[1]->Evaluate(variables);
    const double a = mOperands[0]->Evaluate(variables);
    return Operation(a, b, c);
  }
};

template <class Node>
std::unique_ptr<NExpressionOperatorNode> Create(const NExpressionOperator& row) {
  // The operand slots are still empty here. All of them must be set before Evaluate, which follows
  // them without a null check.
  return std::make_unique<Node>(row);
}

using Form = NExpressionOperator::Form;
// A lower number binds tighter, because an incoming operator first reduces the waiting ones whose
// level is at most its own. In 2+3*4 the 30 of "*" leaves the "+" at 40 waiting, which gives 14.
// Equal levels group from the left, so 2^3^2 is 64, and a prefix binds before "^", so -x^2 squares
// the negated x.
constexpr int32_t kPrefixLevel = 0;
constexpr int32_t kFunctionLevel = 10;
constexpr int32_t kComparisonLevel = 50;
constexpr int32_t kLogicLevel = 60;
constexpr int32_t kConditionalLevel = 100;

template <double (*Operation)(double)>
constexpr NExpressionOperator Unary(const char* token, int32_t level = kFunctionLevel,
                                    Form form = NExpressionOperator::kFunction) {
  return {token, 1, level, form, &Create<UnaryNode<Operation>>};
}
template <double (*Operation)(double, double)>
constexpr NExpressionOperator Binary(const char* token, int32_t level,
                                     Form form = NExpressionOperator::kInfix) {
  return {token, 2, level, form, &Create<BinaryNode<Operation>>};
}
template <double (*Operation)(double, double, double)>
constexpr NExpressionOperator Ternary(const char* token, int32_t level = kFunctionLevel,
                                      Form form = NExpressionOperator::kFunction) {
  return {token, 3, level, form, &Create<TernaryNode<Operation>>};
}

// Order matters for "-": the prefix row must precede the infix one, since the parser skips it only
// where no prefix may stand, and would otherwise read -x as a subtraction. "?" has no operands and
// is never stacked, so its null factory is not called; it only reduces what stands before it. In
// x>0.5?1:0 it completes the condition, and ":" later takes condition, 1 and 0 as its three
// operands.
constexpr NExpressionOperator kTable[] = {
    Unary<Negate>("-", kPrefixLevel, NExpressionOperator::kPrefix),
    Unary<Not>("!", kPrefixLevel, NExpressionOperator::kPrefix),
    Binary<Add>("+", 40),
    Binary<Subtract>("-", 40),
    Binary<Multiply>("*", 30),
    Binary<Divide>("/", 30),
    Binary<Power>("^", 20),
    Binary<Remainder>("%", 20),
    Binary<Max>("max", kFunctionLevel, NExpressionOperator::kFunction),
    Binary<Min>("min", kFunctionLevel, NExpressionOperator::kFunction),
    Ternary<Limit>("limit"),
    Ternary<To01>("to01"),
    Ternary<From01>("from01"),
    Ternary<ToM11>("tom11"),
    Ternary<FromM11>("fromm11"),
    Unary<Sqrt>("sqrt"),
    Unary<Square>("sqr"),
    Unary<Abs>("abs"),
    Unary<Exp>("exp"),
    Unary<Sin>("sin"),
    Unary<Cos>("cos"),
    Unary<Tan>("tan"),
    Unary<Sinh>("sinh"),
    Unary<Cosh>("cosh"),
    Unary<Tanh>("tanh"),
    Unary<Inverse>("inv"),
    Unary<Asin>("asin"),
    Unary<Acos>("acos"),
    Unary<Atan>("atan"),
    Unary<Ln>("ln"),
    Unary<Log10>("log10"),
    Binary<LogBase>("log", kFunctionLevel, NExpressionOperator::kFunction),
    Unary<Sign>("sgn"),
    Unary<Floor>("floor"),
    Unary<Ceil>("ceil"),
    Unary<Round>("round"),
    Unary<Random>("rand"),
    Unary<FrequencyTo01>("f01"),
    Unary<FrequencyFrom01>("ffrom01"),
    Unary<ToDecibels>("todb"),
    Unary<FromDecibels>("fromdb"),
    Binary<Equal>("==", kComparisonLevel),
    Binary<NotEqual>("!=", kComparisonLevel),
    Binary<Less>("<", kComparisonLevel),
    Binary<LessOrEqual>("<=", kComparisonLevel),
    Binary<Greater>(">", kComparisonLevel),
    Binary<GreaterOrEqual>(">=", kComparisonLevel),
    Binary<And>("&&", kLogicLevel),
    Binary<Or>("||", kLogicLevel),
    Binary<ExclusiveOr>("^^", kLogicLevel),
    {"?", 0, kConditionalLevel, NExpressionOperator::kSeparator, nullptr},
    Ternary<Conditional>(":", kConditionalLevel, NExpressionOperator::kInfix),
};
// Has to be raised with each row added, which catches one dropped by accident.
static_assert(std::size(kTable) == 52);

} // namespace

std::span<const NExpressionOperator> NExpressionOperator::Table() {
  // The rows have static storage, so the pointers on the parser's stack and the references in the
  // nodes stay valid.
  return kTable;
}

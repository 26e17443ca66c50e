/*
 * Checks the expression evaluator from text to result: values, error messages, variable binding,
 * random draws, allocations and depth limits. Parse turns a text into a tree, binding names
 * against a table of variables, and Evaluate then runs that tree with the table. The fixture's
 * Evaluate and ErrorOf parse anew on each call, while tests that keep a tree show what may change
 * between evaluations. The random generator has one state shared by all threads, so tests of rand
 * seed it first and compare with states computed through NRandomState::Next.
 */
#include "params/expressions/NExpression.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "AllocationCounter.h"
#include "TestText.h"
#include "core/containers/NException.h"
#include "core/containers/NRandomState.h"
#include "params/expressions/NExpressionVariables.h"

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();

// A table with the variable x at 0.25, bound to its own value.
class NExpressionTest : public ::testing::Test {
protected:
  NExpressionTest() { variables.AddValue("x", 0.25); }

  // Parses on each call, so names bind to the table as it stands at that moment. The tree is a
  // temporary that ends with the statement.
  double Evaluate(const char* text) {
    return NExpression::Parse(NString::FromAnsi(text), variables)->Evaluate(variables);
  }
  // Parsing alone has to raise, since the tree is never evaluated here. A text that parses gives
  // "no error", which equals none of the expected messages, so a missing failure shows up in the
  // caller's comparison.
  std::string ErrorOf(const std::string& text) {
    try {
      NExpression::Parse(NString::FromAnsi(text.c_str()), variables);
    } catch (const NException& error) {
      // The message carries the whole report: a parse error has code 0 and an empty context.
      EXPECT_EQ(error.GetCode(), 0);
      EXPECT_TRUE(error.GetContext().IsEmpty());
      return Printable(error.GetMessage());
    }
    return "no error";
  }

  NExpressionVariables variables;
};

struct ResultCase {
  const char* text;
  double expected;
  double tolerance; // 0: exactly
};

// Binary operators, the power included, group from the left: 2^3^2 is (2^3)^2 = 64, not 2^9 = 512.
// A sign binds tighter than a power, so -2^2 is (-2)^2 = 4. The conditional follows the same rule:
// 1?0:5?6:7 is (1?0:5)?6:7, and since the first part gives 0, the result is 7.
TEST_F(NExpressionTest, ExpressionsYieldTheirValues) {
  // Divisors and logarithm arguments below 1e-10 are raised to it: 1/0 gives 1e10, 5%-2 is the
  // remainder by 1e-10, and todb(0) is 20 * -10 = -200. inv has no such guard and gives infinity.
  // Halves round upwards, so round(-2.5) is -2. Blanks vanish before parsing, which makes "2 3"
  // the number 23 and "sqrt 4" the unknown name sqrt4; unknown names read as 0.
  const ResultCase cases[] = {
      // Precedence, grouping from the left, signs.
      {"1+6/3", 3, 0},
      {" 1 + 6 / 3 ", 3, 0},
      {"1\t+\n6/3", 3, 0},
      {"2^3^2", 64, 0},
      {"-2^2", 4, 0},
      {"2/-4", -0.5, 0},
      {"5--3", 8, 0},
      {"2*3+4*5", 26, 0},
      {"2+3*4", 14, 0},
      {"1+2<4", 1, 0},
      {"1<2&&3<2", 0, 0},
      {"-(1+2)*2", -6, 0},
      {"-max(1,2)", -2, 0},
      // Guarded division, remainder and powers.
      {"10%3", 1, 0},
      {"5%0", std::fmod(5.0, 1e-10), 0},
      {"5%-2", std::fmod(5.0, 1e-10), 0},
      {"-7%3", -1, 0},
      {"1/0", 1e10, 0},
      {"-1/0", -1e10, 0},
      {"inv(0)", kInfinity, 0},
      // Logarithms and levels.
      {"ln(0)", std::log(1e-10), 0},
      {"log10(0)", -10, 0},
      {"todb(0)", -200, 1e-9},
      {"todb(1)", 0, 0},
      {"fromdb(-6)", 0.501187, 1e-6},
      {"sqrt(-4)", 0, 0},
      {"sqrt(9)+sqr(3)+abs(-2)", 14, 0},
      {"exp(0)+cos(0)+cosh(0)+sin(0)+tan(0)+sinh(0)+tanh(0)", 3, 0},
      {"asin(1)+acos(1)+atan(0)", std::asin(1.0), 0},
      {"log(8,2)", 3, 1e-15},
      // Frequencies.
      {"f01(20)", 0, 1e-15},
      {"f01(20000)", 1, 0},
      {"f01(632.455532)", 0.5, 1e-6},
      {"ffrom01(2)", 20000, 1e-10},
      {"ffrom01(-1)", 20, 1e-12},
      // Ranges.
      {"to01(5,0,10)", 0.5, 0},
      {"to01(15,0,10)", 1, 0},
      {"to01(1,1,1)", 1, 0},
      {"from01(0.5,100,200)", 150, 0},
      {"tom11(0,0,10)", -1, 0},
      {"fromm11(0,0,10)", 5, 0},
      {"limit(12,0,10)", 10, 0},
      {"limit(-1,0,10)", 0, 0},
      {"max(2,3)*min(2,3)", 6, 0},
      // Rounding and signs.
      {"sgn(-0.5)", -1, 0},
      {"sgn(0)", 0, 0},
      {"sgn(3)", 1, 0},
      {"round(2.5)", 3, 0},
      {"round(-2.5)", -2, 0},
      {"floor(1.5)+ceil(1.5)", 3, 0},
      // Comparisons within 1e-10 and logic.
      {"0.1+0.2==0.3", 1, 0},
      {"1<1.00000000001", 0, 0},
      {"1!=1.00000000001", 0, 0},
      {"1<=1", 1, 0},
      {"2>1", 1, 0},
      {"1>=1.00000000001", 1, 0},
      {"!0", 1, 0},
      {"!!7", 1, 0},
      {"1&&2", 1, 0},
      {"0||0.5", 1, 0},
      {"1^^1", 0, 0},
      {"1^^0", 1, 0},
      // The conditional groups from the left too.
      {"1?2:3", 2, 0},
      {"0?2:3", 3, 0},
      {"1?0:5?6:7", 7, 0},
      {"x>0.5?1:0", 0, 0},
      // Names, constants and numbers.
      {"PI", 3.141592653589793, 0},
      {"Pi+pi", 2 * 3.141592653589793, 0},
      {"e", 2.718281828459045, 0},
      {"ln2*sqrt2", 0.6931471805599453 * 1.4142135623730951, 0},
      {"SQRT(4)", 2, 0},
      {"X+1", 1.25, 0},
      {"y", 0, 0},
      {"2 3", 23, 0},
      {"sqrt 4", 0, 0},
      {"1.2.3", 1.2, 0},
      {"1e+5", 100000, 0},
      {"2.5E-1", 0.25, 0},
      {"((x))", 0.25, 0},
  };
  for (const ResultCase& c : cases) {
    const double value = Evaluate(c.text);
    // A tolerance of 0 demands the identical double, so even a change in the last bit fails. The
    // other rows compare by absolute difference.
    if (c.tolerance == 0)
      EXPECT_EQ(value, c.expected) << c.text;
    else
      EXPECT_NEAR(value, c.expected, c.tolerance) << c.text;
  }
  // NaN equals nothing, itself included, so these results cannot stand in the table above. The
  // second one comes from infinity times 0.
  EXPECT_TRUE(std::isnan(Evaluate("asin(2)"))) << "NaNs pass through";
  EXPECT_TRUE(std::isnan(Evaluate("inv(0)*0")));
}

// The quoted text is the one with blanks removed, as "1 +" is reported as '1+'. A missing operand
// of a function counts as an empty expression, while one too many leaves text that cannot be
// parsed. An exponent needs its sign: "1e5" raises, though "1e+5" is a number.
TEST_F(NExpressionTest, TextsThatAreNoExpressionRaiseTheirMessage) {
  const std::pair<std::string, std::string> cases[] = {
      {"", "Expression '' is empty."},
      {"  ", "Expression '' is empty."},
      {"()", "Expression '()' is empty."},
      {"max(1)", "Expression 'max(1)' is empty."},
      {"2(3)", "Expression '2(3)' could not be completely parsed."},
      {"2pi", "Expression '2pi' could not be completely parsed."},
      {"1=2", "Expression '1=2' could not be completely parsed."},
      {"max(1,2,3)", "Expression 'max(1,2,3)' could not be completely parsed."},
      {"1 +", "Not enough arguments for '+' in '1+'."},
      {"1:2", "Not enough arguments for ':' in '1:2'."},
      {"2*", "Not enough arguments for '*' in '2*'."},
      {"max(1+,2)", "Not enough arguments for '+' in 'max(1+,2)'."},
      {"(1*)+2", "Expression '(1*)+2' could not be completely parsed."}, // "*)" is one token
      {"sqrt", "Invalid function in 'sqrt'."},
      {"2*max", "Invalid function in '2*max'."},
      {"1e5", "Invalid floating point number."},
      {"1)+2", "Expression '1)+2' terminated before ending."},
      {"1,2", "Expression '1,2' terminated before ending."},
      // Every parenthesis closes, and none closes more than opened.
      {"x*(2", "Expression 'x*(2' terminated before ending."},
      {"x)", "Expression 'x)' terminated before ending."},
      {"(1+2", "Expression '(1+2' terminated before ending."},
      {"max(1,2", "Expression 'max(1,2' terminated before ending."},
  };
  for (const auto& [text, message] : cases)
    EXPECT_EQ(ErrorOf(text), message) << text;
}

// The tree refers to table entries and holds no copies of their values. The first evaluation gives
// 2*10+0.25 = 20.25; after both variables change, the same tree gives -1*10+0.5 = -9.5.
TEST_F(NExpressionTest, VariablesAreReadAtEachEvaluation) {
  double outside = 2.0;
  // Names match without regard to case, so LEVEL in the text finds this entry. The table keeps
  // only the address, so the double has to outlive the evaluations.
  variables.AddPointer("level", &outside);
  const auto tree = NExpression::Parse("LEVEL*10+x", variables);
  EXPECT_EQ(tree->Evaluate(variables), 20.25);
  outside = -1.0;
  // Entry 0 is x, because the fixture's constructor adds it before anything else.
  variables.GetEntry(0).value = 0.5;
  EXPECT_EQ(tree->Evaluate(variables), -9.5);
}

// Adding an equal name, here one differing only in case, neither fails nor replaces the earlier
// entry. The lookup stops at the first match.
TEST_F(NExpressionTest, TheFirstVariableOfAnEqualNameIsBound) {
  variables.AddValue("X", 7.0);
  EXPECT_EQ(Evaluate("x"), 0.25);
}

// The state x after one step is x' = x * a + 11 (mod 2^48); r = x' >> 16.
TEST_F(NExpressionTest, RandDrawsOnceAndEvaluatesTheLastOperandFirst) {
  const uint64_t seed = 123456789;
  const uint64_t first = NRandomState::Next(seed);
  const uint64_t second = NRandomState::Next(first);
  // The upper 32 bits of the 48-bit state, divided by 2^32 - 1, give a number from 0 to 1, both
  // ends included.
  const auto unit = [](uint64_t x) { return static_cast<double>(x >> 16) / 4294967295.0; };

  NRandomState::Seed(seed);
  const auto tree = NExpression::Parse("rand(1)+rand(1000)", variables);
  // The right operand of the sum takes the first draw, so 1000 scales unit(first). Evaluating the
  // left operand first would give a different sum for the same seed.
  EXPECT_EQ(tree->Evaluate(variables), 1000 * unit(first) + unit(second));
  EXPECT_EQ(NRandomState::Draw(), NRandomState::Next(second)) << "two draws, no more";

  NRandomState::Seed(seed);
  const double value = Evaluate("rand(10)");
  EXPECT_EQ(value, 10 * unit(first));
  EXPECT_GE(value, 0);
  EXPECT_LT(value, 10);
}

// The topmost draw has r = 0xFFFFFFFF, which divided by 2^32 - 1 is exactly 1. Giving 0 there
// keeps rand(5) below 5.
TEST_F(NExpressionTest, RandGivesZeroForTheTopmostDraw) {
  // The seed whose next state is 0xFFFFFFFF0000: (x - 11) times the
  // multiplier's inverse mod 2^48, found by Newton's iteration.
  uint64_t inverse = NRandomState::kMultiplier;
  // Any odd number is its own inverse modulo 8, so the start has 3 correct bits and each round
  // doubles them: 6, 12, 24, 48, then all 64. The products rely on unsigned wraparound.
  for (int i = 0; i < 6; ++i)
    inverse *= 2 - NRandomState::kMultiplier * inverse;
  const uint64_t target = uint64_t{0xFFFFFFFF} << 16;
  NRandomState::Seed(((target - 11) * inverse) & NRandomState::kMask);
  EXPECT_EQ(Evaluate("rand(5)"), 0);
}

// The first check proves that the counter notices allocations at all; without it, the zero for the
// evaluations could come from a counter that sees nothing.
TEST_F(NExpressionTest, ParsingAllocatesAndEvaluationDoesNot) {
  std::unique_ptr<NExpression> tree;
  EXPECT_GT(allocationtest::AllocationsDuring([&] {
              tree = NExpression::Parse("limit(to01(x,0,1)*2^3+sin(x)-rand(1),0,10)?ln(x):1",
                                        variables);
            }),
            0)
      << "the counter sees the nodes";
  double sum = 0;
  EXPECT_EQ(allocationtest::AllocationsDuring([&] {
              for (int i = 0; i < 100; ++i)
                sum += tree->Evaluate(variables);
            }),
            0);
  EXPECT_TRUE(std::isfinite(sum));
}

// The tree and the table are only read while the threads run, so they need no lock. The
// generator's state is the one thing the evaluations change.
TEST_F(NExpressionTest, ThreadsShareOneTree) {
  // rand(0) adds 0 to the sum but still draws, so the result stays constant while each evaluation
  // advances the generator.
  const auto tree =
      NExpression::Parse("fromm11(sin(x*pi),20,20000)+rand(0)+max(x,1-x)^2/(1+x)", variables);
  const double expected = tree->Evaluate(variables);
  const uint64_t seed = 42;
  // Seeding comes after the evaluation that gives the expected value, so that evaluation's draw is
  // not counted below.
  NRandomState::Seed(seed);
  constexpr int kThreads = 4;
  constexpr int kRounds = 20000;
  std::vector<int> mismatches(kThreads, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      // Each thread writes only its own element, and the vector is read after all of them have
      // joined.
      for (int i = 0; i < kRounds; ++i)
        if (tree->Evaluate(variables) != expected) ++mismatches[t];
    });
  }
  for (std::thread& thread : threads)
    thread.join();
  EXPECT_EQ(mismatches, std::vector<int>(kThreads, 0));
  // Replays 4 * 20000 = 80000 steps from the seed. A draw lost or repeated between two threads
  // would leave the shared state somewhere else.
  uint64_t state = seed;
  for (int i = 0; i < kThreads * kRounds; ++i)
    state = NRandomState::Next(state);
  EXPECT_EQ(NRandomState::Draw(), NRandomState::Next(state)) << "one draw per evaluation";
}

TEST_F(NExpressionTest, NestingAndTreesAreLimitedTo256Levels) {
  const auto repeat = [](const std::string& piece, int n) {
    std::string text;
    for (int i = 0; i < n; ++i)
      text += piece;
    return text;
  };
  const auto parenthesised = [&](int n) { return repeat("(", n) + "x" + repeat(")", n); };
  // Sums group from the left, so n operands make n - 1 nested additions above the innermost
  // operand.
  const auto chain = [&](int n) { return "1" + repeat("+1", n - 1); }; // n levels
  const auto negations = [&](int n) { return repeat("!", n - 1) + "0"; };

  EXPECT_EQ(Evaluate(parenthesised(256).c_str()), 0.25);
  EXPECT_EQ(Evaluate(chain(256).c_str()), 256);
  // 255 negations of 0: an odd number of them gives 1.
  EXPECT_EQ(Evaluate(negations(256).c_str()), 1);
  // The 200 additions and the sqrt(1) under the innermost one stay below 256 levels, though the
  // tree has far more nodes than that.
  EXPECT_EQ(Evaluate(("x" + repeat("+sqrt(1)", 200)).c_str()), 200.25) << "wide, not deep";

  // Two of these texts also lack closing parentheses. The depth is reported first, so parsing
  // stops at the limit instead of descending through 100000 levels.
  const std::string deep[] = {parenthesised(257),         chain(257),          negations(257),
                              repeat("sqrt(", 300) + "1", repeat("(", 100000), chain(100000)};
  for (const std::string& text : deep)
    EXPECT_EQ(ErrorOf(text), "Expression '" + text + "' is nested too deeply.") << text.size();
}

// Growing the table must not move its entries, as references handed out earlier stay in use. Entry
// 0 is "a" and the loop's values follow, so entry 100 holds 99.
TEST(NExpressionVariablesTest, EntriesStayPutWhileTheTableGrows) {
  NExpressionVariables variables;
  NExpressionVariables::Entry& first = variables.AddValue("a", 1.0);
  const auto tree = NExpression::Parse("a", variables);
  for (int i = 0; i < 100; ++i)
    variables.AddValue(NString::FromInt(i, 10, 0, u' '), i);
  first.value = 5.0;
  EXPECT_EQ(&variables.GetEntry(0), &first);
  EXPECT_EQ(tree->Evaluate(variables), 5.0);
  EXPECT_EQ(variables.GetValue(100), 99.0);
  EXPECT_EQ(variables.Count(), 101);
}

// Forty entries of the same name are kept as separate entries, and the reserved room takes them
// without allocating.
TEST(NExpressionVariablesTest, ResizeReserveAndClear) {
  NExpressionVariables variables;
  variables.Reserve(40);
  double outside = 3.0;
  EXPECT_EQ(allocationtest::AllocationsDuring([&] {
              for (int i = 0; i < 40; ++i)
                variables.AddPointer("p", &outside);
            }),
            0);
  EXPECT_EQ(variables.GetEntry(39).kind, NExpressionVariables::kOutsideValue);
  variables.Resize(2);
  EXPECT_EQ(variables.Count(), 2);
  // Entry 4 pointed at the outside 3.0 before the table shrank. Growing again has to give a fresh
  // entry with an empty name and its own 0, not the old binding.
  variables.Resize(5);
  EXPECT_EQ(variables.Count(), 5);
  EXPECT_EQ(variables.GetValue(4), 0.0);
  EXPECT_EQ(variables.GetEntry(4).kind, NExpressionVariables::kOwnValue);
  EXPECT_TRUE(variables.GetNames()[4].IsEmpty());
  variables.Clear();
  EXPECT_EQ(variables.Count(), 0);
  EXPECT_EQ(variables.Find("p"), -1);
}

} // namespace

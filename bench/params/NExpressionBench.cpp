// An expression tree of 20 nodes beside a lambda of the same formula, each
// evaluated once per iteration with a changing x, and the heap blocks each
// evaluation takes. The goal: the tree within 10 times the lambda's time, with
// no allocation; the ratio is printed beside the goal after the runs.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "AllocationCounter.h"
#include "bench/BenchRatioReporter.h"
#include "params/expressions/NExpression.h"
#include "params/expressions/NExpressionVariables.h"

namespace {

// 20 nodes: 9 in the first argument, 3 more for to01, 2 for sin, 1 product,
// 4 for abs(x)/3 and the sum.
constexpr char kFormula[] = "to01(x*x+2*x-1,0,10)*sin(x)+abs(x)/3";
constexpr double kGoal = 10.0;

double Formula(double x) {
  double t = (x * x + 2 * x - 1 - 0) / (10 - 0);
  t = t < 1 ? t : 1;
  t = 0 > t ? 0 : t;
  return t * std::sin(x) + std::fabs(x) / 3;
}

// The next x of a slow sweep over -2 .. 2, so that nothing folds away.
double NextX(double x) {
  x += 0.001;
  return x > 2 ? -2 : x;
}

void CountAllocations(benchmark::State& state, int64_t before) {
  state.counters["allocations"] =
      benchmark::Counter(static_cast<double>(allocationtest::ThreadAllocationCount() - before),
                         benchmark::Counter::kAvgIterations);
}

void BM_ExpressionTree(benchmark::State& state) {
  NExpressionVariables variables;
  NExpressionVariables::Entry& x = variables.AddValue("x", -2);
  const std::unique_ptr<NExpression> tree = NExpression::Parse(kFormula, variables);
  const int64_t before = allocationtest::ThreadAllocationCount();
  for (auto _ : state) {
    x.value = NextX(x.value);
    benchmark::DoNotOptimize(tree->Evaluate(variables));
  }
  CountAllocations(state, before);
}

void BM_Lambda(benchmark::State& state) {
  const auto formula = [](double x) { return Formula(x); };
  double x = -2;
  const int64_t before = allocationtest::ThreadAllocationCount();
  for (auto _ : state) {
    x = NextX(x);
    benchmark::DoNotOptimize(x);
    benchmark::DoNotOptimize(formula(x));
  }
  CountAllocations(state, before);
}

BENCHMARK(BM_ExpressionTree);
BENCHMARK(BM_Lambda);

} // namespace

int main(int argc, char** argv) {
  BenchRatioReporter reporter;
  RunBenchmarks(argc, argv, reporter);
  const double ratio = reporter.Ratio("BM_ExpressionTree", "BM_Lambda");
  if (ratio > 0)
    std::printf("expression tree / lambda: %.2fx (goal: within %.0fx)\n", ratio, kGoal);
  return 0;
}

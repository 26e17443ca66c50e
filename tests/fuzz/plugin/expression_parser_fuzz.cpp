// libFuzzer target of the expression parser: the bytes, read as UTF-8, are an
// expression over the variables x, y and p1. Every failure must be an
// NException; a tree that parses must evaluate, twice, and be released in full,
// whatever depth the text asks for.

#include <cstddef>
#include <cstdint>

#include "core/containers/NBuffer.h"
#include "core/containers/NException.h"
#include "params/expressions/NExpression.h"
#include "params/expressions/NExpressionVariables.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  NBuffer bytes;
  bytes.Attach(const_cast<uint8_t*>(data), static_cast<int64_t>(size)); // only read
  const NString text = NString::FromUtf8(bytes);

  NExpressionVariables variables;
  variables.AddValue("x", 0.5);
  variables.AddValue("y", -3.0);
  const double outside = 1e-12;
  variables.AddPointer("p1", &outside);
  try {
    const auto tree = NExpression::Parse(text, variables);
    tree->Evaluate(variables);
    variables.GetEntry(0).value = 20000.0;
    tree->Evaluate(variables);
  } catch (const NException&) {
  }
  return 0;
}

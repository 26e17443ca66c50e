#pragma once
// The compiled form of a link's expression: a tree over the variables x
// (the control value) and the references to other links' targets (p1, p2 ...)
// and to multiparameters (mp1, mp2 ...), numbered from 1 in the text.
//
// Compile parses into a new program and Take swaps it in, so the link's lock
// guards only the swap, never a parse. A program is never changed once
// built; the values its variables read (x and the references) are written
// under the link's lock before an evaluation.

#include <cstdint>
#include <memory>
#include <vector>

#include "params/expressions/NExpression.h"
#include "params/expressions/NExpressionVariables.h"
#include "text/strings/NString.h"

class NParameterLinkExpression {
public:
  struct Reference {
    int32_t start = 0;  // in the lower-case text
    int32_t length = 0; // "p" or "mp" with its digits
    int32_t index = -1; // from 0; -1 when no digits follow
    bool multiParameter = false;
    double value = 0;
  };

  // One compilation: variable 0 is x, then the references in text order.
  // What an evaluation reads (x, identity, tree) comes first, ahead of the
  // large variable table.
  struct Program {
    double x = 0;
    bool identity = true;
    std::unique_ptr<NExpression> tree;
    std::vector<Reference> references;
    NExpressionVariables variables;

    // The tree's value for x; x itself for the identity or without a tree.
    // Allocates nothing.
    double Evaluate(double input) noexcept {
      if (identity || !tree) return input;
      x = input;
      return tree->Evaluate(variables);
    }
  };

  // Builds the program of text: trimmed of units of code 32 or below and
  // lower-cased, "x" is the identity. Raises the parser's NException (and
  // "Expression '{0}' terminated before ending." for text left over).
  static std::unique_ptr<Program> Compile(const NString& text);

  // Takes program as the current one and the untrimmed text as the compiled
  // text; returns the previous program, to be freed outside the link's lock.
  std::unique_ptr<Program> Take(std::unique_ptr<Program> program, const NString& text);
  // No tree, identity, no references; the text stays. Returns the previous
  // program, as Take.
  std::unique_ptr<Program> Reset();

  // Null before the first compilation and after a failed one.
  Program* GetProgram() const { return mProgram.get(); }
  const NString& GetCompiledText() const { return mText; }

private:
  std::unique_ptr<Program> mProgram;
  NString mText;
};

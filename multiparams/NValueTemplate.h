#pragma once
// A multiparameter's display template: literal text with {expression;format}
// fields over the value x and the sample rate SR, and the inverse expression
// that turns a typed number back into a value. Both compile lazily when
// their text changes (letter case aside).
//
// Threads: the fields and the inverse keep separate variable tables, so a
// display and a parse may run on two threads at once; each side is used by
// one thread at a time (the multiparameter's busy flags).

#include <cstdint>
#include <memory>
#include <vector>

#include "params/expressions/NExpression.h"
#include "params/expressions/NExpressionVariables.h"
#include "text/strings/NString.h"

class NValueTemplate {
public:
  NValueTemplate();
  ~NValueTemplate();
  NValueTemplate(const NValueTemplate&) = delete;
  NValueTemplate& operator=(const NValueTemplate&) = delete;

  // The text of templateText for the value x; a template that does not
  // compile shows its error message.
  NString Format(const NString& templateText, double x, double sampleRate);
  // The value (0..1) of a typed text through inverse; without an inverse
  // that compiles, the text's number as it is.
  double ParseValue(const NString& inverse, const NString& text, double sampleRate);
  // Empties the field list, deleting the fields unless keep.
  void ClearPieces(bool keep);

private:
  struct Piece {
    std::unique_ptr<NExpression> tree;
    int32_t position = 0;
    int32_t precision = 2;
    int32_t format = 0;
  };
  void Compile(const NString& templateText);
  void CompileFields(NString working);
  static NString FormatField(const Piece& piece, double value);

  NString mTemplateText;
  NString mInverseText;
  bool mCompiled = false;
  bool mInverseCompiled = false;
  NExpressionVariables mFieldVariables;
  NExpressionVariables::Entry* mFieldSR = nullptr;
  NExpressionVariables::Entry* mFieldX = nullptr;
  NExpressionVariables mInverseVariables;
  NExpressionVariables::Entry* mInverseSR = nullptr;
  NExpressionVariables::Entry* mInverseX = nullptr;
  NString mLiteral;
  // In reverse text order: the last field is inserted first.
  std::vector<Piece> mPieces;
  std::unique_ptr<NExpression> mInverse;
};

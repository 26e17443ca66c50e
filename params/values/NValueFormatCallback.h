#pragma once
// A function that turns a double into a text, kept as a record so that the
// function can read the record it was given (a derived record may carry more).

#include "text/strings/NString.h"

struct NValueFormatCallback {
  using Function = void (*)(NString& out, const NValueFormatCallback& record, double value);

  Function function = nullptr;

  // Calls the function with the output text, this record and the value; the
  // output text stays as it was without a function.
  NString& Invoke(NString& out, double value) const;
};

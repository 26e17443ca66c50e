/*
 * Turns display templates into text and typed text back into a value. Format compiles a template
 * only when its text differs from the last one: the fields are cut out, the literal rest is kept,
 * and each call inserts the evaluated fields into a copy of it. ParseValue caches its inverse
 * expression the same way. Failed compiles are cached too, so a bad text is not parsed again on
 * each call.
 */
#include "multiparams/NValueTemplate.h"

#include <algorithm>

#include "core/containers/NException.h"
#include "text/strings/KeywordSwitch.h"
#include "text/format/NUnits.h"

namespace {

// The order is tied to the cases of FormatField: a word's place plus one is its case number, so
// "volume", second here, is case 2.
const char* const kFormats[] = {"percents",  "volume", "panorama", "time",        "phase",
                                "frequency", "note",   "cents",    "noteandcents"};

// Lengths are compared first, since the comparison below covers only a's length and would accept a
// longer b that starts with a.
bool SameNoCase(const NString& a, const NString& b) {
  return a.Length() == b.Length() && a.CompareSubNoCase(0, b, 0, a.Length()) == 0;
}

// An empty format passes as well, so {x;} gets precision 0 while {x} keeps the default 2.
bool IsPrecision(const NString& format) {
  for (int32_t i = 0; i < format.Length(); ++i) {
    const char16_t unit = format.UnitAt(i);
    if (unit != '-' && (unit < '0' || unit > '9')) return false;
  }
  return true;
}

// Takes an optional minus and the leading digits: 3 gives 3, 25 gives 10, -3 gives 0 and 1-2 gives
// 1.
int32_t ReadPrecision(const NString& format) {
  int32_t i = 0;
  bool negative = false;
  if (i < format.Length() && format.UnitAt(i) == '-') {
    negative = true;
    ++i;
  }
  int64_t number = 0;
  for (; i < format.Length() && format.UnitAt(i) >= '0' && format.UnitAt(i) <= '9'; ++i)
    number = std::min<int64_t>(number * 10 + (format.UnitAt(i) - '0'), 100);
  return negative ? 0 : static_cast<int32_t>(std::min<int64_t>(number, 10));
}

// An unknown word gives 0, which FormatField shows as a plain number.
int32_t FormatIndex(const NString& word) {
  static const KeywordSwitch kSwitch(kFormats);
  const int32_t index = kSwitch.Find(word);
  return index < 0 ? 0 : index + 1;
}

} // namespace

NValueTemplate::NValueTemplate() {
  mFieldX = &mFieldVariables.AddValue(NString("x"), 0);
  mFieldSR = &mFieldVariables.AddValue(NString("SR"), 0);
  mInverseX = &mInverseVariables.AddValue(NString("x"), 0);
  mInverseSR = &mInverseVariables.AddValue(NString("SR"), 0);
}

// The pieces and the inverse tree go before the tables their trees read.
NValueTemplate::~NValueTemplate() {
  ClearPieces(false);
  mInverse.reset();
}

void NValueTemplate::ClearPieces(bool keep) {
  if (keep) {
    for (Piece& piece : mPieces)
      (void)piece.tree.release();
  }
  mPieces.clear();
}

// The text is recorded before parsing, so a failing template keeps its error message as the
// literal until another text arrives. Fields parsed before the failure are dropped, as they would
// otherwise be inserted into the message.
void NValueTemplate::Compile(const NString& templateText) {
  mTemplateText = templateText;
  mCompiled = true;
  ClearPieces(false);
  try {
    CompileFields(templateText);
  } catch (const NException& error) {
    ClearPieces(false);
    mLiteral = error.GetMessage();
  }
}

void NValueTemplate::CompileFields(NString working) {
  const NString open("{");
  const NString close("}");
  // A position counts in the text with the earlier fields already removed: "Gain {x} of {SR}"
  // gives positions 5 and 9 in "Gain  of ". The search resumes at the same index because the
  // deletion moved the following text there.
  for (int32_t at = working.Find(open, 0); at >= 0; at = working.Find(open, at)) {
    const int32_t end = working.Find(close, at);
    if (end < 0) throw NException(NString("NValueTemplate::Format"), NString("Missing '}'"), 0);
    NString field = working.Mid(at + 1, end - at - 1);
    working.Delete(at, end - at + 1);
    Piece piece;
    piece.position = at;
    const int32_t semicolon = field.Find(NString(";"), 0);
    if (semicolon >= 0) {
      const NString format = field.Mid(semicolon + 1, field.Length() - semicolon - 1);
      if (IsPrecision(format))
        piece.precision = ReadPrecision(format);
      else
        piece.format = FormatIndex(format);
      field = field.Mid(0, semicolon);
    }
    piece.tree = NExpression::Parse(field, mFieldVariables);
    mPieces.push_back(std::move(piece));
  }
  // Inserting from the back keeps the positions of the fields still to come valid.
  std::reverse(mPieces.begin(), mPieces.end());
  mLiteral = working;
}

NString NValueTemplate::FormatField(const Piece& piece, double w) {
  switch (piece.format) {
  case 1:
    return FormatPercent(w);
  case 2:
    return FormatDecibels(w);
  case 3:
    return FormatPanorama(w);
  case 4:
    return FormatTime(w);
  case 5:
    return FormatPhase(w);
  case 6:
    return FormatFrequency(w);
  case 7:
    // The note formats get at least 1, so zero or a negative result never reaches them.
    return FrequencyToNoteName(std::max(w, 1.0));
  case 8:
    return FormatCents(std::max(w, 1.0));
  case 9:
    return FormatNoteWithCents(std::max(w, 1.0));
  default:
    return NString::FromDouble(w, static_cast<int8_t>(piece.precision));
  }
}

NString NValueTemplate::Format(const NString& templateText, double x, double sampleRate) {
  if (!mCompiled || !SameNoCase(templateText, mTemplateText)) Compile(templateText);
  NString text = mLiteral;
  if (mPieces.empty()) return text;
  mFieldSR->value = sampleRate;
  mFieldX->value = x;
  for (const Piece& piece : mPieces)
    text.Insert(std::min(piece.position, text.Length()),
                FormatField(piece, piece.tree->Evaluate(mFieldVariables)));
  return text;
}

double NValueTemplate::ParseValue(const NString& inverse, const NString& text, double sampleRate) {
  if (!mInverseCompiled || !SameNoCase(inverse, mInverseText)) {
    mInverseText = inverse;
    mInverseCompiled = true;
    mInverse.reset();
    try {
      mInverse = NExpression::Parse(inverse, mInverseVariables);
    } catch (const NException&) {
      mInverse.reset();
    }
  }
  const double number = text.ToDouble();
  if (!mInverse) return number;
  mInverseSR->value = sampleRate;
  mInverseX->value = number;
  const double value = mInverse->Evaluate(mInverseVariables);
  // The comparison is false for NaN, which therefore gives 0. With the inverse x/100, a typed 50
  // gives 0.5 and 250 is limited to 1.
  return value >= 0 ? std::min(value, 1.0) : 0.0;
}

/*
 * Turns a link's expression text into a program that can be evaluated again and again without
 * parsing. Compile normalizes the text, collects each distinct p and mp reference, binds x and the
 * references as variables, then parses the tree over them. Take and Reset only exchange the owned
 * pointer and hand the old program back to the caller.
 */
#include "multiparams/NParameterLinkExpression.h"

namespace {

// At most four units after "p": an optional "-", then decimal digits.
constexpr int32_t kMaxReferenceDigits = 4;

NString TrimmedLowerCase(const NString& text) {
  int32_t first = 0, end = text.Length();
  while (first < end && text.UnitAt(first) <= 32)
    ++first;
  // Stops at first, so text made only of blanks gives an empty string, not a negative length.
  while (end > first && text.UnitAt(end - 1) <= 32)
    --end;
  NString trimmed = text.Mid(first, end - first);
  trimmed.ToLower();
  return trimmed;
}

// The reference whose "p" stands at h; k units of sign and digits follow it.
NParameterLinkExpression::Reference ReadReference(const NString& text, int32_t h, int32_t& k) {
  // Four units at most keep n at 9999 or below, so it can't overflow. "mp12" gives n = 12, index
  // 11, start at the "m" and length 4; "p0" and a bare "p" both give index -1.
  int32_t n = 0;
  bool negative = false;
  k = 0;
  while (k < kMaxReferenceDigits && h + 1 + k < text.Length()) {
    const char16_t unit = text.UnitAt(h + 1 + k);
    if (k == 0 && unit == u'-') {
      negative = true;
    } else if (unit >= u'0' && unit <= u'9') {
      n = n * 10 + (unit - u'0');
    } else {
      break;
    }
    ++k;
  }
  NParameterLinkExpression::Reference reference;
  reference.multiParameter = h > 0 && text.UnitAt(h - 1) == u'm';
  reference.index = k > 0 ? (negative ? -n : n) - 1 : -1;
  reference.start = h - (reference.multiParameter ? 1 : 0);
  reference.length = k + 1 + (reference.multiParameter ? 1 : 0);
  return reference;
}

bool SameReference(const NParameterLinkExpression::Reference& a,
                   const NParameterLinkExpression::Reference& b) {
  return a.index == b.index && a.multiParameter == b.multiParameter;
}

} // namespace

std::unique_ptr<NParameterLinkExpression::Program>
NParameterLinkExpression::Compile(const NString& text) {
  auto program = std::make_unique<Program>();
  const NString lower = TrimmedLowerCase(text);
  if (lower == NString("x")) return program;
  for (int32_t h = lower.Find(NString("p"), 0); h >= 0;) {
    int32_t k = 0;
    const Reference reference = ReadReference(lower, h, k);
    bool known = false;
    for (const Reference& other : program->references)
      known = known || SameReference(other, reference);
    if (!known) program->references.push_back(reference);
    // Resumes after the sign and digits just read; the + 1 steps over the "p" itself, so the
    // search always advances.
    h = lower.Find(NString("p"), h + 1 + k);
  }
  // The variables point at x and at the references' values, which stay put:
  // the reference list is complete before the first pointer is taken.
  program->variables.Reserve(1 + static_cast<int32_t>(program->references.size()));
  program->variables.AddPointer(NString("x"), &program->x);
  for (const Reference& reference : program->references)
    program->variables.AddPointer(lower.Mid(reference.start, reference.length), &reference.value);
  // An exception here frees the half-built program and leaves the link's current one untouched.
  program->tree = NExpression::Parse(lower, program->variables);
  program->identity = false;
  return program;
}

std::unique_ptr<NParameterLinkExpression::Program>
NParameterLinkExpression::Take(std::unique_ptr<Program> program, const NString& text) {
  mText = text;
  // After the swap the parameter holds the previous program, so returning it moves the freeing to
  // the caller.
  mProgram.swap(program);
  return program;
}

std::unique_ptr<NParameterLinkExpression::Program> NParameterLinkExpression::Reset() {
  return std::move(mProgram);
}

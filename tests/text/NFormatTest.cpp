/*
 * Runs NFormat on tables of patterns, arguments and expected texts. ExpectCases turns each pattern
 * into an NString, Format parses it and feeds the arguments in order through Supply, and the
 * printable result is compared with the table. Tests that need more than one parse and one read,
 * such as reuse through Parse, exceptions or unterminated buffers, work on NFormat directly.
 */
#include "text/format/NFormat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "TestText.h"
#include "core/containers/NException.h"

namespace formattest {

using Argument = std::variant<const char*, int64_t, uint64_t, double>;

struct Case {
  const char* pattern;
  // The alternative held selects the NFormat call, so the type written in a row matters:
  // int64_t{7} goes through ArgInt, uint64_t{7} through ArgUnsigned.
  std::vector<Argument> arguments;
  const char* expected; // as Printable shows it
};

// Numbers are given out by call order: the first Supply on a format fills {0}, the second {1},
// whatever order the pattern names them in.
void Supply(NFormat& format, const Argument& argument) {
  // std::visit needs an overload for each alternative of Argument, so a new alternative does not
  // compile until it gets one here.
  struct {
    NFormat& format;
    void operator()(const char* text) { format.Arg(NString::FromAnsi(text)); }
    void operator()(int64_t value) { format.ArgInt(value); }
    void operator()(uint64_t value) { format.ArgUnsigned(value); }
    void operator()(double value) { format.ArgDouble(value); }
  } visitor{format};
  std::visit(visitor, argument);
}

// The constructor parses, so a broken pattern throws here before an argument is supplied.
std::string Format(const NString& pattern, const std::vector<Argument>& arguments) {
  NFormat format(pattern);
  for (const Argument& argument : arguments)
    Supply(format, argument);
  return Printable(format.GetText());
}

void ExpectCases(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    // strlen stops at the first zero, so a table row cannot hold a zero unit; WideAndLongPatterns
    // builds that pattern from units instead.
    const NString pattern =
        NString::FromLiteral(c.pattern, static_cast<int32_t>(std::strlen(c.pattern)));
    EXPECT_EQ(Format(pattern, c.arguments), c.expected) << "pattern " << c.pattern;
  }
}

TEST(NFormat, LiteralTextAndEscapes) {
  // A closing brace drops out and the unit after it is kept: in "}x}}" the first brace yields x
  // and the pair yields one brace, giving "x}".
  ExpectCases({
      {"", {}, ""},
      {"plain text", {}, "plain text"},
      {"a{{b}}c", {}, "a{b}c"},
      {"}x}}", {}, "x}"},
      {"{{0}", {}, "{0}"},
      {"\xE9t\xE9", {}, "\\u00E9t\\u00E9"},
      {"a}", {}, "a}"}, // a closing brace with nothing to escape is kept
  });
}

TEST(NFormat, ArgumentsStandWhereTheirPlaceholdersStood) {
  // In "{3}{2}{1}x{1}{0}" the second {1} takes over from the first, so B lands after the x and the
  // result is D, C, nothing, x, B, A.
  ExpectCases({
      {"{}", {"A"}, "A"},
      {"{0}", {"A"}, "A"},
      {"<{0}>", {"A"}, "<A>"},
      {"{0}{1}", {"A", "B"}, "AB"},
      {"{1}{0}", {"A", "B"}, "BA"},
      {"{2}{0}{1}", {"A", "B", "C"}, "CAB"},
      {"{1} of {0}", {"one", "two"}, "two of one"},
      {"{3}{2}{1}x{1}{0}", {"A", "B", "C", "D"}, "DCxBA"},
      {"x{0}y{1}z", {"A"}, "xAyz"},         // missing arguments leave their place empty
      {"{0}-{0}", {"A"}, "-A"},             // only the last place of a number gets its text
      {"{0x}-{0}", {int64_t{255}}, "-255"}, // ... printed by that place's rules
      {"[{0}]", {""}, "[]"},
  });
}

TEST(NFormat, Integers) {
  // Width is a minimum for the digits alone, with the sign in front of the padding: -5 at width 4
  // takes five characters, and 4095 at width 2 still prints FFF. Hexadecimal shows sign and
  // magnitude, so -26 is -1A. INT64_MIN is listed because its magnitude does not fit in int64_t.
  ExpectCases({
      {"{0}.{1;03}", {int64_t{12}, int64_t{5}}, "12.005"},
      {"{0+}", {int64_t{0}}, "0"},
      {"{0+}", {int64_t{7}}, "+7"},
      {"{0+}", {int64_t{-7}}, "-7"},
      {"{0x;02}", {int64_t{10}}, "0A"},
      {"{0x;02}", {int64_t{255}}, "FF"},
      {"{0x;02}", {int64_t{4095}}, "FFF"},
      {"{0x}", {int64_t{-26}}, "-1A"},
      {"{0:04}", {int64_t{-5}}, "-0005"},
      {"{0 4}", {int64_t{-5}}, "-   5"},
      {"{0:-3}", {int64_t{5}}, "5"}, // a width given with '-' pads nothing
      {"{0}", {int64_t{INT64_MIN}}, "-9223372036854775808"},
      {"{0}", {int64_t{INT64_MAX}}, "9223372036854775807"},
  });
}

TEST(NFormat, UnsignedIntegers) {
  // Values above INT64_MAX would print as negative if they passed through a signed type.
  // UINT64_MAX has 16 hexadecimal digits, so width 20 adds four zeros.
  ExpectCases({
      {"{0+}", {uint64_t{0}}, "0"},
      {"{0+}", {uint64_t{1}}, "+1"},
      {"{0}.{1}.{2}.{3}:{4}",
       {uint64_t{127}, uint64_t{0}, uint64_t{0}, uint64_t{1}, uint64_t{80}},
       "127.0.0.1:80"},
      {"{0x;02}", {uint64_t{9}}, "09"},
      {"{0}", {UINT64_MAX}, "18446744073709551615"},
      {"{0+}", {UINT64_MAX}, "+18446744073709551615"},
      {"{0x}", {UINT64_MAX}, "FFFFFFFFFFFFFFFF"},
      {"{0x;020}", {UINT64_MAX}, "0000FFFFFFFFFFFFFFFF"},
      {"{0:021}", {uint64_t{1} << 63}, "009223372036854775808"},
  });
}

TEST(NFormat, FloatingPoint) {
  // Four decimals are the default. -1e-7 loses its sign while -0.00004 keeps it, although both
  // show only zeros. Ties at precision 0 go to the even digit, so 2.5 gives 2 and 3.5 gives 4.
  // Precision 12 drops trailing zeros and can use an exponent, where 2 and 4 give fixed decimals.
  ExpectCases({
      {"{0}", {1.5}, "1.5000"},
      {"{0}", {2.0}, "2.0000"},
      {"{0}", {1e-7}, "0.0000"},
      {"{0}", {-1e-7}, "0.0000"},
      {"{0}", {-0.00004}, "-0.0000"},
      {"{+0.2} dB", {3.14159}, "+3.14 dB"},
      {"{+0.2} dB", {0.0}, "0.00 dB"},
      {"{+0.2} dB", {-2.0}, "-2.00 dB"},
      {"{0;+.02}", {0.5}, "+0.50"},
      {"{0.0}", {2.5}, "2"},
      {"{0.0}", {3.5}, "4"},
      {"{0.12}", {0.1}, "0.1"},
      {"{0.12}", {1e20}, "1e+20"},
      {"{0.12}", {1.0 / 3.0}, "0.333333333333"},
      {"{0 9}", {1.25}, "1.2500"}, // width and pad do not apply
      {"{0.2}", {INFINITY}, "inf"},
      {"{0.2}", {-INFINITY}, "-inf"},
  });
}

TEST(NFormat, MixedArgumentKinds) {
  ExpectCases({
      {"Error reading from file \"{0}\", error \"{1}\".",
       {"a.txt", int64_t{5}},
       "Error reading from file \"a.txt\", error \"5\"."},
      {"{2} {1} {0}", {1.0, uint64_t{2}, "three"}, "three 2 1.0000"},
  });
}

TEST(NFormat, PatternEndingInsideAPlaceholderRaises) {
  // Each pattern breaks off at a different point: after the number, the brace, the width, the dot
  // or the minus. "{{{" is an escaped brace followed by a placeholder that never closes.
  for (const char* pattern : {"{5", "{", "abc{0:0", "{0.", "{-", "{0x;02", "{{{"}) {
    try {
      NFormat format(NString::FromAnsi(pattern));
      ADD_FAILURE() << "no exception for " << pattern;
    } catch (const NException& e) {
      EXPECT_EQ(e.GetMessage(), NString("Formatting string ends in an argument specification."));
      EXPECT_TRUE(e.GetContext().IsEmpty());
      EXPECT_EQ(e.GetCode(), 0);
    }
  }
}

// Patterns may come from stored documents: out-of-design input stays inside
// the pattern, the slots and the result.
TEST(NFormat, OutOfDesignPatternsAndCalls) {
  // Only the first of these forty has a place in "{0}"; the others must be accepted and leave the
  // text alone.
  std::vector<Argument> many(40, Argument("Z"));
  ExpectCases({
      {"{32}x{0}", {"A", "B"}, "xA"}, // a number beyond the slots is dropped
      {"{-1}{0}", {"A", "B"}, "A"},   // so is a negative number
      {"{999}{31}", {}, ""},
      {"{0}{2}", {"A", "B", "C"}, "AC"}, // a gap inserts nothing
      {"{0}", {"A", "B", "C"}, "A"},     // calls beyond the slot count insert nothing
      {"none", {"A", int64_t{1}, 2.0}, "none"},
      {"{0}", many, "Z"},
      {"{1234}", {}, ""},          // at most three units name the number
      {"{0.-5}", {1.5}, "1.5000"}, // a negative precision is ignored
      {"{0.99}", {0.5}, "0.5"},
  });
  // Width 99 is cut to 62 characters in all, 61 of padding and one digit. The next line expects
  // the same limit for spaces and unsigned values.
  EXPECT_EQ(Format("{0:099}", {int64_t{7}}), std::string(61, '0') + "7"); // widest padding
  EXPECT_EQ(Format("{0 99}", {uint64_t{7}}), std::string(61, ' ') + "7");
}

TEST(NFormat, ReadsOnlyWithinThePatternLength) {
  // Unterminated heap copies: the sanitizer build reports any read past them.
  for (const char* text : {"a}", "{0}", "{{", "}"}) {
    const size_t n = std::strlen(text);
    // Exactly n bytes, without a terminator, so looking for the unit after a final brace leaves
    // the allocation.
    std::unique_ptr<char[]> bytes(new char[n]);
    std::memcpy(bytes.get(), text, n);
    NFormat format(NString::FromLiteral(bytes.get(), static_cast<int32_t>(n)));
    format.Arg("A");
  }
  const char open[] = {'x', '{', '0'};
  EXPECT_THROW(NFormat(NString::FromLiteral(open, 3)), NException);
}

TEST(NFormat, WideAndLongPatterns) {
  const std::u16string wide = u"\u00E9{0}\u4E2D";
  EXPECT_EQ(Format(NString::FromUnits(wide.data(), static_cast<int32_t>(wide.size())), {"A"}),
            "\\u00E9A\\u4E2D");
  // A zero unit ends the pattern.
  const char16_t withZero[] = {u'a', u'b', 0, u'{', u'0', u'}'};
  // The length passed is 6, so it is the zero at index 2 that ends the pattern. The {0} behind it
  // is never parsed and "A" has no place to go.
  EXPECT_EQ(Format(NString::FromUnits(withZero, 6), {"A"}), "ab");

  // Literal text longer than the staging buffer, placeholders around its edges.
  for (int32_t before : {254, 255, 256, 600}) {
    const NString head = Units(before);
    const NString tail = Units(300, u'A');
    std::u16string pattern(head.Units(), head.Length());
    // Both placeholders sit at the same point of the text and are filled in reverse: "x" goes in
    // first, and "yy" must still end up before it.
    pattern += u"{1}{0}";
    pattern.append(tail.Units(), tail.Length());
    pattern += u"{2}";
    const std::string text = Format(
        NString::FromUnits(pattern.data(), static_cast<int32_t>(pattern.size())), {"x", "yy", "z"});
    EXPECT_EQ(text, Printable(head) + "yyx" + Printable(tail) + "z") << before;
  }
}

TEST(NFormat, LongArgumentsAndParseResets) {
  const NString longText = Units(200);
  NFormat format("[{0}] {1}");
  // The first insertion adds 200 units ahead of {1}, so the place of {1} has to move along with
  // the text.
  format.Arg(longText).Arg(longText);
  EXPECT_EQ(Printable(format.GetText()), "[" + Printable(longText) + "] " + Printable(longText));
  EXPECT_EQ(longText.SharedCount(), 1); // the argument itself is untouched

  // Parse also restarts the argument count, so the next Arg fills {0} again.
  format.Parse("{1}-{0}");
  format.Arg("a").Arg("b");
  EXPECT_EQ(format.GetText(), NString("b-a"));
  // "a" and "b" belong to numbers this pattern does not name. Places left over from "{1}-{0}"
  // would let them into the text.
  format.Parse("{2}x"); // slots 0 and 1 keep nothing of the last pattern
  format.Arg("a").Arg("b").Arg("c");
  EXPECT_EQ(format.GetText(), NString("cx"));

  // The temporary NFormat is gone after this statement, so the text has to outlive the object that
  // built it.
  const NString result = NFormat("fixed").GetText();
  EXPECT_EQ(result, NString("fixed"));
}

} // namespace formattest

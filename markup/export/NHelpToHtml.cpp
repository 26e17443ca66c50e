/*
 * Rewrites help markup by plain substring replacement, with no parser and no state shared between
 * calls. ConvertHelpToHtml passes a copy of the text through a fixed table of tag pairs, one full
 * search per pair, while RemoveHelpIcons edits the caller's string in place. Where both treat one
 * text, converting first matters for an icon in front of a paragraph end: that tag has gone by
 * then, so the icon rule sees the word behind it.
 */
#include "markup/export/NHelpToHtml.h"

namespace {

struct NHelpTagRewrite {
  const char* markup;
  // Empty text deletes the tag, as for the paragraph end.
  const char* html;
};

// Applied in this order, each over the result of the one before.
constexpr NHelpTagRewrite kHelpTagRewrites[] = {
    {"<name>", "<span class=\"name\">"},
    {"</name>", "</span>"},
    {"<shortcut>", "<span class=\"shortcut\">"},
    {"</shortcut>", "</span>"},
    {"<shortcutnop>", "<span class=\"shortcutnop\">"},
    {"</shortcutnop>", "</span>"},
    {"<control>", "<span class=\"control\">"},
    {"</control>", "</span>"},
    {"<value>", "<span class=\"value\">"},
    {"</value>", "</span>"},
    {"<range>", "<span class=\"range\">"},
    {"</range>", "</span>"},
    {"<reference>", "<span class=\"reference\">"},
    {"</reference>", "</span>"},
    {"<symbol>", "<span class=\"symbol\">"},
    {"</symbol>", "</span>"},
    {"<example>", "<span class=\"example\">"},
    {"</example>", "</span>"},
    {"<cred>", "<span class=\"cred\">"},
    {"</cred>", "</span>"},
    {"<cblue>", "<span class=\"cblue\">"},
    {"</cblue>", "</span>"},
    {"<cgreen>", "<span class=\"cgreen\">"},
    {"</cgreen>", "</span>"},
    {"<module>", "<span class=\"module\">"},
    {"</module>", "</span>"},
    {"<p>", "<br />"},
    {"</p>", ""},
    {"<l1>", "<h3>"},
    {"</l1>", "</h3>"},
    {"<l2>", "<h2>"},
    {"</l2>", "</h2>"},
    {"<l3>", "<h2>"},
    {"</l3>", "</h2>"},
    {"<header1>", "<h3>"},
    {"</header1>", "</h3>"},
    {"<header2>", "<h2>"},
    {"</header2>", "</h2>"},
};

// Every occurrence of pattern (ASCII case ignored) replaced by replacement,
// the search going on after each inserted replacement.
NString ReplaceAllNoCase(const NString& text, const NString& pattern, const NString& replacement) {
  int32_t found = text.FindNoCase(pattern, 0);
  if (found < 0) return text;
  NString result;
  int32_t copied = 0;
  while (found >= 0) {
    result.Append(text.Mid(copied, found - copied));
    result.Append(replacement);
    // Steps over the whole match in the source: a pattern of 3 units found at 1 sets copied to 4.
    // Inserted text goes to result and is not searched in this call.
    copied = found + pattern.Length();
    found = text.FindNoCase(pattern, copied);
  }
  result.Append(text.Mid(copied, text.Length() - copied));
  return result;
}

// True when the first unit above code 32 at or after index is A-Z or 0-9.
bool StartsCapitalOrDigit(const NString& text, int32_t index) {
  while (index < text.Length() && text.UnitAt(index) <= 32)
    ++index;
  if (index >= text.Length()) return false;
  const char16_t unit = text.UnitAt(index);
  return (unit >= u'A' && unit <= u'Z') || (unit >= u'0' && unit <= u'9');
}

} // namespace

NString ConvertHelpToHtml(const NString& help) {
  // None of the html strings contains a markup string of the table, so an inserted tag is not
  // rewritten by a later pair.
  NString result = help;
  for (const NHelpTagRewrite& rewrite : kHelpTagRewrites)
    result = ReplaceAllNoCase(result, NString().AssignLiteral(rewrite.markup),
                              NString().AssignLiteral(rewrite.html));
  return result;
}

void RemoveHelpIcons(NString& help) {
  const NString icon = NString().AssignLiteral("<img icon");
  const NString close = NString().AssignLiteral(">");
  const NString word = NString().AssignLiteral("This");
  // Searching from 0 each time still ends: a round deletes at least the nine units of the search
  // text and inserts at most four.
  for (int32_t at = help.FindNoCase(icon, 0); at >= 0; at = help.FindNoCase(icon, 0)) {
    const int32_t end = help.Find(close, at);
    help.Delete(at, end < 0 ? help.Length() - at : end + 1 - at);
    // No blank is added with the word: the one behind the icon stays, so an icon followed by a
    // blank and "knob" gives "This knob".
    if (!StartsCapitalOrDigit(help, at)) help.Insert(at, word);
  }
}

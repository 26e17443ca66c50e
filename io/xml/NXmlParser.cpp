#include "io/xml/NXmlParser.h"

#include <type_traits>

#include "core/containers/NException.h"
#include "io/xml/NXmlKey.h"
#include "io/xml/NXmlKeyStore.h"
#include "text/format/NFormat.h"
#include "text/strings/NTextCompare.h"

namespace {

// A pattern's "{0}" filled with text, raised as a syntax error.
[[noreturn]] void RaiseSyntax(const NString& pattern, const NString& text) {
  RaiseInvalidXmlContents(NFormat(pattern).Arg(text).GetText());
}

// The one-unit argument of a message: a space stands for no unit.
NString UnitText(char16_t unit) {
  const char16_t shown = unit != 0 ? unit : u' ';
  return NString::FromUnits(&shown, 1);
}

bool IsInstruction(const NString& name) {
  return name.UnitAt(0) == u'?';
}

// Marks the token "?" among the units that end a tag (no special unit is '?').
constexpr char16_t kQuestionEnd = u'?';

// A unit of a token: a byte stands for the unit 0 to 255.
template <class Unit>
char16_t UnitOf(Unit unit) {
  return static_cast<char16_t>(static_cast<std::make_unsigned_t<Unit>>(unit));
}

// The units of a token: bytes each widened to one unit, or UTF-16 units.
NShortString TextOfUnits(const uint8_t* bytes, int32_t count) {
  return NShortString::FromBytes(bytes, count);
}

NShortString TextOfUnits(const char* bytes, int32_t count) {
  return TextOfUnits(reinterpret_cast<const uint8_t*>(bytes), count);
}

NShortString TextOfUnits(const char16_t* units, int32_t count) {
  return NShortString(NString::FromUnits(units, count));
}

// True when name holds exactly the count units.
template <class Unit>
bool Spells(const NShortString& name, const Unit* units, int32_t count) {
  if (name.Length() != count) return false;
  return name.VisitUnits([&](const auto* own) {
    for (int32_t i = 0; i < count; ++i)
      if (UnitOf(own[i]) != UnitOf(units[i])) return false;
    return true;
  });
}

// ReadToken, for the common name of plain bytes without the reader's decoding.
NString ReadName(NXmlTextReader& reader) {
  const uint8_t* bytes;
  int32_t count;
  if (reader.ReadPlainToken(bytes, count)) return NString::FromBytes(bytes, count);
  return reader.ReadToken();
}

} // namespace

// A name is looked for in the few slots from its hash on and goes into the
// first free one; when none is free it replaces the one at its hash.
template <class Unit>
const NXmlKey& NXmlParser::KeyOf(const Unit* units, int32_t count) {
  // The first, middle and last units and the length tell most names apart;
  // the probing takes care of the rest.
  const auto unitAt = [units](int32_t i) { return static_cast<uint32_t>(UnitOf(units[i])); };
  const uint32_t h =
      (count == 0 ? 0 : unitAt(0) * 961u + unitAt(count / 2) * 31u + unitAt(count - 1)) +
      static_cast<uint32_t>(count) * 7u;
  for (uint32_t probe = 0; probe < kKeyProbes; ++probe) {
    const uint32_t slot = (h + probe) % kRecentKeys;
    const NShortString& name = mRecentKeys[slot].GetName();
    if (Spells(name, units, count)) return RecentKey(slot);
    if (name.IsEmpty()) return FillRecentKey(slot, TextOfUnits(units, count));
  }
  return FillRecentKey(h % kRecentKeys, TextOfUnits(units, count));
}

const NXmlKey& NXmlParser::FillRecentKey(uint32_t slot, const NShortString& name) {
  mRecentKeys[slot].SetName(name);
  mStoredKeys[slot] = NXmlKeyStore::Find(mRecentKeys[slot]);
  return RecentKey(slot);
}

bool NXmlParser::Parse(NXmlHandler& handler, NXmlTextReader& reader) {
  reader.UseXmlCharClasses();
  mDepth = 0;
  // Nodes still pending when the parse ends or fails go back to the pool.
  NXmlAttributeList attributes;
  bool markupRead = false; // some construct starting with '<'
  for (;;) {
    NString text = reader.ReadText(u'<');
    mEntities.DecodeInPlace(text);
    if (!text.IsEmpty() && handler.OnText(text)) break;
    if (reader.IsAtEnd()) break;
    const char16_t unit = reader.ReadSpecial();
    if (unit == u'/') {
      if (ReadClosingTag(handler, reader)) return true;
    } else if (unit == u'!') {
      ReadSection(handler, reader);
    } else if (unit == 0) {
      if (ReadElement(handler, reader, attributes)) return true;
      attributes.Clear();
    }
    // Any other special unit after '<' is dropped.
    markupRead = true;
  }
  return markupRead;
}

bool NXmlParser::ReadClosingTag(NXmlHandler& handler, NXmlTextReader& reader) {
  const NString name = ReadName(reader);
  if (reader.ReadSpecial() != u'>') RaiseSyntax("Invalid closing element syntax. '{0}'", name);
  NXmlAttributeList none;
  return Close(handler, name, none);
}

// Comments, declarations and sections other than CDATA are dropped.
void NXmlParser::ReadSection(NXmlHandler& handler, NXmlTextReader& reader) {
  const char16_t kind = reader.ReadUnit();
  if (kind == u'[') {
    const NString keyword = reader.ReadText(u'[');
    NString content = reader.ReadUntilSequence("]]>");
    if (!EqualsNoCase(keyword, "CDATA")) return;
    content.TrimLeft();
    content.TrimRight();
    if (!content.IsEmpty()) handler.OnText(content); // a section never ends the document
  } else if (kind == u'-') {
    reader.ReadUntilSequence("-->");
  } else {
    reader.ReadUntilChar(u'>', true);
  }
}

bool NXmlParser::ReadElement(NXmlHandler& handler, NXmlTextReader& reader,
                             NXmlAttributeList& attributes) {
  const NString name = ReadName(reader);
  if (name.IsEmpty()) RaiseSyntax("No element name found. '{0}'", UnitText(0));
  const char16_t end = ReadAttributes(reader, attributes);
  if (end == u'/') {
    const char16_t next = reader.ReadSpecial();
    if (next != u'>') RaiseSyntax("Invalid element finishing sequence. '{0}'", UnitText(next));
  } else if (end == kQuestionEnd) {
    const char16_t next = reader.ReadSpecial();
    if (next != u'>') RaiseSyntax("Invalid special element sequence. '{0}'", UnitText(next));
  } else if (end != u'>') {
    RaiseSyntax("Special character found where attribute was expected. '{0}'", UnitText(end));
  }

  if (IsInstruction(name)) {
    // A processing instruction sends no event; it may name the encoding of
    // the lines that follow.
    if (const NXmlAttribute* encoding = attributes.Find(NXmlKey("encoding")))
      reader.SetEncoding(encoding->GetValue().ToString());
    return false;
  }
  if (Open(handler, name, attributes)) return true;
  // "/>" and, in an ordinary element, "?>" end an element without content.
  return end != u'>' && Close(handler, name, attributes);
}

char16_t NXmlParser::ReadAttributes(NXmlTextReader& reader, NXmlAttributeList& attributes) {
  for (;;) {
    if (const char16_t end = reader.ReadSpecial()) return end;
    const NXmlKey* key;
    const uint8_t* bytes;
    int32_t count;
    if (reader.ReadPlainToken(bytes, count)) {
      if (count == 1 && bytes[0] == '?') return kQuestionEnd;
      key = &KeyOf(bytes, count);
    } else {
      const NString name = reader.ReadToken();
      if (name == NString("?")) return kQuestionEnd;
      key = &name.VisitUnits(
          [&](const auto* units) -> const NXmlKey& { return KeyOf(units, name.Length()); });
    }
    const char16_t equals = reader.ReadSpecial();
    if (equals != u'=')
      RaiseSyntax("Invalid character found where attribute was expected. '{0}'", UnitText(equals));
    // A quoted value runs to the next mark of its kind, double or single,
    // across lines; after any other special unit, or without one, the value
    // is the next token.
    const char16_t opening = reader.ReadSpecial();
    NShortString value;
    if (opening == u'"')
      reader.ReadUntilChar(u'"', value);
    else if (opening == 0 && reader.ReadUnitIf(u'\''))
      reader.ReadUntilChar(u'\'', value);
    else
      value = reader.ReadToken();
    mEntities.DecodeInPlace(value);
    attributes.Append(NXmlAttribute::Create(*key, static_cast<NShortString&&>(value)));
  }
}

bool NXmlParser::Open(NXmlHandler& handler, const NString& name, NXmlAttributeList& attributes) {
  if (mLimitDepth && mDepth >= kMaxDepth) NException::Raise("Error parsing a XML file.");
  ++mDepth;
  return handler.OnElement(name, attributes, false);
}

bool NXmlParser::Close(NXmlHandler& handler, const NString& name, NXmlAttributeList& attributes) {
  if (mDepth > 0) --mDepth;
  return handler.OnElement(name, attributes, true);
}

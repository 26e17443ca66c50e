#include "io/xml/NXmlTreeBuilder.h"

#include "core/containers/NException.h"
#include "io/streams/NStream.h"
#include "text/format/NFormat.h"
#include "text/codecs/NTextCodec.h"

bool NXmlTreeBuilder::OnElement(const NString& name, NXmlAttributeList& attributes, bool closing) {
  if (closing) {
    // The same spelling, the common case, needs no comparison without case.
    if (!mCurrent ||
        (!(mCurrent->GetName() == name) && CompareNamesNoCase(mCurrent->GetName(), name) != 0))
      RaiseInvalidXmlContents("Invalid closing element name.");
    // The root may itself be a sub-item of another tree: the walk up ends at it.
    mCurrent = mCurrent == mRoot ? nullptr : mCurrent->GetParent();
    return mCurrent == nullptr;
  }
  if (!mCurrent) {
    mCurrent = mRoot;
    mRoot->SetName(name);
  } else {
    mCurrent = &mCurrent->AddSubItem(name);
  }
  mCurrent->GetAttributes().AppendList(attributes);
  return false;
}

namespace {

// Units of 32 and below only: nothing is left once trimmed.
bool IsBlank(const NString& text) {
  for (int32_t i = 0; i < text.Length(); ++i)
    if (text.UnitAt(i) > 32) return false;
  return true;
}

} // namespace

bool NXmlTreeBuilder::OnText(NString& text) {
  if (IsBlank(text)) return false; // the common text between tags
  text.TrimLeft();
  text.TrimRight();
  if (text.IsEmpty()) return false;
  if (!mCurrent)
    throw NException::NExceptionFormatted(
        NString(), NFormat("Text outside of any element. '{0}'").Arg(text.Mid(0, 32)), 0);
  NVariant& value = mCurrent->GetValue();
  if (!value.IsEmpty()) value.AppendText(" ");
  value.AppendText(text);
  return false;
}

void NXmlElement::ParseXML(NStream& stream) {
  ParseXMLText(stream, false);
}

void NXmlElement::ParseCompleteXML(NStream& stream) {
  ParseXMLText(stream, true);
}

void NXmlElement::ParseXMLText(NStream& stream, bool requireClosedRoot) {
  constexpr int32_t kReadBlock = 65536;
  Clear();
  NXmlTreeBuilder builder(*this);
  NXmlTextReader reader(stream, NTextCodec::Get("utf-8"), kReadBlock);
  NXmlParser parser;
  if (!parser.Parse(builder, reader)) NException::Raise("Error parsing a XML file.");
  if (GetName().IsEmpty()) NException::Raise("The XML does not contain any elements.");
  if (requireClosedRoot && builder.IsInsideElement())
    RaiseInvalidXmlContents("The document ends before its root element closes.");
}

// Build-time tool: turns an XML source document into the C++ source of a
// constant block holding the document as zlib-compressed NBX, the form the
// library embeds and loads with NXmlElement::Load.
//
//   orvela_embed_document <source.xml> <output.cpp> <symbol>
//
// The output defines <symbol>Data (the bytes) and <symbol>Size. In the
// source, a <nested-document> element stands for a document inside its
// parent: its only child becomes the parent's value as "$" and the base64
// text of that child's zlib-compressed NBX form. Every element value is
// trimmed of the layout's blanks and line breaks.

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/NBase64.h"
#include "core/NException.h"
#include "io/NMemoryStream.h"
#include "io/NXmlElement.h"

namespace {

const NString kNestedName("nested-document");

void TrimValue(NXmlElement& element) {
  if (element.GetValue().GetType() != NVariant::kText) return;
  NString text = element.GetValue().ToString();
  text.TrimLeft();
  text.TrimRight();
  element.GetValue() = NVariant(text);
}

NString NestedValue(const NXmlElement& nested) {
  const NXmlElement* document = nested.GetSubItems().First();
  if (!document || document->Next())
    NException::Raise("A nested-document element holds exactly one element.");
  NMemoryStream stream;
  document->SaveNBX(stream, true);
  NString text;
  return EncodeBase64(stream, text, true, true);
}

// Pre-order collects parents before children; embedding in reverse order
// embeds inner documents into their parents first.
void EmbedNestedDocuments(NXmlElement& root) {
  std::vector<NXmlElement*> nested;
  NXmlTreeIterator walk;
  for (walk.Begin(root); walk.Next();) {
    TrimValue(*walk.Current());
    if (walk.Current()->GetName() == kNestedName) nested.push_back(walk.Current());
  }
  TrimValue(root);
  for (auto at = nested.rbegin(); at != nested.rend(); ++at) {
    NXmlElement& element = **at;
    element.GetParent()->GetValue() = NVariant(NestedValue(element));
    element.Delete();
  }
}

std::string ReadFile(const char* path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error(std::string("cannot read ") + path);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string CppSource(NMemoryStream& block, const std::string& symbol) {
  std::ostringstream out;
  out << "// Generated at build time by orvela_embed_document; not edited by hand.\n"
      << "#include <cstdint>\n\n"
      << "extern const uint8_t " << symbol << "Data[] = {";
  for (int64_t i = 0; i < block.GetSize(); ++i)
    out << (i % 16 == 0 ? "\n   " : "") << ' ' << static_cast<int>(block.GetData()[i]) << ',';
  out << "\n};\nextern const int64_t " << symbol << "Size = " << block.GetSize() << ";\n";
  return out.str();
}

} // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s <source.xml> <output.cpp> <symbol>\n", argv[0]);
    return 2;
  }
  try {
    std::string text = ReadFile(argv[1]);
    NMemoryStream source;
    source.Attach(text.data(), static_cast<int64_t>(text.size()));
    NXmlElement root;
    root.LoadXML(source);
    EmbedNestedDocuments(root);
    NMemoryStream block;
    root.SaveNBX(block, true);
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out << CppSource(block, argv[3]);
    if (!out) throw std::runtime_error(std::string("cannot write ") + argv[2]);
  } catch (NException& error) {
    const NBuffer message = error.GetMessage().ToUtf8(true);
    std::fprintf(stderr, "%s: %s\n", argv[1], reinterpret_cast<const char*>(message.GetData()));
    return 1;
  } catch (std::exception& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 1;
  }
  return 0;
}

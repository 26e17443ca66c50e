#pragma once
// Shared by the loaders' allocation failure sweeps: a small document that
// holds every kind of content a stored form carries, and the bytes of its
// stored forms.

#include <cstdint>
#include <string>

#include "TestText.h"
#include "io/streams/NMemoryStream.h"
#include "io/xml/NXmlElement.h"
#include "io/streams/NZlibStream.h"

// Attributes of every value type, a text value with markup in it, a binary
// value and nested sub-items, with repeated names (the NBX name cache).
inline void FillSampleDocument(NXmlElement& root) {
  root.Clear();
  root.SetName("preset");
  root.SetAttribute("version", NVariant(int32_t{3}));
  root.SetAttribute("gain", NVariant(0.25));
  root.SetAttribute("big", NVariant(int64_t{1} << 40));
  root.SetAttribute("title", NVariant(NString("Warm <bass> & \u00e9")));
  NXmlElement& bands = root.AddSubItem("bands");
  for (int32_t i = 0; i < 3; ++i) {
    NXmlElement& band = bands.AddSubItem("band");
    band.SetAttribute("index", NVariant(i));
    band.SetAttribute("on", NVariant(i != 1));
    band.GetValue() = NVariant(NString("text of a band"));
  }
  const uint8_t blob[] = {0, 1, 2, 250, 251, 252, 7, 7, 7, 7};
  root.AddSubItem("data").SetValueData(blob, sizeof blob, false);
  root.AddSubItem("empty");
}

// A different document, standing for what a load target held before.
inline void FillPreviousDocument(NXmlElement& root) {
  root.Clear();
  root.SetName("previous");
  root.SetAttribute("kept", NVariant(NString("as it was")));
  root.AddSubItem("child").AddSubItem("grandchild").SetAttribute("n", NVariant(int32_t{9}));
}

inline std::string BytesOf(NMemoryStream& stream) {
  return std::string(reinterpret_cast<const char*>(stream.GetData()),
                     static_cast<size_t>(stream.GetSize()));
}

// The stored forms of a document, in the loader's order, then the "$" text.
enum class StoredForm { kZlibNBX, kPlainNBX, kZlibXML, kPlainXML, kIndentedXML, kBase64Text };

inline std::string Store(const NXmlElement& root, StoredForm form) {
  NMemoryStream stream;
  switch (form) {
  case StoredForm::kZlibNBX:
    root.SaveNBX(stream, true);
    break;
  case StoredForm::kPlainNBX:
    root.SaveNBX(stream, false);
    break;
  case StoredForm::kZlibXML:
    root.WriteXML(stream, true, true);
    break;
  case StoredForm::kPlainXML:
    root.WriteXML(stream, false, true);
    break;
  case StoredForm::kIndentedXML:
    root.WriteXML(stream, false, false);
    break;
  case StoredForm::kBase64Text: {
    const std::string text = Printable(root.SaveToText());
    return text;
  }
  }
  return BytesOf(stream);
}

// content zlib-compressed, as a compressed library entry holds it.
inline std::string ZlibBytes(const std::string& content) {
  NMemoryStream packed;
  NZlibStream deflater;
  deflater.Attach(&packed, true, NCompressingStream::kBestQuality);
  deflater.Write(content.data(), static_cast<int64_t>(content.size()));
  deflater.Finish();
  deflater.Flush();
  deflater.Close();
  return BytesOf(packed);
}

#include "text/files/NFileFilter.h"

#include <memory>

#include "text/files/NFile.h"

NFileFilter::NFileFilter(const NString& description, const NString& extensions)
    : description(description) {
  if (extensions.IsEmpty()) return;
  extensions.Split(u';', this->extensions, NString());
  this->extensions.Sort();
}

bool NFileFilterList::Accepts(const NString& path) const {
  const NString extension = NFile::GetExtension(path);
  for (int32_t i = 0; i < mFilters.Count(); ++i) {
    const NStringArray& known = mFilters[i]->extensions;
    if (known.Count() == 0) return true;
    if (NStringArray::FindSortedNoCase(known, 0, known.Count() - 1, extension) >= 0) return true;
  }
  return false;
}

void NFileFilterList::Add(const NString& description, const NString& extensions) {
  auto filter = std::make_unique<NFileFilter>(description, extensions);
  mFilters.Add(filter.get());
  filter.release();
}

void NFileFilterList::Clear(bool keepFilters, bool freeStorage) {
  if (!keepFilters) {
    for (int32_t i = 0; i < mFilters.Count(); ++i)
      delete mFilters[i];
  }
  mFilters.Clear(false, freeStorage);
}

namespace {

// A process-wide list holding one filter.
class NFileKindList : public NFileFilterList {
public:
  NFileKindList(const NString& description, const NString& extensions) {
    Add(description, extensions);
  }
};

} // namespace

const NFileFilterList& NFileFilterList::AudioFiles() {
  static const NFileKindList list("Audio files", "wav;rf64;naf;aif;aiff;mp3;flac");
  return list;
}

const NFileFilterList& NFileFilterList::ImageFiles() {
  static const NFileKindList list("Image files", "png;jpg;jpeg;tga;nimg");
  return list;
}

const NFileFilterList& NFileFilterList::TextFiles() {
  static const NFileKindList list("Text files", "txt;rtf;doc;pdf");
  return list;
}

const NFileFilterList& NFileFilterList::NeuralAmpFiles() {
  static const NFileKindList list("NeuralAmp files", "nam");
  return list;
}

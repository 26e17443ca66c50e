#include "io/resources/NResourceFileSource.h"

#include "io/streams/NFileStream.h"
#include "io/xml/NXmlKey.h"
#include "text/files/NFile.h"

std::unique_ptr<NStream> NResourceFileSource::Open(const NString& baseFolder,
                                                   NXmlElement& element) {
  if (element.GetParent() == nullptr || CompareNamesNoCase(element.GetName(), "file") != 0)
    return nullptr;
  const NString path = element.HasAttribute("srcpath")
                           ? element.GetAttribute().ToString()
                           : element.GetRequiredAttribute("path").ToString();
  return std::make_unique<NFileStream>(NFile::CombinePath(baseFolder, path), NFileStream::kRead);
}

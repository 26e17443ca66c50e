#pragma once
// Where the large resource library's builder takes the resources from: for
// each element of the definition, a stream of the resource's bytes, or
// nothing when the element stands for no resource.

#include <memory>

#include "io/streams/NStream.h"
#include "io/xml/NXmlElement.h"
#include "text/strings/NString.h"

class NLargeResourceSource {
public:
  virtual ~NLargeResourceSource() = default;

  // A new stream over the element's resource, or null when the element
  // carries none. context is the builder's, passed through unchanged.
  virtual std::unique_ptr<NStream> Open(const NString& context, NXmlElement& element) = 0;
};

// Resources as files: every "file" element below the root names one by its
// "srcpath", else its "path", relative to the folder given as context.
class NResourceFileSource : public NLargeResourceSource {
public:
  // The file opened for reading; its open error reaches the caller, and so
  // does "Could not find required attribute (path)." for a "file" element
  // without a path.
  std::unique_ptr<NStream> Open(const NString& baseFolder, NXmlElement& element) override;
};

#pragma once
// One font file of the system font list: its path and the face name and
// style that FreeType reports for it. Also the base of the open face
// (NFontFace). GUI thread, like the list.

#include "text/strings/NString.h"

struct FT_FaceRec_;
struct NStoreContext;

class NFontFile {
public:
  NFontFile() = default;
  NFontFile(const NFontFile&) = default;
  NFontFile& operator=(const NFontFile&) = default;
  virtual ~NFontFile() = default;

  // Takes the names and style flags of an open face: the family name, then
  // one blank and the style name unless that is empty, "regular", "italic"
  // or "bold" (without case). A face without a family name raises "Invalid
  // font family name.".
  void SetFromFace(const FT_FaceRec_& face);
  // One "Font" element: "Path" and "Face" always, "I" and "B" only when set.
  // Reading keeps path and face name when their attribute is missing; italic
  // and bold are false without theirs.
  void Store(const NStoreContext& context);

  NString path;
  NString faceName;
  bool italic = false;
  bool bold = false;
};

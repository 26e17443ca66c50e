// The per-window copies: a window whose display scale differs from the one
// the style was read for paints with a copy read at its scale. Copies of a
// style with fixed resources share its resource library, which stays the
// style's.

#include <cmath>

#include "core/containers/NException.h"
#include "io/resources/NResourceLibrary.h"
#include "windows/NWin32WindowSystem.h"
#include "windows/textured/NTexturedStyle.h"

namespace {

constexpr double kSameScale = 1e-10;

double WindowScaleOf(NWindowControl* window) {
  NWin32WindowSystem* system = NWin32WindowSystem::Current();
  return system ? system->GetWindowScale(window) : NStyle::GetDefaultScale();
}

// Sets "Resize" of document for the duration of a copy's reading and puts
// back what was there before.
class ResizeOverride {
public:
  ResizeOverride(NXmlElement& document, double resize) : mDocument(document) {
    mHad = document.HasAttribute("Resize");
    mBefore = mHad ? document.GetAttribute().ToDouble() : 1.0;
    document.SetAttribute("Resize", NVariant(resize));
  }
  ~ResizeOverride() {
    if (mHad)
      mDocument.SetAttribute("Resize", NVariant(mBefore));
    else
      mDocument.RemoveAttribute("Resize");
  }
  ResizeOverride(const ResizeOverride&) = delete;
  ResizeOverride& operator=(const ResizeOverride&) = delete;

  static double Of(NXmlElement& document) {
    return document.HasAttribute("Resize") ? document.GetAttribute().ToDouble() : 1.0;
  }

private:
  NXmlElement& mDocument;
  bool mHad = false;
  double mBefore = 1.0;
};

} // namespace

NStyleBase* NTexturedStyle::GetForWindow(NWindowControl* window) {
  const double scale = WindowScaleOf(window);
  if (std::fabs(scale - mWindowScale) < kSameScale) return this;
  if (NTexturedStyle* copy = FindCopy(scale)) return copy;
  NTexturedStyle* copy = MakeCopy(scale);
  return copy ? copy : this;
}

NTexturedStyle* NTexturedStyle::FindCopy(double scale) const {
  for (const auto& copy : mCopies)
    if (std::fabs(copy->mWindowScale - scale) < kSameScale) return copy.get();
  return nullptr;
}

NTexturedStyle* NTexturedStyle::MakeCopy(double scale) {
  const bool fixed = AreResourcesFixed() && HasResources();
  NXmlElement& document = fixed ? static_cast<NXmlElement&>(GetResources()) : mSettings;
  auto copy = std::make_unique<NTexturedStyle>();
  try {
    // The copy's scale is the window's display scale times the user's Resize.
    ResizeOverride resize(document, scale * ResizeOverride::Of(document) / GetDefaultScale());
    copy->SetOwner(mOwner);
    copy->SetFolder(mFolder);
    if (fixed) {
      copy->SetResources(std::unique_ptr<NResourceLibrary>(&GetResources()));
      copy->mBorrowedResources = true;
    } else {
      copy->Load(mSettings);
    }
    copy->ReadStyle(mOwner);
    copy->mWindowScale = scale;
  } catch (const NException&) {
    return nullptr;
  }
  mCopies.push_back(std::move(copy));
  return mCopies.back().get();
}

void NTexturedStyle::DeleteCopies() {
  mCopies.clear();
}

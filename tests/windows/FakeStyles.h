/*
 * Records, in one log of strings that styles and windows share, the calls made on them, so that a
 * test can compare the order across several objects. A style holds its state in an XML element
 * that loading replaces, and the window scales its layout by the factor read from there. A window
 * enters itself in the manager's list when built and leaves it when destroyed. The log and the
 * manager are held by reference and must outlive the objects using them.
 */
#pragma once
// A style whose settings are the element it was last given and a top-level
// window that records what the window manager asks of it, for the window
// manager's and the GUI module's tests.

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "graphics/bitmap/NAlphaMask.h"
#include "graphics/bitmap/NBitmap.h"
#include "graphics/fonts/NFont.h"
#include "io/xml/NXmlElement.h"
#include "windows/NCursor.h"
#include "windows/NWindowControl.h"
#include "windows/NWindows.h"
#include "windows/NWindowsModule.h"
#include "windows/styles/NStyleBase.h"

// Its settings: "Style" (compared without case) and "Resize" (1 when
// missing); every call it takes goes to the log.
class FakeStyle : public NStyleBase {
public:
  explicit FakeStyle(std::vector<std::string>& log, const char* name = "Zeza") : mLog(log) {
    settings.SetAttribute("Style", NVariant(NString::FromAnsi(name)));
  }
  // Logs the name held at the end, so a style that has loaded other settings reports the loaded
  // name.
  ~FakeStyle() override { mLog.push_back("deleted " + Name()); }

  std::string Name() const { return Text("Style"); }
  double Resize() const {
    NXmlElement& self = const_cast<NXmlElement&>(settings);
    // GetAttribute takes no key: it reads the attribute that HasAttribute has just found, so the
    // two calls belong together in this order.
    return self.HasAttribute("Resize") ? self.GetAttribute().ToDouble() : 1.0;
  }
  // Narrows each code unit to a char, which keeps ASCII text unchanged. A missing key gives an
  // empty string.
  std::string Text(const char* key) const {
    const NString text = settings.GetAttributeText(NXmlKey::FromText(key), NString());
    std::string out;
    for (int32_t i = 0; i < text.Length(); ++i)
      out.push_back(static_cast<char>(text.UnitAt(i)));
    return out;
  }

  void LoadSettings(NXmlElement& given) override {
    // Raised before anything changes: the old settings stay and no "load" entry is written.
    if (failLoad) NException::Raise(NString("Style resources have not been loaded."));
    settings.Assign(given);
    char resize[32];
    // Read after the assignment, so the entry shows the new values; %g writes 1.0 as "1" and 1.5
    // as "1.5", as in "load Zeza 1.5".
    std::snprintf(resize, sizeof resize, "%g", Resize());
    mLog.push_back("load " + Name() + " " + resize +
                   (Text("SetDefaultColors") == "1" ? " default colours" : ""));
  }
  void StoreSettings(NXmlElement& target) const override { target.Merge(settings); }
  // Only the name and the factor count; other attributes may differ. A missing "Resize" equals an
  // explicit 1.
  bool IsSameSettings(NXmlElement& given) override {
    const NString name = given.GetAttributeText("Style", NString());
    const NString own = settings.GetAttributeText("Style", NString());
    const double resize = given.HasAttribute("Resize") ? given.GetAttribute().ToDouble() : 1.0;
    // The comparison covers just the length of the own name, so without the length check a longer
    // name that starts with it would match.
    return name.Length() == own.Length() && name.CompareSubNoCase(0, own, 0, own.Length()) == 0 &&
           resize == Resize();
  }
  // The clone shares the log but not the settings: it is called "clone" until it loads some.
  // cloneFailsToLoad makes the clone's own LoadSettings raise, while this style goes on loading.
  std::unique_ptr<NStyleBase> Clone() const override {
    auto clone = std::make_unique<FakeStyle>(mLog, "clone");
    clone->failLoad = cloneFailsToLoad;
    return clone;
  }
  void ReadStyle(NWindowsModule* owner) override {
    NStyleBase::ReadStyle(owner);
    ++reads;
  }

  // From here on the overrides give neutral answers: lengths and sizes come back unchanged,
  // rectangles are left alone, and each index yields the same member object.
  void GetDescription(NStyleDescription&) const override {}
  void LoadResources(NStream&) override {}
  void SetResources(std::unique_ptr<NResourceLibrary>) override {}
  void SaveResources(NStream&) override {}
  NAlphaMask& GetIcon(int32_t) override { return mIcon; }
  NBitmap& GetBitmap(int32_t) override { return mBitmap; }
  NFont& GetFont(int32_t, const NWindowControl*) override { return mFont; }
  NCursor& GetCursor(int32_t) override { return mCursor; }
  void GetColor(uint32_t& colour, int32_t, const NWindowControl*, uint8_t) override { colour = 0; }
  int32_t GetMetric(int32_t) const override { return 0; }
  void PlaceCaption(const NWindowControl*, NRect&) override {}
  int32_t AddBorders(const NWindowControl*, bool, int32_t length) override { return length; }
  int32_t RemoveBorders(const NWindowControl*, bool, int32_t length) override { return length; }
  void GetContentRects(const NWindowControl*, NRect&, NRect&) override {}
  bool IsInCaption(const NWindowControl*, NPoint) override { return false; }
  NSize GetOutsideExtent(const NWindowControl*) override { return {}; }
  NSize GetCaptionExtent(const NWindowControl*) override { return {}; }
  void ResetExtraSize(NWindowControl*) override {}
  NBitmap* GetCaptionButtonImage(NWindowControl*) override { return nullptr; }
  NSize GetOuterSize(const NWindowControl*, NSize content, int32_t) override { return content; }
  void PaintControl(NWindowControl*, NDrawer&) override {}

  NXmlElement settings;
  bool failLoad = false;
  bool cloneFailsToLoad = false;
  int32_t reads = 0;

private:
  std::vector<std::string>& mLog;
  NAlphaMask mIcon;
  NBitmap mBitmap;
  NFont mFont;
  NCursor mCursor;
};

// A top-level window of a style (of its module's current one when it has a
// module), listed with the manager while it lives; its minimal size is its
// natural size times its style's "Resize".
class StyledWindow : public NWindowControl {
public:
  StyledWindow(NWindows& windows, NStyleBase* style, std::vector<std::string>& log,
               const char* name)
      : mWindows(windows), mLog(log), mName(name), mStyle(style) {
    windows.TopLevelWindows.push_back(this);
  }
  // Without this the manager's list would keep a pointer to a destroyed window.
  ~StyledWindow() override { std::erase(mWindows.TopLevelWindows, this); }

  // With a module set, its current style counts even when that is null; mStyle is then ignored.
  NStyleBase* GetStyle() override { return module ? module->CurrentStyle : mStyle; }
  void SetStyle(NStyleBase* style) { mStyle = style; }
  void DetachStyle() override { mLog.push_back("detach " + mName); }
  void Restyle() override {
    // Logged before the possible failure, so a restyle that raises still shows in the log, marked
    // when pumping is not allowed at that moment.
    mLog.push_back("restyle " + mName + (NWindows::IsPumpAllowed() ? "" : " (no pump)"));
    if (failRestyle) NException::Raise(NString("Restyle failed."));
  }
  void Update() override { mLog.push_back("update " + mName); }
  void FlushInvalidation() override { mLog.push_back("flush " + mName); }
  NSize ComputeLayout() override {
    NStyleBase* style = GetStyle();
    // The cast is unchecked: each style given to this window must be a FakeStyle. Sizes are cut to
    // whole pixels, so 25 at 1.5 gives 37.
    const double resize = style ? static_cast<FakeStyle*>(style)->Resize() : 1.0;
    return {static_cast<int32_t>(natural.Width * resize),
            static_cast<int32_t>(natural.Height * resize)};
  }
  void UpdateCursor() override { mLog.push_back("cursor " + mName); }

  NWindowsModule* module = nullptr;
  NSize natural = {100, 100};
  bool failRestyle = false;

private:
  NWindows& mWindows;
  std::vector<std::string>& mLog;
  std::string mName;
  NStyleBase* mStyle;
};

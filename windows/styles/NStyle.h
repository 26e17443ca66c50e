#pragma once
// A style as every control, window and drawer asks it: fonts, colours,
// standard icons and bitmaps, cursors, metrics, scale, the colour rules and
// the border arithmetic, read from a style definition (the index document of
// the style's resource library) after its settings were applied. Element
// geometry and painting are the textured style's. GUI thread; the style's
// own operations take no lock.

#include <cstdint>
#include <memory>

#include "graphics/bitmap/NAlphaMask.h"
#include "graphics/bitmap/NBitmap.h"
#include "graphics/fonts/NFont.h"
#include "windows/NCursor.h"
#include "windows/styles/NStyleBase.h"

class NResourceLibrary;

class NStyle : public NStyleBase {
public:
  static constexpr int32_t kElementCount = 25;
  static constexpr int32_t kFontCount = 8;
  static constexpr int32_t kIconCount = 138;
  static constexpr int32_t kBitmapCount = 5;
  static constexpr int32_t kColorCount = 5;
  static constexpr int32_t kMainColorCount = 5;
  static constexpr int32_t kMetricCount = 50;
  static constexpr int32_t kCursorCount = 16;

  // Style fonts, colours and standard bitmaps by index.
  enum Font : int32_t { kNormal, kBold, kItalic, kSmall, kLarge1, kLarge2, kLarge3, kLarge4 };
  enum Color : int32_t { kText, kShape, kRed, kGreen, kBlue };

  NStyle();
  ~NStyle() override;

  // Resources.
  void LoadResources(NStream& stream) override;
  void SetResources(std::unique_ptr<NResourceLibrary> library) override;
  void SaveResources(NStream& stream) override;
  // Raises "Style resources have not been loaded." (code 0) without a library.
  NResourceLibrary& GetResources() const;
  bool HasResources() const { return mResources != nullptr; }
  bool AreResourcesFixed() const { return mResourcesFixed; }
  // The "nstyle" resource of the built-in resource library, else settings
  // applied from an empty element.
  void LoadBuiltInResources();
  NString GetStyleFolder() const override;
  void GetStyleNames(NStringArray& names) const override;

  // Settings.
  void LoadSettings(NXmlElement& settings) override;
  void StoreSettings(NXmlElement& settings) const override;
  bool IsSameSettings(NXmlElement& settings) override;
  void ApplyDefaultColors(NXmlElement& settings);
  // The five "MainColor" attributes of element; absent ones get the defaults.
  static void ReadMainColors(const NXmlElement& element, uint32_t (&colours)[kMainColorCount]);

  // Reading the definition.
  void ReadStyle(NWindowsModule* owner) override;
  void ReadStandardBitmap(NBitmap& bitmap, const NString& resourceName, bool scale);
  void ReadResourceIcon(NAlphaMask& icon, const NString& resourceName, bool scale);

  // Pictures, fonts, colours, metrics. Icons and cursors are decoded from the
  // registered built-in tables on first use; a colour index outside 0 to 4
  // reads the text colour, other bad indices raise "Index out of range.".
  NAlphaMask& GetIcon(int32_t index) override;
  NBitmap& GetBitmap(int32_t index) override;
  NFont& GetFont(int32_t index, const NWindowControl* control) override;
  NCursor& GetCursor(int32_t index) override;
  void GetColor(uint32_t& colour, int32_t index, const NWindowControl* control,
                uint8_t flags) override;
  void GetHalfAlphaColor(uint32_t& colour) const override;
  void AdjustColor(uint32_t& result, uint32_t colour, const NWindowControl* control,
                   uint8_t flags) override;
  int32_t GetMetric(int32_t index) const override;
  uint8_t GetTextShadowAlpha(const NWindowControl* control) const override;
  void GetValueButtonColor(uint32_t& colour, const NWindowControl* control) override;
  void GetValueColor(uint32_t& colour, const NWindowControl* control) override;
  void GetBarMeterColor(uint32_t& colour, const NWindowControl* control) override;
  virtual bool IsInverted(const NWindowControl* control, uint8_t flags) const;

  // Border arithmetic.
  void PlaceCaption(const NWindowControl* control, NRect& rectangle) override;
  int32_t AddBorders(const NWindowControl* control, bool vertical, int32_t length) override;
  int32_t RemoveBorders(const NWindowControl* control, bool vertical, int32_t length) override;
  void GetContentRects(const NWindowControl* control, NRect& frame, NRect& content) override;
  bool IsInCaption(const NWindowControl* control, NPoint point) override;
  NSize GetOutsideExtent(const NWindowControl* control) override;
  NSize GetDefaultLayoutBorder(const NWindowControl* control) const override;
  NSize GetCaptionExtent(const NWindowControl* control) override;
  void ResetExtraSize(NWindowControl* control) override;
  NBitmap* GetCaptionButtonImage(NWindowControl* window) override { return (void)window, nullptr; }
  NSize GetOuterSize(const NWindowControl* control, NSize content, int32_t kind) override;
  // The element's caption strip height and its (x, y) border of a kind
  // (0 frame, 1 content): the textured style's.
  virtual int32_t GetCaptionHeight(int32_t element, int32_t captionType, bool nativeWindow) = 0;
  virtual NSize GetElementBorder(int32_t element, int32_t kind) = 0;

  // Scale; the window system's default display scale (1.0 without one).
  static double GetDefaultScale();
  int32_t ScaleX(int32_t length) const override;
  int32_t ScaleY(int32_t length) const override;
  double GetScale() const override { return mScale; }
  // value cut to an integer, held to the int32 range; 0 for NaN.
  static int32_t TruncatedLength(double value);

  // What the settings and the colorization read.
  uint32_t GetMainColor(int32_t index) const { return mMainColors[index]; }
  uint32_t GetMainColorAsSet(int32_t index) const { return mMainColorsSet[index]; }
  bool GetInvertColors() const { return mInvertColors; }
  bool GetEnableUpperCase() const { return mEnableUpperCase; }
  // "Resize" reads as 1.0 below 0.1 and as kMaxResize above it.
  static constexpr double kMaxResize = 4.0;
  double GetResize() const { return mResize; }
  int32_t GetColorScheme() const { return mColorScheme; }

  // -- Colour schemes (the style configuration window) --
  // A scheme loaded into the style: main colour index both as used and as
  // set, and the two flags; the style is read again afterwards.
  void SetSchemeColor(int32_t index, uint32_t colour) {
    mMainColors[index] = mMainColorsSet[index] = colour;
  }
  void SetSchemeFlags(bool invertColors, bool enableUpperCase) {
    mInvertColors = invertColors;
    mEnableUpperCase = enableUpperCase;
  }

  // A main colour with InvertColors: its brightness becomes 255 minus its
  // largest channel, hue and proportions kept; black becomes white.
  static uint32_t InvertMainColor(uint32_t colour);

protected:
  // (x, y) borders of a kind (0 frame, 1 content); a native window's are the
  // window border metrics.
  NSize GetBorders(const NWindowControl* control, int32_t kind);
  int32_t GetControlCaptionHeight(const NWindowControl* control, bool nativeWindow);
  float StateAlphaFactor(uint8_t flags) const;
  uint32_t ApplyStateAlphas(uint32_t colour, uint8_t flags) const;
  void GetValueColorOf(uint32_t& colour, const NWindowControl* control, int16_t colorize,
                       int16_t alpha, bool alwaysApplyAlpha);

  void ReadMetrics(NXmlElement& root);
  void ReadIconSet();
  // "height" and "width" of element times factor, scaled; unchanged without "height".
  void ReadFontSize(NXmlElement& element, int32_t factor, NSize& size) const;
  void ReadFonts(NXmlElement& fonts);
  void ReadFont(NFont& font, NXmlElement& element, int32_t factor);
  // The first named face, else the "id" resource, else "Roboto".
  void SetStyleFont(NFont& font, NXmlElement& element, int32_t factor, NSize size);
  // The fallback faces, then the first system font.
  void SetFallbackFont(NFont& font, NSize size);
  // Text and shape colours from main colour 2; returns the value the colour
  // table is built with.
  uint8_t ReadTextAndShapeColors();
  void ReadTableColors(NXmlElement& colors);

  NCursor mCursors[kCursorCount];
  NFont mFonts[kFontCount];
  NAlphaMask mIcons[kIconCount];
  NBitmap mBitmaps[kBitmapCount];
  uint32_t mColors[kColorCount];
  uint32_t mAlternateColors[kColorCount];
  int32_t mMetrics[kMetricCount] = {};
  bool mLargeIconSet = false; // the 26-pixel set serves, else the 13-pixel set
  NSize mIconSize;
  float mDisabledAlpha = 1.0f;
  float mFocusedAlpha = 1.0f;
  float mHighlightedAlpha = 1.0f;
  float mClickedAlpha = 1.0f;
  std::unique_ptr<NResourceLibrary> mResources;
  bool mInvertColors = false;
  bool mEnableUpperCase = false;
  uint32_t mMainColors[kMainColorCount] = {};    // as used, after InvertColors
  uint32_t mMainColorsSet[kMainColorCount] = {}; // as set
  double mResize = 1.0;
  double mScale = 1.0;
  int32_t mColorScheme = -1;
  bool mResourcesFixed = false;
  NSize mDefaultLayoutBorders[kElementCount];
  uint8_t mTextShadowAlphas[kElementCount] = {};
};

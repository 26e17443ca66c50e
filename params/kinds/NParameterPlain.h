#pragma once
// The switch of panels and buttons (a section header for the registry). Its
// Store and control handling belong to the panel code, which derives from it.

#include <cstdint>

#include "params/kinds/NBoolParameter.h"

class NParameterPlain : public NSwitchParameterBase {
public:
  // Option byte: the end-of-section mark of the registry; the state mirrored
  // into the bound control; the declaration's flag.
  static constexpr uint8_t kEndOfSection = 0x08;
  static constexpr uint8_t kMirrorState = 0x10;
  static constexpr uint8_t kFlag = 0x20;

  int GetKind() const override { return 7; }
  bool SetNormalized(double position) noexcept override { return TakeState(position); }

  uint8_t GetStyle() const { return mStyle; }
  uint8_t GetOptions() const { return mOptions; }
  void SetOption(uint8_t bits, bool on) {
    mOptions = on ? static_cast<uint8_t>(mOptions | bits) : static_cast<uint8_t>(mOptions & ~bits);
  }
  // The panel's display colour, 0xAARRGGBB; 0 until its owner sets one.
  uint32_t GetColor() const { return mColor; }
  void SetColor(uint32_t color) { mColor = color; }

private:
  friend void RegisterPanelParameter(NParameterPlain&, NParameterOwner*, const NString&,
                                     const NString&, const NString&, bool, bool);
  friend void RegisterButtonParameter(NParameterPlain&, NParameterOwner*, const NString&,
                                      const NString&, const NString&, bool);

  // What both declarations set before Setup.
  void PrepareDeclaration();

  uint8_t mStyle = 0;
  uint8_t mOptions = 0;
  uint8_t mFurther = 0;
  uint32_t mColor = 0;
};

// A switch that opens or closes a panel; help is the panel's help markup.
void RegisterPanelParameter(NParameterPlain& parameter, NParameterOwner* owner, const NString& name,
                            const NString& shortName, const NString& help, bool flag, bool state);
// A momentary button, off by default.
void RegisterButtonParameter(NParameterPlain& parameter, NParameterOwner* owner,
                             const NString& name, const NString& shortName, const NString& help,
                             bool flag);

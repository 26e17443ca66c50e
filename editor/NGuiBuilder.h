#pragma once
// One run of the editor's GUI builder: it reads the product definition's GUI
// description (the alternative GUI chosen by the stored index, its
// background and editor-wide keys) and makes one control per "control"
// element, bound to a multiparameter given by number or to an editor action
// given by name, and records where each lies in design pixels. The editor
// starts a run from BuildGUI; a run lives for that call only. GUI thread.

#include <cstdint>
#include <vector>

#include "drawer/NRect.h"
#include "text/strings/NString.h"

class NAudioPlugin;
class NAudioPluginEditor;
class NControl;
class NImageCache;
class NMultiParameter;
class NPluginDefinition;
class NSkinKnob;
class NXmlElement;
struct NSkinScale;

class NGuiBuilder {
public:
  // Text after "GUI" names an alternative GUI element by its index.
  static constexpr const char* kGuiElementPrefix = "GUI";
  // The GUI editor mode of a multiparameter that enables its group.
  static constexpr int32_t kTitleEnableMode = 17;

  NGuiBuilder(NAudioPluginEditor& editor, NAudioPlugin& plugin, NPluginDefinition& definition);
  NGuiBuilder(const NGuiBuilder&) = delete;
  NGuiBuilder& operator=(const NGuiBuilder&) = delete;

  // The build after the flag and definition steps: from description, else
  // the definition's root. Raises NException on a broken description; what
  // was made so far stays.
  void Run(NXmlElement* description);

  // The GUI element of root for index: its sub-element "GUI<index>", else
  // root itself.
  static NXmlElement& ChooseGuiElement(NXmlElement& root, int32_t index);
  // index reduced by count (truncating, the sign kept); a count below 1
  // counts as 1.
  static int32_t ReduceGuiIndex(int32_t index, int32_t count);
  // Whether every character is a decimal digit or "-" (a multiparameter
  // number); an empty text is none.
  static bool IsNumberTarget(const NString& target);
  // An optional leading "-" and the digits up to the first other
  // character; 0 without digits.
  static int32_t ParseTargetNumber(const NString& text);
  // {tag 0, plain, index} in the first free slot of the control's tag
  // table, and the index read back (-1 without one): the editor's handlers
  // find a trigger's multiparameter and a preset button's system there.
  static void RecordIndexTag(NControl& control, int32_t index);
  static int32_t ReadIndexTag(const NControl& control);

  // What processing one element made: the control placed, the pair its zoom
  // is written to, and the control the finishing steps work on.
  struct Made {
    NControl* placed = nullptr;
    NSkinScale* scale = nullptr;
    NControl* control = nullptr;
    // Cleared by the types that take no help text.
    bool help = true;
  };

private:
  void ReadRootKeys(NXmlElement& root, NXmlElement& gui);
  void LoadBackground(NXmlElement& gui);
  void BuildControls(NXmlElement& gui);
  void BuildElement(NXmlElement& element);
  void BuildElementUnwrapped(NXmlElement& element, const NString& type, const NString& target);
  void ApplyHelpAndBypass(NXmlElement& element, const Made& made, NMultiParameter& multi);
  void FinishControl(NXmlElement& element, const Made& made, NMultiParameter* multi);
  void PlaceControl(NXmlElement& element, const Made& made, NMultiParameter* multi, NPoint pos);
  void SizeFirstBuild();

  // Per control type (NGuiBuilderControls.cpp). multi is the element's
  // target; none of them is called without one unless said.
  Made MakeTypedControl(const NString& type, NXmlElement& element, NMultiParameter& multi,
                        const NString& target);
  Made MakeKnob(NXmlElement& element, NMultiParameter& multi, const NString& target);
  Made MakeSwitch(NXmlElement& element, NMultiParameter& multi, const NString& target);
  Made MakeMenu(NXmlElement& element, NMultiParameter& multi, const NString& target);
  Made MakeSlider(NXmlElement& element, NMultiParameter& multi, const NString& target);
  Made MakeXYPad(NXmlElement& element, NMultiParameter& multi, const NString& target);
  Made MakeOrder(NXmlElement& element, NMultiParameter& multi, const NString& target);
  Made MakeImage(NXmlElement& element, NMultiParameter& multi, const NString& target);
  Made MakeNeedle(NXmlElement& element, NMultiParameter& multi, const NString& target);
  Made MakeMeter(NXmlElement& element, NMultiParameter& multi, const NString& target);
  Made MakeUnits(NXmlElement& element, NMultiParameter& multi, const NString& target);
  Made MakeRatio(NXmlElement& element, NMultiParameter& multi, const NString& target);
  // multi may be null: the text is unbound.
  Made MakeText(NXmlElement& element, NMultiParameter* multi, const NString& target);
  Made MakeLock(NXmlElement& element, const NString& target);
  // The display slots: the control made, none without a maker.
  Made MakeAnalyzer(NXmlElement& element);
  Made MakeTuner(NXmlElement& element);
  // "source" in 1..16, else message.
  static int32_t ReadDisplaySource(NXmlElement& element, const char* message);
  // The earlier display of the slot made in this run leaves the editor and
  // the placements.
  void RemoveEarlierDisplay(NControl*& slotControl);

  // A named target (NGuiBuilderNamed.cpp).
  Made MakeNamedControl(NXmlElement& element, const NString& target);

  // The knob follows the knob or slider the element before made, which
  // takes it as its follower; false (nothing changed) when that was neither.
  bool FollowPrevious(NSkinKnob& knob);
  // Multiparameter number (1-based) n, or null outside 1..count.
  NMultiParameter* MultiParameterAt(int32_t number) const;
  int32_t MultiParameterCount() const { return static_cast<int32_t>(mMultis.size()); }

  NAudioPluginEditor& mEditor;
  NAudioPlugin& mPlugin;
  NPluginDefinition& mDefinition;
  NImageCache* mImages = nullptr;
  std::vector<NMultiParameter*> mMultis;
  // Scale X before the run: 0 on the first build.
  double mScaleBefore = 0;
  // The control the element before made, for "followprevctrl".
  NControl* mPrevious = nullptr;
  // The display controls of each slot made in this run.
  NControl* mAnalyzerControls[16] = {};
  NControl* mTunerControls[16] = {};
  int32_t mEnginesMade = 0;
};

// The unit and program-list information and the host's track information.
// Host main thread.

#include "core/threads/NEntryGuard.h"
#include "core/threads/NHostCallScope.h"
#include "formats/vst3/NAudioPluginVST3Adapter.h"
#include "formats/vst3/NVST3Text.h"
#include "platform/vst3/NVst3Strings.h"
#include "plugin/object/NAudioPlugin.h"

namespace {

using namespace vst3;

} // namespace

// Unit 0 is the only unit, a root without a parent. Its programListId is the same kProgramChangeId
// that getProgramListInfo reports and getProgramName accepts, so the three must change together or
// the host can't link the unit to its presets.
vst3::tresult NAudioPluginVST3Adapter::getUnitInfo(int32_t unitIndex, vst3::UnitInfo* info) {
  if (unitIndex != 0 || !info) return kResultFalse;
  info->id = kRootUnitId;
  info->parentUnitId = kNoParentUnitId;
  CopyAscii(info->name, 128, "Root");
  info->programListId = static_cast<ProgramListID>(kProgramChangeId);
  return kResultOk;
}

vst3::tresult NAudioPluginVST3Adapter::getProgramListInfo(int32_t listIndex,
                                                          vst3::ProgramListInfo* info) {
  if (listIndex != 0 || !info) return kResultFalse;
  info->id = static_cast<ProgramListID>(kProgramChangeId);
  CopyAscii(info->name, 128, "Presets");
  info->programCount = kProgramCount;
  return kResultOk;
}

vst3::tresult NAudioPluginVST3Adapter::getProgramName(vst3::ProgramListID listId,
                                                      int32_t programIndex, vst3::char16* name) {
  // The list id is checked but programIndex is not: its number becomes the name, so index 5 reads
  // "5".
  if (listId != static_cast<ProgramListID>(kProgramChangeId) || !name) return kResultFalse;
  CopyTextToField(name, NString::FromInt(programIndex, 10, 0, ' '));
  return kResultOk;
}

vst3::tresult NAudioPluginVST3Adapter::hasProgramPitchNames(vst3::ProgramListID listId,
                                                            int32_t programIndex) {
  (void)listId, (void)programIndex;
  NAudioPlugin* plugin = GetPlugin();
  NString unused;
  // Asks with -1 for both numbers, so no particular pitch is meant; only the answer counts and the
  // text is dropped.
  return plugin && plugin->GetProgramPitchName(-1, -1, unused) ? kResultOk : kResultFalse;
}

vst3::tresult NAudioPluginVST3Adapter::getProgramPitchName(vst3::ProgramListID listId,
                                                           int32_t programIndex, int16_t midiPitch,
                                                           vst3::char16* name) {
  (void)listId, (void)programIndex;
  NAudioPlugin* plugin = GetPlugin();
  if (!plugin || !name) return kResultFalse;
  return NGuardedCall(
      "NAudioPluginVST3Adapter::getProgramPitchName",
      [&] {
        NString text;
        // The first argument is 0 whatever list and program the host named. The host's buffer is
        // written only after the plug-in has supplied a text.
        if (!plugin->GetProgramPitchName(0, midiPitch, text)) return kResultFalse;
        CopyTextToField(name, text);
        return kResultOk;
      },
      [](NException&) { return kResultFalse; }, kResultFalse);
}

vst3::tresult NAudioPluginVST3Adapter::setChannelContextInfos(vst3::IAttributeList* list) {
  if (!list) return kResultFalse;
  NGuardedCall(
      "NAudioPluginVST3Adapter::setChannelContextInfos",
      [&] {
        bool changed = false;
        char16 name[128] = {};
        tresult named = kResultFalse;
        int64_t colour = 0;
        tresult coloured = kResultFalse;
        {
          // The scope covers just the two host calls and ends before the track's stored values are
          // touched.
          const NHostCallScope call;
          // The size is in bytes, 256 for these 128 UTF-16 units.
          named = list->getString("channel name", name, sizeof(name));
          coloured = list->getInt("channel color", &colour);
        }
        if (named == kResultOk) {
          // A name that fills the array may come without a terminator, and FromWide would then
          // read past the end.
          name[127] = 0;
          const NString track = NString::FromWide(name);
          if (!EqualsNoCase(track, GetText(kTrackName))) {
            GetText(kTrackName) = track;
            changed = true;
          }
        }
        // Compared after the same cut to 32 bits as the stored value; otherwise a colour with
        // higher bits set would count as changed on every call.
        if (coloured == kResultOk && static_cast<uint32_t>(colour) != GetTrackColour()) {
          SetTrackColour(static_cast<uint32_t>(colour));
          changed = true;
        }
        NAudioPlugin* plugin = GetPlugin();
        // Runs after both values are stored, so one call reports a new name and colour together,
        // and repeated identical information reports nothing.
        if (changed && plugin) plugin->OnChannelInfoChanged();
      },
      [](NException&) {});
  return kResultOk;
}

#pragma once
// The head of every per-voice record: what a host that runs a plug-in per
// voice keeps for it in the voice's memory. A plug-in whose voice record
// holds state derives it from this head, as its first base, so that the
// record's address is the head's; the host writes plugin and active.

class NAudioPlugin;

class NVoiceRecord {
public:
  // Room a host gives every record at least, also for a plug-in without one.
  static constexpr int kMinimumSize = 40;

  NVoiceRecord() = default;
  NVoiceRecord(const NVoiceRecord&) = delete;
  NVoiceRecord& operator=(const NVoiceRecord&) = delete;
  virtual ~NVoiceRecord() = default;

  // Brings what the record keeps up to date; nothing in the head.
  virtual void Apply() {}

  NAudioPlugin* plugin = nullptr;
  // Whether the plug-in takes part in this voice.
  bool active = false;
};

static_assert(sizeof(NVoiceRecord) <= NVoiceRecord::kMinimumSize);

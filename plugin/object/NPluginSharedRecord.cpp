/*
 * Ties the feed buses to the analyzers' capture records and keeps the names and messages that
 * loads collect. EnsureBusBufferTable comes first, then the sizing of the buffers, then
 * CaptureFeedBuses, which takes pointers into them; after that PublishFeedCaptures sets the sample
 * counts block by block. The collected texts sit behind three separate locks and leave by value.
 */
#include "plugin/object/NPluginSharedRecord.h"

#include "core/threads/NScopedLock.h"

void NPluginSharedRecord::EnsureBusBufferTable() {
  if (!mFeedBuses) mFeedBuses = std::make_unique<FeedBus[]>(kBusCount);
}

void NPluginSharedRecord::CaptureFeedBuses() {
  if (!mFeedBuses) return;
  for (int32_t b = 0; b < kBusCount; ++b) {
    NAnalyzerCaptureRecord& record = mFeedCaptures[b];
    record.count = record.pending = 0;
    record.channels.Clear();
    // The record keeps raw pointers into the vectors, so a later resize of a bus needs a new
    // capture.
    for (std::vector<float>& buffer : mFeedBuses[b].buffers)
      record.channels.Add(buffer.data());
  }
  analyzerCaptures = mFeedCaptures;
}

void NPluginSharedRecord::PublishFeedCaptures() noexcept {
  if (!mFeedBuses || analyzerCaptures != mFeedCaptures) return;
  for (int32_t b = 0; b < kBusCount; ++b) {
    const FeedBus& bus = mFeedBuses[b];
    // A bus nobody fed keeps an older stamp: with feedStamp 8 and stamp 7 its count becomes 0, and
    // old audio is not shown again.
    const bool fed = bus.stamp == feedStamp && bus.channels > 0;
    mFeedCaptures[b].count = fed ? bus.samples : 0;
  }
}

void NPluginSharedRecord::AddMissedName(const NString& name) {
  NScopedLock lock(mMissedLock, true, true);
  for (int32_t i = 0; i < mMissedNames.Count(); ++i)
    if (mMissedNames[i] == name) return;
  mMissedNames.Add(name);
}

NStringArray NPluginSharedRecord::TakeMissedNames() {
  NScopedLock lock(mMissedLock, true, true);
  NStringArray names(std::move(mMissedNames));
  return names;
}

void NPluginSharedRecord::AppendReplacement(const NString& text) {
  NScopedLock lock(mReplacementLock, true, true);
  mReplacementLog.Append(text);
}

NString NPluginSharedRecord::GetReplacementLog() {
  NScopedLock lock(mReplacementLock, true, true);
  return mReplacementLog;
}

NString NPluginSharedRecord::TakeReplacementLog() {
  NScopedLock lock(mReplacementLock, true, true);
  NString log(std::move(mReplacementLog));
  mReplacementLog = NString();
  return log;
}

void NPluginSharedRecord::ClearReplacementLog() {
  NScopedLock lock(mReplacementLock, true, true);
  mReplacementLog = NString();
}

void NPluginSharedRecord::AddLoadMessage(const NString& message, const NString& title) {
  NScopedLock lock(mLoadMessageLock, true, true);
  if (mLoadMessage.IsEmpty())
    mLoadMessageTitle = title;
  else
    mLoadMessage.Append(NString("\n\n"));
  mLoadMessage.Append(message);
}

void NPluginSharedRecord::AppendLoadProblem(const NString& text) {
  NScopedLock lock(mLoadMessageLock, true, true);
  mLoadMessage.Append(text).Append(NString("\n"));
}

NString NPluginSharedRecord::GetLoadMessage() {
  NScopedLock lock(mLoadMessageLock, true, true);
  return mLoadMessage;
}

NString NPluginSharedRecord::GetLoadMessageTitle() {
  NScopedLock lock(mLoadMessageLock, true, true);
  return mLoadMessageTitle;
}

void NPluginSharedRecord::ClearLoadMessage() {
  // The title stays; an AddLoadMessage that finds the message empty replaces it.
  NScopedLock lock(mLoadMessageLock, true, true);
  mLoadMessage = NString();
}

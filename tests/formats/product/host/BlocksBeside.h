#pragma once
// The blocks of one instance on an audio thread of their own while they
// live, as a host plays short real-time blocks beside its other threads,
// counting those that passed dry.

#include <atomic>
#include <cstdint>
#include <functional>
#include <thread>

#include "WaitUntil.h"

namespace producthost {

// The samples of each block.
constexpr int32_t kBesideBlock = 32;

class BlocksBeside {
public:
  // block plays the block that starts at sample at and answers whether it
  // came out as it went in, which a block that passed dry does (the
  // processed signal is delayed by the latency).
  explicit BlocksBeside(std::function<bool(int64_t)> block)
      : mThread([this, block] {
          for (int64_t at = 0; mRunning.load(); at += kBesideBlock) {
            if (block(at)) dry.fetch_add(1);
            count.fetch_add(1);
          }
        }) {}
  ~BlocksBeside() { Stop(); }
  BlocksBeside(const BlocksBeside&) = delete;
  BlocksBeside& operator=(const BlocksBeside&) = delete;

  // Returns once this many more blocks have run.
  void WaitFor(int64_t blocks) {
    const int64_t from = count.load();
    WaitUntil([&] { return count.load() >= from + blocks; });
  }
  void Stop() {
    mRunning = false;
    if (mThread.joinable()) mThread.join();
  }

  std::atomic<int64_t> count{0};
  std::atomic<int64_t> dry{0};

private:
  std::atomic<bool> mRunning{true};
  std::thread mThread;
};

} // namespace producthost

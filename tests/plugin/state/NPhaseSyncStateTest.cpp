#include "plugin/state/NPhaseSyncState.h"

#include <gtest/gtest.h>

namespace {

// One call of an instance: its phase and rate before and what it leaves with.
struct Call {
  const char* label;
  double phase, rate;
  bool result;
  double phaseAfter, rateAfter;
};

void Expect(NPhaseSyncState& record, const Call& call, int32_t blockLength) {
  double phase = call.phase, rate = call.rate;
  EXPECT_EQ(record.Sync(phase, rate, blockLength), call.result) << call.label;
  EXPECT_DOUBLE_EQ(phase, call.phaseAfter) << call.label;
  EXPECT_DOUBLE_EQ(rate, call.rateAfter) << call.label;
}

TEST(NPhaseSyncStateTest, TheFirstInstanceOfAnotherRateLeadsAndTheOthersFollow) {
  NPhaseSyncState record;
  const Call round[] = {
      {"leader", 0.25, 0.001, false, 0.25, 0.001},
      {"same rate follows", 0.75, 0.001, false, 0.25, 0.001},
      {"other rate follows", 0.5, 0.004, true, 0.25, 0.001},
  };
  for (const Call& call : round)
    Expect(record, call, 100);
  EXPECT_EQ(record.leaderTaken.load(), 1);
  EXPECT_EQ(record.leaderMark.load(), 0);
  EXPECT_EQ(record.callCounter.load(), 3);
  EXPECT_NEAR(record.nextPhase.load(), 0.35, 1e-12); // 0.25 + 100 x 0.001

  // The next round starts from the leader's next phase; the first caller
  // leads again with the phase it carried on to.
  record.StartRound();
  EXPECT_NEAR(record.phase.load(), 0.35, 1e-12);
  EXPECT_EQ(record.rate.load(), 0.0);
  EXPECT_EQ(record.callCounter.load(), 0);
  const Call next[] = {
      {"leader again", 0.4, 0.001, false, 0.4, 0.001},
      {"follower", 0.8, 0.001, false, 0.4, 0.001},
  };
  for (const Call& call : next)
    Expect(record, call, 700);
  EXPECT_NEAR(record.nextPhase.load(), 0.1, 1e-12); // fractional part of 1.1
}

TEST(NPhaseSyncStateTest, AFirstCallerOfTheRecordsRatePublishesItsPhaseWithoutLeading) {
  NPhaseSyncState record; // rate 0
  const Call round[] = {
      {"rate of the record", 0.6, 0.0, false, 0.6, 0.0},
      {"first other rate leads", 0.1, 0.002, false, 0.1, 0.002},
      {"follower", 0.9, 0.002, false, 0.1, 0.002},
  };
  for (const Call& call : round)
    Expect(record, call, 10);
  EXPECT_EQ(record.leaderMark.load(), 1);
  EXPECT_DOUBLE_EQ(record.phase.load(), 0.1);
}

TEST(NPhaseSyncStateTest, ALeaderWhoseTurnDidNotComeAgainGivesUpTheLead) {
  NPhaseSyncState record;
  double phase = 0.3, rate = 0.0;
  record.Sync(phase, rate, 10); // publishes at counter 0 without leading
  phase = 0.2, rate = 0.01;
  record.Sync(phase, rate, 10); // leads at mark 1
  record.StartRound();
  phase = 0.4, rate = 0.01;
  record.Sync(phase, rate, 10); // the counter (0) is below the mark
  EXPECT_EQ(record.leaderTaken.load(), 1);
  record.StartRound(); // counter 1, mark 1: the lead stays
  EXPECT_EQ(record.leaderTaken.load(), 1);
  record.leaderMark = 5;
  record.StartRound(); // counter 0 below mark 5: the lead is given up
  EXPECT_EQ(record.leaderTaken.load(), 0);
}

} // namespace

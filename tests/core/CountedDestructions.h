#pragma once
// Objects that count their destructions, for the containers that own and
// delete what they hold: a Tracked deleted through its Counted base adds one
// to the counter it was made with.

struct Counted {
  virtual ~Counted() = default;
};

struct Tracked : Counted {
  explicit Tracked(int* deaths) : deaths(deaths) {}
  ~Tracked() override { ++*deaths; }
  int* deaths;
};

#pragma once
// For tests of permission checks, which the superuser passes: a child process
// takes the rights of the user "nobody" before it checks.

#include <grp.h>
#include <pwd.h>
#include <unistd.h>

// Gives the process the rights of "nobody"; false when it cannot.
inline bool BecomeNobody() {
  const passwd* nobody = getpwnam("nobody");
  const uid_t user = nobody != nullptr ? nobody->pw_uid : 65534;
  const gid_t group = nobody != nullptr ? nobody->pw_gid : 65534;
  return setgroups(0, nullptr) == 0 && setgid(group) == 0 && setuid(user) == 0;
}

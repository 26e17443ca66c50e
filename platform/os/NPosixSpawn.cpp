#include "platform/os/NPosixSpawn.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <string>
#include <thread>
#include <vector>

#include "core/containers/NBuffer.h"
#include "platform/os/NPosixError.h"

extern char** environ;

namespace NPosixSpawn {
namespace {

std::atomic<Starter> sProgramStarter{StartProgram};
std::atomic<Starter> sOpenerStarter{StartProgram};

// The UTF-8 form; false when the text holds a zero unit, which no argument
// of the system can carry.
bool ToSystemText(const NString& text, std::string& out) {
  const NBuffer bytes = text.ToUtf8(false);
  out.assign(reinterpret_cast<const char*>(bytes.GetData()), static_cast<size_t>(bytes.GetSize()));
  return out.find('\0') == std::string::npos;
}

// The exit code; 128 plus the signal's number when a signal ended the
// process, 255 when the system cannot tell. Never negative: the process did
// start, so nothing may try to start it a second time.
int32_t WaitForExit(pid_t process) {
  int status = 0;
  while (waitpid(process, &status, 0) < 0)
    if (errno != EINTR) return 255;
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : 255;
}

// Lets a process that nobody waits for leave no zombie behind.
void ReapLater(pid_t process) {
  std::thread([process] { WaitForExit(process); }).detach();
}

pid_t Spawn(const std::vector<std::string>& arguments, const std::string& folder) {
  std::vector<char*> vector;
  for (const std::string& argument : arguments)
    vector.push_back(const_cast<char*>(argument.c_str()));
  vector.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (!folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  pid_t process = -1;
  const int error = posix_spawnp(&process, vector[0], &actions, nullptr, vector.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) {
    NPosixError::SetCurrent(error);
    return -1;
  }
  return process;
}

} // namespace

int64_t StartProgram(const NStringArray& arguments, const NString& folder, bool wait) {
  std::vector<std::string> texts(static_cast<size_t>(arguments.Count()));
  std::string folderText;
  bool usable = arguments.Count() > 0 && ToSystemText(folder, folderText);
  for (int32_t i = 0; i < arguments.Count() && usable; ++i)
    usable = ToSystemText(arguments[i], texts[static_cast<size_t>(i)]);
  if (!usable) {
    NPosixError::SetCurrent(EINVAL);
    return -1;
  }
  const pid_t process = Spawn(texts, folderText);
  if (process < 0) return -1;
  if (wait) return WaitForExit(process);
  ReapLater(process);
  return process;
}

Starter SetProgramStarter(Starter starter) {
  return sProgramStarter.exchange(starter != nullptr ? starter : StartProgram);
}

Starter SetOpenerStarter(Starter starter) {
  return sOpenerStarter.exchange(starter != nullptr ? starter : StartProgram);
}

Starter GetProgramStarter() {
  return sProgramStarter.load();
}
Starter GetOpenerStarter() {
  return sOpenerStarter.load();
}

} // namespace NPosixSpawn

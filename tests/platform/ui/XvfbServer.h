#pragma once
// A virtual X server of the test's own, on a display number the server
// picks, stopped with the test. Tests skip with a message when Xvfb is not
// installed. Without its GLX extension unless asked for: only the OpenGL
// drawer's scenes need it.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

class XvfbServer {
public:
  explicit XvfbServer(bool withGlx = false) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return;
    mPid = fork();
    if (mPid == 0) {
      close(pipeEnds[0]);
      const std::string fd = std::to_string(pipeEnds[1]);
      // The server ends with the test even when the test dies, and holds
      // none of its output streams open.
      prctl(PR_SET_PDEATHSIG, SIGTERM);
      const int null = open("/dev/null", O_WRONLY);
      dup2(null, 1);
      dup2(null, 2);
      if (withGlx)
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24",
               "-nolisten", "tcp", static_cast<char*>(nullptr));
      else
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24",
               "-nolisten", "tcp", "-extension", "GLX", static_cast<char*>(nullptr));
      _exit(127);
    }
    close(pipeEnds[1]);
    std::string number;
    pollfd wait = {pipeEnds[0], POLLIN, 0};
    char unit = 0;
    while (poll(&wait, 1, 30000) > 0 && read(pipeEnds[0], &unit, 1) == 1 && unit != '\n')
      number.push_back(unit);
    close(pipeEnds[0]);
    if (!number.empty()) mDisplay = ":" + number;
  }
  ~XvfbServer() {
    if (mPid <= 0) return;
    kill(mPid, SIGTERM);
    waitpid(mPid, nullptr, 0);
  }
  XvfbServer(const XvfbServer&) = delete;
  XvfbServer& operator=(const XvfbServer&) = delete;

  bool IsRunning() const { return !mDisplay.empty(); }
  const char* Name() const { return mDisplay.c_str(); }

private:
  pid_t mPid = -1;
  std::string mDisplay;
};

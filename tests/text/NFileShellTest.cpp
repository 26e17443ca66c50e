/*
 * Checks how NFile starts programs and opens links by swapping the two starters behind NPosixSpawn
 * for fakes, which write their calls into file-level vectors and return a preset result. The
 * fixture clears that shared state and installs the fakes before a test, then puts the earlier
 * starters back. A test sets its results before it calls NFile, since the fakes read them at call
 * time. The last three tests pass nullptr as program starter, so a real child process runs while
 * the opener stays fake.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "TestText.h"
#include "WaitUntil.h"
#include "core/containers/NException.h"
#include "platform/os/NPosixError.h"
#include "platform/os/NPosixSpawn.h"
#include "text/files/NFile.h"

namespace {

struct Call {
  std::vector<std::string> arguments;
  std::string folder;
  bool wait;
};

// The fakes are free functions without a context argument, so they reach the tests through these
// variables. Without the reset in SetUp, calls would carry over from one test to the next.
std::vector<Call> sProgramCalls;
std::vector<Call> sOpenerCalls;
// The default of -1 makes the direct start fail, which sends Execute on to the opener.
int64_t sProgramResult = -1;
int64_t sOpenerResult = 0;

int64_t Record(std::vector<Call>& calls, int64_t result, const NStringArray& arguments,
               const NString& folder, bool wait) {
  Call call{{}, Printable(folder), wait};
  for (int32_t i = 0; i < arguments.Count(); ++i)
    call.arguments.push_back(Printable(arguments[i]));
  calls.push_back(call);
  // Set after the copying, so that recording the call cannot disturb the error. Its text, "No such
  // file or directory", is what the raised message must end with.
  if (result < 0) NPosixError::SetCurrent(ENOENT);
  return result;
}

int64_t FakeProgram(const NStringArray& arguments, const NString& folder, bool wait) {
  return Record(sProgramCalls, sProgramResult, arguments, folder, wait);
}

int64_t FakeOpener(const NStringArray& arguments, const NString& folder, bool wait) {
  return Record(sOpenerCalls, sOpenerResult, arguments, folder, wait);
}

std::string CurrentFolder() {
  char buffer[PATH_MAX];
  return getcwd(buffer, sizeof buffer) != nullptr ? buffer : "";
}

class NFileShell : public testing::Test {
protected:
  void SetUp() override {
    sProgramCalls.clear();
    sOpenerCalls.clear();
    sProgramResult = -1;
    sOpenerResult = 0;
    // The setter hands back the starter it replaces, and TearDown needs that one to undo the
    // change for later tests.
    mProgram = NPosixSpawn::SetProgramStarter(FakeProgram);
    mOpener = NPosixSpawn::SetOpenerStarter(FakeOpener);
  }
  void TearDown() override {
    NPosixSpawn::SetProgramStarter(mProgram);
    NPosixSpawn::SetOpenerStarter(mOpener);
  }

private:
  NPosixSpawn::Starter mProgram = nullptr;
  NPosixSpawn::Starter mOpener = nullptr;
};

using Vector = std::vector<std::string>;

TEST_F(NFileShell, WebAddressesGoOnlyToTheOpenerWithTheirSlashes) {
  NFile::ExecuteWWW("https://example.com/a b?x=1&y=/z");
  NFile::ExecuteWWW("HTTP://example.com/");
  EXPECT_TRUE(sProgramCalls.empty());
  ASSERT_EQ(sOpenerCalls.size(), 2u);
  // The blank and the slashes after the host arrive unchanged, and the whole address is one
  // argument.
  EXPECT_EQ(sOpenerCalls[0].arguments, (Vector{"xdg-open", "https://example.com/a b?x=1&y=/z"}));
  EXPECT_EQ(sOpenerCalls[0].folder, "");
  EXPECT_FALSE(sOpenerCalls[0].wait);
  EXPECT_EQ(sOpenerCalls[1].arguments, (Vector{"xdg-open", "HTTP://example.com/"}));
}

TEST_F(NFileShell, AddressesThatAreNoWebLinksDoNothing) {
  // "http:/x" has only one slash, so the scheme's name alone does not make a web link.
  for (const char* address : {"", "calc", "/usr/bin/xterm", "file:///etc/passwd", "ftp://x/y",
                              "javascript:alert(1)", "http:/x"})
    NFile::ExecuteWWW(NString::FromAnsi(address));
  EXPECT_TRUE(sProgramCalls.empty());
  EXPECT_TRUE(sOpenerCalls.empty());
}

TEST_F(NFileShell, MailLinksCarryTheEncodedSubject) {
  NFile::ExecuteMail("someone@example.com", "Hi & bye #1/2");
  NFile::ExecuteMail("someone@example.com", "");
  EXPECT_TRUE(sProgramCalls.empty());
  ASSERT_EQ(sOpenerCalls.size(), 2u);
  EXPECT_EQ(sOpenerCalls[0].arguments,
            (Vector{"xdg-open", "mailto:someone@example.com?subject=Hi%20%26%20bye%20%231%2F2"}));
  // An empty subject drops the whole "?subject=" part instead of leaving it without a value.
  EXPECT_EQ(sOpenerCalls[1].arguments, (Vector{"xdg-open", "mailto:someone@example.com"}));
}

TEST_F(NFileShell, AFailingOpenerIsSwallowedByTheLinksAndRaisedByExecute) {
  sOpenerResult = -1;
  NFile::ExecuteWWW("http://example.com/");
  NFile::ExecuteMail("a@b", "s");
  // Two calls are on record before Execute adds a third, which is why the later checks look at
  // back().
  EXPECT_EQ(sOpenerCalls.size(), 2u);

  NStringArray parameters;
  parameters.Add("one");
  parameters.Add("two words");
  try {
    NFile::Execute("notes.txt", &parameters, "/tmp", false, false);
    FAIL() << "no exception";
  } catch (const NException& e) {
    EXPECT_EQ(Printable(e.GetMessage()),
              "Could not execute file \"notes.txt\". No such file or directory");
    EXPECT_EQ(e.GetCode(), kNExceptionGeneral);
  }
  // The direct start was tried first, with every parameter.
  ASSERT_EQ(sProgramCalls.size(), 1u);
  EXPECT_EQ(sProgramCalls[0].arguments, (Vector{"notes.txt", "one", "two words"}));
  EXPECT_EQ(sProgramCalls[0].folder, "/tmp");
  // The opener gets the file name but not the parameters.
  EXPECT_EQ(sOpenerCalls.back().arguments, (Vector{"xdg-open", "notes.txt"}));
  EXPECT_EQ(sOpenerCalls.back().folder, "/tmp");
}

TEST_F(NFileShell, ExecuteResults) {
  sProgramResult = 4321; // a started process's id
  EXPECT_EQ(NFile::Execute("tool", nullptr, "", false, false), 4321);
  EXPECT_TRUE(sOpenerCalls.empty());

  sOpenerResult = 3; // the opener's exit code
  // The fourth argument is the wait flag and the fifth asks for the shell only. With waiting, the
  // opener's 3 is returned; without it the same 3 becomes 0.
  EXPECT_EQ(NFile::Execute("doc.pdf", nullptr, "", true, true), 3);
  EXPECT_EQ(NFile::Execute("doc.pdf", nullptr, "", false, true), 0);
  EXPECT_EQ(sProgramCalls.size(), 1u); // shell only never starts a program
  EXPECT_TRUE(sOpenerCalls[0].wait);
}

TEST_F(NFileShell, ARealProgramStartsInItsFolderWithoutMovingTheCaller) {
  NPosixSpawn::SetProgramStarter(nullptr); // the system's spawn; the opener stays a fake
  // mkdtemp writes the chosen name over the X's, so this must be a writable array.
  char pattern[] = "/tmp/shelltestXXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string root = pattern;
  const std::string work = root + "/work folder";
  ASSERT_EQ(mkdir(work.c_str(), 0700), 0);
  const std::string script = root + "/report.sh";
  // The temporary stream closes at the end of this statement. The script is then complete, and
  // Linux does not refuse to run it as a file still open for writing.
  std::ofstream(script) << "#!/bin/sh\npwd > \"$1\"\nexit 7\n";
  ASSERT_EQ(chmod(script.c_str(), 0700), 0);
  // A shell reading this text unquoted would end the command at the ';' and create "injected" in
  // the work folder.
  const std::string output = root + "/out; touch injected";

  const std::string before = CurrentFolder();
  NStringArray parameters;
  parameters.Add(NString::FromAnsi(output.c_str()));
  EXPECT_EQ(NFile::Execute(NString::FromAnsi(script.c_str()), &parameters,
                           NString::FromAnsi(work.c_str()), true, false),
            7);
  EXPECT_EQ(CurrentFolder(), before);
  std::stringstream written;
  written << std::ifstream(output).rdbuf();
  EXPECT_EQ(written.str(), work + "\n");
  EXPECT_NE(access((work + "/injected").c_str(), F_OK), 0); // no shell read the argument
  EXPECT_TRUE(sOpenerCalls.empty());

  // A program that does not exist falls through to the opener.
  NFile::Execute("no-such-program-of-this-test", nullptr, "", true, false);
  ASSERT_EQ(sOpenerCalls.size(), 1u);
  EXPECT_EQ(sOpenerCalls[0].arguments, (Vector{"xdg-open", "no-such-program-of-this-test"}));

  // rmdir takes only empty folders, so the files go first and the root last.
  unlink(output.c_str());
  unlink(script.c_str());
  rmdir(work.c_str());
  rmdir(root.c_str());
}

TEST_F(NFileShell, AProgramEndedByASignalIsNotHandedToTheOpener) {
  NPosixSpawn::SetProgramStarter(nullptr);
  NStringArray parameters;
  parameters.Add("-c");
  parameters.Add("kill -9 $$");
  // The shell replaces $$ with its own process id and so kills itself. The result is 137, which is
  // not negative and so does not count as a failed start.
  EXPECT_EQ(NFile::Execute("sh", &parameters, "", true, false), 128 + 9);
  EXPECT_TRUE(sOpenerCalls.empty());
}

TEST_F(NFileShell, AProgramNobodyWaitsForIsStartedAndReaped) {
  NPosixSpawn::SetProgramStarter(nullptr);
  char pattern[] = "/tmp/shelltestXXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string marker = std::string(pattern) + "/done";
  NStringArray parameters;
  parameters.Add(NString::FromAnsi(marker.c_str()));
  const int32_t process = NFile::Execute("touch", &parameters, "", false, false);
  EXPECT_GT(process, 0);
  // Once reaped, the process is no child of ours any more.
  EXPECT_TRUE(WaitUntil([&] {
    // The marker proves that the program ran. Signal 0 sends nothing but still finds a finished
    // process that was not reaped, so only ESRCH shows that it is gone; errno is read last, right
    // after kill failed.
    return access(marker.c_str(), F_OK) == 0 && kill(process, 0) != 0 && errno == ESRCH;
  })) << "the process was not reaped";
  unlink(marker.c_str());
  rmdir(pattern);
}

} // namespace

// The host on a terminal (a pseudo-terminal that the test types into): the
// title and colour sequences and their restoring, the input mode, the exit
// prompt, and the console control events that end the program early.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <csignal>
#include <thread>

#include "child_process.h"

namespace {

using hosttest::ProgramPath;
using hosttest::TerminalSession;

const std::string kProbe = ProgramPath("host_probe_program");

const std::string kColors = "\x1b[30;107m\x1b[J";
const std::string kPushTitle = "\x1b[22;0t";
const std::string kProgramTitle = "\x1b]0;VX240 C++ Program\a";
const std::string kExitTitle = "\x1b]0;Press [Enter] to exit\a";
const std::string kRestore = "\x1b[0m\x1b[J\x1b[23;0t";
// The exit prompt in the terminal itself, and the characters that take it
// off the screen again after Enter (echo is off meanwhile).
const std::string kExitPrompt = "Press [Enter] to exit";
const std::string kExitPromptCleared = kExitPrompt + std::string(kExitPrompt.size(), '\b') +
                                       std::string(kExitPrompt.size(), ' ') +
                                       std::string(kExitPrompt.size(), '\b');

size_t Count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

bool EndedBySignal(int status, int signal) { return WIFSIGNALED(status) && WTERMSIG(status) == signal; }

TEST(ProgramOnTerminal, TitlesColoursAndGivesTheTerminalBack) {
  TerminalSession session(kProbe, {});
  ASSERT_TRUE(session.WaitFor("ready\r\n")) << session.Output();
  EXPECT_EQ(session.Output(), kColors + kPushTitle + kProgramTitle + "ready\r\n");

  session.Type("end\r");
  ASSERT_TRUE(session.WaitFor(kExitTitle + kExitPrompt)) << session.Output();
  // The exit prompt waits for Enter; nothing is given back before it, and
  // echo is off while it waits.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_TRUE(session.Running());
  EXPECT_EQ(session.Output().find(kRestore), std::string::npos);
  EXPECT_FALSE(session.Mode().c_lflag & ECHO);

  session.Type("\r");
  int status = session.Finish();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  const std::string& out = session.Output();
  // The answer's echo, the prompt shown and taken off, the host's line feed,
  // then the terminal given back.
  EXPECT_EQ(out, kColors + kPushTitle + kProgramTitle + "ready\r\nend\r\n" + kExitTitle + kExitPromptCleared +
                     "\r\n" + kRestore);
  EXPECT_EQ(Count(out, kRestore), 1u);
  EXPECT_EQ(out.find("\x1b[8;"), std::string::npos);  // the terminal keeps its size
}

TEST(ProgramOnTerminal, LineTypedAheadEndsTheExitPromptAtOnce) {
  TerminalSession session(kProbe, {});
  ASSERT_TRUE(session.WaitFor("ready\r\n"));
  session.Type("end\rahead\r");
  int status = session.Finish();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << session.Output();
  EXPECT_EQ(Count(session.Output(), kRestore), 1u);
}

TEST(ProgramOnTerminal, LineInputWithEchoForTheRunAndTheModeRestoredAfter) {
  TerminalSession session(kProbe, {}, /*startRaw=*/true);
  ASSERT_TRUE(session.WaitFor("ready\r\n"));
  termios during = session.Mode();
  EXPECT_TRUE((during.c_lflag & ICANON) && (during.c_lflag & ECHO) && (during.c_lflag & ISIG));
  session.Type("hello\r");
  ASSERT_TRUE(session.WaitFor("hello\r\ngot hello\r\n")) << session.Output();  // echo, then the answer
  session.Type("end\r\r");
  int status = session.Finish();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  termios after = session.Mode();
  EXPECT_FALSE(after.c_lflag & (ICANON | ECHO));
}

TEST(ProgramOnTerminal, TitleCannotCarryControlSequences) {
  TerminalSession session(kProbe, {});
  ASSERT_TRUE(session.WaitFor("ready\r\n"));
  session.Type(
      "set title a\x1b]0;b\x07"
      "c\rtitle\r");
  ASSERT_TRUE(session.WaitFor("title: a")) << session.Output();
  EXPECT_NE(session.Output().find("\x1b]0;a?]0;b?c\a"), std::string::npos) << session.Output();
  session.Type("end\r\r");
  session.Finish();
}

TEST(ProgramOnTerminal, FatalErrorGivesTheTerminalBackToo) {
  TerminalSession session(kProbe, {});
  ASSERT_TRUE(session.WaitFor("ready\r\n"));
  session.Type("fatal\r");
  // The error box shows on the terminal and waits for Enter.
  ASSERT_TRUE(session.WaitFor("Error: The probe gave up.")) << session.Output();
  ASSERT_TRUE(session.WaitFor("Enter")) << session.Output();
  session.Type("\r");
  int status = session.Finish();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 255) << status;
  const std::string& out = session.Output();
  EXPECT_EQ(Count(out, kRestore), 1u) << out;
  EXPECT_EQ(out.find(kExitTitle), std::string::npos);  // no exit prompt after a fatal error
  EXPECT_EQ(out.substr(out.size() - kRestore.size()), kRestore);
}

TEST(ProgramOnTerminal, WithoutSequencesWhereTheTerminalConventionsSaySo) {
  // The transcript is the one on pipes, the echo of what was typed, and the
  // exit prompt shown and taken off with plain characters.
  const std::vector<std::string> settings[] = {{"TERM=dumb"}, {"TERM"}, {"TERM="}, {"NO_COLOR=1"}};
  for (const std::vector<std::string>& environment : settings) {
    SCOPED_TRACE(environment[0]);
    TerminalSession session(kProbe, {}, false, environment);
    ASSERT_TRUE(session.WaitFor("ready\r\n")) << session.Output();
    session.Type("title\r");
    ASSERT_TRUE(session.WaitFor("title: VX240 C++ Program\r\n")) << session.Output();
    session.Type("end\r");
    ASSERT_TRUE(session.WaitFor(kExitPrompt)) << session.Output();
    session.Type("\r");
    int status = session.Finish();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(session.Output(),
              "ready\r\ntitle\r\ntitle: VX240 C++ Program\r\nend\r\n" + kExitPromptCleared + "\r\n");
    EXPECT_TRUE(session.Mode().c_lflag & ECHO);  // given back
  }
}

TEST(ControlEvents, CtrlCAtAPromptCleansUpOnceAndEndsAsSigintWould) {
  TerminalSession session(kProbe, {});
  ASSERT_TRUE(session.WaitFor("ready\r\n"));
  session.Type("hooks\r");
  ASSERT_TRUE(session.WaitFor("hooks set\r\n"));
  session.Type("\x03");
  int status = session.Finish();
  EXPECT_TRUE(EndedBySignal(status, SIGINT)) << status;
  const std::string& out = session.Output();
  EXPECT_EQ(Count(out, "[clean-up hook]"), 1u) << out;
  EXPECT_EQ(Count(out, kRestore), 1u) << out;
  EXPECT_EQ(out.find("[exit prompt hook"), std::string::npos);  // no exit prompt on this path
  EXPECT_EQ(out.find(kExitTitle), std::string::npos);
  EXPECT_LT(out.find("[clean-up hook]"), out.find(kRestore));
}

TEST(ControlEvents, EachEventCleansUpAndEndsTheProcessAsItsDefaultAction) {
  for (int signal : {SIGINT, SIGQUIT, SIGHUP, SIGTERM}) {
    TerminalSession session(kProbe, {});
    ASSERT_TRUE(session.WaitFor("ready\r\n"));
    ::kill(session.Pid(), signal);
    int status = session.Finish();
    EXPECT_TRUE(EndedBySignal(status, signal)) << "signal " << signal << ", status " << status;
    EXPECT_EQ(Count(session.Output(), kRestore), 1u) << "signal " << signal;
  }
}

TEST(ControlEvents, CtrlCAtTheExitPromptDoesNotCleanUpTwice) {
  TerminalSession session(kProbe, {});
  ASSERT_TRUE(session.WaitFor("ready\r\n"));
  session.Type("hooks\r");
  ASSERT_TRUE(session.WaitFor("hooks set\r\n"));
  session.Type("end\r");
  ASSERT_TRUE(session.WaitFor(kExitTitle));
  ASSERT_TRUE(session.WaitFor(kExitPrompt));
  session.Type("\x03");
  int status = session.Finish();
  EXPECT_TRUE(EndedBySignal(status, SIGINT)) << status;
  EXPECT_EQ(Count(session.Output(), "[clean-up hook]"), 1u);
  EXPECT_EQ(Count(session.Output(), kRestore), 1u);
  EXPECT_TRUE(session.Mode().c_lflag & ECHO);  // echo given back as well
}

}  // namespace

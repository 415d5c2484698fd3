/*
 * Turns termination signals into calls of one handler, made on an ordinary thread rather than
 * inside a signal handler. The starting thread blocks the signals, then a detached thread collects
 * them with sigwait. Threads inherit the mask of their creator, so the start has to come before
 * other threads are made. Once the handler returns, the process ends by the same signal.
 */
#include "platform/console_control.h"

#include <pthread.h>
#include <unistd.h>
#include <csignal>
#include <thread>

namespace platform {
namespace {

constexpr int kControlSignals[] = {SIGINT, SIGQUIT, SIGHUP, SIGTERM, SIGPIPE};

ConsoleControlEvent EventOf(int signal) {
  switch (signal) {
    case SIGINT: return ConsoleControlEvent::CtrlC;
    case SIGQUIT: return ConsoleControlEvent::CtrlBreak;
    case SIGHUP:
    case SIGPIPE: return ConsoleControlEvent::Close;
    default: return ConsoleControlEvent::Shutdown;
  }
}

// Passing a null new action makes sigaction only report the present one. Signals ignored from the
// start, as under nohup, stay ignored.
bool StartedIgnored(int signal) {
  struct sigaction present {};
  return ::sigaction(signal, nullptr, &present) == 0 && present.sa_handler == SIG_IGN;
}

// The signal is still blocked in this thread, so it must be unblocked or raise would leave it
// pending. Dying by the signal itself lets the parent see the true cause.
[[noreturn]] void EndAsDefaultActionWould(int signal) {
  std::signal(signal, SIG_DFL);
  sigset_t just{};
  sigemptyset(&just);
  sigaddset(&just, signal);
  ::pthread_sigmask(SIG_UNBLOCK, &just, nullptr);
  ::raise(signal);
  ::_exit(128 + signal);  // only if the default action did not end the process
}

void WaitForControlEvents(sigset_t events, ConsoleControlHandler handler) {
  for (;;) {
    int signal = 0;
    if (::sigwait(&events, &signal) != 0) continue;
    handler(EventOf(signal));
    EndAsDefaultActionWould(signal);
  }
}

}  // namespace

void StartConsoleControlThread(ConsoleControlHandler handler) {
  sigset_t events{};
  sigemptyset(&events);
  for (int signal : kControlSignals)
    if (!StartedIgnored(signal)) sigaddset(&events, signal);
  sigset_t before{};
  ::pthread_sigmask(SIG_BLOCK, &events, &before);
  try {
    // The signals are blocked before this, so the new thread starts with them blocked, as sigwait
    // requires.
    std::thread(WaitForControlEvents, events, handler).detach();
  } catch (...) {
    ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
    throw;
  }
}

}  // namespace platform

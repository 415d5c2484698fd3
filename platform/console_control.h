// Console control events: Ctrl+C (SIGINT), Ctrl+Break (SIGQUIT), the
// terminal or a reader going away (SIGHUP, SIGPIPE sent to the process),
// log-off and shutdown (SIGTERM). A write into a pipe that no one reads
// fails with EPIPE instead, and is reported as the failed write it is.
//
// The signals are blocked in every thread and taken with sigwait on a thread
// of their own, so the handler is ordinary code: it may write output, take
// locks and tear down windows. After the handler the process ends as the
// signal's default action would end it. A signal that the process was started
// with ignored (SIGHUP under nohup, SIGINT in a background job) stays ignored.
#pragma once

namespace platform {

enum class ConsoleControlEvent { CtrlC, CtrlBreak, Close, Shutdown };

using ConsoleControlHandler = void (*)(ConsoleControlEvent event);

// Call on the main thread before any other thread starts, so that every later
// thread inherits the blocked signals. Throws std::system_error when the
// thread cannot be started (the signals are then unblocked again).
void StartConsoleControlThread(ConsoleControlHandler handler);

}  // namespace platform

/*
 * Builds the child's arguments and environment in the parent, forks, and then sets up streams,
 * signals and limits in the child before the exec. StartChild gives the parent the pid at once;
 * WaitForChild later polls that pid until it is reaped or the time is up. A setup step that ends
 * the child, or a failed exec, shows only as exit status 127.
 */
#include "child_start.h"

#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <utility>

extern char** environ;

namespace {

// This process's environment with `start`'s settings, made before the fork:
// the child may only make calls that are safe after a fork.
std::vector<std::string> EnvironmentOf(const ChildStart& start) {
  std::vector<std::string> environment;
  auto named = [](const std::string& setting, const std::string& name) {
    // The '=' must follow the name directly: "PATH" matches "PATH=/bin" but not "PATHEXT=x". The
    // size test keeps that index in range.
    return setting.size() > name.size() && setting.compare(0, name.size(), name) == 0 &&
           setting[name.size()] == '=';
  };
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string setting = *entry;
    bool kept = true;
    for (const std::string& name : start.unset) kept = kept && !named(setting, name);
    // An inherited entry that `set` also names is dropped, so the new setting does not become a
    // second entry of that name.
    for (const std::string& given : start.set)
      kept = kept && !named(setting, given.substr(0, given.find('=')));
    if (kept) environment.push_back(setting);
  }
  environment.insert(environment.end(), start.set.begin(), start.set.end());
  return environment;
}

// The pointers lead into `words`, which must outlive them and stay unchanged; the closing null is
// what exec needs to find the end.
std::vector<char*> Pointers(std::vector<std::string>& words) {
  std::vector<char*> pointers;
  for (std::string& word : words) pointers.push_back(word.data());
  pointers.push_back(nullptr);
  return pointers;
}

}  // namespace

pid_t StartChild(const ChildStart& start) {
  std::vector<std::string> words = start.argv;
  std::vector<std::string> settings = EnvironmentOf(start);
  std::vector<char*> argv = Pointers(words);
  std::vector<char*> envp = Pointers(settings);
  const pid_t pid = ::fork();
  if (pid != 0) return pid;

  if (start.session) ::setsid();
  // _exit skips the exit handlers and stream buffers copied from the parent, which would otherwise
  // run or be written twice.
  if (!start.folder.empty() && ::chdir(start.folder.c_str()) != 0) ::_exit(127);
  const int given[3] = {start.in, start.out, start.err};
  for (int fd = 0; fd < 3; ++fd)
    if (given[fd] >= 0 && given[fd] != fd) ::dup2(given[fd], fd);
  for (int fd = 0; fd < 3; ++fd)
    if (given[fd] > 2) ::close(given[fd]);
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  ::signal(SIGPIPE, SIG_DFL);
  ::signal(SIGINT, SIG_DFL);
  for (auto [resource, bytes] :
       {std::pair{RLIMIT_FSIZE, start.fileSizeLimit}, std::pair{RLIMIT_AS, start.addressSpaceLimit}}) {
    // Only a negative value leaves the inherited limit; zero is a real limit.
    if (bytes < 0) continue;
    struct rlimit limit {};
    // Lowering the hard limit too stops an unprivileged child from raising the soft one again.
    limit.rlim_cur = limit.rlim_max = static_cast<rlim_t>(bytes);
    if (::setrlimit(resource, &limit) != 0) ::_exit(127);
  }
  if (start.traced) ::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
  ::execvpe(argv[0], argv.data(), envp.data());
  ::_exit(127);
}

std::optional<int> WaitForChild(pid_t pid, std::chrono::milliseconds limit,
                                const std::function<void()>& meanwhile) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    int status = 0;
    const pid_t done = ::waitpid(pid, &status, WNOHANG);
    if (done == pid) return status;
    // An interrupted call falls through to another round; other errors, such as no such child, end
    // the wait at once.
    if (done < 0 && errno != EINTR) return std::nullopt;
    // Tested after waitpid, so even a zero limit gets one look at the child.
    if (std::chrono::steady_clock::now() > deadline) return std::nullopt;
    meanwhile();
  }
}

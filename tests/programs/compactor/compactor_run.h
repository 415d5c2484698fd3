// Runs the real compactor with piped answers and no controlling terminal,
// in a temporary folder, and builds the transcripts it is expected to write.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace compactor_test {

struct RunResult {
  std::string out;  // everything written to standard output
  std::string err;  // everything written to standard error
  int status = -1;  // exit status (0 to 255), 128 + N if signal N ended it, or -1
};

// A fresh folder for one test, removed afterwards. The program runs inside
// files(); what it writes to its standard streams is kept beside it.
class WorkFolder {
 public:
  WorkFolder();
  ~WorkFolder();
  WorkFolder(const WorkFolder&) = delete;
  WorkFolder& operator=(const WorkFolder&) = delete;

  const std::filesystem::path& files() const { return filesDir; }
  std::filesystem::path path(const std::string& name) const { return filesDir / name; }

  void write(const std::string& name, const std::string& bytes) const;
  std::string read(const std::string& name) const;
  bool exists(const std::string& name) const;
  // What the program has written to standard output so far.
  std::string outputSoFar() const;

  // Runs compactor in files() with `answers` on a pipe as standard input,
  // and `environment` ("NAME=value") added to its environment.
  RunResult run(const std::string& answers, const std::vector<std::string>& environment = {}) const;

  // The same, and sends `signal` to the program once `ready` holds (polled
  // while it runs; a run that ends before is reported as a failure).
  // Standard input stays open until the program has ended; with signal 0
  // none is sent, and standard input ends once `ready` holds.
  RunResult runInterrupted(const std::string& answers, int signal, const std::function<bool()>& ready,
                           const std::vector<std::string>& environment = {}) const;

  // Runs compactor with `answers` as run() does, allowed to write files of
  // at most `fileSizeLimit` bytes.
  RunResult runWithFileSizeLimit(const std::string& answers, long long fileSizeLimit) const;

  // Runs compactor with `answers` and `environment` as run() does, in an
  // address space of at most `bytes` (ulimit -v).
  RunResult runWithAddressSpaceLimit(const std::string& answers, const std::vector<std::string>& environment,
                                     long long bytes) const;

  // Runs compactor in files() as a command: with `arguments`, and `input` on
  // a pipe as standard input.
  RunResult command(const std::vector<std::string>& arguments, const std::string& input = "") const;

 private:
  // A signal to send once `ready` holds (none when `ready` is null), and the
  // largest file the program may write (ulimit -f; -1: no limit).
  struct RunControl {
    int signal = 0;
    const std::function<bool()>* ready = nullptr;
    long long fileSizeLimit = -1;
    long long addressSpaceLimit = -1;  // ulimit -v in bytes; -1: no limit
  };
  RunResult launch(const std::vector<std::string>& arguments, const std::string& input,
                   const std::vector<std::string>& environment, RunControl control) const;

  std::filesystem::path root;
  std::filesystem::path filesDir;
};

// The environment that preloads the read-failure injector into a run: reads
// of the files `names` (in the run's folder) fail with EIO once `failAfter`
// bytes of each have been read (-1: never), and at the first end of one of
// them it is cut or extended to `resizeTo` bytes (-1: never).
std::vector<std::string> ReadFaults(const WorkFolder& work, const std::vector<std::string>& names,
                                    long long failAfter, long long resizeTo = -1);

// The environment that preloads the thread-start injector into a run: only
// the first `starts` threads of the process start, the later ones fail.
std::vector<std::string> ThreadStartFaults(int starts);

// The environment that preloads the memory-request injector into a run:
// requests of `failFrom` bytes or more fail.
std::vector<std::string> MemoryFaults(long long failFrom);

// A FIFO in the run's folder, and a child process that opens it for writing,
// writes `bytes` and closes it (or, with `keepOpen`, holds it open: the
// input never ends; the file NAME.written turns up once all is written); if
// `beforeWriting` names a file, the child first waits for it to turn up and
// removes its folder. The child is ended at destruction if it is still there.
class FifoWriter {
 public:
  FifoWriter(const WorkFolder& work, const std::string& name, const std::string& bytes,
             const std::string& beforeWriting = "", bool keepOpen = false);
  ~FifoWriter();
  FifoWriter(const FifoWriter&) = delete;

  // Ends the child now: the FIFO's input ends (with what was written).
  void end();
  FifoWriter& operator=(const FifoWriter&) = delete;

 private:
  long long child;  // the process id
};

// A FIFO in the run's folder, and a child process that reads it to its end
// into the file `copy` of the folder.
class FifoReader {
 public:
  FifoReader(const WorkFolder& work, const std::string& name, const std::string& copy);
  ~FifoReader();
  FifoReader(const FifoReader&) = delete;
  FifoReader& operator=(const FifoReader&) = delete;

  // Waits for the end of the FIFO (the run has ended) and returns what came.
  std::string received();

 private:
  const WorkFolder& work;
  std::string copy;
  long long child;  // the process id, or -1 once it has ended
};

// Empty where FIFOs (and the read-failure injector) exist; else why not, for
// the tests that need them to skip with.
std::string FifosUnavailable();
std::string ReadFaultsUnavailable();
std::string ThreadFaultsUnavailable();
std::string FileSizeLimitsUnavailable();
std::string AddressSpaceLimitsUnavailable();
// Also where the sanitizers bring an allocator of their own.
std::string MemoryFaultsUnavailable();

// The whole content of `file` ("" when it cannot be read).
std::string ReadWholeFile(const std::filesystem::path& file);

// Pieces of the dialogue, byte for byte.
std::string Welcome();                            // the four welcome lines and an empty line
std::string Menu();                               // the five menu lines and "Enter choice: "
std::string GoodBye();                            // the empty line and "Good bye!"
std::string CannotOpen(const std::string& name);  // the opener's refusal line
extern const char* const kCompressPrompts;        // both prompts of C
extern const char* const kDecompressPrompts;      // both prompts of D
extern const char* const kMatchPrompts;           // both prompts of M
std::string CompressStatistics(std::int64_t inputSize, std::int64_t outputSize);
std::string DecompressStatistics(std::int64_t inputSize, std::int64_t outputSize);

// The whole of standard output for a run whose dialogue is `dialogue`. The one
// place that knows what the process writes after the dialogue at exit.
std::string ExpectedStdout(const std::string& dialogue, int status);

// Compares a run with the stdout it should give, the error line (empty for
// none: then standard error must be empty) and its exit status.
void ExpectRun(const RunResult& result, const std::string& dialogue, const std::string& errorLine,
               int status);

}  // namespace compactor_test

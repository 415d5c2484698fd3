/*
 * Turns an argument list into one compression or decompression run per file and reduces the
 * outcomes to an exit status. The arguments become an Options value, which the per-file
 * FileCommand objects read but do not change. A FileCommand chooses its destination, opens the
 * input, opens the output and then codes, in that order, so that refusals come before an existing
 * output is cut. Failures travel as exceptions: a wrong command line ends the run before a file is
 * touched, while a failed file is reported and the loop goes on to the next.
 */
#include "programs/compactor/command_line.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <system_error>

#include "platform/escaped_text.h"
#include "platform/files.h"
#include "platform/interrupted_file.h"
#include "programs/compactor/commands.h"
#include "programs/compactor/file_openers.h"
#include "programs/compactor/progress_line.h"
#include "support/fatal_error_handler.h"

namespace {

constexpr const char* kSuffix = ".huf";

constexpr const char* kUsage =
    "Usage: compactor [-d|-t] [-c|-o OUT] [-f] [-k] [-q|-v] [FILE...]\n"
    "       compactor          (no arguments: the menu)\n";

constexpr const char* kHelp =
    "Compress each FILE into FILE.huf, or with -d decompress each FILE.huf into FILE.\n"
    "With no FILE, or where FILE is -, read standard input and write standard output.\n"
    "The input is never removed.\n"
    "\n"
    "  -d, --decompress     decompress\n"
    "  -t, --test           check that each FILE decompresses; write nothing\n"
    "  -c, --stdout         write to standard output\n"
    "  -o, --output=OUT     write the output of the one FILE to OUT\n"
    "  -f, --force          overwrite an existing output; write compressed data to a terminal;\n"
    "                       compress a FILE that already ends in .huf\n"
    "  -k, --keep           keep the input (always so: the input is never removed)\n"
    "  -q, --quiet          no progress line\n"
    "  -v, --verbose        the statistics of each file on standard error\n"
    "  -h, --help           show this help and exit\n"
    "  -V, --version        show the version and exit\n"
    "\n"
    "Exit status: 0 all done; 1 a file failed (the others were done); 2 a wrong\n"
    "command line; 255 the only FILE failed as the menu's fatal errors end it;\n"
    "128+N after signal N.\n";

// Filled by ParseOptions, which also rejects contradictory combinations, so the later code need
// not check for them again. The defaults describe a plain compression into a named file.
struct Options {
  Coding coding = Coding::Compress;
  bool test = false;
  bool toStandardOutput = false;
  // Empty without -o. The value "-" is kept as given here, and destination() takes it to mean
  // standard output.
  std::optional<std::string> output;
  bool force = false;
  bool quiet = false;
  bool verbose = false;
  bool help = false;
  bool version = false;
  std::vector<std::string> files;
};

struct UsageError {
  std::string message;
};

// Reads the options the way the common tools do: single letters may be
// grouped (-dc), -o takes its value joined or as the next argument, long
// options may have =VALUE, and "--" ends the options.
Options ParseOptions(const std::vector<std::string>& arguments) {
  Options options;
  bool optionsEnded = false;
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    // A lone "-" is a file name, meaning a standard stream, and so is an empty argument. The size
    // test also keeps the grouped-letter loop below from getting a bare dash.
    if (optionsEnded || argument == "-" || argument.size() < 2 || argument[0] != '-') {
      options.files.push_back(argument);
      continue;
    }
    // Takes the value joined to the option if there is one, else the next argument. It captures
    // `i` by reference, so that advancing it keeps the outer loop from reading the value again as
    // a file.
    auto takeOutput = [&](const std::string& joined, const std::string& shown) {
      if (!joined.empty()) {
        options.output = joined;
      } else if (i + 1 < arguments.size()) {
        options.output = arguments[++i];
      } else {
        throw UsageError{"option " + shown + " needs a file name"};
      }
    };
    if (argument == "--") {
      optionsEnded = true;
    } else if (argument.compare(0, 2, "--") == 0) {
      // Without a '=' find gives npos, so the name is the whole argument and the sizes are equal.
      // "--output=a=b" splits at the first '=': the name has 8 characters and the value, from
      // position 9, is "a=b".
      const std::string name = argument.substr(0, argument.find('='));
      const bool hasValue = name.size() != argument.size();
      if (name == "--output") {
        takeOutput(hasValue ? argument.substr(name.size() + 1) : "", name);
        if (hasValue && options.output->empty()) throw UsageError{"option --output needs a file name"};
        continue;
      }
      if (hasValue) throw UsageError{"option " + name + " takes no value"};
      if (name == "--decompress" || name == "--uncompress")
        options.coding = Coding::Decompress;
      else if (name == "--test")
        options.test = true;
      else if (name == "--stdout" || name == "--to-stdout")
        options.toStandardOutput = true;
      else if (name == "--force")
        options.force = true;
      else if (name == "--keep") {
      } else if (name == "--quiet")
        options.quiet = true;
      else if (name == "--verbose")
        options.verbose = true;
      else if (name == "--help")
        options.help = true;
      else if (name == "--version")
        options.version = true;
      else
        throw UsageError{"unknown option " + name};
    } else {
      for (size_t at = 1; at < argument.size(); ++at) {
        switch (argument[at]) {
          case 'd': options.coding = Coding::Decompress; break;
          case 't': options.test = true; break;
          case 'c': options.toStandardOutput = true; break;
          case 'f': options.force = true; break;
          // Accepted without effect, since the input is kept in any case.
          case 'k': break;
          case 'q': options.quiet = true; break;
          case 'v': options.verbose = true; break;
          case 'h': options.help = true; break;
          case 'V': options.version = true; break;
          case 'o':
            // In "-dfo out" nothing follows the 'o', so the next argument is taken; in "-dfoout"
            // the value is "out".
            takeOutput(argument.substr(at + 1), "-o");
            // The rest of the group was the value, so the letter loop must end here; otherwise the
            // letters of the name would be read as options.
            at = argument.size();
            break;
          default: throw UsageError{std::string("unknown option -") + argument[at]};
        }
      }
    }
  }
  // The checks wait until all arguments are read, so the order of the options does not matter.
  // Testing is decompression with the result discarded, hence the coding is set whether or not -d
  // was given.
  if (options.test) options.coding = Coding::Decompress;
  // Done before the count below, so that standard input counts as the one FILE that -o may go
  // with.
  if (options.files.empty()) options.files.push_back("-");
  if (options.output && options.files.size() > 1) throw UsageError{"-o names the output of one FILE only"};
  if (options.output && options.toStandardOutput) throw UsageError{"-o and -c both name the output"};
  if (options.test && (options.output || options.toStandardOutput)) throw UsageError{"-t writes no output"};
  if (options.quiet && options.verbose) throw UsageError{"-q and -v contradict each other"};
  return options;
}

// A refusal or failure of one file, with the status it gives when the file
// is the only one.
struct FileFailure {
  std::string message;
  int status;
};

// How FatalError leaves the coding of one file: by this exception, so that
// the next file goes on.
struct CodingFailure {
  std::string message;
};

// Unwinds from wherever in the coding the fatal error arose to the catch in FileCommand::code.
[[noreturn]] void ThrowCodingFailure(const std::string& message) { throw CodingFailure{message}; }

// Installs the throwing handler for the coding of one file.
class CodingFailuresThrown {
 public:
  CodingFailuresThrown() { support::SetFatalErrorHandler(ThrowCodingFailure); }
  ~CodingFailuresThrown() { support::SetFatalErrorHandler(nullptr); }
  // A copy's destructor would take the handler away while the first object still relies on it.
  CodingFailuresThrown(const CodingFailuresThrown&) = delete;
  CodingFailuresThrown& operator=(const CodingFailuresThrown&) = delete;
};

// The length is compared first because the subtraction is unsigned and would wrap for a text
// shorter than the ending. The match is case-sensitive: "A.HUF" does not end in ".huf".
bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

std::string WithoutLineEnd(std::string message) {
  while (!message.empty() && message.back() == '\n') message.pop_back();
  return message;
}

// Reads errno as it stands, so it must be called right after the failed open, before another
// library call can change it.
std::string SystemReason() { return std::strerror(errno); }

// Where one file's result goes.
struct Destination {
  enum Kind { NamedFile, StandardOutput, Discarded } kind = NamedFile;
  std::string name;   // what the stream opens
  std::string shown;  // how messages call it
};

// The work for one file name, used once: the streams it opens belong to it and close with it at
// the latest.
class FileCommand {
 public:
  FileCommand(const Options& given, const std::string& name) : options(given), file(name) {}

  // Does the work for the file; throws FileFailure.
  void run();

 private:
  Destination destination() const;
  void openInput();
  void openOutput(const Destination& where);
  void code(const Destination& where);

  // Both are references, so the options and the name must outlive the object. RunCommandLine keeps
  // them in its own Options for the whole loop.
  const Options& options;
  const std::string& file;
  std::string inputName;  // what the input stream opens
  ibitstream input;
  obitstream output;
};

// A file as messages name it: a name's control bytes never reach the
// terminal as they are.
std::string Shown(const std::string& file) {
  return platform::EscapeControlBytes(file == "-" ? "standard input" : file);
}

// For refusals and failed opens, in contrast to errors in the data itself, which carry
// kStatusFatal.
[[noreturn]] void Refuse(const std::string& message) { throw FileFailure{message, kStatusFileFailed}; }

// Decides where the result goes from the options and the name alone, without opening anything. A
// name comes from -o or is derived from the input's: "a.txt" becomes "a.txt.huf", and
// decompressing turns it back. Where no name results, or the name is "-", standard output is used
// if its state allows it.
Destination FileCommand::destination() const {
  if (options.test) return {Destination::Discarded, platform::DiscardingDeviceName(), "nothing"};
  std::optional<std::string> named = options.output;
  if (!named && !options.toStandardOutput && file != "-") {
    if (options.coding == Coding::Compress) {
      if (EndsWith(file, kSuffix) && !options.force)
        Refuse("already ends in .huf; not compressed again (-f compresses it into " + file + kSuffix + ")");
      named = file + kSuffix;
    } else {
      // Removing the suffix must leave a file name: ".huf" would leave an empty one and "dir/.huf"
      // would leave just "dir/".
      if (!EndsWith(file, kSuffix) || file.size() == std::strlen(kSuffix) || EndsWith(file, "/.huf"))
        Refuse("does not end in .huf; name the output with -o, or use -c");
      named = file.substr(0, file.size() - std::strlen(kSuffix));
    }
  }
  if (named && *named != "-") return {Destination::NamedFile, *named, *named};

  const platform::StandardStream standardOutput = platform::StandardOutput();
  if (standardOutput.name.empty()) Refuse("standard output cannot be written by this program here; use -o");
  if (!standardOutput.inPlace) Refuse("standard output is a file not positioned at its end; use -o");
  if (standardOutput.terminal && options.coding == Coding::Compress && !options.force)
    Refuse("compressed data is not written to a terminal (-f writes it all the same)");
  return {Destination::StandardOutput, standardOutput.name, "standard output"};
}

void FileCommand::openInput() {
  inputName = file;
  if (file == "-") {
    const platform::StandardStream standardInput = platform::StandardInput();
    if (standardInput.name.empty()) Refuse("standard input cannot be read by this program here");
    if (!standardInput.inPlace) Refuse("standard input is a file not positioned at its start");
    if (standardInput.terminal && options.coding == Coding::Decompress && !options.force)
      Refuse("compressed data is not read from a terminal (-f reads it all the same)");
    inputName = standardInput.name;
  }
  // On some systems a folder opens for reading without an error, and the failure would show up
  // only at the first read.
  if (platform::IsFolder(inputName)) Refuse("is a folder");
  // Cleared so that a reason left by an earlier call is not reported for this open.
  errno = 0;
  input.open(inputName.c_str());
  if (input.fail()) Refuse("cannot be opened (" + SystemReason() + ")");
}

// What a named output keeps of a named regular input, as the common
// compressors do: its permissions from the moment it is opened (the
// compressed copy of a private file is private too), and, once it is whole,
// its modification time. Nothing is kept where the system refuses.
bool FromRegularFile(const std::string& file) {
  // The error_code form does not throw: a file that cannot be examined counts as not regular, and
  // nothing is copied from it.
  std::error_code failed;
  return file != "-" && std::filesystem::is_regular_file(file, failed);
}

void KeepPermissions(const std::string& from, const std::string& to) {
  if (!FromRegularFile(from)) return;
  std::error_code failed;
  const std::filesystem::perms permissions = std::filesystem::status(from, failed).permissions();
  // The mask keeps the nine read, write and execute bits and drops set-user-ID, set-group-ID and
  // sticky: 04755 becomes 0755.
  if (!failed) std::filesystem::permissions(to, permissions & std::filesystem::perms::all, failed);
}

void KeepModificationTime(const std::string& from, const std::string& to) {
  if (!FromRegularFile(from)) return;
  std::error_code failed;
  const std::filesystem::file_time_type time = std::filesystem::last_write_time(from, failed);
  if (!failed) std::filesystem::last_write_time(to, time, failed);
}

void FileCommand::openOutput(const Destination& where) {
  // Before an output is cut: what can be known of the input already.
  if (std::optional<std::string> refusal = InputRefusal(options.coding, input))
    throw FileFailure{*refusal, kStatusFatal};
  if (where.kind == Destination::NamedFile) {
    // Checked before opening: the open would already have cut the file.
    if (platform::NameTheSameFile(inputName, where.name))
      Refuse("the output " + where.shown + " is the input");
    std::error_code ignored;
    // symlink_status looks at the link itself, so a link whose target is missing also counts as
    // existing and is not written through without -f.
    if (std::filesystem::exists(std::filesystem::symlink_status(where.name, ignored)) && !options.force)
      Refuse(where.shown + " already exists; not overwritten (-f overwrites it)");
    if (platform::IsFolder(where.name)) Refuse("the output " + where.shown + " is a folder");
  }
  errno = 0;
  if (where.kind == Destination::StandardOutput && platform::StandardOutput().regularFile) {
    // A file standard output is open on is written after what it holds, as
    // the descriptor itself would write: several inputs follow each other.
    output.std::ofstream::open(where.name, std::ios::out | std::ios::app | std::ios::binary);
  } else if (where.kind == Destination::NamedFile) {
    OpenOutputForCoding(output, where.name);
  } else {
    output.open(where.name.c_str());
  }
  if (output.fail()) Refuse(where.shown + " cannot be written (" + SystemReason() + ")");
  // After the open, because the file must exist, and before code() writes the compressed or
  // decompressed data into it.
  if (where.kind == Destination::NamedFile) KeepPermissions(file, where.name);
}

void FileCommand::code(const Destination& where) {
  CodedSizes sizes;
  // A file standard output is open on is appended to: the count of bytes
  // written starts at its length.
  const std::int64_t heldBefore =
      where.kind == Destination::StandardOutput ? platform::StandardOutput().length : 0;
  try {
    // The handler and the progress line live just for this block. When a fatal error is thrown,
    // both are destroyed before the catch below runs, so the clean-up there works without the
    // throwing handler.
    CodingFailuresThrown thrown;
    ProgressLine progress(options.quiet ? ProgressLine::Off : ProgressLine::OnATerminal, file,
                          options.coding);
    sizes = CodeFile(options.coding, input, output, where.name, where.kind == Destination::NamedFile);
  } catch (const CodingFailure& failure) {
    // Closed before the removal, since Windows generally refuses to delete a file that is still
    // open.
    if (input.is_open()) input.close();
    if (output.is_open()) output.close();
    // What was written of a file that failed is no result: it goes.
    if (where.kind == Destination::NamedFile) {
      // A failed removal is passed over, so that the message the user sees stays the coding error.
      std::error_code ignored;
      std::filesystem::remove(where.name, ignored);
    }
    throw FileFailure{WithoutLineEnd(failure.message), kStatusFatal};
  }
  // The stream wrote through an opening of its own. The next file's destination() again refuses a
  // standard output that is not at its end, so the position is brought up to date first.
  if (where.kind == Destination::StandardOutput) platform::MoveStandardOutputToItsEnd();
  if (where.kind == Destination::NamedFile) KeepModificationTime(file, where.name);
  // With 100 bytes held before and a count of 340 afterwards, the statistics are given 240.
  sizes.output -= heldBefore;
  if (options.verbose) {
    std::cerr << Shown(file) << ": " << (options.test ? "decompresses" : Statistics(options.coding, sizes))
              << (where.kind == Destination::NamedFile ? " (" + where.shown + ")" : "") << std::endl;
  }
}

void FileCommand::run() {
  const Destination where = destination();
  openInput();
  openOutput(where);
  code(where);
}

void ReportFailure(const std::string& file, const std::string& message) {
  // Flushed first so that output already written appears before the message when both go to the
  // same place.
  std::cout.flush();
  std::cerr << "compactor: " << Shown(file) << ": " << platform::EscapeControlBytes(message) << std::endl;
}

}  // namespace

int RunCommandLine(const std::vector<std::string>& arguments) {
  Options options;
  try {
    // Parsing covers the whole line before help or version is looked at, so "--help -q -v" is
    // still a usage error.
    options = ParseOptions(arguments);
  } catch (const UsageError& error) {
    std::cerr << "compactor: " << platform::EscapeControlBytes(error.message) << "\n"
              << kUsage << "Try 'compactor --help' for more.\n";
    return kStatusUsage;
  }
  if (options.help) {
    std::cout << kUsage << kHelp;
    // The flush makes a write error, such as a full disk, show in the exit status.
    return std::cout.flush() ? kStatusDone : kStatusFileFailed;
  }
  if (options.version) {
    std::cout << "compactor (VX240 Compactor) " << COMPACTOR_VERSION << "\n";
    return std::cout.flush() ? kStatusDone : kStatusFileFailed;
  }

  // Set up before the loop, so that it is in place when the first output is opened.
  platform::RemoveInterruptedFileOnSignals();
  int failures = 0;
  int lastStatus = kStatusDone;
  for (const std::string& file : options.files) {
    try {
      // The temporary object is gone at the end of this statement, or during unwinding, so its
      // streams are closed before the next file starts.
      FileCommand(options, file).run();
    } catch (const FileFailure& failure) {
      ReportFailure(file, failure.message);
      ++failures;
      lastStatus = failure.status;
    }
  }
  if (failures == 0) return kStatusDone;
  // A single file's own status is passed on, so a coding error there gives 255. With two files the
  // same error gives 1, whether or not the other succeeded.
  return options.files.size() == 1 ? lastStatus : kStatusFileFailed;
}

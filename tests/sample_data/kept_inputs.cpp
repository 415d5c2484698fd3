#include "kept_inputs.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <system_error>

namespace fs = std::filesystem;

namespace sample_data {

namespace {

// The folder to keep inputs in, or an empty path.
fs::path KeepFolder() {
  const char* keep = std::getenv("VX_KEEP_TEST_INPUTS");
  return keep && *keep ? fs::path(keep) : fs::path();
}

// FNV-1a over the bytes: the same input kept by several tests (or thread
// counts) is kept once.
std::uint64_t Hash(const std::string& bytes, std::uint64_t hash = 14695981039346656037ULL) {
  for (char c : bytes) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ULL;
  return hash;
}

std::string Hex(std::uint64_t value) {
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
  return text;
}

std::string ReadAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

bool WriteAll(const fs::path& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

// Several test programs keep at the same time: each entry is made under a
// name of its own and renamed into place; an entry already there stays.
void Publish(const fs::path& made, const fs::path& target) {
  std::error_code failed;
  if (fs::exists(target, failed)) {
    fs::remove_all(made, failed);
    return;
  }
  fs::rename(made, target, failed);
  if (failed) fs::remove_all(made, failed);
}

std::string UniqueSuffix() {
  static std::random_device seed;
  return ".part-" + Hex((static_cast<std::uint64_t>(seed()) << 32) ^ seed());
}

// Larger files (the sparse ones of the size-limit tests) are not kept.
constexpr std::uintmax_t kLargestKeptFile = 64u << 20;

}  // namespace

void KeepCompactorRun(const fs::path& folder, const std::string& answers) {
  const fs::path keep = KeepFolder();
  if (keep.empty()) return;
  std::istringstream lines(answers);
  for (std::string line; std::getline(lines, line);)
    if (!line.empty() && line[0] == '/') return;
  // The folder's regular files and folders, in order, as the content to hash.
  std::string content = answers;
  std::error_code failed;
  for (fs::recursive_directory_iterator entry(folder, failed), end; !failed && entry != end;
       entry.increment(failed)) {
    const fs::file_status status = entry->symlink_status(failed);
    const std::string name = fs::relative(entry->path(), folder, failed).generic_string();
    if (fs::is_regular_file(status)) {
      if (fs::file_size(entry->path(), failed) > kLargestKeptFile) return;
      content += "\n" + name + "\n" + ReadAll(entry->path());
    } else if (fs::is_directory(status)) {
      content += "\n" + name + "/\n";
    } else if (!fs::is_symlink(status)) {
      return;  // a FIFO or a device
    }
  }
  if (failed) return;
  fs::create_directories(keep, failed);
  const fs::path target = keep / ("run-" + Hex(Hash(content)));
  if (fs::exists(target, failed)) return;
  const fs::path made = keep / ("run-" + Hex(Hash(content)) + UniqueSuffix());
  fs::create_directories(made, failed);
  fs::copy(folder, made / "files", fs::copy_options::recursive | fs::copy_options::copy_symlinks, failed);
  if (failed || !WriteAll(made / "answers", answers)) {
    fs::remove_all(made, failed);
    return;
  }
  Publish(made, target);
}

void KeepCodecFile(const std::string& bytes) {
  const fs::path keep = KeepFolder();
  if (keep.empty()) return;
  std::error_code failed;
  fs::create_directories(keep, failed);
  const fs::path target = keep / ("file-" + Hex(Hash(bytes)));
  if (fs::exists(target, failed)) return;
  const fs::path made = keep / ("file-" + Hex(Hash(bytes)) + UniqueSuffix());
  if (!WriteAll(made, bytes)) {
    fs::remove(made, failed);
    return;
  }
  Publish(made, target);
}

}  // namespace sample_data

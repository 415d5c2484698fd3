// Files on Windows: identity by volume serial number and file index; the
// temporary files are named ones in the temporary folder, removed when they
// are closed or, if a stream still has one open then, when the process ends.
#include "platform/files.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <climits>
#include <cstdlib>
#include <map>
#include <mutex>

namespace platform {
namespace {

struct FileIdentity {
  DWORD volume = 0;
  DWORD indexHigh = 0;
  DWORD indexLow = 0;
};

bool ReadIdentity(const std::string& name, FileIdentity& identity) {
  HANDLE file = CreateFileA(name.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION info{};
  bool read = GetFileInformationByHandle(file, &info) != 0;
  CloseHandle(file);
  if (!read) return false;
  identity = {info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow};
  return true;
}

std::mutex temporaryLock;  // guards the names below
std::map<int, std::string>& TemporaryNames() {
  static auto* names = new std::map<int, std::string>;  // outlives every exit handler
  return *names;
}
std::map<std::string, bool>& NamesToRemove() {
  static auto* names = new std::map<std::string, bool>;
  return *names;
}

void RemoveLeftOvers() {
  std::lock_guard<std::mutex> hold(temporaryLock);
  for (auto& [name, unused] : NamesToRemove()) DeleteFileA(name.c_str());
  NamesToRemove().clear();
}

std::string TemporaryFolder() {
  const char* variable = std::getenv("TMPDIR");
  if (variable != nullptr && *variable != '\0') return variable;
  char folder[MAX_PATH + 1];
  DWORD length = GetTempPathA(sizeof folder, folder);
  if (length == 0 || length > MAX_PATH) return ".";
  return std::string(folder, length);
}

}  // namespace

bool NameTheSameFile(const std::string& first, const std::string& second) {
  FileIdentity a, b;
  if (!ReadIdentity(first, a) || !ReadIdentity(second, b)) return false;
  return a.volume == b.volume && a.indexHigh == b.indexHigh && a.indexLow == b.indexLow;
}

bool IsFolder(const std::string& name) {
  DWORD attributes = GetFileAttributesA(name.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

namespace {

// The streams reach no standard stream by a name here.
StandardStream UnnamedStandardStream(int fd) {
  StandardStream stream;
  stream.terminal = _isatty(fd) != 0;
  return stream;
}

}  // namespace

StandardStream StandardInput() { return UnnamedStandardStream(0); }
StandardStream StandardOutput() { return UnnamedStandardStream(1); }
StandardStream StandardError() { return UnnamedStandardStream(2); }

const char* DiscardingDeviceName() { return "NUL"; }

int OpenUnnamedTemporaryFile() {
  char name[MAX_PATH + 1];
  if (GetTempFileNameA(TemporaryFolder().c_str(), "cmp", 0, name) == 0) return -1;
  int fd = _open(name, _O_RDWR | _O_BINARY | _O_NOINHERIT);
  if (fd < 0) {
    DeleteFileA(name);
    return -1;
  }
  static const bool registered = std::atexit(RemoveLeftOvers) == 0;
  (void)registered;
  std::lock_guard<std::mutex> hold(temporaryLock);
  TemporaryNames()[fd] = name;
  NamesToRemove()[name] = true;
  return fd;
}

std::string TemporaryFilePath(int fd) {
  std::lock_guard<std::mutex> hold(temporaryLock);
  auto found = TemporaryNames().find(fd);
  return found == TemporaryNames().end() ? std::string() : found->second;
}

void CloseTemporaryFile(int fd) {
  _close(fd);
  std::lock_guard<std::mutex> hold(temporaryLock);
  auto found = TemporaryNames().find(fd);
  if (found == TemporaryNames().end()) return;
  // Fails while a stream still has the file open; then it goes at exit.
  if (DeleteFileA(found->second.c_str())) NamesToRemove().erase(found->second);
  TemporaryNames().erase(found);
}

bool WriteAllToFile(int fd, const void* bytes, std::size_t length) {
  const char* from = static_cast<const char*>(bytes);
  while (length > 0) {
    unsigned piece = length > INT_MAX ? INT_MAX : static_cast<unsigned>(length);
    int written = _write(fd, from, piece);
    if (written <= 0) return false;
    from += written;
    length -= static_cast<std::size_t>(written);
  }
  return true;
}

// A read at an offset of its own (the form of ReadFile that takes one), so
// that several threads may read one descriptor at once.
std::int64_t ReadFileAt(int fd, void* to, std::size_t length, std::int64_t offset) {
  HANDLE file = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
  if (file == INVALID_HANDLE_VALUE) return -1;
  OVERLAPPED at{};
  at.Offset = static_cast<DWORD>(offset & 0xFFFFFFFF);
  at.OffsetHigh = static_cast<DWORD>(static_cast<std::uint64_t>(offset) >> 32);
  DWORD piece = length > MAXDWORD ? MAXDWORD : static_cast<DWORD>(length);
  DWORD got = 0;
  if (ReadFile(file, to, piece, &got, &at)) return got;
  return GetLastError() == ERROR_HANDLE_EOF ? 0 : -1;
}

}  // namespace platform

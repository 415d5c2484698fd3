// Files on Windows: identity by volume serial number and file index; the
// temporary files are named ones in the temporary folder that the system
// removes when their last handle closes (the process ends however it ends).
#include "platform/files.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <ext/stdio_filebuf.h>

#include <atomic>
#include <climits>
#include <cstdlib>
#include <map>
#include <mutex>
#include <utility>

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
// The name of each temporary file by its descriptor, for the streams' opens.
std::map<int, std::wstring>& TemporaryNames() {
  static auto* names = new std::map<int, std::wstring>;  // outlives every exit handler
  return *names;
}

std::wstring TemporaryFolder() {
  const wchar_t* variable = _wgetenv(L"TMPDIR");
  if (variable != nullptr && *variable != L'\0') return variable;
  wchar_t folder[MAX_PATH + 1];
  DWORD length = GetTempPathW(MAX_PATH + 1, folder);
  if (length == 0 || length > MAX_PATH) return L".";
  return std::wstring(folder, length);
}

// Every handle of a temporary file shares deletion: the system removes the
// file when the last one closes, also when the process is killed.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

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

// Standard output is never written by a name here.
void MoveStandardOutputToItsEnd() {}

const char* DiscardingDeviceName() { return "NUL"; }

int OpenUnnamedTemporaryFile() {
  const std::wstring folder = TemporaryFolder();
  static std::atomic<unsigned> counter{0};
  for (int attempt = 0; attempt < 100; ++attempt) {
    // A number of GetTempFileName's own form; CREATE_NEW makes it ours alone.
    const unsigned unique = (GetCurrentProcessId() * 31u + GetTickCount() + counter++) & 0xFFFFu;
    wchar_t name[MAX_PATH + 1];
    if (GetTempFileNameW(folder.c_str(), L"cmp", unique == 0 ? 1 : unique, name) == 0) return -1;
    HANDLE file = CreateFileW(name, GENERIC_READ | GENERIC_WRITE, kShareAll, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
      if (GetLastError() == ERROR_FILE_EXISTS) continue;
      return -1;
    }
    int fd = _open_osfhandle(reinterpret_cast<intptr_t>(file), _O_RDWR | _O_BINARY | _O_NOINHERIT);
    if (fd < 0) {
      CloseHandle(file);
      return -1;
    }
    std::lock_guard<std::mutex> hold(temporaryLock);
    TemporaryNames()[fd] = name;
    return fd;
  }
  return -1;
}

bool OpenStreamOnTemporaryFile(std::filebuf& stream, int fd, std::ios::openmode mode) {
  std::wstring name;
  {
    std::lock_guard<std::mutex> hold(temporaryLock);
    auto found = TemporaryNames().find(fd);
    if (found == TemporaryNames().end()) return false;
    name = found->second;
  }
  // A handle of its own, with a position of its own, as an open by name
  // gives; the C runtime's opens do not share deletion, so it is made here.
  const bool reads = (mode & std::ios::in) != 0;
  const bool writes = (mode & std::ios::out) != 0;
  HANDLE file = CreateFileW(name.c_str(), (reads ? GENERIC_READ : 0u) | (writes ? GENERIC_WRITE : 0u),
                            kShareAll, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_TEMPORARY, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  const int flags = _O_BINARY | _O_NOINHERIT | (reads && writes ? _O_RDWR : writes ? _O_WRONLY : _O_RDONLY);
  int streamFd = _open_osfhandle(reinterpret_cast<intptr_t>(file), flags);
  if (streamFd < 0) {
    CloseHandle(file);
    return false;
  }
  // The buffer owns the descriptor from here on and closes it with itself.
  __gnu_cxx::stdio_filebuf<char> attached(streamFd, mode | std::ios::binary);
  if (!attached.is_open()) return false;
  stream.close();
  stream = std::move(attached);
  return stream.is_open();
}

void CloseTemporaryFile(int fd) {
  _close(fd);
  std::lock_guard<std::mutex> hold(temporaryLock);
  TemporaryNames().erase(fd);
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

void PlainFile::Close() {
  if (fd_ >= 0) _close(fd_);
  fd_ = -1;
}

PlainFileOpen OpenPlainFile(const std::string& path, PlainFile& file, std::uint64_t& size) {
  size = 0;
  HANDLE handle = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return PlainFileOpen::CannotOpen;
  PlainFile opened(_open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_RDONLY | _O_BINARY | _O_NOINHERIT));
  if (opened.fd() < 0) {
    CloseHandle(handle);
    return PlainFileOpen::CannotOpen;
  }
  // Only a plain file: a device or a pipe is not (a folder does not open
  // without backup semantics).
  if (GetFileType(handle) != FILE_TYPE_DISK) return PlainFileOpen::CannotOpen;
  LARGE_INTEGER length{};
  if (!GetFileSizeEx(handle, &length) || length.QuadPart < 0) return PlainFileOpen::SizeUnknown;
  size = static_cast<std::uint64_t>(length.QuadPart);
  file = std::move(opened);
  return PlainFileOpen::Opened;
}

PlainFile DuplicateFile(int fd) { return PlainFile(_dup(fd)); }

void FailWritesPastTheFileSizeLimit() {}

}  // namespace platform

// A test fixture preloaded into the compactor (LD_PRELOAD): it makes reads of
// chosen files misbehave the way failing disks and changing files do.
//   VX_READ_FAULT_FILES    the files, separated by ':'
//   VX_READ_FAULT_AFTER    after this many bytes of one of them (counted over
//                          every read of it in the process) reads of it fail
//                          with EIO; a read that would pass the mark is cut.
//                          A pread (the threaded passes read slices at their
//                          offsets) counts as the bytes of the passes before
//                          it plus its offset, so that the same bytes fail
//                          whatever the order of the threads' reads
//   VX_READ_FAULT_RESIZE   once such a file was read to its end and is then
//                          taken back to its start, it is cut or extended to
//                          this length (a file changed between two passes)
// Other files, and standard input, are read as usual.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <pthread.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

enum { kMaxFiles = 4 };

struct Target {
  char path[4096];
  dev_t dev;
  ino_t ino;
  int known;  // dev and ino found
  long long bytesRead;
  int readToEnd;
  int resized;
  long long passBase;  // bytes of the passes read with pread before this one
  long long passHigh;  // the end of the furthest pread of this pass
};

// Threads read at once: the bookkeeping goes under one lock.
static pthread_mutex_t lock = PTHREAD_MUTEX_INITIALIZER;

static struct Target targets[kMaxFiles];
static int targetCount = -1;
static long long failAfter = -1;
static long long resizeTo = -1;

static void Configure(void) {
  targetCount = 0;
  const char* files = getenv("VX_READ_FAULT_FILES");
  const char* after = getenv("VX_READ_FAULT_AFTER");
  const char* resize = getenv("VX_READ_FAULT_RESIZE");
  if (after != NULL) failAfter = atoll(after);
  if (resize != NULL) resizeTo = atoll(resize);
  while (files != NULL && *files != '\0' && targetCount < kMaxFiles) {
    const char* end = strchr(files, ':');
    size_t length = end != NULL ? (size_t)(end - files) : strlen(files);
    if (length < sizeof targets[0].path) {
      memcpy(targets[targetCount].path, files, length);
      targets[targetCount].path[length] = '\0';
      targetCount++;
    }
    files = end != NULL ? end + 1 : NULL;
  }
}

static struct Target* TargetOf(int fd) {
  if (targetCount < 0) Configure();
  if (targetCount == 0) return NULL;
  struct stat status;
  if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) return NULL;
  for (int i = 0; i < targetCount; i++) {
    struct Target* target = &targets[i];
    struct stat named;
    if (!target->known && stat(target->path, &named) == 0) {
      target->dev = named.st_dev;
      target->ino = named.st_ino;
      target->known = 1;
    }
    if (target->known && target->dev == status.st_dev && target->ino == status.st_ino) return target;
  }
  return NULL;
}

ssize_t read(int fd, void* buffer, size_t count) {
  static ssize_t (*realRead)(int, void*, size_t);
  if (realRead == NULL) realRead = (ssize_t(*)(int, void*, size_t))dlsym(RTLD_NEXT, "read");
  pthread_mutex_lock(&lock);
  struct Target* target = TargetOf(fd);
  pthread_mutex_unlock(&lock);
  if (target == NULL) return realRead(fd, buffer, count);
  if (failAfter >= 0) {
    if (target->bytesRead >= failAfter) {
      errno = EIO;
      return -1;
    }
    if ((long long)count > failAfter - target->bytesRead) count = (size_t)(failAfter - target->bytesRead);
  }
  ssize_t got = realRead(fd, buffer, count);
  if (got > 0) target->bytesRead += got;
  if (got == 0) target->readToEnd = 1;
  return got;
}

static ssize_t ReadAt(ssize_t (*realPread)(int, void*, size_t, off_t), int fd, void* buffer, size_t count,
                      off_t offset) {
  pthread_mutex_lock(&lock);
  struct Target* target = TargetOf(fd);
  long long at = target != NULL ? target->passBase + offset : 0;
  pthread_mutex_unlock(&lock);
  if (target == NULL) return realPread(fd, buffer, count, offset);
  if (failAfter >= 0) {
    if (at >= failAfter) {
      errno = EIO;
      return -1;
    }
    if ((long long)count > failAfter - at) count = (size_t)(failAfter - at);
  }
  ssize_t got = realPread(fd, buffer, count, offset);
  pthread_mutex_lock(&lock);
  if (got > 0 && offset + got > target->passHigh) target->passHigh = offset + got;
  if (got == 0) target->readToEnd = 1;
  pthread_mutex_unlock(&lock);
  return got;
}

ssize_t pread(int fd, void* buffer, size_t count, off_t offset) {
  static ssize_t (*realPread)(int, void*, size_t, off_t);
  if (realPread == NULL) realPread = (ssize_t(*)(int, void*, size_t, off_t))dlsym(RTLD_NEXT, "pread");
  return ReadAt(realPread, fd, buffer, count, offset);
}

ssize_t pread64(int fd, void* buffer, size_t count, off_t offset) {
  static ssize_t (*realPread)(int, void*, size_t, off_t);
  if (realPread == NULL) realPread = (ssize_t(*)(int, void*, size_t, off_t))dlsym(RTLD_NEXT, "pread64");
  return ReadAt(realPread, fd, buffer, count, offset);
}

static off_t Seek(off_t (*realSeek)(int, off_t, int), int fd, off_t offset, int whence) {
  pthread_mutex_lock(&lock);
  struct Target* target = TargetOf(fd);
  if (target != NULL && offset == 0 && whence == SEEK_SET && target->passHigh > 0) {
    target->passBase += target->passHigh;
    target->passHigh = 0;
  }
  pthread_mutex_unlock(&lock);
  if (target != NULL && offset == 0 && whence == SEEK_SET && target->readToEnd && resizeTo >= 0 &&
      !target->resized) {
    target->resized = 1;
    if (truncate(target->path, resizeTo) != 0) abort();
  }
  return realSeek(fd, offset, whence);
}

off_t lseek(int fd, off_t offset, int whence) {
  static off_t (*realSeek)(int, off_t, int);
  if (realSeek == NULL) realSeek = (off_t(*)(int, off_t, int))dlsym(RTLD_NEXT, "lseek");
  return Seek(realSeek, fd, offset, whence);
}

off_t lseek64(int fd, off_t offset, int whence) {
  static off_t (*realSeek)(int, off_t, int);
  if (realSeek == NULL) realSeek = (off_t(*)(int, off_t, int))dlsym(RTLD_NEXT, "lseek64");
  return Seek(realSeek, fd, offset, whence);
}

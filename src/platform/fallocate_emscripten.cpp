// Emscripten's headers declare Linux's fallocate, and define the
// FALLOC_FL_KEEP_SIZE that the file code checks for it, but its C library has
// none. Refused as a file system without it refuses, the file code falls back
// to posix_fallocate, which the in-memory and Node file systems have.
#include <sys/types.h>
#include <cerrno>

extern "C" int fallocate(int /*fd*/, int /*mode*/, off_t /*offset*/, off_t /*length*/) {
  errno = EOPNOTSUPP;
  return -1;
}

/*
 * Keeps one anonymous memory file open for the object's life and names it by its path under
 * /proc/self/fd.
 */
#include "fuzz/MemoryFile.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace fuzz {

MemoryFile::MemoryFile() : fd_(memfd_create("fuzz.json", 0)) {
  if (fd_ < 0) {
    std::perror("memfd_create");
    std::abort();  // the harness itself cannot run
  }
  path_ = "/proc/self/fd/" + std::to_string(fd_);
}

MemoryFile::~MemoryFile() { close(fd_); }

const std::string& MemoryFile::Write(const uint8_t* data, size_t size) {
  // Emptied first, so a short input does not keep the tail of a longer one before it.
  if (ftruncate(fd_, 0) != 0) std::abort();
  size_t done = 0;
  // pwrite may take fewer bytes than asked, so the loop goes on from the byte reached.
  while (done < size) {
    const ssize_t n = pwrite(fd_, data + done, size - done, static_cast<off_t>(done));
    if (n <= 0) std::abort();
    done += static_cast<size_t>(n);
  }
  return path_;
}

}  // namespace fuzz

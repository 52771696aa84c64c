#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz {

// One in-memory file, rewritten for each input, so the targets read through
// the same file path entry point as the game without touching the disk.
class MemoryFile {
 public:
  MemoryFile();
  ~MemoryFile();
  MemoryFile(const MemoryFile&) = delete;
  MemoryFile& operator=(const MemoryFile&) = delete;

  // Replaces the content with the bytes; returns a path that opens it.
  const std::string& Write(const uint8_t* data, size_t size);

 private:
  int fd_ = -1;
  std::string path_;
};

}  // namespace fuzz

#include "engine/data/JsonFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <new>
#include <system_error>

#include "engine/core/Utf8.h"

namespace eng {
namespace {
using nlohmann::json;

std::string ErrnoText(int err) { return std::error_code(err, std::generic_category()).message(); }

const char* KindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "a directory, not a file";
  if (S_ISFIFO(mode)) return "a named pipe, not a file";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device, not a file";
  if (S_ISSOCK(mode)) return "a socket, not a file";
  return "not a regular file";
}

class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  [[nodiscard]] int Get() const { return fd_; }

 private:
  int fd_;
};

// The whole file, or false with why set. Looks before it opens, and opens
// without blocking, so a pipe put in place of a file cannot hold the start.
bool Slurp(const std::string& path, std::string& text, std::string& why) {
  const std::string tooBig =
      "more than the " + std::to_string(JsonFile::kMaxBytes >> 20) + " MiB a document may have";
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    why = ErrnoText(errno);
    return false;
  }
  if (!S_ISREG(st.st_mode)) {
    why = KindOf(st.st_mode);
    return false;
  }
  if (std::size_t(st.st_size) > JsonFile::kMaxBytes) {
    why = std::to_string(st.st_size) + " bytes, " + tooBig;
    return false;
  }
  const Descriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (fd.Get() < 0) {
    why = ErrnoText(errno);
    return false;
  }
  if (::fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode)) {  // swapped between the two looks
    why = KindOf(st.st_mode);
    return false;
  }
  text.clear();
  text.reserve(std::size_t(st.st_size));
  char buffer[1 << 16];
  for (;;) {
    const ssize_t n = ::read(fd.Get(), buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      why = ErrnoText(errno);
      return false;
    }
    if (n == 0) return true;
    if (text.size() + std::size_t(n) > JsonFile::kMaxBytes) {  // grew while read
      why = tooBig;
      return false;
    }
    text.append(buffer, std::size_t(n));
  }
}

std::string Where(std::string_view text, std::size_t offset) {
  std::size_t line = 1, column = 1;
  for (std::size_t i = 0; i < offset && i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// Index of the quote that closes the text opened at text[open] (escapes
// skipped), or the end of the document.
std::size_t TextEnd(std::string_view text, std::size_t open) {
  for (std::size_t i = open + 1; i < text.size(); ++i) {
    if (text[i] == '\\')
      ++i;
    else if (text[i] == '"')
      return i;
  }
  return text.size();
}

// Offset of the bracket that opens one level more than allowed, or npos. Texts
// are skipped; the document need not be valid JSON.
std::size_t TooDeepAt(std::string_view text) {
  int depth = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '"') {
      i = TextEnd(text, i);
    } else if (c == '[' || c == '{') {
      if (++depth > JsonFile::kMaxDepth) return i;
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
  return std::string_view::npos;
}

// Offset of the first number outside texts that no double holds, or npos:
// the parser's overflow error carries no position of its own.
std::size_t HugeNumberAt(std::string_view text) {
  const auto inNumber = [](char c) {
    return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E';
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '"') {
      i = TextEnd(text, i);
    } else if (c == '-' || (c >= '0' && c <= '9')) {
      std::size_t end = i;
      while (end < text.size() && inNumber(text[end])) ++end;
      const std::string number(text.substr(i, end - i));
      char* stop = nullptr;
      if (std::isinf(std::strtod(number.c_str(), &stop)) && stop == number.c_str() + number.size()) return i;
      i = end - 1;
    }
  }
  return std::string_view::npos;
}

// The parser's message without its exception tag and its own position.
std::string Plain(const std::string& what) {
  std::string s = what;
  if (s.starts_with("[json.exception.")) {
    if (auto p = s.find("] "); p != std::string::npos) s.erase(0, p + 2);
  }
  if (s.starts_with("parse error")) {
    if (auto p = s.find(": "); p != std::string::npos) s.erase(0, p + 2);
  }
  return ValidUtf8(s);  // it quotes the raw bytes it stopped at
}

}  // namespace

bool JsonFile::Read(const std::string& path, json& out, std::string& error) {
  std::string text, why;
  try {
    if (!Slurp(path, text, why)) {
      error = path + ": cannot be read: " + why;
      return false;
    }
  } catch (const std::bad_alloc&) {
    error = path + ": cannot be read: out of memory";
    return false;
  }
  return Parse(text, path, out, error);
}

bool JsonFile::Parse(std::string_view text, const std::string& label, json& out, std::string& error) {
  const std::string syntax = label + ": JSON syntax error at ";
  if (auto nul = text.find('\0'); nul != std::string_view::npos) {
    error = syntax + Where(text, nul) + ": a NUL byte, which no JSON text may hold";
    return false;
  }
  if (auto deep = TooDeepAt(text); deep != std::string_view::npos) {
    error = label + ": " + Where(text, deep) + ": nested deeper than " + std::to_string(kMaxDepth) +
            " arrays and objects";
    return false;
  }
  try {
    json doc = json::parse(text.begin(), text.end());
    out = std::move(doc);
    return true;
  } catch (const json::parse_error& e) {
    error = syntax + Where(text, e.byte > 0 ? e.byte - 1 : 0) + ": " + Plain(e.what());
  } catch (const json::out_of_range& e) {
    const std::size_t at = HugeNumberAt(text);
    error = (at != std::string_view::npos ? syntax + Where(text, at) + ": " : label + ": ") + Plain(e.what());
  } catch (const std::bad_alloc&) {
    error = label + ": cannot be parsed: out of memory";
  } catch (const std::exception& e) {
    error = label + ": cannot be parsed: " + Plain(e.what());
  } catch (...) {
    error = label + ": cannot be parsed";
  }
  return false;
}

bool JsonFile::Absent(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) != 0 && (errno == ENOENT || errno == ENOTDIR);
}

}  // namespace eng

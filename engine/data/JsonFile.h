#pragma once
#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace eng {

// The one way a file from outside (content, scripts, settings, the remote
// configuration) becomes a JSON document. Only a regular file is opened, so a
// directory, a pipe or a device can neither hang the start nor throw; size and
// nesting are limited so that later copies and dumps stay within the stack; a
// NUL byte is refused instead of silently ending the document. Never throws;
// every refusal is one line naming the file:
//   "<file>: cannot be read: <why>"
//   "<file>: JSON syntax error at line L, column C: <what>"
//   "<file>: line L, column C: nested deeper than 256 arrays and objects"
class JsonFile {
 public:
  static constexpr std::size_t kMaxBytes = std::size_t(64) << 20;
  static constexpr int kMaxDepth = 256;

  // Reads and parses path; false with error set and out untouched.
  [[nodiscard]] static bool Read(const std::string& path, nlohmann::json& out, std::string& error);
  // Parses a document already in memory; label names it in errors.
  [[nodiscard]] static bool Parse(std::string_view text, const std::string& label, nlohmann::json& out,
                                  std::string& error);
  // True when nothing at all is at path: an optional file that is simply not there.
  [[nodiscard]] static bool Absent(const std::string& path);
};

}  // namespace eng

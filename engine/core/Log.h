#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace eng {

// Plain and error lines, kept in order in memory (tests and --dump-state read
// them) and echoed to stderr unless echo is switched off. Bytes that are not
// UTF-8 are kept as "\xNN".
class Log {
 public:
  struct Line {
    bool error = false;
    std::string text;
  };

  static void Info(std::string_view text);
  static void Error(std::string_view text);

  [[nodiscard]] static const std::vector<Line>& Lines();
  // Lines as --dump-state prints them: errors prefixed "ERROR: ".
  [[nodiscard]] static std::vector<std::string> Formatted();
  [[nodiscard]] static int ErrorCount();
  static void Clear();
  static void SetEcho(bool echo);
};

}  // namespace eng

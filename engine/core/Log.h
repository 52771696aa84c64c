#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace eng {

// Plain and error lines, kept in order in memory (tests and --dump-state read
// them), echoed to stderr unless echo is switched off (or, with the echo of
// plain lines off, only the errors), and written to a log file once one is
// open. Bytes that are not UTF-8 are kept as "\xNN".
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
  // Room for the lines of a level made ahead (called once a level has
  // loaded), so a line logged in play does not reach the heap.
  static void KeepSpare();
  static void SetEcho(bool echo);
  // Off: only error lines reach stderr; the memory and the file keep all.
  static void SetEchoPlainLines(bool echo);
  // Writes every line from now on to path (replacing the file), as the dump
  // prints them, the lines logged so far first. False with error set when it
  // cannot be opened; logging goes on without it.
  static bool OpenFile(const std::string& path, std::string& error);
  static void CloseFile();
};

}  // namespace eng

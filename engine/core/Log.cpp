#include "engine/core/Log.h"

#include <cstdio>

#include "engine/core/Utf8.h"

namespace eng {
namespace {
// The log is the one process-wide sink the whole program writes to.
struct LogState {
  std::vector<Log::Line> lines;
  bool echo = true;
};
LogState& State() {
  static LogState state;
  return state;
}
void Append(bool error, std::string_view text) {
  auto& s = State();
  // Lines quote names and values from outside; the dump needs them as UTF-8.
  s.lines.push_back({error, IsValidUtf8(text) ? std::string(text) : ValidUtf8(text)});
  const std::string& line = s.lines.back().text;
  if (s.echo) std::fprintf(stderr, "%s%.*s\n", error ? "ERROR: " : "", int(line.size()), line.data());
}
}  // namespace

void Log::Info(std::string_view text) { Append(false, text); }
void Log::Error(std::string_view text) { Append(true, text); }
const std::vector<Log::Line>& Log::Lines() { return State().lines; }
std::vector<std::string> Log::Formatted() {
  std::vector<std::string> out;
  for (auto& l : State().lines) out.push_back((l.error ? "ERROR: " : "") + l.text);
  return out;
}
int Log::ErrorCount() {
  int n = 0;
  for (auto& l : State().lines) n += l.error ? 1 : 0;
  return n;
}
void Log::Clear() { State().lines.clear(); }
void Log::SetEcho(bool echo) { State().echo = echo; }

}  // namespace eng

#include "engine/core/Log.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "engine/core/Utf8.h"

namespace eng {
namespace {
constexpr size_t kSpareLines = 256;
constexpr size_t kSpareLength = 160;  // longer lines allocate their own text

// The log is the one process-wide sink the whole program writes to.
struct LogState {
  std::vector<Log::Line> lines;
  std::vector<std::string> spares;  // empty texts with room, taken by new lines
  bool echo = true;
  bool echoPlain = true;
  std::FILE* file = nullptr;
  ~LogState() {
    if (file) std::fclose(file);
  }
};
LogState& State() {
  static LogState state;
  return state;
}
void Append(bool error, std::string_view text) {
  auto& s = State();
  // Lines quote names and values from outside; the dump needs them as UTF-8.
  std::string kept;
  if (!s.spares.empty()) {
    kept = std::move(s.spares.back());  // keeps its buffer
    s.spares.pop_back();
  }
  if (IsValidUtf8(text))
    kept.assign(text);
  else
    kept.assign(ValidUtf8(text));
  s.lines.push_back({error, std::move(kept)});
  const std::string& line = s.lines.back().text;
  const char* prefix = error ? "ERROR: " : "";
  if (s.echo && (error || s.echoPlain))
    std::fprintf(stderr, "%s%.*s\n", prefix, int(line.size()), line.data());
  if (s.file) {
    std::fprintf(s.file, "%s%.*s\n", prefix, int(line.size()), line.data());
    std::fflush(s.file);  // a crash still leaves what led to it
  }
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

void Log::KeepSpare() {
  auto& s = State();
  if (s.lines.capacity() - s.lines.size() < kSpareLines) s.lines.reserve(s.lines.size() + 4 * kSpareLines);
  s.spares.reserve(kSpareLines);
  while (s.spares.size() < kSpareLines) {
    s.spares.emplace_back();
    s.spares.back().reserve(kSpareLength);
  }
}
void Log::SetEcho(bool echo) { State().echo = echo; }
void Log::SetEchoPlainLines(bool echo) { State().echoPlain = echo; }

bool Log::OpenFile(const std::string& path, std::string& error) {
  CloseFile();
  std::FILE* f = std::fopen(path.c_str(), "w");
  if (!f) {
    error = "cannot write the log file " + path + ": " + std::strerror(errno);
    return false;
  }
  for (const std::string& line : Formatted()) std::fprintf(f, "%s\n", line.c_str());
  std::fflush(f);
  State().file = f;
  return true;
}

void Log::CloseFile() {
  if (State().file) std::fclose(State().file);
  State().file = nullptr;
}

}  // namespace eng

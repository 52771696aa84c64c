/*
 * Turns level events into lines of a log file and answers lookups of remote values from a JSON
 * object held in memory. Configure has to run first: until it sets the ready flag, Send drops
 * every report. Send keeps a report in memory before it touches the disk, so file trouble never
 * loses the in-memory record.
 */
#include "engine/services/Analytics.h"

#include <fmt/format.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>

#include "engine/core/Log.h"
#include "engine/data/JsonFile.h"

namespace eng {
namespace {
namespace fs = std::filesystem;

const char* EventName(Analytics::Report::Kind kind) {
  switch (kind) {
    case Analytics::Report::Kind::LevelStarted:
      return "level_started";
    case Analytics::Report::Kind::LevelCompleted:
      return "level_completed";
    case Analytics::Report::Kind::LevelFailed:
      return "level_failed";
  }
  return "unknown";
}

}  // namespace

void Analytics::Configure(const std::string& saveDir, const std::string& remoteConfigPath, bool ready) {
  saveDir_ = saveDir;
  eventsFile_ = saveDir.empty() ? std::string() : (fs::path(saveDir) / "analytics-events.jsonl").string();
  sent_.reserve(64);  // a session's reports, without growing in the frame a level starts
  ready_ = ready;
  // Emptied before the early returns below, so values from an earlier Configure never outlive a
  // missing or unusable file.
  remote_ = nlohmann::json::object();
  if (remoteConfigPath.empty() || JsonFile::Absent(remoteConfigPath)) return;

  // The reader's line carries the position, which is what a designer needs.
  nlohmann::json doc;
  std::string problem;
  if (!JsonFile::Read(remoteConfigPath, doc, problem)) {
    Log::Info("Remote config " + problem + "; using defaults");
    return;
  }
  if (!doc.is_object()) {
    Log::Info(
        fmt::format("Remote config {} cannot be used (not a JSON object); using defaults", remoteConfigPath));
    return;
  }
  remote_ = std::move(doc);
}

void Analytics::Send(Report::Kind kind, int level) {
  if (!ready_) return;
  sent_.push_back({kind, level});
  // Counted before the write: the first report is 1, and one that fails to reach the file leaves a
  // gap in the numbers.
  ++seq_;
  if (saveDir_.empty()) return;

  // Written as the JSON library would dump it (keys in order, no spaces), but
  // into a buffer on the stack: a report goes out in the frame a level starts.
  char line[96];
  const auto end = fmt::format_to_n(line, sizeof line, "{{\"event\":\"{}\",\"level\":{},\"seq\":{}}}\n",
                                    EventName(kind), level, seq_);
  // format_to_n returns the untruncated length, so it is capped to the buffer. The longest line,
  // level_completed with an 11-character level and a 10-digit seq, takes 65 bytes.
  const size_t size = std::min(end.size, sizeof line);
  std::FILE* out = std::fopen(eventsFile_.c_str(), "ab");
  // fopen does not create folders, so a failed first open makes the folder and tries once more.
  if (!out) {
    std::error_code ec;
    fs::create_directories(saveDir_, ec);
    out = std::fopen(eventsFile_.c_str(), "ab");
  }
  const bool written = out && std::fwrite(line, 1, size, out) == size;
  // Buffered bytes may reach the disk only at fclose, so its failure counts as a failed write too.
  if (out && std::fclose(out) != 0) out = nullptr;
  if (!written || !out)
    Log::Error(fmt::format("Analytics cannot write {}; {} of level {} not recorded", eventsFile_,
                           EventName(kind), level));
}

int Analytics::GetRemoteInt(const std::string& key, int def) const {
  const auto it = remote_.find(key);
  if (it == remote_.end()) return def;
  // Tested first because is_number_integer is also true for unsigned values; 3000000000 fails the
  // range check here and gives def.
  if (it->is_number_unsigned()) {
    const auto v = it->get<std::uint64_t>();
    return v <= std::uint64_t(INT_MAX) ? int(v) : def;
  }
  if (it->is_number_integer()) {
    const auto v = it->get<std::int64_t>();
    return v >= INT_MIN && v <= INT_MAX ? int(v) : def;
  }
  if (it->is_number_float()) {
    const double v = it->get<double>();
    // 3.0 gives 3 and 2.5 gives def; the range is checked before the cast, which is undefined for
    // a double outside int.
    return v == std::trunc(v) && v >= INT_MIN && v <= INT_MAX ? int(v) : def;
  }
  return def;
}

bool Analytics::GetRemoteBool(const std::string& key, bool def) const {
  const auto it = remote_.find(key);
  return it != remote_.end() && it->is_boolean() ? it->get<bool>() : def;
}

void Analytics::Reset() { *this = Analytics(); }

}  // namespace eng

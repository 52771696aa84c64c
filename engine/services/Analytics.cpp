#include "engine/services/Analytics.h"

#include <fmt/format.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>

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
  ready_ = ready;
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
  ++seq_;
  if (saveDir_.empty()) return;

  const fs::path file = fs::path(saveDir_) / "analytics-events.jsonl";
  std::error_code ec;
  fs::create_directories(saveDir_, ec);
  std::ofstream out(file, std::ios::app);
  out << nlohmann::json{{"event", EventName(kind)}, {"level", level}, {"seq", seq_}}.dump() << '\n';
  out.flush();
  if (!out)
    Log::Error(fmt::format("Analytics cannot write {}; {} of level {} not recorded", file.string(),
                           EventName(kind), level));
}

int Analytics::GetRemoteInt(const std::string& key, int def) const {
  const auto it = remote_.find(key);
  if (it == remote_.end()) return def;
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

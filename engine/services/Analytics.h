#pragma once
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace eng {

// Stand-in for the analytics and remote-configuration client. Level reports
// go to "<saveDir>/analytics-events.jsonl", one JSON object per line with a
// per-run sequence number (no clock, so runs are reproducible); remote values
// come from a JSON object file read once in Configure.
class Analytics {
 public:
  struct Report {
    enum class Kind { LevelStarted, LevelCompleted, LevelFailed };
    Kind kind = Kind::LevelStarted;
    int level = 0;
    bool operator==(const Report&) const = default;
  };

  // Sets where reports go (an empty saveDir keeps them in memory only) and
  // whether the service is ready, and reads the remote configuration. An
  // empty path or a missing file means all defaults, silently; a file that
  // cannot be read or is not a JSON object is reported with one plain log line and ignored.
  void Configure(const std::string& saveDir, const std::string& remoteConfigPath, bool ready);
  // False until configured as ready.
  [[nodiscard]] bool IsReady() const { return ready_; }

  // When ready: recorded in SentReports and appended to the events file (the
  // folder is created if needed; a failed write is one error line, the report
  // stays recorded). When not ready: nothing at all, the caller logs.
  void ReportLevelStarted(int level) { Send(Report::Kind::LevelStarted, level); }
  void ReportLevelCompleted(int level) { Send(Report::Kind::LevelCompleted, level); }
  void ReportLevelFailed(int level) { Send(Report::Kind::LevelFailed, level); }
  [[nodiscard]] const std::vector<Report>& SentReports() const { return sent_; }

  // Absent keys and values of another JSON type give the default. An int is
  // any number with an integer value in int range; a bool only true or false.
  [[nodiscard]] int GetRemoteInt(const std::string& key, int def) const;
  [[nodiscard]] bool GetRemoteBool(const std::string& key, bool def) const;

  // Back to the state of a new object: not ready, no reports, no remote values.
  void Reset();

 private:
  void Send(Report::Kind kind, int level);

  std::string saveDir_;
  std::string eventsFile_;
  bool ready_ = false;
  int seq_ = 0;
  nlohmann::json remote_ = nlohmann::json::object();
  std::vector<Report> sent_;
};

}  // namespace eng

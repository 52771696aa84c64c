/*
 * Checks level reporting, which appends one JSON line per report to a file in the save folder, and
 * remote values read from a JSON file with a default for each read. The fixture gives every test
 * an empty folder of its own and a cleared log, because the assertions count log lines exactly.
 * Reports are compared twice, in memory through SentReports and on disk through ReadEvents, since
 * the two part ways when the folder cannot be written. Configure has to come first: it brings the
 * save folder, the config path and the ready flag.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "engine/core/Log.h"
#include "engine/services/Analytics.h"

namespace eng {
namespace {
namespace fs = std::filesystem;
using ReportKind = Analytics::Report::Kind;
using nlohmann::json;

// A missing file gives an empty list, because the first getline fails. A blank or half-written
// line makes json::parse throw, which fails the calling test.
std::vector<json> ReadEvents(const fs::path& dir) {
  std::vector<json> out;
  std::ifstream in(dir / "analytics-events.jsonl");
  for (std::string line; std::getline(in, line);) out.push_back(json::parse(line));
  return out;
}

json Event(const char* name, int level, int seq) { return {{"event", name}, {"level", level}, {"seq", seq}}; }

class AnalyticsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetEcho(false);
    // The log outlives a single test, so earlier lines must go before a test counts its own.
    Log::Clear();
    dir_ = fs::path(::testing::TempDir()) / "analytics-test" /
           ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // Leftovers of an aborted run would otherwise add their lines to the events file.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  fs::path dir_;
};

TEST_F(AnalyticsTest, ReadyReportsAppendOneLineEachInOrder) {
  // Neither folder exists yet: the fixture made only dir_, so reporting has to create both levels.
  const fs::path saveDir = dir_ / "save" / "nested";
  Analytics analytics;
  analytics.Configure(saveDir.string(), "", true);
  ASSERT_TRUE(analytics.IsReady());
  analytics.ReportLevelStarted(3);
  analytics.ReportLevelFailed(3);
  analytics.ReportLevelStarted(3);
  analytics.ReportLevelCompleted(3);
  EXPECT_EQ(analytics.SentReports(), (std::vector<Analytics::Report>{{ReportKind::LevelStarted, 3},
                                                                     {ReportKind::LevelFailed, 3},
                                                                     {ReportKind::LevelStarted, 3},
                                                                     {ReportKind::LevelCompleted, 3}}));

  // A later run appends with its own sequence.
  Analytics nextRun;
  // The first object is still alive and the file holds four lines, yet this run's report is
  // numbered 1, not 5: the sequence belongs to the object, not to the file.
  nextRun.Configure(saveDir.string(), "", true);
  nextRun.ReportLevelStarted(4);

  EXPECT_EQ(ReadEvents(saveDir),
            (std::vector<json>{Event("level_started", 3, 1), Event("level_failed", 3, 2),
                               Event("level_started", 3, 3), Event("level_completed", 3, 4),
                               Event("level_started", 4, 1)}));
  // Byte for byte what the JSON library writes, so earlier files read the same.
  std::ifstream in(saveDir / "analytics-events.jsonl");
  std::string first;
  std::getline(in, first);
  // The library sorts keys and adds no spaces: {"event":"level_started","level":3,"seq":1}.
  EXPECT_EQ(first, Event("level_started", 3, 1).dump());
  EXPECT_TRUE(Log::Lines().empty());
}

TEST_F(AnalyticsTest, NotReadyReportsNothingAndLogsNothing) {
  Analytics unconfigured;
  EXPECT_FALSE(unconfigured.IsReady());

  Analytics analytics;
  // A valid folder with the ready flag off: reports are dropped before they reach either the list
  // or the file.
  analytics.Configure(dir_.string(), "", false);
  EXPECT_FALSE(analytics.IsReady());
  analytics.ReportLevelStarted(1);
  analytics.ReportLevelCompleted(1);
  analytics.ReportLevelFailed(1);
  EXPECT_TRUE(analytics.SentReports().empty());
  EXPECT_FALSE(fs::exists(dir_ / "analytics-events.jsonl"));
  EXPECT_TRUE(Log::Lines().empty());
}

TEST_F(AnalyticsTest, UnwritableSaveDirLogsEachLostReportAndCarriesOn) {
  // A regular file in the middle of the path makes folder creation fail for any user, root
  // included.
  std::ofstream(dir_ / "blocker") << "a file where a folder should be";
  Analytics analytics;
  analytics.Configure((dir_ / "blocker" / "save").string(), "", true);
  analytics.ReportLevelStarted(2);
  analytics.ReportLevelFailed(2);
  // One error per lost report, not one per run; both still count as sent in memory.
  EXPECT_EQ(Log::ErrorCount(), 2);
  EXPECT_EQ(analytics.SentReports(),
            (std::vector<Analytics::Report>{{ReportKind::LevelStarted, 2}, {ReportKind::LevelFailed, 2}}));
}

TEST_F(AnalyticsTest, RemoteValuesFallBackToDefaultsUnlessWellTyped) {
  struct Case {
    const char* name;
    std::optional<std::string> file;  // nullopt: no file at the path
    bool passPath;
    int waitTime;
    int startLevel;
    bool economy;  // read with default true, so a false from the file shows
    bool infoLine;
  };
  // A file that is not a JSON object yields only defaults and one info line, while a single value
  // of the wrong type falls back silently. For ints the value decides, not the spelling: 45.0 is
  // taken as 45, but 30.5 is not whole and 1e12 does not fit an int.
  const std::vector<Case> cases = {
      {"no path", std::nullopt, false, 120, 1, true, false},
      {"absent file", std::nullopt, true, 120, 1, true, false},
      {"invalid JSON", R"({"interstitial_wait_time": 30,)", true, 120, 1, true, true},
      {"not an object", "[30, 3, false]", true, 120, 1, true, true},
      {"absent keys", R"({"other": 5})", true, 120, 1, true, false},
      {"wrong types",
       R"({"interstitial_wait_time": "30", "interstitial_start_level": true, "show_economy_button": 0})",
       true, 120, 1, true, false},
      {"not an int", R"({"interstitial_wait_time": 30.5, "interstitial_start_level": 1e12})", true, 120, 1,
       true, false},
      {"good values",
       R"({"interstitial_wait_time": 30, "interstitial_start_level": -2, "show_economy_button": false})",
       true, 30, -2, false, false},
      {"integer written as float", R"({"interstitial_wait_time": 45.0})", true, 45, 1, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = (dir_ / "remote-config.json").string();
    // Keeps a case without a file from reading the one an earlier case wrote.
    fs::remove(path);
    if (c.file) std::ofstream(path) << *c.file;
    Log::Clear();

    Analytics analytics;
    analytics.Configure(dir_.string(), c.passPath ? path : "", true);
    EXPECT_EQ(analytics.GetRemoteInt("interstitial_wait_time", 120), c.waitTime);
    EXPECT_EQ(analytics.GetRemoteInt("interstitial_start_level", 1), c.startLevel);
    EXPECT_EQ(analytics.GetRemoteBool("show_economy_button", true), c.economy);
    if (c.infoLine) {
      ASSERT_EQ(Log::Lines().size(), 1u);
      EXPECT_FALSE(Log::Lines()[0].error);
      EXPECT_NE(Log::Lines()[0].text.find(path), std::string::npos);
    } else {
      EXPECT_TRUE(Log::Lines().empty());
    }
  }
}

TEST_F(AnalyticsTest, RemoteValuesAreReadOnceAndResetForgetsEverything) {
  const fs::path path = dir_ / "remote-config.json";
  std::ofstream(path) << R"({"show_economy_button": true})";
  Analytics analytics;
  analytics.Configure(dir_.string(), path.string(), true);
  // Rewritten after Configure. The read below defaults to false, so its true can only come from
  // the earlier content.
  std::ofstream(path) << R"({"show_economy_button": false})";
  EXPECT_TRUE(analytics.GetRemoteBool("show_economy_button", false));

  analytics.ReportLevelStarted(1);
  analytics.Reset();
  EXPECT_FALSE(analytics.GetRemoteBool("show_economy_button", false));
  EXPECT_TRUE(analytics.SentReports().empty());
  EXPECT_FALSE(analytics.IsReady());
}

}  // namespace
}  // namespace eng

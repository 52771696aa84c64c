#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/Script.h"
#include "engine/core/Log.h"

namespace {
namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

class ScriptTest : public ::testing::Test {
 protected:
  void SetUp() override { eng::Log::SetEcho(false); }
  void TearDown() override { fs::remove(path_); }
  // Loads text as a script file; the error, or "" when it loaded.
  std::string Load(const std::string& text) {
    std::ofstream(path_, std::ios::binary) << text;
    app::Script script;
    std::string error;
    return script.Load(path_, error) ? "" : error;
  }

  std::string path_ =
      (fs::path(::testing::TempDir()) / ("script-" + std::to_string(::getpid()) + ".json")).string();
};

TEST_F(ScriptTest, AWrongTypeAnywhereInAnEntryIsThatEntrysRefusal) {
  struct Case {
    const char* entry;
    const char* why;
  };
  const Case cases[] = {
      {R"({"frame": 1, "command": 3})", "\"command\" needs a text"},
      {R"({"frame": 1, "command": null})", "\"command\" needs a text"},
      {R"({"frame": 1, "command": ["restart"]})", "\"command\" needs a text"},
      {R"({"frame": 1, "command": "set-saved", "type": 1, "key": "Level", "value": 2})",
       "\"type\" int, float or text"},
      {R"({"frame": 1, "command": "set-saved", "type": "int", "key": 3, "value": 2})", "\"key\" text"},
      {R"({"frame": 1, "command": "set-saved", "type": "text", "key": "K", "value": 2})",
       "a value of that type"},
      {R"({"frame": 1, "pointer": 5, "x": 1, "y": 1})", "\"pointer\": down, held or up"},
      {R"({"frame": 1, "pointer": "down", "x": "1", "y": 1})", "numbers \"x\" and \"y\""},
      {R"({"frame": 1, "press": 7})", "\"press\" needs an object path"},
      {R"({"frame": 1, "screenshot": 3})", "\"screenshot\" needs a file name"},
      {R"({"frame": "1", "command": "restart"})", "needs a \"frame\" number"},
      {R"(["frame", 1])", "needs a \"frame\" number"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.entry);
    const std::string error = Load(std::string(R"([{"frame": 0, "command": "restart"}, )") + c.entry + "]");
    EXPECT_THAT(error, StartsWith(path_ + ": entry 1: "));
    EXPECT_THAT(error, HasSubstr(c.why));
  }
  EXPECT_EQ(Load(R"([{"frame": 2, "command": "set-saved", "type": "text", "key": "K", "value": "v"}])"), "");
}

TEST_F(ScriptTest, WhatCannotBeCopiedOrEndsEarlyIsRefusedBeforeAnEntryIsRead) {
  // An entry this deep used to overflow the stack when the script kept its copy.
  const int depth = 300000;
  EXPECT_THAT(Load("[{\"frame\": 1, \"command\": \"restart\", \"x\": " + std::string(depth, '[') +
                   std::string(depth, ']') + "}]"),
              HasSubstr("nested deeper than 256"));
  // Everything after a NUL used to be ignored, so half a script played.
  std::ifstream fixture(fs::path(CARRUNNER_SOURCE_DIR) / "tests/data/readers/nul-script.json",
                        std::ios::binary);
  std::stringstream ss;
  ss << fixture.rdbuf();
  ASSERT_FALSE(ss.str().empty());
  EXPECT_THAT(Load(ss.str()), HasSubstr("line 2, column 44: a NUL byte"));
}

TEST_F(ScriptTest, RefusesWhatIsNotJsonByFileAndNeverCallsValidJsonASyntaxError) {
  const fs::path dir = fs::path(CARRUNNER_SHARED_DIR) / "corpora" / "JSONTestSuite" / "test_parsing";
  std::vector<fs::path> files;
  std::error_code ec;
  for (auto& e : fs::directory_iterator(dir, ec)) files.push_back(e.path());
  if (files.empty()) GTEST_SKIP() << "no JSONTestSuite corpus at " << dir;
  std::sort(files.begin(), files.end());
  for (const auto& f : files) {
    const std::string name = f.filename().string();
    SCOPED_TRACE(name);
    std::ifstream in(f, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string error = Load(ss.str());
    if (name.starts_with("n_")) {
      EXPECT_THAT(error, StartsWith(path_ + ": "));
      EXPECT_THAT(error, HasSubstr(", column "));
    } else if (name.starts_with("y_")) {
      EXPECT_THAT(error, Not(HasSubstr("syntax error")));
    }
  }
}

}  // namespace

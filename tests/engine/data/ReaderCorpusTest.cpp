// Every reader of outside data against the JSONTestSuite parsing corpus: a
// document the grammar refuses (n_) is refused with a line naming the file and
// the position, a valid one (y_) is never called a syntax error, and nothing
// (i_ included) ends the process.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/data/Content.h"
#include "engine/data/EngineTypes.h"
#include "engine/services/Analytics.h"

namespace {
namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;

enum class Reader { Scene, Template, AssetFile, BuildList, Settings, RemoteConfig };

std::string ReaderName(const ::testing::TestParamInfo<Reader>& info) {
  // Indexed by the enumerator's value, so the order must match Reader: BuildList is 3 and picks
  // the fourth name. GoogleTest needs these names to be unique and made of letters, digits or
  // underscores.
  constexpr const char* names[] = {"Scene", "Template", "AssetFile", "BuildList", "Settings", "RemoteConfig"};
  return names[int(info.param)];
}

std::vector<fs::path> CorpusFiles() {
  const fs::path dir = fs::path(CARRUNNER_SHARED_DIR) / "corpora" / "JSONTestSuite" / "test_parsing";
  std::vector<fs::path> files;
  std::error_code ec;
  // With the error code, a missing directory gives an empty list instead of an exception, and the
  // test then skips.
  for (auto& e : fs::directory_iterator(dir, ec))
    if (e.path().extension() == ".json") files.push_back(e.path());
  // Directory order is unspecified; sorting makes each run go through the documents in the same
  // order.
  std::sort(files.begin(), files.end());
  return files;
}

std::string Slurp(const fs::path& p) {
  // Binary mode hands on the bytes as they are, which matters for documents with odd line ends or
  // broken encoding.
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

class ReaderCorpus : public ::testing::TestWithParam<Reader> {
 protected:
  struct Outcome {
    std::string file;  // where the reader found the document
    // Each reader shows a refusal in its own way: a failed load, a failed Open, a logged error or
    // any log line at all. Feed brings these down to one flag.
    bool refused = false;
    std::string line;  // the last log line, if any
  };

  void SetUp() override {
    eng::Log::SetEcho(false);
    eng::RegisterEngineTypes(registry_);
  }
  void TearDown() override { fs::remove_all(root_); }

  void Write(const std::string& rel, const std::string& text) {
    fs::create_directories((root_ / rel).parent_path());
    std::ofstream(root_ / rel, std::ios::binary) << text;
  }
  static std::string LastLine() { return eng::Log::Lines().empty() ? "" : eng::Log::Lines().back().text; }

  // Hands text to the reader under test as the file it reads.
  Outcome Feed(const std::string& text) {
    // Starts from an empty directory and an empty log, so neither a file nor a line from the
    // previous document can count for this one.
    fs::remove_all(root_);
    eng::Log::Clear();
    const std::string build = R"({"scenes": ["Main"]})";
    Outcome o;
    switch (GetParam()) {
      case Reader::Scene: {
        Write("g/build.json", build);
        Write("g/scenes/Main.json", text);
        eng::Content content(registry_);
        // Open is expected to succeed whatever the scene holds, because the scene's text is read
        // only when it is loaded.
        EXPECT_TRUE(content.Open(root_.string(), "g"));
        eng::Engine engine;
        engine.SetSceneSource(&content);
        engine.LoadScene("Main");
        engine.Step(1.0f / 60);
        o.file = content.ScenePath("Main");
        o.refused = engine.LastLoadFailed();
        o.line = LastLine();
        // Shut down while content, the engine's scene source, is still in scope.
        engine.Shutdown();
        return o;
      }
      // Open itself reads these three, so its result is the refusal and no engine is needed.
      case Reader::Template:
      case Reader::AssetFile:
      case Reader::BuildList: {
        const std::string rel = GetParam() == Reader::Template    ? "g/templates/T.json"
                                : GetParam() == Reader::AssetFile ? "g/assets/a.json"
                                                                  : "g/build.json";
        // For the build list, the document under test is build.json itself. The other two need a
        // good one, so that a refusal can be due only to their own file.
        if (GetParam() != Reader::BuildList) Write("g/build.json", build);
        Write(rel, text);
        eng::Content content(registry_);
        o.file = (root_ / rel).string();
        o.refused = !content.Open(root_.string(), "g");
        o.line = LastLine();
        return o;
      }
      case Reader::Settings: {
        Write("settings.json", text);
        o.file = (root_ / "settings.json").string();
        eng::Settings settings;
        settings.LoadFile(o.file);
        // LoadFile's outcome is judged by the log: one error or more counts as refused.
        o.refused = eng::Log::ErrorCount() > 0;
        o.line = LastLine();
        return o;
      }
      case Reader::RemoteConfig: {
        Write("remote-config.json", text);
        o.file = (root_ / "remote-config.json").string();
        eng::Analytics analytics;
        analytics.Configure("", o.file, true);
        // Looser than for the settings, as a line of any kind counts here and not only an error.
        o.refused = !eng::Log::Lines().empty();
        o.line = LastLine();
        return o;
      }
    }
    return o;
  }

  // The process id keeps runs side by side apart. Within one run the readers share the directory
  // in turn, as each Feed clears it.
  fs::path root_ = fs::path(::testing::TempDir()) / ("corpus-" + std::to_string(::getpid()));
  eng::TypeRegistry registry_;
};

TEST_P(ReaderCorpus, RefusesWhatIsNotJsonByFileAndNeverCallsValidJsonASyntaxError) {
  const auto files = CorpusFiles();
  if (files.empty()) GTEST_SKIP() << "no JSONTestSuite corpus under " << CARRUNNER_SHARED_DIR;
  for (const auto& f : files) {
    const std::string name = f.filename().string();
    SCOPED_TRACE(name);
    const Outcome o = Feed(Slurp(f));
    // Documents starting with i_ match neither branch. For them it is enough that Feed returns.
    if (name.starts_with("n_")) {
      EXPECT_TRUE(o.refused);
      EXPECT_THAT(o.line, HasSubstr(o.file));
      EXPECT_THAT(o.line, HasSubstr(", column "));  // where, not just that
    } else if (name.starts_with("y_")) {
      // A valid document may still be refused, for instance because a bare number is no scene.
      // What it must not get is a message that blames its syntax.
      EXPECT_THAT(o.line, Not(HasSubstr("syntax error")));
      EXPECT_THAT(o.line, Not(HasSubstr("cannot be read")));
      EXPECT_THAT(o.line, Not(HasSubstr("cannot be parsed")));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(EveryReader, ReaderCorpus,
                         ::testing::Values(Reader::Scene, Reader::Template, Reader::AssetFile,
                                           Reader::BuildList, Reader::Settings, Reader::RemoteConfig),
                         ReaderName);

}  // namespace

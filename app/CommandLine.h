#pragma once
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace app {

struct CommandLine {
  std::string game = "car-runner";
  std::string scene;  // empty: the first scene of the build list
  bool headless = false;
  std::optional<long> frames;
  float dt = 1.0f / 60.0f;
  bool dtGiven = false;  // a window run then steps by dt too, so it replays exactly
  unsigned long long seed = 1;
  std::string saveDir;  // empty: the user's data directory
  std::string script;
  std::string dumpState;
  std::vector<std::string> dumpFields;  // component types whose fields the dump's objects show
  std::string screenshot;
  std::string contentDir;  // empty: the content folder of the source tree
  bool autoplay = false;
  std::string logFile;                                        // every log line also goes there
  bool quiet = false;                                         // only error lines on stderr
  std::vector<std::pair<std::string, std::string>> settings;  // --set key=value
  bool help = false;

  // False with error set on a bad command line.
  bool Parse(int argc, char** argv, std::string& error);
  static const char* Usage();
};

}  // namespace app
